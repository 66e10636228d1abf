// The show navigator on its own: groups, pages, the page on show and its cue groups, the page
// statistics, editing the pages, and what it asks of the rest of the show through its hooks.
#include "NavigatorChecks.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/session/ShowNavigator.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using kv::GroupItem;
using kv::ShowNavigator;
using kv::SoundButtonViewModel;
using namespace kvtest;

namespace {

// Runs the navigator without a document. Apart from the grid and the making of buttons, each hook
// writes a line to log, so a test can check both which requests were made and in what order.
struct NavigatorHarness {
    // Without a show the groups are not made yet, which lets a test change the language first. The
    // default grid gives 48 buttons to a page.
    explicit NavigatorHarness(bool withShow = true, ShowNavigator::GridShape shape = {6, 8}) : grid(shape)
    {
        ShowNavigator::Hooks hooks;
        // Answers from the member at each call, so a changed grid is seen the next time the
        // navigator asks.
        hooks.Grid = [this] { return grid; };
        hooks.CreateButton = [this](int index) { return new SoundButtonViewModel(index, &owner); };
        hooks.HideButton = [this](SoundButtonViewModel* b) { log << QStringLiteral("hide %1").arg(b->Index()); };
        hooks.StopButton = [this](SoundButtonViewModel* b) { log << QStringLiteral("stop %1").arg(b->Index()); };
        // Takes the button out of the navigator but does not delete it. It stays with owner, so
        // tests can still use pointers to buttons that have left the show.
        hooks.RetireButton = [this](SoundButtonViewModel* b) {
            log << QStringLiteral("retire %1").arg(b->Index());
            nav->ForgetButton(b);
        };
        hooks.PageShown = [this](GroupItem& group, const QString& page, const kv::ButtonList& buttons) {
            log << QStringLiteral("shown %1|%2|%3").arg(group.LetterText(), page).arg(buttons.size());
        };
        hooks.PagesEdited = [this] { log << QStringLiteral("edited"); };
        nav = std::make_unique<ShowNavigator>(loc, culture, std::move(hooks));
        if (withShow) nav->InitializeGroups();
    }

    SoundButtonViewModel* Shown(int index) const { return nav->SoundButtons().at(index); }
    // Changing the grid tells the navigator nothing by itself; AdjustButtonsCount makes it fit the
    // shown page to the new size.
    void SetGrid(int rows, int columns)
    {
        grid = {rows, columns};
        nav->AdjustButtonsCount();
    }
    int GridSize() const { return grid.Rows * grid.Columns; }

    kv::LocalizationService loc;
    kv::FixedCulture culture{QLocale(QLocale::English, QLocale::UnitedStates)};
    ShowNavigator::GridShape grid{6, 8};
    QObject owner; // the buttons' parent, as the show would be
    QStringList log;
    // Declared last and so destroyed first, while the buttons, the log and the services it was
    // given still exist.
    std::unique_ptr<ShowNavigator> nav;
};

// The path is built from the title, "A" giving /audio/A.wav, so a test can tell whether path and
// title moved together.
void Fill(SoundButtonViewModel* b, const QString& title)
{
    b->SetFilePath(QStringLiteral("/audio/") + title + QStringLiteral(".wav"));
    b->SetTitle(title);
}

// Names the pages of the selected group only, in tab order.
QStringList PageNames(const NavigatorHarness& h) { return h.nav->SelectedGroup()->Pages()->toStringList(); }


} // namespace

