// The library manager window over an open show: its two columns, the grid's columns, the summary's two
// states, refresh buttons disabled while a refresh runs, the pickers answered, previews stopped on
// closing, and the openers of the menu entry and the hotkey.
#include "FakeAudioEngine.h"
#include "ManualRuntime.h"
#include "UiTestSupport.h"
#include "app/LibraryManagerWindow.h"
#include "app/VisualTree.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "viewmodels/main/MainWindowCommands.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShellOpener.h"
#include "viewmodels/tools/librarymanager/VerificationResultItem.h"

#include <QTest>
#include <QUrl>

#include <fstream>

using namespace kv;
namespace fs = std::filesystem;

namespace {

struct NoShell final : IShellOpener {
    // Reports success without opening anything, so no test can start a browser or file manager.
    bool OpenUrl(const QUrl&) override { return true; }
};

void WriteFile(const fs::path& path)
{
    // An ofstream does not create missing folders, so the parents have to exist first. The single
    // byte is no real audio; the tests need only a file that exists.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// The services hold plain pointers to the engine and the shell, and the window works on the open
// show. The destructor therefore closes the window in its body, before any member is destroyed.
// The QPointers turn null if the window goes earlier, as when a test closes it itself.
struct OpenLibraryWindow {
    kvtest::OpenShow show;
    kvtest::FakeAudioEngine engine;
    kvtest::ManualRuntime runtime;
    kvtest::TempDir folders;
    NoShell shell;
    QPointer<LibraryManagerWindow> controller;
    QPointer<QQuickWindow> window;

    // Missing files are looked up as part of opening, so a test has to give the cells their paths
    // before this call. The results are in place when it returns, because it ends with Drain.
    void Open()
    {
        LibraryManagerServices services;
        services.Settings = std::make_shared<SettingsServiceInstance>();
        services.Store = show.t.app.Services().Settings;
        services.Culture = show.t.app.Services().Culture;
        services.Engine = &engine;
        services.Shell = &shell;
        // Background work goes to the manual runtime and waits there until Drain runs it, which
        // lets a test look at the window while a refresh is still under way.
        services.Workers = runtime.Runtime().Executor;
        // A fixed clock keeps times shown by the window independent of the day the test runs.
        services.Now = [] { return QDateTime(QDate(2026, 3, 14), QTime(19, 30)); };
        const LibraryManagerShow parts{&show.vm->Navigator(), &show.vm->Document()};
        auto vm = std::make_unique<LibraryManagerViewModel>(parts, *show.t.app.Services().Localization, std::move(services));
        controller = new LibraryManagerWindow(show.t.app.Engine(), std::move(vm), {show.window});
        window = controller->Window();
        controller->Show();
        Drain();
    }
    // Runs the window's background work to its end on the test's own thread. Delivering queued
    // calls can add work, and finished work can post calls or leave UI slices pending, so the
    // rounds repeat until one runs no work and leaves no slice. The remaining events, layout among
    // them, are processed only after that.
    void Drain()
    {
        do {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        } while (runtime.RunQueuedWork() > 0 || UiSlices::Pending() > 0);
        kvtest::ProcessEvents();
    }
    ~OpenLibraryWindow()
    {
        if (controller) controller->Close();
        kvtest::ProcessEvents();
    }
    LibraryManagerViewModel* Vm() const { return controller->Model(); }
    // A named item of the window, once the views have built it (rows come with the next polish).
    QQuickItem* Item(const char* name) const
    {
        QQuickItem* item = kvtest::Named<QQuickItem>(window.data(), name);
        // qWait keeps the event loop turning, so the views can build the item between two looks.
        // After 50 waits of 10 ms, about half a second, the result is null and the caller has to
        // cope with that.
        for (int i = 0; !item && i < 50; ++i) {
            QTest::qWait(10);
            item = kvtest::Named<QQuickItem>(window.data(), name);
        }
        return item;
    }
    QString Path(const char* name) const { return QString::fromStdString((folders / name).string()); }
    // A library registered through the window's own picker.
    void AddLibrary(const char* name)
    {
        // The folder gets one audio file before it is picked, so that the library has something to
        // count.
        WriteFile(folders / name / "a.wav");
        QMetaObject::invokeMethod(Item("AddLibraryButton"), "clicked");
        // A failed ASSERT here leaves only this helper, not the test that called it; callers check
        // the number of libraries themselves.
        ASSERT_TRUE(controller->FolderPickerPending());
        // Takes the place of the operator's choice in the folder dialog: the answer goes straight
        // to the handler that the picker would call.
        controller->OnFolderPicked(QUrl::fromLocalFile(Path(name)));
        Drain();
    }
};

} // namespace

TEST(LibraryManagerWindow, KeepsTheLibrariesColumnAtItsWidthAndShowsTheNoMissingLine)
{
    OpenLibraryWindow w;
    w.Open();
    ASSERT_TRUE(w.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    EXPECT_EQ(w.window->width(), 1050);
    EXPECT_EQ(w.window->height(), 620);
    EXPECT_EQ(w.window->title(), QString::fromStdString(LocalizationService::Instance().Item("lib_manager_title")));

    w.window->resize(1400, 700);
    // The new size reaches the columns only once the resize has been handled, so events are
    // processed before anything is measured.
    kvtest::ProcessEvents();
    QQuickItem* libraries = w.Item("LibrariesPanel");
    QQuickItem* verification = w.Item("VerificationPanel");
    ASSERT_TRUE(libraries && verification);
    // 450 with the 4-pixel gap to the right column; the right column takes the rest.
    EXPECT_EQ(libraries->width(), 446);
    EXPECT_EQ(libraries->mapToScene(QPointF(0, 0)).x(), 8);
    // The right column starts at 462: the window's margin of 8, the panel's 446, then 4 pixels of
    // gap on either side of the boundary between the columns.
    EXPECT_EQ(verification->mapToScene(QPointF(0, 0)).x(), 8 + 446 + 4 + 4);
    // 1400 - 16 - 446 - 8 is 930, and 462 + 930 ends at 1392, which leaves the same margin of 8 on
    // the right.
    EXPECT_EQ(verification->width(), 1400 - 16 - 446 - 8);

    EXPECT_TRUE(w.Item("NoMissingText")->isVisible());
    EXPECT_FALSE(w.Item("VerificationGrid")->isVisible());
    // No cell of this show has a missing file, so the check that ran on opening reports a count of
    // 0.
    EXPECT_EQ(w.Item("StatusText")->property("text").toString(),
              QString::fromStdString(FormatText(LocalizationService::Instance().Item("status_verification_complete"), "0")));
    EXPECT_EQ(w.Item("LastUpdatedText")->property("text").toString(),
              QString::fromStdString(LocalizationService::Instance().Item("lib_manager_never")));
}

TEST(LibraryManagerWindow, MissingFilesFillTheGridWithItsColumns)
{
    OpenLibraryWindow w;
    // Set before Open, since the check made on opening is what fills the grid.
    w.show.vm->SoundButtons().at(0)->SetFilePath(QStringLiteral("/nowhere/gone.wav"));
    w.show.vm->SoundButtons().at(1)->SetFilePath(QStringLiteral("/nowhere/gone2.wav"));
    w.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    QQuickItem* grid = w.Item("VerificationGrid");
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(w.Item("NoMissingText")->isVisible());
    EXPECT_EQ(grid->property("rowCount").toInt(), 2);
    QList<int> widths;
    for (const QVariant& v : grid->property("columnWidths").toList()) widths.append(v.toInt());
    EXPECT_EQ(widths, (QList<int>{80, 50, 40, 120, 50, 80, 200, 130}));

    // Clearing both rows from their cells empties the grid again.
    for (int i = 0; i < 2; ++i) {
        // Looked up afresh in each round: the click removes a row together with its button, and
        // the next search has to find the one in the row that is left. The Drain after the click
        // lets the view drop the old row first.
        QQuickItem* clear = w.Item("ClearCellButton");
        ASSERT_TRUE(clear);
        QMetaObject::invokeMethod(clear, "clicked");
        w.Drain();
    }
    EXPECT_TRUE(w.Vm()->VerificationResults().isEmpty());
    EXPECT_TRUE(w.Item("NoMissingText")->isVisible());
    EXPECT_FALSE(grid->isVisible());
}

TEST(LibraryManagerWindow, EveryGridHeaderReadsWholeInBothLanguages)
{
    OpenLibraryWindow w;
    // One missing file is enough to make the grid visible; without a row it is hidden and its
    // headers would not be laid out as the operator sees them.
    w.show.vm->SoundButtons().at(0)->SetFilePath(QStringLiteral("/nowhere/gone.wav"));
    w.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    QQuickItem* grid = w.Item("VerificationGrid");
    ASSERT_TRUE(grid);
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        // Switched while the window is open, so this also covers headers that change their text in
        // place. The column widths are fixed, which makes a longer translation the likely cause of
        // a cut-off header.
        LocalizationService::Instance().SetCurrentLanguage(language);
        kvtest::ProcessEvents();
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const QByteArray name = "DataTableHeaderText" + QByteArray::number(i);
            auto* header = kvtest::Named<QQuickItem>(grid, name.constData());
            ASSERT_TRUE(header);
            // The truncated property of a QML Text is true when its text was elided to fit, so a
            // header may fill its column but not lose a letter.
            EXPECT_FALSE(header->property("truncated").toBool()) << header->property("text").toString().toStdString();
        }
    }
    // The localisation service is shared by the whole process, so English is put back for the
    // tests that run after this one.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(LibraryManagerWindow, EveryRefreshButtonIsDisabledWhileOneRefreshRuns)
{
    OpenLibraryWindow w;
    w.Open();
    w.AddLibrary("one");
    w.AddLibrary("two");
    ASSERT_EQ(w.Vm()->MediaLibraries().size(), 2);
    // The list makes a row's delegate on its next layout, which a loaded machine can delay.
    QList<QQuickItem*> refresh;
    // Both rows use the same object name, so a search by name could not tell them apart and the
    // whole item tree is walked instead. The list is cleared on every call because qWaitFor
    // repeats the search until it finds exactly two.
    const auto findRefreshButtons = [&] {
        refresh.clear();
        for (QQuickItem* item : FindVisualChildren<QQuickItem>(w.window->contentItem()))
            if (item->objectName() == QLatin1String("LibraryRefreshButton")) refresh.append(item);
        return refresh.size() == 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(findRefreshButtons, 10000)) << refresh.size();
    EXPECT_TRUE(refresh[0]->isEnabled() && refresh[1]->isEnabled());

    // The second row's button is clicked and the first row's is checked as well: one running
    // refresh has to block them all. There is no Drain before the two checks, so the refresh is
    // still waiting in the manual runtime.
    QMetaObject::invokeMethod(refresh[1], "clicked");
    EXPECT_FALSE(refresh[0]->isEnabled());
    EXPECT_FALSE(refresh[1]->isEnabled());
    w.Drain();
    // The buttons are searched again instead of reusing the earlier pointers, so the check does
    // not depend on the rows surviving the refresh.
    for (QQuickItem* item : FindVisualChildren<QQuickItem>(w.window->contentItem())) {
        if (item->objectName() == QLatin1String("LibraryRefreshButton")) {
            EXPECT_TRUE(item->isEnabled());
        }
    }
}

TEST(LibraryManagerWindow, ACancelledPickerChangesNothing)
{
    OpenLibraryWindow w;
    w.Open();
    QMetaObject::invokeMethod(w.Item("AddLibraryButton"), "clicked");
    ASSERT_TRUE(w.controller->FolderPickerPending());
    // An invalid QVariant is the answer of a picker that was cancelled.
    w.controller->OnFolderPicked(QVariant());
    w.Drain();
    EXPECT_TRUE(w.Vm()->MediaLibraries().isEmpty());
    EXPECT_EQ(w.Vm()->StatusText(), "");
    // A translated label followed by the patterns in brackets, separated by spaces, is the form
    // Qt's file dialogs take for a name filter.
    EXPECT_EQ(w.controller->AudioFilesFilter(),
              QString::fromStdString(LocalizationService::Instance().Item("lib_manager_audio_files"))
                  + " (*.mp3 *.wav *.wma *.flac *.ogg *.aac *.m4a)");
}

TEST(LibraryManagerWindow, ClosingStopsThePreviews)
{
    OpenLibraryWindow w;
    const fs::path file = w.folders / "audio" / "back.wav";
    w.show.vm->SoundButtons().at(0)->SetFilePath(QString::fromStdString(file.string()));
    w.Open();
    ASSERT_EQ(w.Vm()->VerificationResults().size(), 1);
    // Created only after opening: the file had to be missing for the check to list it, and has to
    // exist for its play button to start a preview.
    WriteFile(file);
    QPointer<VerificationResultItem> row = w.Vm()->VerificationResults().at(0);
    QMetaObject::invokeMethod(w.Item("PlayCellButton"), "clicked");
    ASSERT_TRUE(row->IsPlaying());
    // The handle is read while the preview plays, because closing may take the row away. The
    // recorded calls are then cleared, so a Free found afterwards can only come from the closing.
    const int handle = row->AudioHandle();
    w.engine.ClearCalls();
    w.controller->Close();
    kvtest::ProcessEvents();
    EXPECT_FALSE(w.engine.CallsStartingWith(std::string("Free ").append(std::to_string(handle))).empty());
}

// The window the show opens checks that show: its cells whose file is gone, and the backup folder
// beside its project file.
TEST(LibraryManagerWindow, TheOpenedWindowChecksItsShow)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.main);
    kvtest::TempDir folders;
    const fs::path set = folders / "Gala.kvs";
    std::ofstream(set) << "{}";
    WriteFile(folders / "AudioBackup" / "intro.wav");
    // The show is given only its path and is not loaded from the file; the path is what leads the
    // window to the AudioBackup folder beside it.
    show.vm->SetCurrentFilePath(QString::fromStdString(set.string()));
    SoundButtonViewModel* gone = show.vm->SoundButtons().at(2);
    gone->SetFilePath(QStringLiteral("/nowhere/gone.wav"));

    QPointer<LibraryManagerWindow> opened = show.main->OnWaveformLibraryClick();
    ASSERT_TRUE(opened);
    LibraryManagerViewModel* vm = opened->Model();
    // The check and the backup folder's count run on the scan pool.
    const QString backup = QString::fromStdString((folders / "AudioBackup").string());
    // The main window opens this one with its own services, so there is no manual runtime to
    // drain. The wait turns the event loop until both results have arrived, in whichever order,
    // for at most 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return vm->VerificationResults().size() == 1 && !vm->MediaLibraries().isEmpty()
                   && vm->MediaLibraries().at(0)->Path() == backup;
        },
        30000));
    // Compares the pointers: the row has to refer to the very cell that was given the missing
    // file, not to one with an equal path.
    EXPECT_EQ(vm->VerificationResults().at(0)->ButtonVm(), gone);
    EXPECT_EQ(vm->MediaLibraries().at(0)->FileCount(), 1);
    opened->Close();
    kvtest::ProcessEvents();
}

TEST(LibraryManagerWindow, TheMenuEntryAndTheHotkeyOpenIt)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.main);
    const QString title = QString::fromStdString(LocalizationService::Instance().Item("lib_manager_title"));
    // The menu command hands back no window, so the opened one is recognised among all top-level
    // windows by its translated title and by being visible.
    auto visible = [&] {
        QList<QWindow*> found;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->title() == title) found.append(w);
        return found;
    };
    auto count = [&] { return static_cast<int>(visible().size()); };
    EXPECT_EQ(count(), 0);
    show.main->Commands()->OnWaveformLibraryClick();
    kvtest::ProcessEvents();
    EXPECT_EQ(count(), 1);
    // The list is a copy made before the loop, so closing windows does not disturb the iteration.
    for (QWindow* w : visible()) w->close();
    kvtest::ProcessEvents();
    EXPECT_EQ(count(), 0);

    show.window->requestActivate();
    // The key has to reach the main window, and the window just closed may have held the focus, so
    // the test waits until the main window is active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(show.window));
    QTest::keyClick(show.window, Qt::Key_L);
    kvtest::ProcessEvents();
    EXPECT_EQ(count(), 1);
    for (QWindow* w : visible()) w->close();
    kvtest::ProcessEvents();
}
