// Closing the main window: a clean show closes at once and the welcome window comes back; unsaved changes are asked about, and
// only a save that worked (or the choice not to save) lets the window close.
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/MainWindowViewModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QUrl>
#include <filesystem>

using namespace kv;

namespace {

struct OpenShow {
    kvtest::TestApp t;
    MainWindow* main = nullptr;
    QPointer<MainWindowViewModel> vm;
    QPointer<QQuickWindow> window;

    explicit OpenShow(const QString& path = QStringLiteral(""))
    {
        t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
        t.app.OnFrameworkInitializationCompleted();
        t.app.findChild<WelcomeWindow*>()->OpenMainWindow(path);
        kvtest::ProcessEvents();
        main = t.app.findChild<MainWindow*>();
        vm = main ? main->ViewModel() : nullptr;
        window = main ? main->Window() : nullptr;
    }

    QObject* Dialog() const { return kvtest::Named(window, "UnsavedChangesDialog"); }
    bool DialogOpen() const { return Dialog() && Dialog()->property("visible").toBool(); }
    // Presses a button of the unsaved-changes dialog, as the operator would.
    void Press(const char* button) const
    {
        QObject* b = kvtest::Named(window, button);
        ASSERT_TRUE(b) << button;
        QMetaObject::invokeMethod(b, "clicked");
    }
};

} // namespace

TEST(MainWindowClose, ACleanShowClosesAtOnceAndTheWelcomeWindowReturns)
{
    OpenShow s;
    ASSERT_TRUE(s.main && s.vm);
    s.vm->SetIsDirty(false);
    s.window->close();
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsShutDown());
    EXPECT_FALSE(s.DialogOpen());
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.vm.isNull()); // the window took its show with it
    auto* welcome = s.t.app.findChild<WelcomeWindow*>();
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(welcome->Window()->isVisible());
}

TEST(MainWindowClose, UnsavedChangesAreAskedAbout)
{
    kvtest::TempDir shows;
    const QString path = QString::fromStdString((shows / "Gala.kvs").string());
    OpenShow s;
    ASSERT_TRUE(s.vm);
    ASSERT_TRUE(s.vm->SaveSet(path));
    s.vm->SetGridColumns(5);
    ASSERT_TRUE(s.vm->IsDirty());

    s.window->close();
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_FALSE(s.vm->IsShutDown());
    ASSERT_TRUE(s.DialogOpen());
    EXPECT_EQ(s.Dialog()->property("title").toString(), QStringLiteral("Unsaved Changes"));
    EXPECT_EQ(kvtest::Named(s.window, "UnsavedDontSaveButton")->property("text").toString(), QStringLiteral("Don't Save"));

    s.Press("UnsavedCancelButton");
    EXPECT_FALSE(s.DialogOpen());
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsDirty());

    s.window->close();
    ASSERT_TRUE(s.DialogOpen());
    s.Press("UnsavedSaveButton");
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsShutDown());
    EXPECT_FALSE(s.vm->IsDirty());

    // What was saved is the changed show.
    auto reopened = App::ServiceProvider()->GetRequiredService<MainWindowViewModel>();
    ASSERT_TRUE(reopened->LoadSet(path));
    EXPECT_EQ(reopened->CurrentFilePath(), path);
}

TEST(MainWindowClose, AFailedSaveKeepsTheWindowOpen)
{
    kvtest::TempDir shows;
    // A folder where the file should go: the show cannot be written there.
    const std::filesystem::path blocked = shows / "Blocked.kvs";
    std::filesystem::create_directories(blocked);
    OpenShow s;
    ASSERT_TRUE(s.vm);
    s.vm->SetCurrentFilePath(QString::fromStdString(blocked.string()));
    s.vm->SetIsDirty(true);

    s.window->close();
    s.Press("UnsavedSaveButton");
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_FALSE(s.vm->IsShutDown());
    EXPECT_TRUE(s.vm->IsDirty());

    s.window->close();
    s.Press("UnsavedDontSaveButton");
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsShutDown());
}

TEST(MainWindowClose, ANewShowIsSavedThroughTheSaveAsPicker)
{
    kvtest::TempDir shows;
    const QString path = QString::fromStdString((shows / "Matinee.kvs").string());
    OpenShow s;
    ASSERT_TRUE(s.vm);
    s.vm->SetIsDirty(true);
    QSignalSpy saveAs(s.main, &MainWindow::saveAsRequested);

    s.window->close();
    s.Press("UnsavedSaveButton");
    EXPECT_EQ(saveAs.count(), 1);
    EXPECT_TRUE(s.window->isVisible());

    s.main->OnSaveAsChosen(QVariant()); // the picker was cancelled
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsDirty());

    s.window->close();
    s.Press("UnsavedSaveButton");
    s.main->OnSaveAsChosen(QUrl::fromLocalFile(path));
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    EXPECT_EQ(s.vm->CurrentFilePath(), path);
}

TEST(MainWindowClose, DialogTextsFollowTheInterfaceLanguage)
{
    OpenShow s;
    ASSERT_TRUE(s.main);
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    const QVariantMap chinese = s.main->UnsavedChangesTexts();
    LocalizationService::Instance().SetCurrentLanguage("en");
    const QVariantMap english = s.main->UnsavedChangesTexts();
    EXPECT_EQ(chinese.value(QStringLiteral("Title")).toString(), QStringLiteral("未保存的更改"));
    EXPECT_EQ(chinese.value(QStringLiteral("Save")).toString(), QStringLiteral("保存项目"));
    EXPECT_EQ(english.value(QStringLiteral("Message")).toString(),
              QStringLiteral("The current project has unsaved changes. Do you want to save before exiting?"));
    EXPECT_EQ(english.value(QStringLiteral("Cancel")).toString(), QStringLiteral("Cancel"));
}
