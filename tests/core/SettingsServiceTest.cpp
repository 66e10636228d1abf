/*
 * Exercises the settings store through its static functions and, beside them, through direct
 * SQLite connections to the same file. Failures surface as defaults and console lines rather than
 * exceptions, so many calls run inside console(), and an empty result there means that nothing was
 * reported. Saved values can be read back through the service at once, but a direct connection, or
 * a check for a write error, needs FlushWrites first. Several tests prepare or damage the file
 * before Initialize, because creating tables, migrating and recovering are checked through that
 * call.
 */
#include "core/settings/SettingsService.h"

#include "FileTestSupport.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <filesystem>
#include <thread>

using kv::SettingsService;

class Settings : public kvtest::SettingsFixture {};

TEST_F(Settings, DatabaseLivesInTheXdgDataFolder)
{
    EXPECT_EQ(SettingsService::GetDatabasePath(), dbPath());
    // No Initialize comes before this in the test body: asking for the path must be enough for the
    // folder to exist.
    EXPECT_TRUE(std::filesystem::is_directory(dataHome_.path() / "Korvalinde"));

    // Without the variable (or with a relative one) the folder is under the home folder.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const auto home = dataHome_.path() / "home";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsService::GetDatabasePath(), (home / ".local/share/Korvalinde/settings.db").string());
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(SettingsService::GetDatabasePath(), (home / ".local/share/Korvalinde/settings.db").string());
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Settings, InitializeCreatesTheTablesSilentlyAndTwice)
{
    EXPECT_EQ(console([] { SettingsService::Initialize(); }), "");
    EXPECT_EQ(tables(), (std::vector<std::string>{"LibraryFiles", "MediaLibraries", "Settings"}));
    // The last two columns are the ones that the old table in the migration test lacks.
    EXPECT_EQ(columns("LibraryFiles"), (std::vector<std::string>{"FilePath", "LibraryPath", "FileName", "DurationSeconds",
                                                                 "FileSize", "LoudnessLUFS", "AutoTags"}));
    EXPECT_EQ(columns("MediaLibraries"),
              (std::vector<std::string>{"Path", "FileCount", "TotalSizeBytes", "LastIndexed", "IndexDurationMs"}));
    // A value that survives the second Initialize shows that existing tables are kept rather than
    // created anew.
    SettingsService::SaveSetting("Theme", "Ice Cube");
    EXPECT_EQ(console([] { SettingsService::Initialize(); }), "");
    EXPECT_EQ(SettingsService::GetSetting("Theme", ""), "Ice Cube");
}

TEST_F(Settings, InitializeMigratesAnOldLibraryFilesTable)
{
    // SQLite creates a missing database file but not its folder, so the folder has to come first.
    std::filesystem::create_directories(dataHome_.path() / "Korvalinde");
    exec("CREATE TABLE LibraryFiles (FilePath TEXT PRIMARY KEY, LibraryPath TEXT, FileName TEXT, "
         "DurationSeconds REAL, FileSize INTEGER);");
    exec("INSERT INTO LibraryFiles VALUES ('/a/x.wav', '/a', 'x.wav', 12.5, 4096);");

    EXPECT_EQ(console([] { SettingsService::Initialize(); }), "");
    // Five old columns plus LoudnessLUFS and AutoTags make seven.
    EXPECT_EQ(columns("LibraryFiles").size(), 7u);
    const auto files = SettingsService::SearchLibraryFiles("", "All");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].FileName, "x.wav");
    EXPECT_EQ(files[0].DurationSeconds, 12.5);
    EXPECT_EQ(files[0].FileSize, 4096);
    EXPECT_EQ(files[0].LoudnessLUFS, -16.0); // NULL in the new column
    EXPECT_EQ(files[0].AutoTags, "");
    // The search fills a missing loudness with -16.0, which looks like a measured value; this
    // lookup returns nothing instead, so callers can tell the two apart.
    EXPECT_FALSE(SettingsService::GetFileLoudness("/a/x.wav"));
}

TEST_F(Settings, ValuesReadBackAndDefaultsApply)
{
    SettingsService::Initialize();
    EXPECT_EQ(SettingsService::GetSetting("Never", "fallback"), "fallback");
    EXPECT_EQ(SettingsService::GetSetting("Never"), "");
    SettingsService::SaveSetting("Language", "en");
    // Saving a key again replaces its value; the row count below proves that no second row is
    // added.
    SettingsService::SaveSetting("Language", "zh-CN");
    SettingsService::SaveSetting("Empty", "");
    EXPECT_EQ(SettingsService::GetSetting("Language", "x"), "zh-CN");
    // A stored empty string counts as a value, so the default "x" applies only to a missing key.
    EXPECT_EQ(SettingsService::GetSetting("Empty", "x"), "");

    SettingsService::FlushWrites(); // the writes reach the file in the background
    kv::sqlite::Connection db(dbPath());
    auto count = db.Prepare("SELECT COUNT(*) FROM Settings WHERE Key = 'Language';");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInt64(0), 1);
}