TEST(ShowNavigator, FreshShow)
{
    NavigatorHarness h;
    auto& nav = *h.nav;
    ASSERT_EQ(nav.Groups().size(), 10);
    QString letters;
    for (GroupItem* g : nav.Groups().toList()) {
        letters += g->Letter();
        EXPECT_EQ(g->Pages()->toStringList(), QStringList{"Page 1"});
        ASSERT_NE(g->PageButtons.Find(QStringLiteral("Page 1")), nullptr);
        EXPECT_EQ(g->PageButtons.Find(QStringLiteral("Page 1"))->size(), 48);
        EXPECT_EQ(g->DisplayText(), QString(g->Letter()));
        EXPECT_FALSE(g->HasIcon());
    }
    EXPECT_EQ(letters, "ABCDEFGHIJ");
    // The show opens on group F, not on the first group.
    EXPECT_EQ(nav.SelectedGroup(), Group(nav, 'F'));
    EXPECT_EQ(nav.Pages(), Group(nav, 'F')->Pages());
    EXPECT_EQ(nav.SelectedPage(), "Page 1");
    ExpectShownPageConsistent(nav, h.GridSize());
    EXPECT_EQ(CueGroupTitles(nav), (QStringList{"Group 1", "Group 2", "Group 3"}));
    // Two rows of eight make 16 buttons to a block, and 48 buttons make three blocks.
    EXPECT_EQ(CueGroupSizes(nav), (QList<int>{16, 16, 16}));
    // Cue-group records exist only for pages that were shown.
    EXPECT_FALSE(Group(nav, 'A')->PageGroupMetadata.Contains(QStringLiteral("Page 1")));
    EXPECT_EQ(nav.PageSoundsCount(), 0);
    EXPECT_EQ(nav.PageDurationText(), "00:00:00");
    // The page the show opens on is announced once, with all its buttons.
    EXPECT_EQ(h.log, QStringList{"shown F|Page 1|48"});
}

TEST(ShowNavigator, CueGroupsAreTwoRowsOfAtLeastTwoButtons)
{
    // The cue groups split the shown grid; their records cover the whole page, hidden buttons
    // beyond the grid included, so that titles come back when the grid grows.
    struct Case {
        // A block holds twice the column count. With 3 by 5 that is 10, so the 15 shown buttons
        // split into 10 and 5, while the 48 stored ones need five records. With 1 by 1 it is 2:
        // one block of one shown button, and 24 records.
        int rows, columns, extra;
        QList<int> sizes;
        int records;
    };
    const Case cases[] = {
        {6, 8, 0, {16, 16, 16}, 3},
        {6, 1, 0, {2, 2, 2}, 24},
        {6, 8, 2, {16, 16, 16}, 4},
        {3, 5, 0, {10, 5}, 5},
        {1, 1, 0, {1}, 24},
    };
    for (const Case& c : cases) {
        NavigatorHarness h;
        // The page was made at 6 by 8, so it still stores 48 buttons however small this grid is.
        // The record counts rest on that.
        h.SetGrid(c.rows, c.columns);
        // A page can hold more buttons than the grid (a show made on a bigger grid).
        kv::ButtonList& list = PageList(*h.nav, 'F', QStringLiteral("Page 1"));
        // Each added button takes the next free number, 48 and then 49. Fifty buttons in blocks of
        // 16 need a fourth record, though the grid still shows three blocks.
        for (int i = 0; i < c.extra; ++i) list.append(new SoundButtonViewModel(static_cast<int>(list.size()), &h.owner));
        // The list was changed directly and not through the navigator, so the blocks and records
        // are brought up to date by hand.
        h.nav->UpdateCueGroups();
        EXPECT_EQ(CueGroupSizes(*h.nav), c.sizes) << c.rows << "x" << c.columns << "+" << c.extra;
        EXPECT_EQ(Group(*h.nav, 'F')->PageGroupMetadata.Find(QStringLiteral("Page 1"))->size(), c.records);
    }
}

TEST(ShowNavigator, CueGroupCaptionFollowsTheLanguage)
{
    // Built without a show so that the language is already set when the first captions are made.
    NavigatorHarness h(false);
    h.loc.SetCurrentLanguage("zh-CN");
    h.nav->InitializeGroups();
    EXPECT_EQ(CueGroupTitles(*h.nav), (QStringList{"分组 1", "分组 2", "分组 3"}));
}

