/*
 * Drives a search window view model over a harness main window and a media library index, and
 * checks the rows, status text, engine calls and stored settings that result. Tests fill buttons
 * and index files first, then open the window, because constructing the view model already starts
 * a search. Searches run as queued work whose rows are published later, so a test drains the
 * harness before it reads results, or steps the queue by hand to look at a search halfway. The
 * fixture owns the harness and settings that the view model works on, and each test owns its view
 * model.
 */
#include "viewmodels/tools/search/SearchWindowViewModel.h"

#include "Console.h"
#include "MainWindowFixture.h"
#include "SettingsTestSupport.h"
#include "TempDir.h"

#include "core/settings/ISettingsService.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/Culture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using kv::SearchResultItem;
using kv::SearchWindowViewModel;
using kv::SettingsService;
using kv::SoundButtonViewModel;

namespace {

// Row texts in display order: "index caption group page score".
std::vector<std::string> Rows(const SearchWindowViewModel& vm)
{
    // File rows have an empty group and page, which leaves three spaces before the score, as in "4
    // two.wav   0". The cast cuts the score to a whole number, so a difference in the fraction
    // would not show.
    std::vector<std::string> out;
    for (SearchResultItem* row : vm.SearchResults().toList())
        out.push_back(std::to_string(row->Index()) + " " + row->Caption().toStdString() + " " + row->Group().toStdString()
                      + " " + row->Page().toStdString() + " " + std::to_string(static_cast<int>(row->SemanticScore())));
    return out;
}

// Gives the first row with exactly this caption, or nullptr when no row has it. Tests use the
// nullptr to prove that a file has left the list, so check the result before using it where the
// row may be absent.
SearchResultItem* RowNamed(const SearchWindowViewModel& vm, const QString& caption)
{
    for (SearchResultItem* row : vm.SearchResults().toList())
        if (row->Caption() == caption) return row;
    return nullptr;
}

// Splits the path at its last slash, so "/lib/cheer/take.wav" gets the library path "/lib/cheer"
// and the file name "take.wav". The library path is thus the file's own folder, which for nested
// files is not the folder given to AddLibrary. Empty tags make a file that still has to be
// analysed.
kv::LibraryFile Indexed(const std::string& path, const std::string& tags, double loudness = -16.0)
{
    kv::LibraryFile f;
    f.FilePath = path;
    f.LibraryPath = path.substr(0, path.rfind('/'));
    f.FileName = path.substr(path.rfind('/') + 1);
    f.DurationSeconds = 3.0;
    f.FileSize = 1000;
    f.LoudnessLUFS = loudness;
    f.AutoTags = tags;
    return f;
}

} // namespace

class SearchWindowTest : public kvtest::SettingsFixture {
protected:
    // Runs after the members below are constructed, so the harness exists before the settings are
    // initialised, and before any test body touches the index.
    void SetUp() override { SettingsService::Initialize(); }

    // The parts of the harness's show the window works on.
    kv::SearchShow Show() const { return {&h.vm->Navigator(), &h.vm->Player(), &h.vm->Status(), &h.vm->Document()}; }
    // Constructing the view model queues the opening search. The drain finishes it, so callers get
    // a window with its rows and status in place, and spies attached afterwards do not count that
    // search.
    std::unique_ptr<SearchWindowViewModel> Open()
    {
        auto vm = std::make_unique<SearchWindowViewModel>(h.vm->Services(), Show(), settings);
        h.Drain();
        return vm;
    }

