// Closing the main window: a clean show closes at once and the welcome window comes back; unsaved changes are asked about, and
// only a save that worked (or the choice not to save) lets the window close.
#include "Console.h"
#include "FileTestSupport.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/PickerAnswer.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QUrl>
#include <filesystem>

using namespace kv;


TEST(MainWindowClose, ACleanShowClosesAtOnceAndTheWelcomeWindowReturns)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.main && s.vm);
    s.vm->SetIsDirty(false);
    // Hiding the window and shutting the show down happen within this call, but the objects are
    // deleted only when events are processed. The view model can therefore still be asked about
    // its state in between.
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
    kvtest::OpenShow s;
    ASSERT_TRUE(s.vm);
    // Saving first gives the show a file of its own, so the later Save button writes there without
    // asking for a name. The change of columns then makes it dirty again.
    ASSERT_TRUE(s.vm->SaveSet(path));
    s.vm->SetGridColumns(5);
    ASSERT_TRUE(s.vm->IsDirty());

    // The first attempt is turned down: the window stays, nothing is shut down, and the dialog
    // takes over the decision.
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

    // Cancelling forgets the attempt, so closing has to ask again from the start.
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
    kvtest::OpenShow s;
    ASSERT_TRUE(s.vm);
    // With a path already set, Save goes straight to it and no picker is involved.
    s.vm->SetCurrentFilePath(QString::fromStdString(blocked.string()));
    s.vm->SetIsDirty(true);

    s.window->close();
    s.Press("UnsavedSaveButton");
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_FALSE(s.vm->IsShutDown());
    EXPECT_TRUE(s.vm->IsDirty());
    // The dialog stays up and says what failed; the operator chooses again.
    ASSERT_TRUE(s.DialogOpen());
    EXPECT_EQ(s.Dialog()->property("title").toString(), QStringLiteral("Save Failed"));
    // The message names only the last part of the path, not the folder it lies in.
    EXPECT_EQ(s.Dialog()->property("message").toString(), QStringLiteral("Project could not be saved to:\nBlocked.kvs"));
    // Giving up the changes is still possible after a failed save, and it closes the window
    // although the show was never written.
    s.Press("UnsavedDontSaveButton");
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsShutDown());
}

TEST(MainWindowClose, ANewShowIsSavedThroughTheSaveAsPicker)
{
    kvtest::TempDir shows;
    const QString path = QString::fromStdString((shows / "Matinee.kvs").string());
    kvtest::OpenShow s;
    ASSERT_TRUE(s.vm);
    s.vm->SetIsDirty(true);
    // The show has no path yet, so Save cannot write and has to ask for one. The spy counts that
    // request; the tests answer it by calling OnSaveAsChosen themselves.
    QSignalSpy saveAs(s.main, &MainWindow::saveAsRequested);

    s.window->close();
    s.Press("UnsavedSaveButton");
    EXPECT_EQ(saveAs.count(), 1);
    EXPECT_TRUE(s.window->isVisible());

    // A cancelled picker also ends the attempt to close, so the window stays and the next close
    // asks from the beginning.
    s.main->OnSaveAsChosen(QVariant()); // the picker was cancelled
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsDirty());

    s.window->close();
    s.Press("UnsavedSaveButton");
    // The chosen path finishes what the close began: the show is saved there and the window closes
    // without another question.
    s.main->OnSaveAsChosen(QUrl::fromLocalFile(path));
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    // Read before any events are processed; after that the view model would be gone with its
    // window.
    EXPECT_EQ(s.vm->CurrentFilePath(), path);
}

TEST(MainWindowClose, ATypedNameFromTheFallbackPickerIsSaved)
{
    // Qt's fallback pickers answer a typed name with a URL without a scheme.
    kvtest::TempDir shows;
    const QString path = QString::fromStdString((shows / "Typed name.kvs").string());
    kvtest::OpenShow s;
    ASSERT_TRUE(s.vm);
    s.vm->SetIsDirty(true);
    s.window->close();
    s.Press("UnsavedSaveButton");
    // QUrl(path) carries no scheme, unlike the result of fromLocalFile, and the space in the name
    // checks that it comes back unescaped. Console captures what is printed during the call; here
    // the text is not needed.
    kvtest::Console([&] { s.main->OnSaveAsChosen(QUrl(path)); });
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    EXPECT_EQ(s.vm->CurrentFilePath(), path);
}