TEST_F(Settings, KeysAndValuesAreBoundNotSpliced)
{
    SettingsService::Initialize();
    // Pasted into the SQL text, this key would close the string literal and drop the table. Bound
    // as a parameter it is plain data, and the three tables remain.
    const std::string key = "x'); DROP TABLE Settings; --";
    SettingsService::SaveSetting(key, "it's \"quoted\"");
    EXPECT_EQ(SettingsService::GetSetting(key, ""), "it's \"quoted\"");
    EXPECT_EQ(tables().size(), 3u);
}

// Initialize is left out on purpose here: it would move the folder aside and start afresh, as the
// recovery tests below show, and there would be no failure to report.
TEST_F(Settings, UnopenableDatabaseGivesDefaultsAndConsoleLines)
{
    std::filesystem::create_directories(dbPath()); // a folder where the file should be
    EXPECT_EQ(console([] { EXPECT_EQ(SettingsService::GetSetting("Theme", "Default Dark"), "Default Dark"); }),
              "Error reading setting Theme: unable to open database file\n");
    // The error arises only when the queued write is carried out, so the flush must happen while
    // the console is still being captured.
    EXPECT_EQ(console([] {
                  SettingsService::SaveSetting("Theme", "x");
                  SettingsService::FlushWrites();
              }),
              "Error saving setting Theme: unable to open database file\n");
}