    // A button of a group's first page given a file.
    SoundButtonViewModel* Put(QChar letter, int index, const QString& path, const QString& title = {})
    {
        // The letter must name an existing group: Button gives nullptr for an unknown one and the
        // next line dereferences it.
        SoundButtonViewModel* b = Button(letter, index);
        b->SetFilePath(path);
        // With the default empty title the row's caption comes from the file name without its
        // extension: "/show/alpha.wav" is listed as "alpha".
        b->SetTitle(title);
        return b;
    }
    // Goes through the group's own page store and not through the displayed buttons, so groups
    // that are not on screen can be filled and checked too.
    SoundButtonViewModel* Button(QChar letter, int index)
    {
        for (kv::GroupItem* g : h.vm->Groups().toList())
            if (g->Letter() == letter) return g->PageButtons.Find(g->Pages()->at(0))->at(index);
        return nullptr;
    }
    // The shown page is group F's first page.
    SoundButtonViewModel* Shown(int index) { return h.vm->SoundButtons().at(index); }
    // The button's index becomes part of the path, so button 7 holds "/show/filler7.wav". The
    // insert test relies on that to see that a refused target kept its file.
    void FillShownPageBut(std::initializer_list<int> emptyOnes)
    {
        for (int i = 0; i < h.vm->SoundButtons().size(); ++i)
            if (std::find(emptyOnes.begin(), emptyOnes.end(), i) == emptyOnes.end())
                Shown(i)->SetFilePath(QStringLiteral("/show/filler%1.wav").arg(i));
    }
    void AddLibrary(const std::string& path, const std::vector<kv::LibraryFile>& files)
    {
        SettingsService::AddMediaLibrary(path);
        SettingsService::AddLibraryFiles(files);
    }
    std::string StoredTags(const std::string& path)
    {
        for (const auto& f : SettingsService::SearchLibraryFiles("", ""))
            if (f.FilePath == path) return f.AutoTags;
        return "<none>";
    }
    QString Page() const { return h.vm->SelectedPage(); }

    // Members outlive the test body, so a view model held in a local is destroyed before the
    // harness whose parts Show() points to.
    kvtest::MainWindowHarness h;
    kv::SettingsServiceInstance settings;
};

// The expected list shows buttons in group and index order, whatever order they were filled in,
// followed by files in index order. Without a query a button scores 10 and a file 0.
TEST_F(SearchWindowTest, OpeningListsEveryButtonThenTheIndexedFilesOffThePageUnsorted)
{
    Put('A', 3, "/show/beta.wav");
    Put('A', 0, "/show/alpha.wav");
    // The path differs from the indexed "/lib/one.wav" only in case, yet that file gets no row of
    // its own below: the comparison with the shown page's files ignores case.
    Put('F', 1, "/lib/One.WAV", "Opener");
    Put('B', 2, "/show/marker.wav")->SetIsPlaceMarker(true); // no file to search
    // The super button's file is absent from the expected rows, so these buttons are not searched.
    h.vm->SuperButtons().at(0)->SetFilePath("/show/jingle.wav");
    AddLibrary("/lib", {Indexed("/lib/one.wav", "音乐"), Indexed("/lib/two.wav", "音乐"), Indexed("/lib/three.wav", "音乐")});

    auto vm = Open();

    const std::string page = Page().toStdString();
    EXPECT_EQ(Rows(*vm), (std::vector<std::string>{"1 alpha A " + page + " 10", "2 beta A " + page + " 10",
                                                    "3 Opener F " + page + " 10", "4 two.wav   0", "5 three.wav   0"}));
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Search completed. 5 result(s) found."));
    // The first choice stands for all libraries and comes before the real paths.
    EXPECT_EQ(vm->LibraryPaths()->toStringList(), (QStringList{QStringLiteral("全部音频库"), QStringLiteral("/lib")}));
    SearchResultItem* opener = RowNamed(*vm, QStringLiteral("Opener"));
    ASSERT_NE(opener, nullptr);
    EXPECT_TRUE(opener->IsSoundButton());
    EXPECT_EQ(opener->ButtonVm(), Button('F', 1));
    EXPECT_EQ(opener->FilePath(), QStringLiteral("/lib/One.WAV"));
    EXPECT_FALSE(RowNamed(*vm, QStringLiteral("two.wav"))->IsSoundButton());
}