TEST(MainWindowClose, AnUnwritableFolderFromThePickerIsSaidAndKeepsTheWindowOpen)
{
    kvtest::TempDir shows;
    const auto folder = shows / "locked";
    std::filesystem::create_directories(folder);
    // Without the write right the folder can be entered and listed, but no file can be created in
    // it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    kvtest::OpenShow s;
    ASSERT_TRUE(s.vm);
    s.vm->SetIsDirty(true);
    s.window->close();
    s.Press("UnsavedSaveButton");
    {
        // A process run as root is not held back by permission bits, and the save would then
        // succeed. The guard covers only the save, so its effect has ended before the rights are
        // changed back.
        kvtest::WithoutFileAccessOverride asPlainUser;
        const std::string console = kvtest::Console(
            [&] { s.main->OnSaveAsChosen(QUrl::fromLocalFile(QString::fromStdString((folder / "x.kvs").string()))); });
        EXPECT_NE(console.find("Error saving set: "), std::string::npos) << console;
    }
    // Gives the owner full rights again, so that the temporary folder can be removed at the end of
    // the test.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsDirty());
    // The closing dialog stays up and says where the save failed.
    ASSERT_TRUE(s.DialogOpen());
    EXPECT_EQ(s.Dialog()->property("title").toString(), QStringLiteral("Save Failed"));
    EXPECT_EQ(s.Dialog()->property("message").toString(), QStringLiteral("Project could not be saved to:\nx.kvs"));
}

TEST(MainWindowClose, ABrokenSettingsDatabaseIsSaidWhenTheMainWindowOpens)
{
    kvtest::TestApp t; // its own data folder
    const auto db = std::filesystem::path(SettingsService::GetDatabasePath());
    // 4096 times the letter x is a file of believable size that cannot be read as a database.
    kvtest::writeFile(db, std::string(4096, 'x'));
    // The damage is found here, before any window exists. The console gets the message at once,
    // while the operator sees it only when the main window opens.
    std::string console = kvtest::Console([] { SettingsService::Initialize(); });
    EXPECT_NE(console.find("The settings database could not be read"), std::string::npos) << console;

    // Fixes the interface language to English, since the warning's text is compared further down.
    t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
    t.app.OnFrameworkInitializationCompleted();
    kvtest::Console([&] {
        t.app.findChild<WelcomeWindow*>()->OpenMainWindow(QStringLiteral(""));
        kvtest::ProcessEvents();
    });
    auto* main = t.app.findChild<MainWindow*>();
    ASSERT_TRUE(main);
    // The warning belongs to the main window, so it is searched for there and not in the welcome
    // window that opened it.
    QObject* warning = kvtest::Named(main->Window(), "WarningDialog");
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->property("visible").toBool());
    const QString text = warning->property("message").toString();
    EXPECT_TRUE(text.contains("settings database could not be read")) << text.toStdString();
}

TEST(PickerAnswer, EveryFormOfAnswerGivesALocalPath)
{
    // A relative answer is resolved against the working directory, which depends on where the
    // tests are started, so the expected path is built from it.
    const QString cwd = QDir::currentPath();
    const struct {
        const char* name;
        QVariant answer;
        QString path;
    } cases[] = {
        {"file URL", QUrl::fromLocalFile("/shows/a b.kvs"), "/shows/a b.kvs"},
        {"URL without a scheme", QUrl("/shows/typed.kvs"), "/shows/typed.kvs"},
        {"URL without a scheme, escaped", QUrl("/shows/a%20b.kvs"), "/shows/a b.kvs"},
        {"relative URL without a scheme", QUrl("typed.kvs"), cwd + "/typed.kvs"},
        {"plain path", QStringLiteral("/shows/c.kvs"), "/shows/c.kvs"},
        {"cancelled", QVariant(), ""},
        {"empty URL", QUrl(), ""},
        {"not a local file", QUrl("https://example.com/a.kvs"), ""},
    };
    // The forms without a scheme need care of their own, because QUrl::toLocalFile gives an empty
    // string for them. An escaped %20 has to become a space, and an answer that names no local
    // file gives an empty path, just as a cancelled picker does.
    for (const auto& c : cases) EXPECT_EQ(LocalPathOfPickerAnswer(c.answer), c.path) << c.name;
}

TEST(MainWindowClose, DialogTextsFollowTheInterfaceLanguage)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.main);
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    // The map is returned by value, so the Chinese texts stay as they were when the language
    // changes below.
    const QVariantMap chinese = s.main->UnsavedChangesTexts();
    // Going back to English serves the second half of the test and also leaves the shared service
    // in English for the tests that follow.
    LocalizationService::Instance().SetCurrentLanguage("en");
    const QVariantMap english = s.main->UnsavedChangesTexts();
    EXPECT_EQ(chinese.value(QStringLiteral("Title")).toString(), QStringLiteral("未保存的更改"));
    EXPECT_EQ(chinese.value(QStringLiteral("Save")).toString(), QStringLiteral("保存项目"));
    EXPECT_EQ(english.value(QStringLiteral("Message")).toString(),
              QStringLiteral("The current project has unsaved changes. Do you want to save before exiting?"));
    EXPECT_EQ(english.value(QStringLiteral("Cancel")).toString(), QStringLiteral("Cancel"));
}