// One way to ruin the settings database. The name ends up in the test's name; spoil gets the
// database path, whose parent folder already exists when it is called.
struct BrokenDatabase {
    const char* name;
    std::function<void(const std::string& path)> spoil;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BrokenDatabase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenSettings : public kvtest::SettingsFixture, public ::testing::WithParamInterface<BrokenDatabase> {};

TEST_P(BrokenSettings, AreMovedAsideForAFreshDatabase)
{
    const std::filesystem::path folder = std::filesystem::path(dbPath()).parent_path();
    std::filesystem::create_directories(folder);
    GetParam().spoil(dbPath());
    const std::string first = console([] { SettingsService::Initialize(); });
    EXPECT_TRUE(first.starts_with("The settings database could not be read (")) << first;
    // The whole recovery must be told in a single line, whatever the kind of damage.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;

    const auto notice = SettingsService::TakeRecoveryNotice();
    ASSERT_TRUE(notice);
    // The notice is the new path of the file that was moved aside. It must exist on disk and also
    // appear in the console line, so that the old data can be found again.
    EXPECT_TRUE(notice->starts_with(dbPath() + ".broken-")) << *notice;
    EXPECT_TRUE(std::filesystem::exists(*notice));
    EXPECT_NE(first.find(*notice), std::string::npos);
    EXPECT_FALSE(SettingsService::TakeRecoveryNotice()); // said once

    // What the operator changes from now on is kept.
    EXPECT_EQ(console([] {
                  // The fresh database has to work at once, and a second Initialize must accept it
                  // instead of moving it aside as well.
                  SettingsService::SaveSetting("Theme", "Ice Cube");
                  EXPECT_EQ(SettingsService::GetSetting("Theme", "Default Dark"), "Ice Cube");
                  SettingsService::Initialize();
              }),
              "");
    EXPECT_FALSE(SettingsService::TakeRecoveryNotice());
}

// Three kinds of damage: 8192 letters without an SQLite header, a folder that cannot be opened as
// a file, and a real database cut in half.
INSTANTIATE_TEST_SUITE_P(
    Settings, BrokenSettings,
    ::testing::Values(
        BrokenDatabase{"NotADatabase", [](const std::string& path) { kvtest::writeFile(path, std::string(8192, 'x')); }},
        BrokenDatabase{"FolderInItsPlace", [](const std::string& path) { std::filesystem::create_directories(path); }},
        BrokenDatabase{"Truncated",
                       [](const std::string& path) {
                           // Starting from a real database leaves its header intact, so the damage
                           // is not visible from the first bytes.
                           SettingsService::Initialize();
                           {
                               // The inner scope destroys the statement, the transaction and the
                               // connection before the file is cut below.
                               kv::sqlite::Connection db(path);
                               kv::sqlite::Transaction t(db);
                               auto insert = db.Prepare("INSERT INTO Settings (Key, Value) VALUES ($k, $v);");
                               // 2000 values of 500 bytes come to about 1 MB, so halving the file
                               // removes many pages.
                               for (int i = 0; i < 2000; ++i) {
                                   insert.Bind("$k", std::to_string(i) + "k");
                                   insert.Bind("$v", std::string(500, 'v'));
                                   insert.Run();
                                   // A statement that has run must be reset before the next round
                                   // can bind new values.
                                   insert.Reset();
                               }
                               t.Commit();
                           }
                           std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
                       }}),
    [](const ::testing::TestParamInfo<BrokenDatabase>& info) { return std::string(info.param.name); });


TEST_F(Settings, TypedValuesAreInvariant)
{
    SettingsService::Initialize();
    SettingsService::SaveDoubleSetting("GlobalFadeOutTime", 2.5);
    SettingsService::SaveDoubleSetting("TargetLoudnessLUFS", -16.0);
    SettingsService::SaveIntSetting("GridRows", 6);
    SettingsService::SaveBoolSetting("IsMultiPlay", true);
    // The stored text is part of the contract: -16.0 is written as "-16" without decimals, and
    // true as "True".
    EXPECT_EQ(SettingsService::GetSetting("GlobalFadeOutTime"), "2.5");
    EXPECT_EQ(SettingsService::GetSetting("TargetLoudnessLUFS"), "-16");
    EXPECT_EQ(SettingsService::GetSetting("GridRows"), "6");
    EXPECT_EQ(SettingsService::GetSetting("IsMultiPlay"), "True");
    EXPECT_EQ(SettingsService::GetDoubleSetting("GlobalFadeOutTime", 0), 2.5);
    EXPECT_EQ(SettingsService::GetIntSetting("GridRows", 0), 6);
    EXPECT_TRUE(SettingsService::GetBoolSetting("IsMultiPlay", false));

    struct Case {
        const char* stored;
        double expected;
    };
    // Spaces around a number and exponents are accepted. Text, an empty string, NaN and 1e999,
    // which is too large for a double, all give the default 7.0.
    for (const Case& c : {Case{"0.85", 0.85}, Case{" -16.0 ", -16.0}, Case{"1E-05", 1e-5}, Case{"abc", 7.0},
                          Case{"", 7.0}, Case{"NaN", 7.0}, Case{"1e999", 7.0}}) {
        SettingsService::SaveSetting("BroadcastVolume", c.stored);
        EXPECT_EQ(SettingsService::GetDoubleSetting("BroadcastVolume", 7.0), c.expected) << c.stored;
    }
    for (const char* stored : {"true", "TRUE", " True "}) {
        SettingsService::SaveSetting("IsLoop", stored);
        EXPECT_TRUE(SettingsService::GetBoolSetting("IsLoop", false)) << stored;
    }
    SettingsService::SaveSetting("IsLoop", "yes");
    // The default is true here because a reader that took every unknown word for false would
    // otherwise go unnoticed.
    EXPECT_TRUE(SettingsService::GetBoolSetting("IsLoop", true));
    // This exceeds the largest 32-bit int, 2147483647, and must give the default rather than a
    // wrapped number.
    SettingsService::SaveSetting("GridRows", "99999999999");
    EXPECT_EQ(SettingsService::GetIntSetting("GridRows", 6), 6);
}

TEST_F(Settings, RecentProjects)
{
    SettingsService::Initialize();
    EXPECT_TRUE(SettingsService::GetRecentProjects().empty());
    // The list holds five entries with the newest first, so the sixth path pushes out show1.
    for (int i = 1; i <= 6; ++i) SettingsService::AddRecentProject("/shows/show" + std::to_string(i) + ".kvs");
    EXPECT_EQ(SettingsService::GetRecentProjects(),
              (std::vector<std::string>{"/shows/show6.kvs", "/shows/show5.kvs", "/shows/show4.kvs", "/shows/show3.kvs",
                                        "/shows/show2.kvs"}));

    // Same path in other letter case (also beyond ASCII): moved to the front in the new case.
    SettingsService::AddRecentProject("/Shows/SHOW3.kvs");
    // This new path makes show2 drop off the end; the next call differs only in letter case, so it
    // replaces this entry and the list stays at five.
    SettingsService::AddRecentProject("/shows/Ölfest.kvs");
    SettingsService::AddRecentProject("/SHOWS/ölfest.KVS");
    EXPECT_EQ(SettingsService::GetRecentProjects(),
              (std::vector<std::string>{"/SHOWS/ölfest.KVS", "/Shows/SHOW3.kvs", "/shows/show6.kvs", "/shows/show5.kvs",
                                        "/shows/show4.kvs"}));
    EXPECT_EQ(SettingsService::GetSetting("RecentProjects"),
              "/SHOWS/ölfest.KVS|/Shows/SHOW3.kvs|/shows/show6.kvs|/shows/show5.kvs|/shows/show4.kvs");

    // An empty path is ignored and pushes nothing out.
    SettingsService::AddRecentProject("");
    EXPECT_EQ(SettingsService::GetRecentProjects().size(), 5u);

    // Splitting at the separator gives five parts, three of them empty; the empty ones are
    // skipped.
    SettingsService::SaveSetting("RecentProjects", "|/a.kvs||/b.kvs|");
    EXPECT_EQ(SettingsService::GetRecentProjects(), (std::vector<std::string>{"/a.kvs", "/b.kvs"}));
}

TEST_F(Settings, RecentProjectWithSeparatorIsRefused)
{
    SettingsService::Initialize();
    SettingsService::AddRecentProject("/a.kvs");
    // Since the list is stored joined by "|", this path would read back as "/shows/rock" and
    // "pop.kvs". It is refused with a console line and the list stays as it was.
    const std::string line = console([] { SettingsService::AddRecentProject("/shows/rock|pop.kvs"); });
    EXPECT_TRUE(line.starts_with("Error updating recent projects setting: ")) << line;
    EXPECT_EQ(SettingsService::GetRecentProjects(), (std::vector<std::string>{"/a.kvs"}));
}

TEST_F(Settings, WriterWaitsForAnotherConnectionsLock)
{
    SettingsService::Initialize();
    std::atomic<bool> locked = false;
    std::thread holder([&] {
        kv::sqlite::Connection db(dbPath());
        kv::sqlite::Transaction transaction(db);
        db.Execute("INSERT INTO Settings VALUES ('Holder', '1');");
        // Set only after the insert, so the write lock is already held when the main thread starts
        // its save.
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        transaction.Commit();
    });
    while (!locked) std::this_thread::yield();
    EXPECT_EQ(console([] { SettingsService::SaveSetting("Theme", "Black Gold"); }), "");
    // Joining first makes sure that the holder has committed before its row is looked up.
    holder.join();
    EXPECT_EQ(SettingsService::GetSetting("Theme"), "Black Gold");
    EXPECT_EQ(SettingsService::GetSetting("Holder"), "1");
}

TEST_F(Settings, TryGetSettingTellsAFailureFromAMissingKey)
{
    SettingsService::Initialize();
    SettingsService::SaveSetting("GlobalHotkeysJson", "{}");
    const auto stored = SettingsService::TryGetSetting("GlobalHotkeysJson");
    EXPECT_FALSE(stored.Failed);
    EXPECT_EQ(stored.Value, std::optional<std::string>("{}"));
    // GetSetting returns the default both for a missing key and for a failed read. Here a missing
    // key leaves Failed false and Value empty, so a caller can avoid taking an unreadable setting
    // for one that was never saved.
    const auto missing = SettingsService::TryGetSetting("Never");
    EXPECT_FALSE(missing.Failed);
    EXPECT_FALSE(missing.Value);
}

TEST_F(Settings, TryGetSettingFailsAtOnceOnALockedDatabase)
{
    SettingsService::Initialize();
    // Readers never wait for a writer of the WAL journal: only a connection that keeps the file to
    // itself (another program's, say) shuts them out.
    kv::sqlite::Connection holder(dbPath());
    holder.Execute("PRAGMA locking_mode = EXCLUSIVE;");
    holder.Execute("BEGIN EXCLUSIVE;");
    holder.Execute("INSERT INTO Settings VALUES ('GlobalHotkeysJson', '{}');");
    // Declared outside because console() hands back only the printed text; the lambda passes the
    // result out by reference.
    SettingsService::Lookup read;
    // A steady clock keeps the measured wait free from changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    const std::string line = console([&] { read = SettingsService::TryGetSetting("GlobalHotkeysJson"); });
    const auto waited = std::chrono::steady_clock::now() - started;
    holder.Execute("ROLLBACK;");
    EXPECT_TRUE(read.Failed);
    EXPECT_FALSE(read.Value);
    EXPECT_TRUE(line.starts_with("Error reading setting GlobalHotkeysJson: ")) << line;
    // Far below the five seconds an ordinary read waits for the lock.
    EXPECT_LT(waited, std::chrono::seconds(2));
}
