// Saving, loading, new shows, the show-changed mark around them, and the audio backup copies.
#include "Console.h"
#include "FileTestSupport.h"
#include "MainWindowFixture.h"
#include "ShowFixture.h"
#include "TempDir.h"

#include "core/projectfile/PersistenceService.h"

#include <gtest/gtest.h>

#include <filesystem>

using kv::ButtonDto;
using kv::SetDto;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

using kvtest::Console;

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Yields null when the show has no group of this letter. PageList dereferences the answer
// unchecked, so a test must name a letter that is there.
kv::GroupItem* Group(MainWindowHarness& h, char letter)
{
    for (kv::GroupItem* g : h.vm->Groups().toList())
        if (g->Letter() == QLatin1Char(letter)) return g;
    return nullptr;
}

// The reference points into the group's own store of pages, so it covers buttons the grid does not
// show. Both the letter and the exact page name must exist, since neither lookup is checked.
kv::ButtonList& PageList(MainWindowHarness& h, char letter, const QString& page)
{
    return *Group(h, letter)->PageButtons.Find(page);
}

// A show with one page, given buttons, in group B.
SetDto OnePageShow(std::vector<ButtonDto> buttons) { return kvtest::onePageShow(u'B', "Intro", std::move(buttons)); }

// The path follows from the title: "cue5" gives "/audio/cue5.wav". The fields not set here keep
// the record's defaults.
ButtonDto Button(int index, const std::string& title)
{
    ButtonDto b;
    b.Index = index;
    b.FilePath = "/audio/" + title + ".wav";
    b.Title = title;
    return b;
}

// Members are destroyed in reverse order, so the harness is gone before the folder its show files
// lie in.
class ShowFile : public ::testing::Test {
protected:
    // Saves through the persistence service and not through the view model, so the open show's
    // path and changed mark stay as they were. It also lets a test write records that are
    // incomplete or contradictory.
    std::filesystem::path Write(const std::string& name, const SetDto& set)
    {
        const auto path = dir / name;
        kv::PersistenceService::SaveSet(path, set);
        return path;
    }

    kvtest::TempDir dir;
    MainWindowHarness h;
};

} // namespace

TEST_F(ShowFile, SaveAndLoadGiveBackEveryField)
{
    SetDto original = kvtest::fullShow(2, 2, 5);
    auto recolour = [](std::optional<ButtonDto>& b) { b->ColorHex = "#12AB34"; };
    for (auto& g : *original.Groups)
        for (auto& p : *g->Pages)
            for (auto& b : *p->Buttons) recolour(b);
    // One button further down gets three gains instead of ten. The comparison of whole buttons
    // expects that list back at the same length.
    for (auto& b : *original.SuperButtons) recolour(b);
    (*(*(*original.Groups)[0]->Pages)[0]->Buttons)[1]->EqGains = std::vector<float>{1.5f, -2.0f, 3.0f};
    const auto first = Write("first.kvs", original);

    ASSERT_TRUE(h.vm->Document().LoadSet(Q(first)));
    // Set after loading, so the saved record is written by a button that has played and must still
    // equal the one from the file.
    h.Shown(0)->SetHasPlayed(true); // runtime only
    const auto second = dir / "Second Show.kvs";
    ASSERT_TRUE(h.vm->Document().SaveSet(Q(second)));
    const SetDto saved = kv::PersistenceService::LoadSet(second);

    // The show's name is taken from the file it is saved to: "Second Show.kvs" gives "Second
    // Show", whatever the first file was called.
    EXPECT_EQ(saved.Name, "Second Show");
    EXPECT_EQ(saved.SuperButtons, original.SuperButtons);
    ASSERT_EQ(saved.Groups->size(), 10u);
    // Groups are written in letter order, so position 0 is A, 2 is C and 9 is J. Other tests here
    // rely on that when they reach a group by position.
    for (int g = 0; g < 10; ++g) EXPECT_EQ((*saved.Groups)[g]->Letter, u'A' + g);
    for (int g = 0; g < 2; ++g) {
        const kv::GroupDto& want = *(*original.Groups)[g];
        const kv::GroupDto& got = *(*saved.Groups)[g];
        EXPECT_EQ(got.IconName, want.IconName);
        // A fatal check, because the loop below indexes the saved pages by the count of the
        // original ones.
        ASSERT_EQ(got.Pages->size(), want.Pages->size());
        for (std::size_t p = 0; p < want.Pages->size(); ++p) {
            const kv::PageDto& wantPage = *(*want.Pages)[p];
            const kv::PageDto& gotPage = *(*got.Pages)[p];
            EXPECT_EQ(gotPage.Name, wantPage.Name);
            EXPECT_EQ(gotPage.GroupsMetadata, wantPage.GroupsMetadata);
            ASSERT_EQ(gotPage.Buttons->size(), 48u); // the grid, filled up with empty buttons
            for (std::size_t b = 0; b < wantPage.Buttons->size(); ++b)
                EXPECT_EQ((*gotPage.Buttons)[b], (*wantPage.Buttons)[b]) << g << " " << p << " " << b;
            // Slot 47 is the last of 6 x 8. It must equal a default record with nothing but its
            // index set, so filling up a page adds no other data.
            EXPECT_EQ(*(*gotPage.Buttons)[47], ButtonDto{.Index = 47});
        }
    }
    // A group the file did not have: one page of empty buttons.
    const kv::GroupDto& c = *(*saved.Groups)[2];
    ASSERT_EQ(c.Pages->size(), 1u);
    EXPECT_EQ((*c.Pages)[0]->Name, "Page 1");
    EXPECT_EQ((*c.Pages)[0]->Buttons->size(), 48u);
}

