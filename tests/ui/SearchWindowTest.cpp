// The search window on the fake engine and a temporary index: its query bar follows the view model,
// typing waits for Enter, row buttons follow the row's kind, a double tap edits or inserts, the cue
// editor stand-in's close searches again, closing stops a file preview. Also the openers and the
// review screenshots.
#include "MainWindowFixture.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/SearchWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "viewmodels/main/IMainWindowShell.h"
#include "viewmodels/themes/ThemeService.h"
#include "viewmodels/tools/search/SearchWindowViewModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

using namespace kv;

namespace {

// Runs the search window against a small show and an index of sample files, from the query bar to
// the row buttons and the openers. OpenSearch sets up that data, opens the window and stands in
// for the cue editor; the tests then act on named controls or on the controller and read the view
// model and the show's buttons. Searches finish in the background, so h.Drain() has to come
// between an action and a check of its results. The opener tests use a real MainWindow instead of
// OpenSearch.
LibraryFile Indexed(const std::string& path, const std::string& tags, double loudness)
{
    LibraryFile f;
    f.FilePath = path;
    // Splits at the last slash: "/lib/crowd.wav" gives "/lib" and "crowd.wav". Without a slash
    // both parts would be the whole path.
    f.LibraryPath = path.substr(0, path.rfind('/'));
    f.FileName = path.substr(path.rfind('/') + 1);
    f.LoudnessLUFS = loudness;
    f.AutoTags = tags;
    return f;
}

// The order of the members matters: the app comes first and so goes last, after the harness that
// was built on it. The constructor only fills in data; a test calls Open when it wants the window.
struct OpenSearch {
    kvtest::TestApp t;
    kvtest::MainWindowHarness h{true, t.app};
    kvtest::TempDir files;
    SettingsServiceInstance settings;
    // These three do not own anything. They turn null when their object is deleted, which the
    // destructor and the closing test rely on.
    QPointer<SearchWindow> controller;
    QPointer<SearchWindowViewModel> vm;
    QPointer<QQuickWindow> window;
    // The cue editor stand-in: the buttons it was opened for and how to close it.
    std::vector<SoundButtonViewModel*> edited;
    std::function<void()> closeEditor;