// Rows are sorted by falling score. At equal scores the button comes before the file, as with
// Intro and applause.wav at 80. A file that matches only through its folder, here
// "/lib/cheer/take.wav", is still listed, with 0.
TEST_F(SearchWindowTest, AQueryRanksCaptionsAboveTagsAboveFolderOnlyMatches)
{
    Put('A', 0, "/show/outro.wav", "Outro");                    // no match: dropped
    Put('A', 1, "/show/crowd.wav", "Crowd cheer");              // caption: 100
    Put('A', 2, "/show/intro.wav", "Intro");                    // tag equals the query: 80
    Put('A', 3, "/show/cheer-take2.wav", "Take two");           // file name only: 10
    // This file is not in the index, so its tags come from the engine's analysis. The query has to
    // equal one entry of the comma-separated list.
    h.engine.tags["/show/intro.wav"] = "cheer, 音乐";
    AddLibrary("/lib", {Indexed("/lib/cheer/take.wav", "音乐"), Indexed("/lib/applause.wav", "cheer")});

    auto vm = Open();
    vm->SetSearchQuery(QStringLiteral("cheer"));
    vm->PerformSearch();
    h.Drain();

    const std::string page = Page().toStdString();
    EXPECT_EQ(Rows(*vm), (std::vector<std::string>{"1 Crowd cheer A " + page + " 100", "2 Intro A " + page + " 80",
                                                    "3 applause.wav   80", "4 Take two A " + page + " 10",
                                                    "5 take.wav   0"}));
}