TEST_F(ShowFile, AbsentGainsBecomeTenZeros)
{
    ButtonDto b = Button(0, "flat");
    // No list at all differs from a short one: here the model ends up with ten zeros, while the
    // three gains of the previous test come back as three.
    b.EqGains = std::nullopt;
    ASSERT_TRUE(h.vm->Document().LoadSet(Q(Write("s.kvs", OnePageShow({b})))));
    EXPECT_EQ(PageList(h, 'B', "Intro").at(0)->Model().EqGains, std::vector<float>(10, 0.0f));
}

TEST_F(ShowFile, ButtonsBeyondTheGridAreHiddenKeptAndSaved)
{
    // A show made on a 10 x 12 grid, opened on this machine's 6 x 8.
    std::vector<ButtonDto> buttons;
    // 10 x 12 gives indices 0 to 119. The 6 x 8 grid shows 0 to 47, which leaves 72 cues hidden.
    for (int i = 0; i < 120; ++i) buttons.push_back(Button(i, "cue" + std::to_string(i)));
    buttons[119].Hotkey = "F9";
    const auto path = Write("s.kvs", OnePageShow(buttons));
    ASSERT_TRUE(h.vm->Document().LoadSet(Q(path)));
    h.vm->SelectGroup(QStringLiteral("B"));
    kv::ButtonList& list = PageList(h, 'B', "Intro");
    // The page's own list holds all 120 cues, while SoundButtons holds just those the grid shows.
    // The difference between the two is what keeps hidden cues from being lost.
    ASSERT_EQ(list.size(), 120);
    ASSERT_EQ(h.vm->SoundButtons().size(), 48);
    EXPECT_EQ(h.vm->SoundButtons().at(47)->Title(), "cue47");

    // Not fired: the hidden cue's hotkey does nothing.
    h.vm->TriggerHotkey(QStringLiteral("F9"));
    EXPECT_FALSE(list.at(119)->IsPlaying());

    // The autosave writes every cue, in Index order.
    Console([&] {
        // The file is read back right after this, so the queued work has to be drained first.
        // Nothing was edited since the load, yet the whole show is written.
        h.vm->Document().AutoSaveActiveSet();
        h.Drain();
    });
    // Read from the path that was loaded, because the autosave writes to the show's current file.
    const SetDto saved = kv::PersistenceService::LoadSet(path);
    const auto& savedButtons = *saved.Groups->at(1)->Pages->at(0)->Buttons;
    ASSERT_EQ(savedButtons.size(), 120u);
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(savedButtons[static_cast<std::size_t>(i)]->Index, i);
        EXPECT_EQ(*savedButtons[static_cast<std::size_t>(i)]->Title, "cue" + std::to_string(i));
    }

    // A bigger grid shows them again.
    h.vm->SetGridRows(10);
    // After the first call the grid is 10 x 8 and has room for 80 cues; this one brings it to 10 x
    // 12 = 120. Both are needed before cue 119 can show.
    h.vm->SetGridColumns(12);
    ASSERT_EQ(h.vm->SoundButtons().size(), 120);
    EXPECT_EQ(h.vm->SoundButtons().at(119)->Title(), "cue119");
    EXPECT_EQ(h.vm->SoundButtons().at(119)->Hotkey(), "F9");
}