    OpenSearch()
    {
        h.engine.Initialize(1, 3, 44100, 0);
        // The one sample that exists on disk, for the tests that play it; the other two are only
        // entries in the index.
        const std::string preview = (files / "preview.wav").string();
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before anything reads it.
        std::ofstream(preview) << "x";
        SettingsService::AddMediaLibrary(files.path().string());
        // The three files and the two buttons filled below make the five results the tests count
        // on. The loudness of -75 is there for the row that reads "Silence".
        SettingsService::AddLibraryFiles({Indexed(preview, "音乐, 背景声", -18.25), Indexed("/lib/crowd.wav", "人声", -75.0),
                                          Indexed("/lib/applause.wav", "环境声", -9.5)});
        // Buttons 0 and 3 are filled and 1 stays empty, which makes 1 the place where a file goes
        // when no target is given.
        h.vm->SoundButtons().at(0)->SetFilePath(QStringLiteral("/show/intro.wav"));
        h.vm->SoundButtons().at(0)->SetTitle(QStringLiteral("Intro"));
        h.vm->SoundButtons().at(0)->SetHotkey(QStringLiteral("F1"));
        h.vm->SoundButtons().at(3)->SetFilePath(QStringLiteral("/show/Outro theme.wav"));
    }
    // Without a target, an inserted file goes to the first empty button of the page.
    void Open(SoundButtonViewModel* target = nullptr)
    {
        auto model = std::make_unique<SearchWindowViewModel>(
            h.vm->Services(), SearchShow{&h.vm->Navigator(), &h.vm->Player(), &h.vm->Status(), &h.vm->Document()}, settings);
        model->SetTargetButton(target);
        // Taken before the move below, which leaves model empty.
        vm = model.get();
        controller = new SearchWindow(
            t.app.Engine(), std::move(model),
            [this](SoundButtonViewModel* button, QWindow*, std::function<void()> closed) {
                edited.push_back(button);
                closeEditor = std::move(closed);
            },
            {});
        window = controller->Window();
        controller->Show();
        // The window searches on its own when it opens. Draining here means that each test starts
        // with that search done and its rows published.
        h.Drain();
        kvtest::ProcessEvents();
    }
    ~OpenSearch()
    {
        // A test may have closed the window already. Closing and processing events here, in the
        // destructor's body, lets the clean-up run while the app and the harness still exist.
        if (controller) controller->Close();
        kvtest::ProcessEvents();
    }
    QObject* Control(const char* name) const { return kvtest::Named(window.data(), name); }
    QQuickItem* Grid() const { return kvtest::Named<QQuickItem>(window.data(), "SearchResultsGrid"); }
    // The item of the named object in the row's cells, once the grid shows that row (rows added to
    // its list are laid out at the next polish).
    QObject* InRow(int row, const char* name) const
    {
        const std::string rowName = "DataTableRow" + std::to_string(row);
        // Tries up to 100 times, 10 ms apart, so a missing row costs about a second and gives
        // null. The row's item must also hold the result that is now at that place: after a new
        // search, an item with the same name may still show an old one.
        for (int i = 0; i < 100; ++i) {
            QObject* item = kvtest::Named(window.data(), rowName.c_str());
            if (item && row < vm->SearchResults().size()
                && item->property("modelData").value<QObject*>() == vm->SearchResults().at(row))
                return kvtest::Named(item, name);
            QTest::qWait(10);
        }
        return nullptr;
    }
    // Sends the signal directly, so it works even on a disabled button; whether a button is
    // enabled has to be checked separately.
    void Click(QObject* button) const { QMetaObject::invokeMethod(button, "clicked"); }
    // The first row with this caption, or -1. Check for -1 before using the number as an index.
    int RowOf(const QString& caption) const
    {
        for (int i = 0; i < vm->SearchResults().size(); ++i)
            if (vm->SearchResults().at(i)->Caption() == caption) return i;
        return -1;
    }
};

} // namespace