TEST(ShowNavigator, SelectGroup)
{
    NavigatorHarness h;
    GroupItem* f = h.nav->SelectedGroup();
    // K lies past the last group, J; an empty, null or two-letter name fits no group. None of them
    // may move the selection.
    for (const QString& letter : {QStringLiteral("K"), QStringLiteral(""), QStringLiteral("AB"), QString(), QStringLiteral("f")}) {
        h.nav->SelectGroup(letter);
        EXPECT_EQ(h.nav->SelectedGroup(), f) << letter.toStdString();
    }
    const QList<SoundButtonViewModel*> fButtons = h.nav->SoundButtons().toList();
    h.nav->SelectGroup(QStringLiteral("B"));
    EXPECT_EQ(h.nav->SelectedGroup(), Group(*h.nav, 'B'));
    EXPECT_EQ(h.nav->Pages(), Group(*h.nav, 'B')->Pages());
    EXPECT_EQ(h.nav->SelectedPage(), "Page 1");
    ExpectShownPageConsistent(*h.nav, h.GridSize());
    // Each group has buttons of its own; the shown list is filled with other objects, not with the
    // same ones relabelled.
    EXPECT_NE(h.nav->SoundButtons().at(0), fButtons.at(0));
}

TEST(ShowNavigator, AddPage)
{
    NavigatorHarness h;
    h.nav->AddPage();
    h.nav->AddPage();
    EXPECT_EQ(h.nav->Pages()->toStringList(), (QStringList{"Page 1", "Page 2", "Page 3"}));
    // The name is the page count plus one, and the new page goes on show at once.
    h.nav->AddPage();
    EXPECT_EQ(h.nav->SelectedPage(), "Page 4");
    ExpectShownPageConsistent(*h.nav, h.GridSize());
    EXPECT_TRUE(Group(*h.nav, 'F')->PageButtons.Contains(QStringLiteral("Page 4")));

    // After renames and deletions the counted name can be taken; page names stay unique.
    kv::StringListModel* pages = h.nav->Pages();
    // Works on the list of names directly. From four pages this leaves Opening, Page 3 and Page 4,
    // so the count suggests a name that is still in use.
    pages->replace(0, QStringLiteral("Opening"));
    pages->removeAt(1);
    h.nav->AddPage(); // 3 pages -> "Page 4" is taken
    EXPECT_EQ(h.nav->SelectedPage(), "Page 5");
}

TEST(ShowNavigator, FindButtonLocation)
{
    NavigatorHarness h;
    h.nav->SelectGroup(QStringLiteral("C"));
    h.nav->AddPage();
    // AddPage put Page 2 on show, so this button belongs to it. Group A is selected next, and the
    // search must then find a button on a page that is not shown, in another group.
    auto* onPage2 = h.Shown(5);
    h.nav->SelectGroup(QStringLiteral("A"));
    EXPECT_EQ(h.nav->FindButtonLocation(onPage2), std::make_pair(QStringLiteral("C"), QStringLiteral("Page 2")));
    EXPECT_EQ(h.nav->FindButtonLocation(h.Shown(0)), std::make_pair(QStringLiteral("A"), QStringLiteral("Page 1")));
    // Its number, 3, is also in use in the show, so a search by number would find a place for it.
    // Only the object itself counts.
    SoundButtonViewModel stranger(3);
    EXPECT_EQ(h.nav->FindButtonLocation(&stranger), std::make_pair(QStringLiteral("Unknown"), QStringLiteral("Unknown")));
}