TEST_F(ShowFile, AbsurdIndicesAreIgnoredAndTheFirstOfTwoEqualIndicesWins)
{
    // Three indices out of range and one repeated. Since 119 is accepted in the test above and
    // 10001 is refused here, a bound applies to the index itself and not to the grid's size.
    const auto file = Write("s.kvs", OnePageShow({Button(3, "first"), Button(-1, "negative"), Button(2000000000, "huge"),
                                                  Button(10001, "beyond"), Button(3, "second")}));
    // Console returns what was printed while the lambda ran. A failed ASSERT leaves just the
    // lambda, so the checks after it still run.
    const std::string out = Console([&] { ASSERT_TRUE(h.vm->Document().LoadSet(Q(file))); });
    EXPECT_NE(out.find("Ignoring button with index -1 on page Intro\n"), std::string::npos);
    EXPECT_NE(out.find("Ignoring button with index 2000000000 on page Intro\n"), std::string::npos);
    EXPECT_NE(out.find("Ignoring button with index 10001 on page Intro\n"), std::string::npos);
    kv::ButtonList& list = PageList(h, 'B', "Intro");
    // Still the grid's 48 entries: refused indices must not make the list grow, or index
    // 2000000000 would ask for two billion buttons.
    EXPECT_EQ(list.size(), 48);
    // File order decides. The later record with index 3 is dropped and does not overwrite the
    // title already placed.
    EXPECT_EQ(list.at(3)->Title(), "first");
}

TEST_F(ShowFile, APageNameGivenTwiceKeepsBothPagesAndTheirButtons)
{
    SetDto set = OnePageShow({Button(0, "first")});
    for (const char* title : {"second", "third"}) {
        kv::PageDto again;
        again.Name = "Intro";
        // Works on a fresh record because its button list is present and empty by default; pushing
        // through an absent list would be undefined.
        again.Buttons->push_back(Button(0, title));
        (*set.Groups)[0]->Pages->push_back(again);
    }
    const auto file = Write("s.kvs", set);
    const std::string out = Console([&] { ASSERT_TRUE(h.vm->Document().LoadSet(Q(file))); });
    EXPECT_NE(out.find("Page Intro in group B appears twice; loaded the second as Intro (2)\n"), std::string::npos) << out;
    // The first page keeps its name and later ones count up from 2 in file order. Pages are looked
    // up by name, so two equal names would leave one of them out of reach.
    EXPECT_EQ(Group(h, 'B')->Pages()->toStringList(),
              (QStringList{QStringLiteral("Intro"), QStringLiteral("Intro (2)"), QStringLiteral("Intro (3)")}));
    EXPECT_EQ(PageList(h, 'B', "Intro").at(0)->Title(), "first");
    EXPECT_EQ(PageList(h, 'B', "Intro (2)").at(0)->Title(), "second");
    EXPECT_EQ(PageList(h, 'B', "Intro (3)").at(0)->Title(), "third");

    // Saved again, nothing of any page is lost.
    ASSERT_TRUE(h.vm->Document().SaveSet(Q(file)));
    const SetDto saved = kv::PersistenceService::LoadSet(file);
    std::vector<std::string> titles;
    // Pages are filled up with untitled buttons when saved, so just the titled ones are gathered.
    // With the page name in front, a button that landed on the wrong page would show up.
    for (const auto& g : *saved.Groups)
        if (g->Letter == u'B')
            for (const auto& p : *g->Pages)
                for (const auto& b : *p->Buttons)
                    if (b->Title && !b->Title->empty()) titles.push_back(*p->Name + ":" + *b->Title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Intro:first", "Intro (2):second", "Intro (3):third"}));
}

TEST_F(ShowFile, MissingGroupsAndPagesGetPageOne)
{
    SetDto set = OnePageShow({});
    kv::GroupDto empty;
    // Group D has a record and an icon but no page, while the other letters except B have no
    // record at all. Both cases must end in a usable group.
    empty.Letter = u'D';
    empty.IconName = "star";
    set.Groups->push_back(empty);
    ASSERT_TRUE(h.vm->Document().LoadSet(Q(Write("s.kvs", set))));
    ASSERT_EQ(h.vm->Groups().size(), 10);
    for (kv::GroupItem* g : h.vm->Groups().toList()) {
        const QString expected = g->Letter() == QLatin1Char('B') ? QStringLiteral("Intro") : QStringLiteral("Page 1");
        EXPECT_EQ(g->Pages()->toStringList(), QStringList{expected}) << g->LetterText().toStdString();
        EXPECT_EQ(g->PageButtons.Find(expected)->size(), 48);
    }
    // Having no pages does not discard the record: the icon is still taken from it.
    EXPECT_EQ(Group(h, 'D')->IconName(), "star");
    // After a load group F is the selected one, though the file names just B and D.
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'F'));
    EXPECT_EQ(h.vm->SelectedPage(), "Page 1");
    EXPECT_EQ(h.vm->SuperButtons().size(), 4);
    // Super buttons are numbered from 100, so position 3 has index 103. That keeps them clear of
    // the 48 grid indices.
    EXPECT_EQ(h.vm->SuperButtons().at(3)->Index(), 103);
}

