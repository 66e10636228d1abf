// Screenshots for review, written only when KORVALINDE_SCREENSHOT_DIR names a folder (scripts/screenshots
// runs these under a virtual X display, where the windows are drawn as on a desktop).
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "app/HotkeyAppearanceWindow.h"
#include "app/HotkeysWindow.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace kv;

namespace {

using kvtest::ScreenshotDir;

// Builds windows with sample content, once per theme for most of them, and saves a picture of
// each. Every test first skips itself if no folder is named, then creates the folder, shows its
// window and saves it. The theme's display name chooses the theme and its file name goes into the
// picture's name, so the themes do not overwrite each other. SavePerTheme does this for plain QML
// snippets; the other tests set up the app or a controller themselves.
void Save(QQuickWindow* window, const QString& name) { kvtest::SaveScreenshot(window, name); }

// Draws a window snippet in each theme, as it looks when it is the first one applied after start-up.
void SavePerTheme(const QByteArray& qml, const QString& prefix)
{
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        kvtest::TestApp t;
        auto window = t.Create(qml);
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        // ASSERT returns from this helper only, so a snippet that fails to load ends the remaining
        // themes but not the calling test.
        ASSERT_TRUE(quickWindow);
        ThemeService::Apply(theme.DisplayName, &t.app, nullptr);
        quickWindow->setTitle(theme.DisplayName);
        // Runs the event loop for 50 ms, so the window can take on the new colours before it is
        // saved.
        QTest::qWait(50);
        Save(quickWindow, QStringLiteral("%1-%2.png").arg(prefix, theme.FileName));
    }
}

} // namespace

TEST(Screenshots, SamplePanelPerTheme)
{
    // The skip leaves the test at once, so no folder is made from an empty path.
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    // Creates missing parent folders too and succeeds if the folder is already there, so the tests
    // can run in any order.
    QDir().mkpath(ScreenshotDir());
    SavePerTheme(R"(
        import QtQuick
        import Korvalinde
        Window {
            width: 640; height: 360; visible: true
            ThemeSamplePanel { anchors.fill: parent }
        }
    )", QStringLiteral("theme"));
}

TEST(Screenshots, ComponentGalleryPerTheme)
{
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(ScreenshotDir());
    SavePerTheme(R"(
        import QtQuick
        import Korvalinde
        Window {
            width: 960; height: 560; visible: true
            ComponentGallery { anchors.fill: parent }
        }
    )", QStringLiteral("gallery"));
}

TEST(Screenshots, MainWindowPerTheme)
{
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(ScreenshotDir());
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        // The theme goes in by name as the show is opened, unlike in SavePerTheme, which applies
        // it to a window that already exists.
        kvtest::OpenShow s(QString(), theme.DisplayName.toStdString());
        ASSERT_TRUE(s.window);
        QTest::qWait(50);
        Save(s.window, QStringLiteral("main-%1.png").arg(theme.FileName));
        // Leaves no unsaved changes behind when the show is torn down at the end of the round.
        s.vm->SetIsDirty(false);
    }
}

TEST(Screenshots, WelcomeWindowOnAChineseFirstStart)
{
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(ScreenshotDir());
    kvtest::TestApp t;
    // Has to be in place before start-up runs on the next line, because this is what makes it a
    // Chinese first start on any machine.
    t.app.SetUiCultureName([] { return QStringLiteral("zh-TW"); });
    t.app.OnFrameworkInitializationCompleted();
    // At this point the app's main window is the welcome window; only after OpenMainWindow, as in
    // the next test, is it the real one.
    Save(t.app.MainWindow(), QStringLiteral("welcome.png"));
    // The chosen language lives in a shared instance and would otherwise carry over to later
    // tests.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(Screenshots, MainWindowAfterOpeningAProject)
{
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(ScreenshotDir());
    kvtest::TestApp t;
    t.app.OnFrameworkInitializationCompleted();
    // The path is only a sample: the test creates no such file.
    t.app.findChild<WelcomeWindow*>()->OpenMainWindow(QStringLiteral("/shows/Gala.kvs"));
    Save(t.app.MainWindow(), QStringLiteral("main-window.png"));
}

TEST(Screenshots, HotkeyWindowsPerTheme)
{
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(ScreenshotDir());
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        kvtest::TestApp t;
        SettingsService::Initialize();
        ThemeService::Apply(theme.DisplayName, &t.app, nullptr);

        // Neither window is deleted here. Each is closed after its picture, and ProcessEvents at
        // the end of the round finishes the clean-up while the app is still alive.
        auto* hotkeys = new HotkeysWindow(t.app.Engine(), LocalizationService::Instance(), SettingsStore(), {});
        // A row waiting for its key.
        hotkeys->OnBindKeyClick(hotkeys->Model()->Items().at(2));
        hotkeys->Show();
        Save(hotkeys->Window(), QStringLiteral("hotkeys-%1.png").arg(theme.FileName));
        hotkeys->Close();

        // A button outside any show, so it is given the theme's resources by hand. The window
        // below works on this very object, which therefore has to outlive it; both are done with
        // before the round ends.
        SoundButtonViewModel button(4);
        button.SetTheme(&t.app.Resources());
        button.SetFilePath(QStringLiteral("/audio/walk-on.wav"));
        button.SetTitle(QStringLiteral("Walk-on"));
        button.SetHotkey(QStringLiteral("F5"));
        auto* appearance = new HotkeyAppearanceWindow(t.app.Engine(), button, {});
        appearance->Show();
        Save(appearance->Window(), QStringLiteral("hotkey-appearance-%1.png").arg(theme.FileName));
        appearance->Close();
        kvtest::ProcessEvents();
    }
}