TEST(ShowNavigator, PageStatistics)
{
    NavigatorHarness h;
    // The duration goes into the model before the path is set. The tests read the totals straight
    // after this, with no call to recount, so the change of path must be enough to bring them up
    // to date.
    auto assign = [&](int position, const char* file, kv::Ticks seconds) {
        auto* b = h.Shown(position);
        b->Model().Duration = seconds * kv::TicksPerSecond;
        b->SetFilePath(QString::fromLatin1(file));
    };
    assign(0, "/m/a.mp3", 120);
    assign(1, "/m/b.mp3", 127);
    EXPECT_EQ(h.nav->PageSoundsCount(), 2);
    // 120 and 127 seconds make 247, which is four minutes and seven seconds.
    EXPECT_EQ(h.nav->PageDurationText(), "00:04:07");

    // A place marker leaves both the count and the time, though it still has its file and
    // duration.
    h.Shown(1)->SetIsPlaceMarker(true);
    EXPECT_EQ(h.nav->PageSoundsCount(), 1);
    EXPECT_EQ(h.nav->PageDurationText(), "00:02:00");

    assign(2, "/m/long.mp3", 90000);       // 25 h
    assign(3, "/m/longer.mp3", 270000 + 5); // 75 h: totals beyond 100 h keep every hour digit
    EXPECT_EQ(h.nav->PageSoundsCount(), 3);
    // The marker's 127 seconds stay out: 120 + 90000 + 270005 = 360125 seconds, which is 100 hours
    // and 125 seconds.
    EXPECT_EQ(h.nav->PageDurationText(), "100:02:05");

    // Another page shows its own statistics; the buttons of the page left behind no longer count.
    h.nav->AddPage();
    EXPECT_EQ(h.nav->PageSoundsCount(), 0);
    EXPECT_EQ(h.nav->PageDurationText(), "00:00:00");
    // Reaches into the stored page that is no longer shown; giving one of its buttons a file must
    // not touch the totals of the page on show.
    PageList(*h.nav, 'F', QStringLiteral("Page 1")).at(0)->SetFilePath(QStringLiteral("/m/c.mp3"));
    EXPECT_EQ(h.nav->PageSoundsCount(), 0);
    assign(7, "/m/d.mp3", 61);
    EXPECT_EQ(h.nav->PageDurationText(), "00:01:01");

    // A button taken out of the show no longer counts, nor is it followed.
    auto* leaving = h.Shown(7);
    // Leaves the shown list and the totals at once. The file set on it afterwards shows that its
    // changes are no longer listened to.
    h.nav->ForgetButton(leaving);
    EXPECT_EQ(h.nav->PageSoundsCount(), 0);
    EXPECT_FALSE(h.nav->SoundButtons().contains(leaving));
    leaving->SetFilePath(QStringLiteral("/m/e.mp3"));
    EXPECT_EQ(h.nav->PageSoundsCount(), 0);
}

// A switch of page or group changes what the shown rows and cue-group blocks hold, not the blocks:
// the grid keeps its cards and cells.
TEST(ShowNavigator, SwitchesKeepTheCueGroupBlocks)
{
    NavigatorHarness h;
    h.nav->AddPage();
    // Keeps the block pointers, so the comparisons below are of the same objects and not merely of
    // equal contents.
    const QList<kv::CueGroupViewModel*> blocks = h.nav->CueGroups().toList();
    ASSERT_EQ(blocks.size(), 3);
    h.nav->SetSelectedPage(QStringLiteral("Page 1"));
    EXPECT_EQ(h.nav->CueGroups().toList(), blocks);
    h.nav->SelectGroup(QStringLiteral("B"));
    EXPECT_EQ(h.nav->CueGroups().toList(), blocks);
    // The kept block must now hold the button of the page on show, or the grid would draw cells of
    // the old page.
    EXPECT_EQ(h.nav->CueGroups().at(0)->Buttons().at(0), h.Shown(0));
    ExpectShownPageConsistent(*h.nav, h.GridSize());
}

// Buttons beyond a smaller grid are handed out to be silenced, in page order, and stay stored.
TEST(ShowNavigator, AShrinkingGridHandsOutTheButtonsItHides)
{
    NavigatorHarness h;
    const QList<SoundButtonViewModel*> before = h.nav->SoundButtons().toList();
    h.log.clear();
    // Six by seven shows 42 of the 48 buttons, so positions 42 to 47 are hidden.
    h.SetGrid(6, 7);
    EXPECT_EQ(h.log, (QStringList{"hide 42", "hide 43", "hide 44", "hide 45", "hide 46", "hide 47"}));
    ExpectShownPageConsistent(*h.nav, 42);
    // The stored page keeps all 48 in the same order; only the shown list is cut.
    EXPECT_EQ(PageList(*h.nav, 'F', QStringLiteral("Page 1")), before);

    h.log.clear();
    h.SetGrid(6, 8);
    // Growing back only shows the stored buttons again: nothing is hidden, stopped or announced,
    // and the same objects return to their places.
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_EQ(h.nav->SoundButtons().toList(), before);
}