TEST_F(ShowFile, AFileThatCannotBeReadLeavesTheOpenShow)
{
    const auto good = Write("good.kvs", OnePageShow({Button(0, "Keep")}));
    ASSERT_TRUE(h.vm->Document().LoadSet(Q(good)));
    // Addresses are kept, not values, so the checks below also notice a failed load that rebuilt
    // the show with equal contents.
    kv::GroupItem* groupA = h.vm->Groups().at(0);
    SoundButtonViewModel* kept = PageList(h, 'B', "Intro").at(0);

    // Starts from a valid show and lets the caller spoil one thing, so a case can fail for no
    // other reason than the one it names.
    auto withPage = [](auto change) {
        SetDto set = OnePageShow({Button(0, "x")});
        change(set);
        return set;
    };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
    };
    // Failures come from two stages. Those with "Failed to load set:" arise while the file is
    // read; the others arise from a file that was read well but lacks a list or holds an empty
    // record. The show must survive both, so checking has to be finished before anything is
    // replaced.
    const Case cases[] = {
        {"missing", [](const auto&) {}, "Error loading set: Failed to load set: Set file not found"},
        {"not JSON", [](const auto& p) { kvtest::writeFile(p, "{\"Groups\": ["); }, "Error loading set: Failed to load set: "},
        {"null document", [](const auto& p) { kvtest::writeFile(p, "null"); },
         "Error loading set: Failed to load set: Deserialized set is null"},
        {"null groups", [&](const auto& p) { kv::PersistenceService::SaveSet(p, withPage([](SetDto& s) { s.Groups = std::nullopt; })); },
         "Error loading set: The file has no list of groups."},
        {"null super buttons",
         [&](const auto& p) { kv::PersistenceService::SaveSet(p, withPage([](SetDto& s) { s.SuperButtons = std::nullopt; })); },
         "Error loading set: The file has no list of super buttons."},
        {"null pages",
         [&](const auto& p) {
             kv::PersistenceService::SaveSet(p, withPage([](SetDto& s) { (*s.Groups)[0]->Pages = std::nullopt; }));
         },
         "Error loading set: The file has no list of pages."},
        {"null buttons",
         [&](const auto& p) {
             kv::PersistenceService::SaveSet(p, withPage([](SetDto& s) { (*(*s.Groups)[0]->Pages)[0]->Buttons = std::nullopt; }));
         },
         "Error loading set: The file has no list of buttons."},
        {"null group record",
         [&](const auto& p) { kv::PersistenceService::SaveSet(p, withPage([](SetDto& s) { s.Groups->push_back(std::nullopt); })); },
         "Error loading set: The file has an empty group record."},
    };
    for (const Case& c : cases) {
        const auto bad = dir / (std::string(c.name) + ".kvs");
        c.make(bad);
        // Set anew for each case because a successful load clears the mark. Finding it still set
        // shows that the failed load did not get that far.
        h.vm->Document().SetIsDirty(true);
        // Starts as true so that the check below cannot pass unless LoadSet really answered false.
        bool loaded = true;
        const std::string out = Console([&] { loaded = h.vm->Document().LoadSet(Q(bad)); });
        EXPECT_FALSE(loaded) << c.name;
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the output begins with the message. The parser's own words may follow it.
        EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.name << ": " << out;
        EXPECT_EQ(h.vm->Document().CurrentFilePath(), Q(good)) << c.name;
        EXPECT_EQ(h.vm->Groups().at(0), groupA) << c.name;
        EXPECT_EQ(PageList(h, 'B', "Intro").at(0), kept) << c.name;
        EXPECT_TRUE(h.vm->Document().IsDirty()) << c.name;
    }

    // The autosave goes on writing the show that is still open.
    Console([&] {
        h.vm->Document().AutoSaveActiveSet();
        h.Drain();
    });
    // Group B is at position 1 here, though it was the single group at position 0 when written:
    // the autosave has put out all ten letters.
    EXPECT_EQ((*(*(*kv::PersistenceService::LoadSet(good).Groups)[1]->Pages)[0]->Buttons)[0]->Title, "Keep");
}

