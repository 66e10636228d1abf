// Screenshots for review of the library manager in each theme, with library cards (the backup folder's
// among them) and missing files, written only when KORVALINDE_SCREENSHOT_DIR names a folder.
#include "FakeAudioEngine.h"
#include "ManualRuntime.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "app/LibraryManagerWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShellOpener.h"
#include "viewmodels/themes/ThemeService.h"

#include <fstream>

using namespace kv;

namespace {

struct NoShell final : IShellOpener {
    bool OpenUrl(const QUrl&) override { return true; }
};

// Builds a whole show for one theme and saves one picture of its library manager. The theme is
// applied before the window is made, and the libraries and missing files are in place before the
// view model reads them.
void Draw(const ThemeInfo& theme)
{
    kvtest::OpenShow show;
    ThemeService::Apply(theme.DisplayName, &show.t.app, nullptr);
    kvtest::FakeAudioEngine engine;
    kvtest::ManualRuntime runtime;
    kvtest::TempDir folders;
    NoShell shell;

    SettingsService::AddMediaLibrary("/srv/audio/Sound effects/Stadium crowd and horns");
    // The statistics are written straight into the settings, so these folders need not exist on
    // the machine. The size of 3,482,112,000 bytes is beyond a signed 32-bit number and shows how
    // a large library is displayed.
    SettingsService::UpdateMediaLibraryStats("/srv/audio/Sound effects/Stadium crowd and horns", 1284,
                                             3'482'112'000, "12/30/2025 18:42", 73'150);
    SettingsService::AddMediaLibrary("/home/operator/Music/Walk-in beds");
    SettingsService::UpdateMediaLibraryStats("/home/operator/Music/Walk-in beds", 42, 512'000'000, "01/02/2026 09:15", 4'950);
    // Gets no statistics, so the picture also holds a card that was never refreshed.
    SettingsService::AddMediaLibrary("/media/usb/Jingles");

    const std::filesystem::path set = folders / "Spring Gala.kvs";
    std::ofstream(set) << "{}";
    std::filesystem::create_directories(folders / "AudioBackup" / "Page 1");
    // The 200,000 bytes lie one folder down, in a page folder, which gives the backup card a size
    // to show.
    std::ofstream(folders / "AudioBackup" / "Page 1" / "intro.wav") << std::string(200'000, 'x');
    show.vm->SetCurrentFilePath(QString::fromStdString(set.string()));
    const char* names[] = {"Opening fanfare", "Crowd cheer long", "Goal horn", "Half-time jingle"};
    for (int i = 0; i < 4; ++i) {
        // Uses cells 0, 3, 6 and 9, so the missing files are spread over the grid.
        SoundButtonViewModel* b = show.vm->SoundButtons().at(i * 3);
        b->SetFilePath(QStringLiteral("/media/usb/old show/%1.mp3").arg(QString::fromUtf8(names[i])));
        b->SetTitle(QString::fromUtf8(names[i]));
    }

    LibraryManagerServices services;
    services.Settings = std::make_shared<SettingsServiceInstance>();
    services.Store = show.t.app.Services().Settings;
    services.Culture = show.t.app.Services().Culture;
    services.Engine = &engine;
    services.Shell = &shell;
    services.Workers = runtime.Runtime().Executor;
    // A fixed time keeps pictures from different days comparable.
    services.Now = [] { return QDateTime(QDate(2026, 3, 14), QTime(19, 30)); };
    const LibraryManagerShow parts{&show.vm->Navigator(), &show.vm->Document()};
    auto vm = std::make_unique<LibraryManagerViewModel>(parts, *show.t.app.Services().Localization, std::move(services));
    QPointer<LibraryManagerWindow> window = new LibraryManagerWindow(show.t.app.Engine(), std::move(vm), {show.window});
    window->Show();
    // Repeats until no work and no UI slice is left; a picture taken earlier could show the window
    // half filled.
    do {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    } while (runtime.RunQueuedWork() > 0 || UiSlices::Pending() > 0);
    kvtest::ProcessEvents();
    kvtest::SaveScreenshot(window->Window(), QStringLiteral("library-%1.png").arg(theme.FileName));
    // The engine, the runtime and the shell are locals that the window reaches through pointers,
    // so it has to be closed before they go out of scope.
    window->Close();
    kvtest::ProcessEvents();
}

} // namespace

TEST(Screenshots, LibraryManagerPerTheme)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    for (const ThemeInfo& theme : ThemeTable::Themes()) Draw(theme);
}