TEST(ShowNavigator, EveryPageShownIsAnnounced)
{
    NavigatorHarness h;
    h.log.clear();
    h.nav->SelectGroup(QStringLiteral("B"));
    h.nav->AddPage();
    h.nav->SetSelectedPage(QStringLiteral("Page 1"));
    // Selecting the page already on show is no switch, so four calls give three announcements.
    h.nav->SetSelectedPage(QStringLiteral("Page 1"));
    EXPECT_EQ(h.log, (QStringList{"shown B|Page 1|48", "shown B|Page 2|48", "shown B|Page 1|48"}));
}

TEST(ShowNavigator, SwapExchangesWholeButtonsAndTheirPositions)
{
    NavigatorHarness h;
    // The two buttons get different hotkeys and cue points, so that it shows whether the whole
    // button moved or only some of its fields.
    auto* first = h.Shown(0);
    auto* last = h.Shown(47);
    Fill(first, "First");
    first->SetHotkey("F1");
    first->Model().CueStart = 1.5;
    Fill(last, "Last");
    last->SetHotkey("F2");
    last->Model().CueEnd = 8;

    h.nav->SwapSoundButtons(first, last);
    EXPECT_EQ(h.Shown(0), last);
    EXPECT_EQ(h.Shown(47), first);
    // The number follows the position, while hotkey and cue points travel with the button. This is
    // the opposite of sorting, where the hotkeys stay in place.
    EXPECT_EQ(last->Index(), 0);
    EXPECT_EQ(first->Index(), 47);
    EXPECT_EQ(h.Shown(0)->Hotkey(), "F2");
    EXPECT_EQ(h.Shown(0)->Model().CueEnd, 8);
    EXPECT_EQ(h.Shown(47)->Model().CueStart, 1.5);
    EXPECT_EQ(h.nav->CueGroups().at(0)->Buttons().at(0), last);
    // Position 47 is the last cell of the third block: 2 * 16 + 15. The blocks must follow the
    // swap along with the shown list.
    EXPECT_EQ(h.nav->CueGroups().at(2)->Buttons().at(15), first);

    SoundButtonViewModel stranger(100);
    // A swap with itself, or with a button that is not on the page, changes nothing.
    h.nav->SwapSoundButtons(first, first);
    h.nav->SwapSoundButtons(first, &stranger);
    EXPECT_EQ(h.Shown(47), first);
}

TEST(ShowNavigator, ReorderMovesTheDraggedTabToTheTarget)
{
    NavigatorHarness h;
    for (int i = 0; i < 3; ++i) h.nav->AddPage();
    ASSERT_EQ(PageNames(h), (QStringList{"Page 1", "Page 2", "Page 3", "Page 4"}));
    // The dragged page takes the place the target had, index 2, and the pages between move one to
    // the left. Page 4 was on show until now; the dragged page is selected in its stead.
    h.nav->ReorderPage("Page 1", "Page 3");
    EXPECT_EQ(PageNames(h), (QStringList{"Page 2", "Page 3", "Page 1", "Page 4"}));
    EXPECT_EQ(h.nav->SelectedPage(), "Page 1");

    // Dropping a tab on itself, or dragging a name the group does not have, leaves the order
    // alone.
    h.nav->ReorderPage("Page 4", "Page 4");
    h.nav->ReorderPage("Page 9", "Page 1");
    EXPECT_EQ(PageNames(h), (QStringList{"Page 2", "Page 3", "Page 1", "Page 4"}));
}