TEST_F(ShowFile, LoadingStopsCuesResetsThePlayerAndTellsTheStandby)
{
    h.link.enabled = true;
    h.link.host = true;
    SoundButtonViewModel* playing = h.Shown(0);
    playing->SetFilePath(QStringLiteral("/audio/x.wav"));
    h.vm->PlayButton(playing);
    // Drops what was sent up to now, so the list below holds the load's messages alone.
    h.link.sent.clear();

    const auto file = Write("s.kvs", OnePageShow({}));
    ASSERT_TRUE(h.vm->Document().LoadSet(Q(file)));
    // The order matters to a standby following along: sound stops first, then the page changes,
    // and the file to load comes last with its full path.
    EXPECT_EQ(h.link.sent, (std::vector<std::string>{"STOP_ALL", "CHANGE_PAGE|F|Page 1", "LOAD_SET|" + file.string()}));
    EXPECT_FALSE(h.engine.IsLive(1));
    EXPECT_EQ(h.vm->CuedButton(), nullptr);
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("label_now_playing_none")));
    EXPECT_FALSE(h.vm->Document().IsDirty());
    EXPECT_EQ(h.vm->Document().WindowTitle(), "Korvalinde - s.kvs");

    // A standby, or a host of a link that is off, says nothing of it.
    for (bool enabled : {true, false}) {
        // The two flags are opposites: the first round is a standby on a live link, the second a
        // host whose link is off.
        h.link.enabled = enabled;
        h.link.host = !enabled;
        h.link.sent.clear();
        ASSERT_TRUE(h.vm->Document().LoadSet(Q(file)));
        EXPECT_TRUE(h.link.sent.empty());
    }
}

TEST_F(ShowFile, LoadedShowIsCleanAndFollowedWithoutCopyingAnything)
{
    SetDto set = kvtest::fullShow(1, 1, 3);
    const auto file = Write("s.kvs", set);
    MainWindowHarness open;
    // Gives the show a project path before the load. Without one no backup copy would start
    // anyway, and the zero below would prove nothing.
    ASSERT_TRUE(open.vm->Document().SaveSet(Q(dir / "open.kvs")));
    ASSERT_TRUE(open.vm->Document().LoadSet(Q(file)));
    // RunQueuedWork returns the number of jobs it ran. Loading fills in file paths just as an edit
    // does, but must not queue the copy that an edit would.
    EXPECT_EQ(open.runtime.RunQueuedWork(), 0); // no backup copy was started
    EXPECT_FALSE(open.vm->Document().IsDirty());
    SoundButtonViewModel* b = PageList(open, 'A', "Page 1").at(1);
    EXPECT_EQ(b->BackupFilePath().toStdString(), *(*(*(*set.Groups)[0]->Pages)[0]->Buttons)[1]->BackupFilePath);
    b->SetTitle(QStringLiteral("Changed"));
    EXPECT_TRUE(open.vm->Document().IsDirty());
    // Cleared again so that the next check sees the super button's change and not the title's.
    open.vm->Document().SetIsDirty(false);
    open.vm->SuperButtons().at(0)->SetIsLocked(false);
    EXPECT_TRUE(open.vm->Document().IsDirty());
}