// The steps share one view model and build on each other, so their order matters: each starts with
// the query, switches and library the previous one left.
TEST_F(SearchWindowTest, TheChoicesSearchAtOnceButTypingWaitsForTheCommand)
{
    Put('A', 0, "/show/alpha.wav");
    AddLibrary("/lib", {Indexed("/lib/one.wav", "音乐")});
    auto vm = Open();
    QSignalSpy published(vm.get(), &SearchWindowViewModel::searchPublished);

    // The searches field counts published results, not started searches, and rows is the list size
    // after the step.
    struct Case {
        const char* name;
        std::function<void()> act;
        int searches;
        int rows;
    };
    // Clearing the query leaves the old 0 rows standing until "buttons off" searches again and
    // finds the one file. Switching both sources on starts two searches before the drain, but only
    // the newer is published, so that step counts 1. Choosing "/elsewhere" drops the file and
    // keeps the button, giving 1 row.
    const Case cases[] = {
        {"typing", [&] { vm->SetSearchQuery(QStringLiteral("zzz")); }, 0, 2},
        {"search command", [&] { vm->SearchCommand()->execute(); }, 1, 0},
        {"query cleared, no search", [&] { vm->SetSearchQuery(QString()); }, 0, 0},
        {"buttons off", [&] { vm->SetSearchSoundButtons(false); }, 1, 1},
        {"library off", [&] { vm->SetSearchMediaLibrary(false); }, 1, 0},
        {"both on again: the newer search shows", [&] { vm->SetSearchSoundButtons(true); vm->SetSearchMediaLibrary(true); }, 1, 2},
        {"a library chosen", [&] { vm->SetSelectedLibraryPath(QStringLiteral("/elsewhere")); }, 1, 1},
        {"same library again", [&] { vm->SetSelectedLibraryPath(QStringLiteral("/elsewhere")); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is reset so that each step is measured alone.
        published.clear();
        c.act();
        h.Drain();
        EXPECT_EQ(published.size(), c.searches);
        EXPECT_EQ(vm->SearchResults().size(), c.rows);
    }
}

TEST_F(SearchWindowTest, OnlyTheNewestOfTwoSearchesInFlightIsShown)
{
    Put('A', 0, "/show/alpha.wav");
    Put('A', 1, "/show/beta.wav");
    auto vm = Open();
    QSignalSpy published(vm.get(), &SearchWindowViewModel::searchPublished);

    // Both searches are started before any queued work runs, so both are in flight when the queue
    // is run in reverse.
    vm->SetSearchQuery(QStringLiteral("alpha"));
    vm->PerformSearch();
    vm->SetSearchQuery(QStringLiteral("beta"));
    vm->PerformSearch();
    EXPECT_TRUE(vm->IsSearching());
    // The newer search finishes first; the older one's answer comes after it and is dropped.
    h.runtime.RunQueuedWorkNewestFirst();
    h.Drain();

    EXPECT_FALSE(vm->IsSearching());
    // The dropped search emits no signal either, so listeners hear of one result and not two.
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(Rows(*vm), (std::vector<std::string>{"1 beta A " + Page().toStdString() + " 100"}));
}

TEST_F(SearchWindowTest, RowsArriveInBatchesIntoTheShownListAndEndAsOneSearchShowsThem)
{
    Put('A', 0, "/show/alpha.wav");
    Put('A', 1, "/show/beta.wav");
    std::vector<kv::LibraryFile> files;
    // Together with the two buttons this makes 72 rows, enough for two full batches of 32 and a
    // remainder.
    for (int i = 0; i < 70; ++i) files.push_back(Indexed("/lib/take" + std::to_string(i) + ".wav", i % 2 ? "音乐" : "人声"));
    AddLibrary("/lib", files);
    auto vm = Open();
    // The opening search's complete list is the reference that the batched run must reproduce row
    // for row.
    const std::vector<std::string> whole = Rows(*vm);
    ASSERT_EQ(whole.size(), 72u);
    kv::ObjectListModel* shown = vm->SearchResultsModel();

    // A zero budget makes each slice stop after one step, so the test can look between batches.
    // The budget is static and shared by later tests, so the destructor puts the old value back,
    // also when an ASSERT leaves the test early.
    struct OneStepSlices {
        std::chrono::microseconds before = kv::UiSlices::SliceBudget();
        OneStepSlices() { kv::UiSlices::SetSliceBudget(std::chrono::microseconds(0)); }
        ~OneStepSlices() { kv::UiSlices::SetSliceBudget(before); }
    } slices;
    QSignalSpy inserted(shown, &QAbstractItemModel::rowsInserted);
    QSignalSpy published(vm.get(), &SearchWindowViewModel::searchPublished);
    vm->PerformSearch();
    // Runs the background part and then delivers only queued calls. Drain() would carry the search
    // to its end and hide the half-filled list.
    h.runtime.RunQueuedWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // One slice has run: one batch is shown and the search is not done.
    EXPECT_EQ(vm->SearchResults().size(), 32);
    EXPECT_TRUE(vm->IsSearching());
    EXPECT_EQ(published.size(), 0);
    h.Drain();
    // The model object must stay the same while rows change, since a view bound to it would
    // otherwise go on showing the old one.
    EXPECT_EQ(vm->SearchResultsModel(), shown);
    EXPECT_EQ(Rows(*vm), whole);
    EXPECT_EQ(inserted.size(), 3); // 32 + 32 + 8
    EXPECT_EQ(published.size(), 1);
    EXPECT_FALSE(vm->IsSearching());
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Search completed. 72 result(s) found."));

    // A newer search while the rows of one arrive: only the newer one's rows stay.
    vm->PerformSearch();
    h.runtime.RunQueuedWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(vm->SearchResults().size(), 32);
    ASSERT_TRUE(vm->IsSearching());
    // The query changes while 32 rows of the unfinished search are on show. Those rows have to go,
    // and no late batch may be added to the new result.
    vm->SetSearchQuery(QStringLiteral("beta"));
    vm->PerformSearch();
    h.Drain();
    EXPECT_EQ(Rows(*vm), (std::vector<std::string>{"1 beta A " + Page().toStdString() + " 100"}));
    // One signal for the first full search and one for "beta". The interrupted search published
    // nothing.
    EXPECT_EQ(published.size(), 2);
}

TEST_F(SearchWindowTest, TheReportFollowsTheInterfaceLanguage)
{
    Put('A', 0, "/show/alpha.wav");
    // The language is set before opening because the status text is composed when the opening
    // search finishes.
    h.loc.SetCurrentLanguage("zh-CN");
    auto vm = Open();
    EXPECT_EQ(vm->StatusText(), QStringLiteral("搜索完成。共找到 1 个音频结果。"));
}

// Analysis results go into the index only for files it already holds, and storing tags must leave
// the loudness kept beside them as it was.
TEST_F(SearchWindowTest, TagsAreStoredOnlyForIndexedFilesWithTheirOwnLoudness)
{
    Put('A', 0, "/lib/indexed.wav");
    Put('A', 1, "/show/outside.wav");
    AddLibrary("/lib", {Indexed("/lib/indexed.wav", "", -23.5), Indexed("/lib/plain.wav", "", -18.0)});
    h.engine.estimatedLoudness["/show/outside.wav"] = -30.0;
    // This estimate differs from the stored -23.5 on purpose: if the file were estimated after
    // all, -12.0 would turn up in the row or in the index.
    h.engine.estimatedLoudness["/lib/indexed.wav"] = -12.0;
    h.engine.tags["/lib/indexed.wav"] = "音乐, 背景声";
    h.engine.tags["/lib/plain.wav"] = "人声";
    h.engine.tags["/show/outside.wav"] = "环境声";

    auto vm = Open();

    // The button's stored loudness is shown and kept; the estimate is asked only of the file
    // the index does not know.
    EXPECT_DOUBLE_EQ(RowNamed(*vm, QStringLiteral("indexed"))->LoudnessLUFS(), -23.5);
    EXPECT_DOUBLE_EQ(RowNamed(*vm, QStringLiteral("outside"))->LoudnessLUFS(), -30.0);
    EXPECT_EQ(StoredTags("/lib/indexed.wav"), "音乐, 背景声");
    EXPECT_EQ(StoredTags("/lib/plain.wav"), "人声");
    EXPECT_EQ(SettingsService::GetFileLoudness("/lib/indexed.wav"), -23.5);
    EXPECT_EQ(SettingsService::GetFileLoudness("/lib/plain.wav"), -18.0);
    EXPECT_EQ(StoredTags("/show/outside.wav"), "<none>");
    // The file outside the index still shows its tags in the row, although they are not stored.
    EXPECT_EQ(RowNamed(*vm, QStringLiteral("outside"))->AutoTags(), QStringLiteral("环境声"));

    // Stored tags are read from then on; the file outside the index is analysed again.
    const auto before = h.engine.AnalysisCalls().size();
    vm->PerformSearch();
    h.Drain();
    const auto calls = h.engine.AnalysisCalls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              (std::vector<std::string>{"Estimate /show/outside.wav", "Tag /show/outside.wav"}));
}

// The silence check uses the raw value and not the rounded text: -70.0 and below read "Silence",
// while -69.96 rounds to "-70.0 LUFS" and keeps its number.
TEST_F(SearchWindowTest, LoudnessTextShowsSilenceOrOneDecimalInTheCulture)
{
    Put('A', 0, "/show/alpha.wav");
    auto vm = Open();
    SearchResultItem* row = vm->SearchResults().at(0);
    struct Case {
        const char* culture;
        double lufs;
        const char* text;
    };
    // The nearest double to 23.45 lies slightly below it, so one decimal gives -23.4 and not
    // -23.5. The German culture changes only the decimal separator.
    const Case cases[] = {{"en-US", -70.0, "Silence"},    {"en-US", -80.0, "Silence"},  {"en-US", -69.96, "-70.0 LUFS"},
                          {"en-US", -23.45, "-23.4 LUFS"}, {"de-DE", -23.45, "-23,4 LUFS"}, {"de-DE", -16.0, "-16,0 LUFS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + " " + std::to_string(c.lufs));
        h.culture.Set(QLocale(QString::fromLatin1(c.culture)));
        QSignalSpy text(row, &SearchResultItem::loudnessTextChanged);
        row->SetLoudnessLUFS(c.lufs);
        EXPECT_EQ(row->LoudnessText(), QString::fromUtf8(c.text));
    }
}

// A target button and the search for an empty button follow different rules: a lock stops the
// first but not the second. The steps run in sequence on one window, each relying on the target
// the previous one left.
TEST_F(SearchWindowTest, InsertingFillsTheTargetOrTheFirstEmptyButton)
{
    AddLibrary("/lib", {Indexed("/lib/one.wav", "音乐"), Indexed("/lib/two.wav", "音乐")});
    // Buttons 2 and 5 stay empty. Button 2 is then locked, so that taking it later proves that a
    // lock does not exclude an empty button.
    FillShownPageBut({2, 5});
    Shown(2)->SetIsLocked(true);
    auto vm = Open();

    // A locked target refuses and stays the target.
    SoundButtonViewModel* target = Shown(7);
    target->SetIsLocked(true);
    vm->SetTargetButton(target);
    // The command takes the row as a QObject pointer inside a QVariant. The later direct calls
    // reach the same insertion without it.
    vm->InsertResultItemCommand()->execute(QVariant::fromValue<QObject*>(RowNamed(*vm, QStringLiteral("one.wav"))));
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Failed to insert."));
    EXPECT_EQ(vm->TargetButton(), target);
    EXPECT_EQ(target->FilePath(), QStringLiteral("/show/filler7.wav"));

    // So does a playing one: it keeps the file it sounds.
    target->SetIsLocked(false);
    h.vm->PlayButton(target);
    ASSERT_TRUE(target->IsPlaying());
    vm->InsertResultItem(RowNamed(*vm, QStringLiteral("one.wav")));
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Failed to insert."));
    EXPECT_EQ(target->FilePath(), QStringLiteral("/show/filler7.wav"));
    h.vm->PlayButton(target); // stops it

    // An unlocked, silent target takes the file even though it has one.
    h.engine.durations["/lib/one.wav"] = 4.5;
    vm->InsertResultItem(RowNamed(*vm, QStringLiteral("one.wav")));
    EXPECT_EQ(target->FilePath(), QStringLiteral("/lib/one.wav"));
    // A successful insert clears the target, and that is why the next insert looks for an empty
    // button.
    EXPECT_EQ(vm->TargetButton(), nullptr);
    h.Drain();
    EXPECT_EQ(target->Model().Duration, kv::TicksFromSeconds(4.5));
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Inserted one.wav successfully."));
    EXPECT_EQ(RowNamed(*vm, QStringLiteral("one.wav")), nullptr); // now on the shown page

    // Without a target the first empty button, locked or not.
    vm->InsertResultItem(RowNamed(*vm, QStringLiteral("two.wav")));
    EXPECT_EQ(Shown(2)->FilePath(), QStringLiteral("/lib/two.wav"));
    h.Drain();

    // A button row inserts nothing.
    const QString status = vm->StatusText();
    // Buttons are listed before files, so the first row is a button row. Neither it nor a null row
    // may change the status.
    vm->InsertResultItem(vm->SearchResults().at(0));
    vm->InsertResultItem(nullptr);
    EXPECT_EQ(vm->StatusText(), status);
}

// Files are placed in row order into empty buttons in index order: a.wav goes to 0 and b.wav to 4.
// With no button left, c.wav stays in the list.
TEST_F(SearchWindowTest, AddAllFillsTheFreeButtonsAndSaysHowManyAfterTheSearch)
{
    AddLibrary("/lib", {Indexed("/lib/a.wav", "音乐"), Indexed("/lib/b.wav", "音乐"), Indexed("/lib/c.wav", "音乐")});
    FillShownPageBut({0, 4});
    auto vm = Open();

    vm->AddAllCommand()->execute();
    EXPECT_EQ(Shown(0)->FilePath(), QStringLiteral("/lib/a.wav"));
    EXPECT_EQ(Shown(4)->FilePath(), QStringLiteral("/lib/b.wav"));
    h.Drain();

    // Read after the drain, because the search that refreshes the rows reports a status too and
    // the batch message has to be the one that remains.
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Batch added 2 files to the current page."));
    EXPECT_EQ(RowNamed(*vm, QStringLiteral("a.wav")), nullptr);
    EXPECT_NE(RowNamed(*vm, QStringLiteral("c.wav")), nullptr);
}

// A file row plays on a temporary stream of its own, while a button row plays the real cue in the
// show. Stopping previews therefore ends the stream but must leave the cue sounding.
TEST_F(SearchWindowTest, PreviewsPlayOneRowAtATimeAndClosingLeavesTheCuePlaying)
{
    kvtest::TempDir files;
    const std::string present = (files / "present.wav").string();
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the window opens. "gone.wav" is indexed but never created.
    std::ofstream(present) << "x";
    AddLibrary(files.path().string(), {Indexed(present, "音乐"), Indexed((files / "gone.wav").string(), "音乐")});
    SoundButtonViewModel* cue = Put('A', 0, "/show/alpha.wav");
    // The second argument is the monitor device, which the preview stream is checked against
    // below.
    h.engine.Initialize(1, 3, 44100, 0);
    auto vm = std::make_unique<SearchWindowViewModel>(h.vm->Services(), Show(), settings);
    h.Drain();

    SearchResultItem* file = RowNamed(*vm, QStringLiteral("present.wav"));
    SearchResultItem* missing = RowNamed(*vm, QStringLiteral("gone.wav"));
    SearchResultItem* button = RowNamed(*vm, QStringLiteral("alpha"));
    ASSERT_TRUE(file && missing && button);

    vm->PlayResultItem(missing); // no file: nothing
    EXPECT_FALSE(missing->IsPlaying());

    vm->PlayResultItem(file);
    const int stream = file->TemporaryStream();
    ASSERT_NE(stream, 0);
    EXPECT_EQ(h.engine.Find(stream)->device, 3); // the monitor device
    EXPECT_EQ(file->PlayText(), QStringLiteral("■"));

    vm->PlayResultItem(button); // stops the file row, fires the cue in the show
    EXPECT_FALSE(h.engine.IsLive(stream));
    EXPECT_EQ(file->PlayText(), QStringLiteral("▶"));
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_EQ(button->PlayText(), QStringLiteral("■"));

    vm->PlayResultItem(button); // second press: only the glyph
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_EQ(button->PlayText(), QStringLiteral("▶"));

    vm->PlayResultItem(file);
    const int again = file->TemporaryStream();
    vm->StopAllPreviews(); // what closing the window does
    EXPECT_FALSE(h.engine.IsLive(again));
    EXPECT_TRUE(cue->IsPlaying());
}

// Cue, setup and waveform need a button behind the row. For a file row they do nothing, and the
// last status message stays.
TEST_F(SearchWindowTest, CueAndEditorCommandsActOnButtonRowsOnly)
{
    SoundButtonViewModel* cue = Put('A', 0, "/show/alpha.wav", "Alpha");
    AddLibrary("/lib", {Indexed("/lib/one.wav", "音乐")});
    auto vm = Open();
    QSignalSpy editor(vm.get(), &SearchWindowViewModel::openAudioEditorRequested);
    SearchResultItem* button = RowNamed(*vm, QStringLiteral("Alpha"));
    SearchResultItem* file = RowNamed(*vm, QStringLiteral("one.wav"));

    vm->CueResultItemCommand()->execute(QVariant::fromValue<QObject*>(button));
    EXPECT_EQ(h.vm->CuedButton(), cue);
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Cued button: Alpha"));
    vm->CueResultItem(button); // already cued: stays cued
    EXPECT_EQ(h.vm->CuedButton(), cue);

    vm->SetupResultItemCommand()->execute(QVariant::fromValue<QObject*>(button));
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Settings for: Alpha"));
    vm->WaveformResultItemCommand()->execute(QVariant::fromValue<QObject*>(button));
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Waveform for: Alpha"));
    // Setup and waveform each ask for the editor once. Cueing twice has added nothing.
    ASSERT_EQ(editor.size(), 2);
    EXPECT_EQ(editor.at(0).at(0).value<SoundButtonViewModel*>(), cue);

    for (auto* command : {vm->CueResultItemCommand(), vm->SetupResultItemCommand(), vm->WaveformResultItemCommand()})
        command->execute(QVariant::fromValue<QObject*>(file));
    EXPECT_EQ(editor.size(), 2);
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Waveform for: Alpha"));
}

// Tag writes for "/lib" compete with a thread that keeps replacing the index of "/other". None of
// the 60 results may be lost, and nothing may be printed to the console.
TEST_F(SearchWindowTest, WriteBacksWaitForAnIndexBeingReplacedMeanwhile)
{
    std::vector<kv::LibraryFile> untagged, other;
    for (int i = 0; i < 60; ++i) untagged.push_back(Indexed("/lib/take" + std::to_string(i) + ".wav", "", -20.0));
    for (int i = 0; i < 500; ++i) other.push_back(Indexed("/other/file" + std::to_string(i) + ".wav", "音乐"));
    AddLibrary("/lib", untagged);
    SettingsService::AddMediaLibrary("/other");
    h.engine.defaultTags = "人声";

    // Scans of another library commit their indexes, one after another, while the search stores its tags.
    std::atomic<bool> stop = false;
    std::atomic<int> replaced = 0;
    std::string out = kvtest::Console([&] {
        std::thread scans([&] {
            // The do-while makes at least one replacement attempt even if the search ends before
            // the thread gets going.
            do {
                replaced += SettingsService::ReplaceLibraryFiles("/other", other) ? 1 : 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } while (!stop);
        });
        auto vm = std::make_unique<SearchWindowViewModel>(h.vm->Services(), Show(), settings);
        h.Drain();
        // The flag must be set before the join, otherwise the loop never ends and the join waits
        // forever.
        stop = true;
        scans.join();
    });
    EXPECT_EQ(out, "");
    EXPECT_GE(replaced, 1);
    // The local list still holds empty tags. Only its paths are used, and the tags are read back
    // from the index.
    for (const auto& f : untagged) EXPECT_EQ(StoredTags(f.FilePath), "人声") << f.FilePath;
}

TEST_F(SearchWindowTest, AFileWhoseNameIsNotUtf8IsNeverInsertedAsADeadPath)
{
    // A Latin-1 name on disk ("café.wav" with é as the single byte E9), indexed as it stands.
    kvtest::TempDir files;
    // The hex escape ends at the dot, which is not a hex digit, so exactly one byte E9 goes into
    // the name.
    const std::string latin1 = (files / "caf\xE9.wav").string();
    std::ofstream(latin1) << "x";
    // A file system that refuses or rewrites such names stops the test here, before the later
    // checks could mislead.
    ASSERT_TRUE(std::filesystem::exists(latin1));
    AddLibrary(files.path().string(), {Indexed(latin1, "音乐"), Indexed(files.path().string() + "/good.wav", "音乐")});
    FillShownPageBut({3, 6});
    auto vm = Open();

    // The byte E9 alone is not valid UTF-8, so the caption cannot be relied on to hold "é". The
    // row is found by the part before it.
    SearchResultItem* row = nullptr;
    for (SearchResultItem* r : vm->SearchResults().toList())
        if (r->Caption().startsWith(QStringLiteral("caf"))) row = r;
    ASSERT_NE(row, nullptr);
    vm->InsertResultItem(row);
    h.Drain();
    EXPECT_TRUE(Shown(3)->FilePath().isEmpty()) << "no cue gets the dead path";
    EXPECT_FALSE(vm->StatusText().contains(QStringLiteral("successfully"))) << vm->StatusText().toStdString();
    EXPECT_TRUE(vm->StatusText().contains(QStringLiteral("not UTF-8"))) << vm->StatusText().toStdString();

    vm->AddAllCommand()->execute();
    h.Drain();
    // The unusable file uses up no button: good.wav takes button 3, the first free one, and 6
    // stays empty.
    EXPECT_EQ(Shown(3)->FilePath(), QString::fromStdString(files.path().string() + "/good.wav"));
    EXPECT_TRUE(Shown(6)->FilePath().isEmpty());
    EXPECT_EQ(vm->StatusText(), QStringLiteral("Batch added 1 files to the current page. 1 file(s) left out: their "
                                               "names are not UTF-8 text and cannot be used."));
}