TEST(ShowNavigator, RenameRefusals)
{
    NavigatorHarness h;
    h.nav->AddPage();
    h.log.clear();
    // In turn: a name already taken, an empty one, only blanks, a null string, the name it already
    // has, and a page that does not exist.
    const struct {
        const char* from;
        QString to;
    } refused[] = {{"Page 1", "Page 2"}, {"Page 1", ""}, {"Page 1", "   "}, {"Page 1", QString()},
                   {"Page 1", "Page 1"}, {"Page 7", "Intro"}};
    for (const auto& r : refused) {
        h.nav->RenamePage(r.from, r.to);
        EXPECT_EQ(PageNames(h), (QStringList{"Page 1", "Page 2"})) << r.from << " -> " << r.to.toStdString();
    }
    EXPECT_TRUE(h.log.isEmpty()) << "a refused rename is no edit";
}

TEST(ShowNavigator, RenameKeepsButtonsAndCueGroupTitles)
{
    NavigatorHarness h;
    h.nav->AddPage();
    // Page 2 is on show since AddPage, so this button and the title set below belong to it.
    auto* button = h.Shown(0);
    Fill(button, "Door");
    // Buttons and cue-group titles are both kept under the page's name, so a rename has to move
    // both to the new key.
    h.nav->CueGroups().at(1)->SetGroupTitle("Act two");

    h.log.clear();
    h.nav->RenamePage("Page 2", "Intro");
    EXPECT_EQ(PageNames(h), (QStringList{"Page 1", "Intro"}));
    EXPECT_EQ(h.nav->SelectedPage(), "Intro");
    EXPECT_EQ(h.Shown(0), button);
    EXPECT_EQ(h.nav->CueGroups().at(1)->GroupTitle(), "Act two");
    EXPECT_FALSE(h.nav->SelectedGroup()->PageButtons.Contains("Page 2"));
    // The shown page is announced again, since listeners know it by its name, and the edit is
    // reported after that.
    EXPECT_EQ(h.log, (QStringList{"shown F|Intro|48", "edited"}));

    h.nav->SetSelectedPage("Page 1");
    // Renames a page that is not on show. Its buttons must be found under the new name when it is
    // selected later.
    h.nav->RenamePage("Intro", "Finale");
    EXPECT_EQ(h.nav->SelectedPage(), "Page 1") << "renaming another page keeps the shown one";
    h.nav->SetSelectedPage("Finale");
    EXPECT_EQ(h.Shown(0), button);
}

// A deleted page's buttons are all stopped first, then all taken out of the show.
TEST(ShowNavigator, DeleteStopsThenRetiresThePagesButtons)
{
    // A grid of two buttons keeps the log short enough to compare in full.
    NavigatorHarness h(true, {1, 2});
    h.nav->DeletePage("Page 1");
    EXPECT_EQ(PageNames(h), QStringList{"Page 1"}) << "the last page of a group stays";

    h.nav->AddPage();
    // A copy, because the deletion refills the shown list. The pointers stay good since this
    // harness retires buttons without deleting them.
    const kv::ButtonList leaving = h.nav->SoundButtons().toList();
    h.log.clear();
    h.nav->DeletePage("Page 2");
    EXPECT_EQ(h.log, (QStringList{"stop 0", "stop 1", "retire 0", "retire 1", "shown F|Page 1|2", "edited"}));
    EXPECT_EQ(PageNames(h), QStringList{"Page 1"});
    EXPECT_EQ(h.nav->SelectedPage(), "Page 1");
    EXPECT_FALSE(h.nav->SoundButtons().contains(leaving.at(0)));
    // Buttons and cue-group records both go, so a later page of the same name finds nothing left
    // over.
    EXPECT_FALSE(h.nav->SelectedGroup()->PageButtons.Contains("Page 2"));
    EXPECT_FALSE(h.nav->SelectedGroup()->PageGroupMetadata.Contains("Page 2"));
}