TEST_F(ShowFile, SaveReportsFailureAndKeepsThePathAndMark)
{
    const auto good = dir / "Gala.kvs";
    ASSERT_TRUE(h.vm->Document().SaveSet(Q(good)));
    EXPECT_FALSE(h.vm->Document().IsDirty());
    // A successful save also records the path as the last file and in the recent projects.
    EXPECT_EQ(h.settings.values["LastSetFilePath"], good.string());
    EXPECT_EQ(h.settings.recentProjects, (std::vector<std::string>{good.string()}));

    h.Shown(0)->SetTitle(QStringLiteral("Unsaved"));
    bool saved = true;
    // The parent folder does not exist and saving does not create it, so the write fails.
    const std::string out = Console([&] { saved = h.vm->Document().SaveSet(Q(dir / "no such folder" / "x.kvs")); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(out.rfind("Error saving set: Failed to save set: ", 0), 0u) << out;
    // The path moves on to a new file after a successful write, not before. Otherwise the next
    // autosave would aim at a file that was never made.
    EXPECT_EQ(h.vm->Document().CurrentFilePath(), Q(good));
    EXPECT_TRUE(h.vm->Document().IsDirty());
    EXPECT_EQ(h.vm->Document().WindowTitle(), "Korvalinde - Gala.kvs *");
}

TEST_F(ShowFile, NewShowReplacesEverythingAndCountsAsChanged)
{
    ASSERT_TRUE(h.vm->Document().LoadSet(Q(Write("s.kvs", OnePageShow({Button(0, "old")})))));
    // Kept for comparing addresses. It must not be dereferenced after NewSet, which replaces the
    // button.
    SoundButtonViewModel* oldSuper = h.vm->SuperButtons().at(0);
    h.vm->Document().NewSet();
    EXPECT_TRUE(h.vm->Document().CurrentFilePath().isEmpty());
    EXPECT_TRUE(h.vm->Document().IsDirty());
    // With no path there is no file name to show, so the bracketed text takes its place; the star
    // is the changed mark.
    EXPECT_EQ(h.vm->Document().WindowTitle(), "Korvalinde - [未命名项目] *");
    ASSERT_EQ(h.vm->Groups().size(), 10);
    EXPECT_EQ(Group(h, 'B')->Pages()->toStringList(), QStringList{QStringLiteral("Page 1")});
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'F'));
    ASSERT_EQ(h.vm->SuperButtons().size(), 4);
    EXPECT_NE(h.vm->SuperButtons().at(0), oldSuper);
    EXPECT_EQ(h.vm->SuperButtons().at(2)->Index(), 102);
    // A new show already counts as changed, so the mark is cleared to let the edit below prove
    // that the new super buttons are followed.
    h.vm->Document().SetIsDirty(false);
    h.vm->SuperButtons().at(2)->SetTitle(QStringLiteral("new"));
    EXPECT_TRUE(h.vm->Document().IsDirty());
}

// --- audio backup ---

namespace {

// Two source folders hold a b.mp3 with different contents, "one" and "two", so reading a copy
// tells which file it came from. The project is saved first because copies go beside it.
class AudioBackup : public ::testing::Test {
protected:
    AudioBackup()
    {
        std::filesystem::create_directories(dir / "Show");
        std::filesystem::create_directories(dir / "src");
        std::filesystem::create_directories(dir / "other");
        kvtest::writeFile(dir / "src" / "b.mp3", "one");
        kvtest::writeFile(dir / "other" / "b.mp3", "two");
        kvtest::writeFile(dir / "src" / "c.mp3", "three");
        project = dir / "Show" / "x.kvs";
        // A fatal ASSERT cannot be used in a constructor, since it returns from the function it
        // stands in.
        EXPECT_TRUE(h.vm->Document().SaveSet(Q(project)));
        // Group C gets a page whose name holds a character no file name may hold.
        h.vm->SelectGroup(QStringLiteral("C"));
        h.vm->SelectedGroup()->Pages()->append(QStringLiteral("Intro/Act 1"));
        // Shown(index) refers to the selected page, so this selection decides which folder the
        // assigned files are copied to.
        h.vm->SetSelectedPage(QStringLiteral("Intro/Act 1"));
    }

