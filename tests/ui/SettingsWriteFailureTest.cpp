// A write the settings database refuses for a reason of its own is said in the main window, once per
// run of failures, and not only on the console.
#include "Console.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <filesystem>

using namespace kv;

namespace {

// A read on another thread may bring the file back between its removal and the folder's creation.
void BecomeAFolder(const std::string& path)
{
    std::error_code error;
    for (int i = 0; i < 100 && !std::filesystem::is_directory(path); ++i) {
        std::filesystem::remove(path, error);
        std::filesystem::create_directory(path, error);
    }
    ASSERT_TRUE(std::filesystem::is_directory(path));
}

} // namespace

TEST(SettingsWriteFailure, IsShownInTheMainWindowOnceUntilWritesGoThroughAgain)
{
    kvtest::TestApp t;
    auto* main = t.OpenMainWindow();
    ASSERT_TRUE(main);
    QSignalSpy toasts(main, &MainWindow::toastRequested);
    kvtest::ProcessEvents();
    toasts.clear();

    // The database file gives way to a folder: every write from now on fails.
    const std::string path = SettingsService::GetDatabasePath();
    SettingsService::FlushWrites();
    for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
    BecomeAFolder(path);
    const std::string console = kvtest::Console([] {
        SettingsService::SaveSetting("Theme", "Ice Cube");
        SettingsService::SaveSetting("IsMultiPlay", "True");
        SettingsService::FlushWrites();
    });
    EXPECT_EQ(console, "Error saving setting Theme: unable to open database file\n"
                       "Error saving setting IsMultiPlay: unable to open database file\n");
    KV_TRY_COMPARE(toasts.count(), 1, 10000);
    const QList<QVariant> toast = toasts.takeFirst();
    EXPECT_EQ(toast.at(0).toString(), QStringLiteral("Settings Not Saved"));
    EXPECT_TRUE(toast.at(1).toString().contains(QStringLiteral("unable to open database file")))
        << toast.at(1).toString().toStdString();
    EXPECT_EQ(toast.at(2).toString(), QStringLiteral("Error"));
    EXPECT_EQ(toast.at(3).toInt(), 0); // stays until clicked
    // The values stay in force for this run.
    EXPECT_EQ(SettingsService::GetSetting("Theme", ""), "Ice Cube");

    // Writable again: writes go through, and the next failure is said anew.
    std::filesystem::remove(path);
    SettingsService::Initialize();
    SettingsService::SaveSetting("Theme", "Black Gold");
    SettingsService::FlushWrites();
    BecomeAFolder(path);
    EXPECT_EQ(kvtest::Console([] {
                  SettingsService::SaveSetting("Theme", "Retro Gray");
                  SettingsService::FlushWrites();
              }),
              "Error saving setting Theme: unable to open database file\n");
    KV_TRY_COMPARE(toasts.count(), 1, 10000);

    std::filesystem::remove(path);
    SettingsService::Initialize();
    main->ViewModel()->SetIsDirty(false);
    main->Window()->close();
    kvtest::ProcessEvents();
}