TEST(ShowNavigator, ClearStopsEveryButtonAndKeepsItsPlace)
{
    NavigatorHarness h(true, {1, 2});
    Fill(h.Shown(0), "A");
    h.Shown(0)->SetHotkey("Q");
    ASSERT_EQ(h.nav->PageSoundsCount(), 1);
    h.log.clear();
    h.nav->ClearPageSounds("Page 1");
    // The empty button is stopped too, and none is retired: the buttons stay on the page and only
    // lose their sound.
    EXPECT_EQ(h.log, (QStringList{"stop 0", "stop 1", "shown F|Page 1|2", "edited"}));
    EXPECT_FALSE(h.Shown(0)->HasFile());
    // The hotkey belongs to the cell, so clearing the sound leaves it.
    EXPECT_EQ(h.Shown(0)->Hotkey(), "Q");
    EXPECT_EQ(h.nav->PageSoundsCount(), 0);
}

TEST(ShowNavigator, SortMovesOnlyTheSoundFields)
{
    NavigatorHarness h;
    const struct {
        int position;
        const char* title;
    } sounds[] = {{0, "b"}, {5, "A"}, {9, "c"}};
    for (const auto& s : sounds) Fill(h.Shown(s.position), s.title);
    // Loop and colour are set on the sound that will move from position 5 to 0, to show that they
    // go with it.
    h.Shown(5)->SetIsLoop(true);
    h.Shown(5)->SetColorHex("#0000AA");
    for (int i = 0; i < 10; ++i) {
        // Volume and hotkey get a different value at each position, so any that moved with a sound
        // would be noticed.
        h.Shown(i)->Model().Volume = 0.1f * static_cast<float>(i);
        h.Shown(i)->SetHotkey(QStringLiteral("F%1").arg(i + 1));
    }

    h.nav->SortSoundsAlphabetically("Page 1");
    // The sounds from positions 0, 5 and 9 close up at the front, and the gaps between them are
    // not kept.
    EXPECT_EQ(h.Shown(0)->Title(), "A");
    EXPECT_EQ(h.Shown(1)->Title(), "b");
    EXPECT_EQ(h.Shown(2)->Title(), "c");
    EXPECT_EQ(h.Shown(0)->FilePath(), "/audio/A.wav");
    EXPECT_TRUE(h.Shown(0)->IsLoop());
    EXPECT_EQ(h.Shown(0)->Model().ColorHex, "#0000AA");
    for (int i = 3; i < 10; ++i) EXPECT_FALSE(h.Shown(i)->HasFile()) << i;
    // The cell the sound came from must lose its loop setting along with the file.
    EXPECT_FALSE(h.Shown(5)->IsLoop());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(h.Shown(i)->Model().Volume, 0.1f * static_cast<float>(i)) << i;
        EXPECT_EQ(h.Shown(i)->Hotkey(), QStringLiteral("F%1").arg(i + 1)) << i;
    }
    // Only the last entry matters here: the edit is reported once the rest is done.
    EXPECT_EQ(h.log.last(), "edited");
}

TEST(ShowNavigator, SortKeepsTheOrderOfEqualTitles)
{
    NavigatorHarness h;
    Fill(h.Shown(0), "Same");
    // Gives the two buttons titled "Same" different files, the only way to tell them apart after
    // the sort.
    h.Shown(0)->SetFilePath("/audio/first.wav");
    Fill(h.Shown(1), "Alpha");
    Fill(h.Shown(2), "Same");
    h.Shown(2)->SetFilePath("/audio/second.wav");
    h.Shown(3)->SetFilePath("/audio/marker.wav");
    // Has a file but is marked as no sound, so the sort must not carry it along with the other
    // three.
    h.Shown(3)->SetIsPlaceMarker(true);

    h.nav->SortSoundsAlphabetically("Page 1");
    EXPECT_EQ(h.Shown(0)->Title(), "Alpha");
    // The sound that stood first, at position 0, still comes before the one from position 2,
    // though both moved or could have moved.
    EXPECT_EQ(h.Shown(1)->FilePath(), "/audio/first.wav");
    EXPECT_EQ(h.Shown(2)->FilePath(), "/audio/second.wav");
    // The three sounds fill positions 0 to 2, and the marker's file is not carried over, so its
    // cell ends up empty.
    EXPECT_FALSE(h.Shown(3)->HasFile()) << "a place marker is not a sound";
}