    // The folder is the group letter, an underscore and the page name with "/" turned into "_".
    // Left as it was, the slash would split "Intro/Act 1" into two folders.
    std::filesystem::path Copy(const std::string& name) const { return dir / "Show" / "AudioBackup" / "C_Intro_Act 1" / name; }
    // Setting the path is what starts a backup. The copy itself is queued, so a test drains before
    // it looks for the file.
    void Assign(int index, const std::filesystem::path& file) { h.Shown(index)->SetFilePath(Q(file)); }

    kvtest::TempDir dir;
    std::filesystem::path project;
    MainWindowHarness h;
};

} // namespace

TEST_F(AudioBackup, AssignedFileIsCopiedBesideTheProjectAndSaved)
{
    Assign(0, dir / "src" / "b.mp3");
    h.Drain();
    EXPECT_EQ(kvtest::readFile(Copy("b.mp3")), "one");
    // The path is relative to the project's folder and written with "/", so the show and its
    // copies can be moved together.
    EXPECT_EQ(h.Shown(0)->BackupFilePath(), "AudioBackup/C_Intro_Act 1/b.mp3");
    // The assignment changed the show, yet the mark is clear: the finished copy was followed by a
    // save, which is how its path got into the file.
    EXPECT_FALSE(h.vm->Document().IsDirty());
    const SetDto saved = kv::PersistenceService::LoadSet(project);
    EXPECT_EQ((*(*(*saved.Groups)[2]->Pages)[1]->Buttons)[0]->BackupFilePath, "AudioBackup/C_Intro_Act 1/b.mp3");

    // Super buttons have a folder of their own.
    h.vm->SuperButtons().at(1)->SetFilePath(Q(dir / "src" / "c.mp3"));
    h.Drain();
    EXPECT_EQ(kvtest::readFile(dir / "Show" / "AudioBackup" / "SuperButtons" / "c.mp3"), "three");
    EXPECT_EQ(h.vm->SuperButtons().at(1)->BackupFilePath(), "AudioBackup/SuperButtons/c.mp3");
}

TEST_F(AudioBackup, NoCopyWithoutAProjectOrForACopyOrAMissingFile)
{
    // This path already lies in the backup folder, so copying it would make a copy of a copy.
    Assign(0, "AudioBackup/C_Intro_Act 1/z.mp3");
    Assign(1, dir / "src" / "missing.mp3");
    EXPECT_EQ(h.runtime.RunQueuedWork(), 0);

    // This show has never been saved, so there is no project folder to copy into, although the
    // source file exists.
    MainWindowHarness unsaved;
    unsaved.Shown(0)->SetFilePath(Q(dir / "src" / "b.mp3"));
    EXPECT_EQ(unsaved.runtime.RunQueuedWork(), 0);
    EXPECT_TRUE(unsaved.Shown(0)->BackupFilePath().isEmpty());
}