TEST(SearchWindow, OpensWithTheSearchDoneAndTheColumnsOfTheLayout)
{
    OpenSearch s;
    s.Open();
    EXPECT_EQ(s.window->width(), 950);
    EXPECT_EQ(s.window->height(), 580);
    EXPECT_EQ(s.window->title(), QStringLiteral("Audio Library"));
    ASSERT_TRUE(s.Grid());
    // Two filled buttons and three indexed files.
    EXPECT_EQ(s.Grid()->property("rowCount").toInt(), 5);
    EXPECT_EQ(s.Control("StatusText")->property("text").toString(), QStringLiteral("Search completed. 5 result(s) found."));

    const QVariantList columns = s.Grid()->property("columns").toList();
    QStringList headers;
    QVariantList widths;
    // Both lists are collected in column order, so a column that has moved fails the test as well
    // as one that is missing.
    for (const QVariant& c : columns) {
        headers << c.toMap().value(QStringLiteral("header")).toString();
        widths << c.toMap().value(QStringLiteral("width"));
    }
    EXPECT_EQ(headers, (QStringList{"No.", "Caption", "Group", "Page", "平均响度", "智能分类标签", "Actions", "Hotkey"}));
    // The fixed widths add up to 790 of the window's 950, which leaves at most 160 for the caption
    // column marked "*".
    EXPECT_EQ(widths, (QVariantList{50, "*", 60, 100, 100, 160, 220, 100}));
    EXPECT_EQ(s.Grid()->property("gridLines").toString(), QStringLiteral("All"));

    // The loudness column reads the row's text; the library choice starts on every library.
    EXPECT_EQ(s.vm->SearchResults().at(s.RowOf("crowd.wav"))->LoudnessText(), QStringLiteral("Silence"));
    EXPECT_EQ(s.Control("LibraryPathList")->property("displayText").toString(), QStringLiteral("全部音频库"));

    // Every text but the two fixed headers follows the language.
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    // The window stays open across the change, so its texts have to follow without a new one being
    // made.
    EXPECT_EQ(s.window->title(), QStringLiteral("音频库"));
    headers.clear();
    for (const QVariant& c : s.Grid()->property("columns").toList()) headers << c.toMap().value(QStringLiteral("header")).toString();
    EXPECT_EQ(headers, (QStringList{"序号", "显示标题", "分组", "页面", "平均响度", "智能分类标签", "操作", "热键"}));
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(SearchWindow, TypingWaitsForEnterAndTheBoxesSearchAtOnce)
{
    OpenSearch s;
    s.Open();
    // Created after Open, so the search done on opening is not counted.
    QSignalSpy published(s.vm.data(), &SearchWindowViewModel::searchPublished);
    auto* box = qobject_cast<QQuickItem*>(s.Control("SearchQueryBox"));
    ASSERT_TRUE(box);
    // Key events go to the item with the focus.
    box->forceActiveFocus();
    for (char c : std::string("intro")) QTest::keyClick(s.window.data(), c);
    // Drained before the check: had typing started a search, it would be finished and counted by
    // now.
    s.h.Drain();
    EXPECT_EQ(s.vm->SearchQuery(), QStringLiteral("intro"));
    EXPECT_EQ(published.size(), 0);
    EXPECT_EQ(s.vm->SearchResults().size(), 5);

    QTest::keyClick(s.window.data(), Qt::Key_Return);
    s.h.Drain();
    EXPECT_EQ(published.size(), 1);
    // Only the first button matches "intro"; the other button is "Outro theme" and no file has the
    // word.
    EXPECT_EQ(s.vm->SearchResults().size(), 1);

    s.Click(s.Control("SearchButton"));
    s.h.Drain();
    EXPECT_EQ(published.size(), 2);

    // Unticking the library box disables the library choice and searches the buttons only.
    box->setProperty("text", QString());
    // Cleared in the model as well as in the box, so the next searches do not depend on a text set
    // from code reaching the model.
    s.vm->SetSearchQuery(QString());
    QObject* library = s.Control("SearchMediaLibraryCheckBox");
    QMetaObject::invokeMethod(library, "toggle");
    // Qt sends toggled only when a user toggles the box, not for toggle(), so the signal is sent
    // by hand. Without it no search would start.
    QMetaObject::invokeMethod(library, "toggled");
    s.h.Drain();
    EXPECT_FALSE(s.vm->SearchMediaLibrary());
    EXPECT_FALSE(s.Control("LibraryPathList")->property("enabled").toBool());
    // The three files drop out and the two buttons stay.
    EXPECT_EQ(s.vm->SearchResults().size(), 2);
    QObject* buttons = s.Control("SearchSoundButtonsCheckBox");
    QMetaObject::invokeMethod(buttons, "toggle");
    QMetaObject::invokeMethod(buttons, "toggled");
    s.h.Drain();
    // With neither source ticked, the search still runs and empties the grid.
    EXPECT_EQ(s.Grid()->property("rowCount").toInt(), 0);
}

TEST(SearchWindow, RowButtonsFollowTheRowKind)
{
    OpenSearch s;
    s.Open();
    struct Case {
        QString caption;
        bool isButton;
    };
    // Playing works on both kinds. Cue, setup and waveform need a button of the show behind the
    // row, and inserting needs a file.
    for (const Case& c : {Case{QStringLiteral("Intro"), true}, Case{QStringLiteral("applause.wav"), false}}) {
        SCOPED_TRACE(c.caption.toStdString());
        const int row = s.RowOf(c.caption);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(s.InRow(row, "PlayResultButton")->property("enabled").toBool());
        for (const char* name : {"CueResultButton", "SetupResultButton", "WaveformResultButton"})
            EXPECT_EQ(s.InRow(row, name)->property("enabled").toBool(), c.isButton) << name;
        EXPECT_EQ(s.InRow(row, "InsertResultButton")->property("enabled").toBool(), !c.isButton);
    }
}

TEST(SearchWindow, TheFiveRowActionsFitTheirColumnInEveryLanguage)
{
    OpenSearch s;
    s.Open();
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        LocalizationService::Instance().SetCurrentLanguage(language);
        // Lets the new texts be laid out before the buttons are measured.
        kvtest::ProcessEvents();
        for (const QString& caption : {QStringLiteral("Intro"), QStringLiteral("applause.wav")}) {
            SCOPED_TRACE(caption.toStdString());
            const int row = s.RowOf(caption);
            ASSERT_GE(row, 0);
            auto* play = qobject_cast<QQuickItem*>(s.InRow(row, "PlayResultButton"));
            ASSERT_TRUE(play);
            // The actions cell is the row of buttons' parent item; it spans the 220 column.
            QQuickItem* cell = play->parentItem()->parentItem();
            ASSERT_EQ(cell->width(), 220);
            // Holds the right edge of the button before. Each button must start at or after it, so
            // an overlap fails even if the whole row fits in the 220.
            double lastRight = 0;
            for (const char* name : {"PlayResultButton", "CueResultButton", "SetupResultButton", "WaveformResultButton", "InsertResultButton"}) {
                SCOPED_TRACE(name);
                auto* button = qobject_cast<QQuickItem*>(s.InRow(row, name));
                ASSERT_TRUE(button);
                // A button's own position counts from the row it sits in, so it is first converted
                // to the cell.
                const QRectF r = button->mapRectToItem(cell, QRectF(0, 0, button->width(), button->height()));
                EXPECT_GE(r.left(), lastRight);
                EXPECT_LE(r.right(), 220);
                lastRight = r.right();
                // Its text is whole.
                auto* label = button->property("contentItem").value<QQuickItem*>();
                // A text can be cut short inside a button that itself fits, so its truncated flag
                // is checked too.
                ASSERT_TRUE(label);
                EXPECT_FALSE(label->property("truncated").toBool());
            }
        }
    }
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(SearchWindow, DoubleTapEditsAButtonRowAndTheEditorsCloseSearchesAgain)
{
    OpenSearch s;
    s.Open();
    QSignalSpy published(s.vm.data(), &SearchWindowViewModel::searchPublished);

    s.controller->OnRowDoubleTapped(nullptr); // no row selected: nothing
    EXPECT_TRUE(s.edited.empty());

    // Selects the row first and then passes the grid's selected item, so the selection is tested
    // along with the handler.
    s.Grid()->setProperty("selectedIndex", s.RowOf("Intro"));
    s.controller->OnRowDoubleTapped(s.Grid()->property("selectedItem").value<QObject*>());
    ASSERT_EQ(s.edited.size(), 1u);
    // The very button of the show, not a copy, so what the editor changes is changed in the show.
    EXPECT_EQ(s.edited[0], s.h.vm->SoundButtons().at(0));
    EXPECT_EQ(s.vm->StatusText(), QStringLiteral("Settings for: Intro"));
    // Opening the editor starts no search; only its close below does.
    EXPECT_EQ(published.size(), 0);

    s.closeEditor();
    s.h.Drain();
    EXPECT_EQ(published.size(), 1);

    // The waveform button opens the same editor.
    s.Click(s.InRow(s.RowOf("Intro"), "WaveformResultButton"));
    EXPECT_EQ(s.edited.size(), 2u);

    // A file row is inserted into the first empty button of the shown page.
    s.Grid()->setProperty("selectedIndex", s.RowOf("applause.wav"));
    s.controller->OnRowDoubleTapped(s.Grid()->property("selectedItem").value<QObject*>());
    // Button 0 holds Intro and Open was given no target, so button 1 is the first empty one.
    EXPECT_EQ(s.h.vm->SoundButtons().at(1)->FilePath(), QStringLiteral("/lib/applause.wav"));
    s.h.Drain();
    EXPECT_EQ(s.vm->StatusText(), QStringLiteral("Inserted applause.wav successfully."));
}

TEST(SearchWindow, ClosingStopsAFilePreviewButNotACueFiredFromARow)
{
    OpenSearch s;
    s.Open();
    s.Click(s.InRow(s.RowOf("Intro"), "PlayResultButton"));
    EXPECT_TRUE(s.h.vm->SoundButtons().at(0)->IsPlaying());
    QObject* play = s.InRow(s.RowOf("preview.wav"), "PlayResultButton");
    s.Click(play);
    // The same button now offers to stop, which shows that the preview has started.
    EXPECT_EQ(play->property("text").toString(), QStringLiteral("■"));
    // Read while the window is open, since the row goes away with it.
    const int stream = s.vm->SearchResults().at(s.RowOf("preview.wav"))->TemporaryStream();
    // 0 means that no stream was started; the check after closing would then prove nothing.
    ASSERT_NE(stream, 0);

    s.Click(s.Control("CloseButton"));
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.controller.isNull());
    EXPECT_FALSE(s.h.engine.IsLive(stream));
    // The cue belongs to the show's player, not to the window, and so plays on.
    EXPECT_TRUE(s.h.vm->SoundButtons().at(0)->IsPlaying());
}

