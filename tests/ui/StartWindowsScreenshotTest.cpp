// Screenshots for review of the welcome window (recent projects, one selected), its delete dialog, the
// prompt, the about window and the update dialog in each theme, written only when
// KORVALINDE_SCREENSHOT_DIR names a folder (scripts/screenshots, under a virtual X display).
#include "ManualRuntime.h"
#include "ShowFixture.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "app/AboutWindow.h"
#include "app/PromptWindow.h"
#include "app/UpdateDialog.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/projectfile/PersistenceService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/themes/ThemeService.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace kv;

namespace {

using kvtest::ScreenshotDir;

void Save(QQuickWindow* window, const QString& name) { kvtest::SaveScreenshot(window, name); }

// Draws one theme in one language with an app of its own, so nothing opened for one theme shows up
// in the pictures of the next. Each window is closed or answered after its picture; the welcome
// window stays open as the parent of the others.
void DrawAll(const ThemeInfo& theme, const char* language, bool everyWindow)
{
    kvtest::TestApp t;
    SettingsService::Initialize();
    LocalizationService::Instance().SetCurrentLanguage(language);
    ThemeService::Apply(theme.DisplayName, &t.app, nullptr);
    kvtest::TempDir shows;
    std::vector<std::string> recent;
    for (const char* name : {"Spring Gala 2025.kvs", "Matinee.kvs", "Season opener with a rather long name.kvs"}) {
        // The shows are really written, so the recent list points at files that exist.
        PersistenceService::SaveSet(shows / name, kvtest::fullShow(2, 3, 4));
        recent.push_back((shows / name).string());
    }
    // Saved before the welcome window is built, so that the list is filled from the start and not
    // showing its placeholder.
    SettingsService::SaveRecentProjects(recent);
    kvtest::ManualRuntime runtime;
    auto* welcome = new WelcomeWindow(t.app, runtime.Runtime().Executor);
    t.app.PrepareWindow(welcome->Window());
    welcome->Window()->show();
    welcome->ViewModel()->OnRecentSelectionChanged(1);
    // The window was given the executor of the manual runtime, so its background work waits until
    // it is run here. Without this step the picture could be taken before that work had finished.
    runtime.RunQueuedWork();
    kvtest::ProcessEvents();
    // The language is marked only when it is not English. The suffix completes each name below:
    // welcome-, then the theme's file name, then -zh if needed, then .png.
    const QString suffix = QStringLiteral("%1%2.png").arg(theme.FileName, std::string(language) == "en" ? "" : "-zh");
    Save(welcome->Window(), QStringLiteral("welcome-") + suffix);

    if (everyWindow) {
        // The dialog acts on the selected project, so this relies on the selection made above.
        welcome->ViewModel()->OnDeleteProjectClick();
        auto* dialog = kvtest::Named<QQuickWindow>(welcome->Window(), "DeleteDialog");
        Save(dialog, QStringLiteral("welcome-delete-") + suffix);
        dialog->close();
        auto* prompt = PromptWindow::Open(t.app.Engine(), QStringLiteral("Rename Project"),
                                          QStringLiteral("Please enter new project name:"), QStringLiteral("Matinee"),
                                          welcome->Window(), {});
        Save(prompt->Window(), QStringLiteral("prompt-") + suffix);
        prompt->Close();
    }
    auto* about = AboutWindow::Open(t.app.Engine(), welcome->Window());
    Save(about->Window(), QStringLiteral("about-") + suffix);
    about->Close();
    // Despite its name the call returns the open dialog at once; the empty argument is the
    // callback.
    auto* update = UpdateDialog::ShowUpdateDialogAsync(t.app.Engine(), welcome->Window(),
                                                       QStringLiteral("Faster cue start, a new equaliser view and fixes."), {}, &t.app);
    Save(update->Window(), QStringLiteral("update-") + suffix);
    // Answering ends this dialog before the second one is opened over the same window.
    update->OnAnswered(QStringLiteral("No"));
    // Release notes longer than the dialog scroll inside it.
    QStringList notes;
    for (int i = 1; i <= 30; ++i) notes << QStringLiteral("- Change %1: cues start faster, the equaliser view is new.").arg(i);
    update = UpdateDialog::ShowUpdateDialogAsync(t.app.Engine(), welcome->Window(), notes.join(u'\n'), {}, &t.app);
    Save(update->Window(), QStringLiteral("update-long-") + suffix);
    update->OnAnswered(QStringLiteral("No"));
    kvtest::ProcessEvents();
    // The language service is shared by the whole process, so a Chinese pass would otherwise carry
    // over into the tests that follow.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

} // namespace

TEST(Screenshots, StartWindowsPerTheme)
{
    if (ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    for (const ThemeInfo& theme : ThemeTable::Themes()) DrawAll(theme, "en", true);
    // Chinese is drawn in the first theme alone.
    DrawAll(ThemeTable::Themes().front(), "zh-CN", true);
}