TEST_F(AudioBackup, ACopyBelongsToOneFileOnly)
{
    Assign(0, dir / "src" / "b.mp3");
    h.Drain();
    // Another file of the same name on the same page does not overwrite that copy.
    Assign(1, dir / "other" / "b.mp3");
    h.Drain();
    EXPECT_EQ(kvtest::readFile(Copy("b.mp3")), "one");
    // The number goes before the extension and starts at 2.
    EXPECT_EQ(kvtest::readFile(Copy("b (2).mp3")), "two");
    EXPECT_EQ(h.Shown(1)->BackupFilePath(), "AudioBackup/C_Intro_Act 1/b (2).mp3");

    // Two copies under way at once get names of their own.
    Assign(2, dir / "src" / "b.mp3");
    // Assigned before the copy for button 2 has run, so a look at the disk alone would give both
    // the same name. The names b.mp3 and b (2).mp3 are taken, which leaves 3 and 4.
    Assign(3, dir / "other" / "b.mp3");
    h.Drain();
    EXPECT_EQ(h.Shown(2)->BackupFilePath(), "AudioBackup/C_Intro_Act 1/b (3).mp3");
    EXPECT_EQ(h.Shown(3)->BackupFilePath(), "AudioBackup/C_Intro_Act 1/b (4).mp3");
    EXPECT_EQ(kvtest::readFile(Copy("b (4).mp3")), "two");

    // A button whose copy is of another file gets a copy of its new file.
    Assign(0, dir / "src" / "c.mp3");
    h.Drain();
    EXPECT_EQ(h.Shown(0)->BackupFilePath(), "AudioBackup/C_Intro_Act 1/c.mp3");
    EXPECT_EQ(kvtest::readFile(Copy("c.mp3")), "three");

    // A copy that matches the file's name counts as present, also when written with "\".
    h.Shown(4)->SetBackupFilePath(QStringLiteral("AudioBackup\\C_Intro_Act 1\\c.mp3"));
    // The backup path has to be set before the file, since assigning the file is the moment when
    // an existing copy is looked for.
    Assign(4, dir / "src" / "c.mp3");
    EXPECT_EQ(h.runtime.RunQueuedWork(), 0);

    // Playback falls back on the copy of the file's own name only.
    std::filesystem::remove(dir / "other" / "b.mp3");
    EXPECT_EQ(h.Shown(1)->ResolveAudioPath(Q(project), h.settings), Q(Copy("b (2).mp3")));
    h.Shown(1)->SetBackupFilePath(QStringLiteral("AudioBackup/C_Intro_Act 1/c.mp3"));
    // The copy c.mp3 exists but is of another file. The missing original's path is returned, as
    // playing the wrong sound would be worse than playing none.
    EXPECT_EQ(h.Shown(1)->ResolveAudioPath(Q(project), h.settings), Q(dir / "other" / "b.mp3"));
}

TEST_F(AudioBackup, ACopyForAFileReplacedMeanwhileIsNotTaken)
{
    Assign(0, dir / "src" / "b.mp3");
    // Replaces the file while the first copy is still queued. When that copy ends, the button no
    // longer holds b.mp3, so its path must not be stored.
    Assign(0, dir / "src" / "c.mp3");
    h.Drain();
    EXPECT_EQ(h.Shown(0)->BackupFilePath(), "AudioBackup/C_Intro_Act 1/c.mp3");
}

TEST(BackupNames, CopyBelongsToTheFileOfItsName)
{
    struct Case {
        const char* backup;
        const char* file;
        bool belongs;
    };
    // A copy belongs when its name equals the file's, or has a number from 2 up, without leading
    // zeros, in brackets before the extension. So "b (12).mp3" fits b.mp3, but "b (1).mp3" and "b
    // (02).mp3" do not, as copies are never numbered that way. Folders are ignored and either
    // slash is accepted.
    const Case cases[] = {
        {"AudioBackup/A_P/b.mp3", "/x/b.mp3", true},
        {"AudioBackup\\A_P\\b.mp3", "C:\\Audio\\b.mp3", true},
        {"AudioBackup/A_P/b (2).mp3", "/x/b.mp3", true},
        {"AudioBackup/A_P/b (12).mp3", "/x/b.mp3", true},
        {"AudioBackup/A_P/b (1).mp3", "/x/b.mp3", false},
        {"AudioBackup/A_P/b (02).mp3", "/x/b.mp3", false},
        {"AudioBackup/A_P/b ().mp3", "/x/b.mp3", false},
        {"AudioBackup/A_P/b (x).mp3", "/x/b.mp3", false},
        {"AudioBackup/A_P/c.mp3", "/x/b.mp3", false},
        {"AudioBackup/A_P/b.mp3", "/x/b.wav", false},
        {"AudioBackup/A_P/noext (3)", "/x/noext", true},
        {"AudioBackup/A_P/b.mp3", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundButtonViewModel::IsBackupOf(QString::fromUtf8(c.backup), QString::fromUtf8(c.file)), c.belongs)
            << c.backup << " / " << c.file;
}