TEST(SearchWindowOpeners, TheSearchCommandAndTheButtonMenuOpenTheWindowModally)
{
    kvtest::TestApp t;
    kvtest::MainWindowHarness h{true, t.app};
    // The harness owns the view model, so the shared pointer gets a deleter that does nothing;
    // otherwise the model would be deleted twice.
    auto* main = new MainWindow(t.app, std::shared_ptr<MainWindowViewModel>(h.vm.get(), [](MainWindowViewModel*) {}),
                                h.runtime.Runtime().Timers);
    main->Window()->show();
    // The command returns no window, so it is looked up by its English title among the visible
    // ones.
    auto opened = [] {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->title() == QLatin1String("Audio Library")) return w;
        // The cast gives both returns of the lambda the same type.
        return static_cast<QWindow*>(nullptr);
    };

    h.vm->SearchCommand()->execute();
    QWindow* search = opened();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->transientParent(), main->Window());
    EXPECT_EQ(search->modality(), Qt::WindowModal);
    search->close();
    kvtest::ProcessEvents();

    // Without a button there is nothing to search for, so no window opens and null comes back.
    EXPECT_EQ(main->OnSearchMediaClick(nullptr), nullptr);
    QPointer<SearchWindow> targeted = main->OnSearchMediaClick(h.Shown(5));
    ASSERT_TRUE(targeted);
    EXPECT_EQ(targeted->SearchViewModel()->TargetButton(), h.Shown(5));
    // The comma drains before each look at the flag, so every try moves the search on, for up to
    // 10 seconds.
    KV_TRY_VERIFY((h.Drain(), !targeted->SearchViewModel()->IsSearching()), 10000);
    targeted->Close();
    kvtest::ProcessEvents();

    // The sound cell menu's entry reaches the same opener through the shell.
    auto* shell = dynamic_cast<IMainWindowShell*>(main->ShellObject());
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->CanOpen(DialogWindow::SearchMedia));
    shell->Open(DialogWindow::SearchMedia, h.Shown(6));
    search = opened();
    ASSERT_TRUE(search);
    search->close();
    kvtest::ProcessEvents();
    // Deleted by hand while the harness is still there, because the window uses the harness's view
    // model.
    delete main;
    kvtest::ProcessEvents();
}

// The window the show opens works on that show: a button row fires and cues the show's cell, and a
// file row goes on the cell the window was opened for.
TEST(SearchWindowOpeners, TheOpenedWindowFiresCuesAndFillsTheCellsOfItsShow)
{
    kvtest::TestApp t;
    kvtest::MainWindowHarness h;
    h.engine.Initialize(1, 3, 44100, 0);
    SoundButtonViewModel* cell = h.Cue(0, QStringLiteral("intro"));
    cell->SetTitle(QStringLiteral("Intro"));
    SettingsService::AddMediaLibrary("/lib");
    SettingsService::AddLibraryFiles({Indexed("/lib/crowd.wav", "人声", -20.0)});
    auto* main = new MainWindow(t.app, std::shared_ptr<MainWindowViewModel>(h.vm.get(), [](MainWindowViewModel*) {}),
                                h.runtime.Runtime().Timers);
    QPointer<SearchWindow> search = main->OnSearchMediaClick(h.Shown(5));
    ASSERT_TRUE(search);
    h.Drain();
    // The rows are read from here on, so the first search has to be over.
    ASSERT_FALSE(search->SearchViewModel()->IsSearching());
    SearchWindowViewModel* vm = search->SearchViewModel();
    // Looks the row up anew for each use, since a new search may replace the rows; null if the
    // caption is not there.
    auto row = [vm](const QString& caption) -> SearchResultItem* {
        for (SearchResultItem* r : vm->SearchResults().toList())
            if (r->Caption() == caption) return r;
        return nullptr;
    };
    ASSERT_TRUE(row(QStringLiteral("Intro")));
    ASSERT_TRUE(row(QStringLiteral("crowd.wav")));

    // Cueing only marks the cell as next and names it in the status; the play call after it is
    // what starts the sound.
    vm->CueResultItem(row(QStringLiteral("Intro")));
    EXPECT_EQ(h.vm->CuedButton(), cell);
    EXPECT_EQ(h.vm->NowPlayingText(), QStringLiteral("Cued: Intro"));
    vm->PlayResultItem(row(QStringLiteral("Intro")));
    h.Drain();
    EXPECT_TRUE(cell->IsPlaying());

    vm->InsertResultItem(row(QStringLiteral("crowd.wav")));
    EXPECT_EQ(h.Shown(5)->FilePath(), QStringLiteral("/lib/crowd.wav"));
    h.Drain();

    // The search window works on the show, so it is closed and cleaned up before the main window
    // goes.
    search->Close();
    kvtest::ProcessEvents();
    delete main;
    kvtest::ProcessEvents();
}

TEST(Screenshots, SearchWindowPerThemeAndInChinese)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        OpenSearch s;
        s.Open();
        // Starts a preview, so the picture also shows a row that is playing; the next line adds a
        // selected one.
        s.Click(s.InRow(s.RowOf("preview.wav"), "PlayResultButton"));
        s.Grid()->setProperty("selectedIndex", 1);
        ThemeService::Apply(theme.DisplayName, &s.t.app, nullptr);
        kvtest::SaveScreenshot(s.window, QStringLiteral("search-%1.png").arg(theme.FileName));
        // The Chinese picture is taken in this one theme only.
        if (theme.FileName == QLatin1String("DefaultDarkTheme")) {
            LocalizationService::Instance().SetCurrentLanguage("zh-CN");
            // The harness has a localisation object of its own beside the shared one, so both are
            // switched.
            s.h.loc.SetCurrentLanguage("zh-CN");
            // Searches again, so the texts a search writes, such as the status line, are made in
            // the new language.
            s.vm->PerformSearch();
            s.h.Drain();
            kvtest::SaveScreenshot(s.window, QStringLiteral("search-zh-CN.png"));
            // Only the shared instance needs resetting; the harness and its own copy end with this
            // round.
            LocalizationService::Instance().SetCurrentLanguage("en");
        }
    }
}
