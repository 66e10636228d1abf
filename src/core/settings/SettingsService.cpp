#include "core/settings/SettingsService.h"

#include "core/settings/Database.h"
#include "core/settings/SettingsWriter.h"
#include "core/util/Console.h"
#include "core/util/NumberText.h"
#include "core/util/Utf8.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>
#include <exception>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <unistd.h>

namespace kv {

namespace {

constexpr const char* CreateSettingsTable = R"(
                    CREATE TABLE IF NOT EXISTS Settings (
                        Key TEXT PRIMARY KEY,
                        Value TEXT
                    );)";

constexpr const char* CreateMediaLibrariesTable = R"(
                    CREATE TABLE IF NOT EXISTS MediaLibraries (
                        Path TEXT PRIMARY KEY,
                        FileCount INTEGER,
                        TotalSizeBytes INTEGER,
                        LastIndexed TEXT,
                        IndexDurationMs INTEGER
                    );)";

constexpr const char* CreateLibraryFilesTable = R"(
                    CREATE TABLE IF NOT EXISTS LibraryFiles (
                        FilePath TEXT PRIMARY KEY,
                        LibraryPath TEXT,
                        FileName TEXT,
                        DurationSeconds REAL,
                        FileSize INTEGER,
                        LoudnessLUFS REAL,
                        AutoTags TEXT,
                        FOREIGN KEY(LibraryPath) REFERENCES MediaLibraries(Path) ON DELETE CASCADE
                    );)";

constexpr const char* Migrations[] = {
    "ALTER TABLE LibraryFiles ADD COLUMN LoudnessLUFS REAL;",
    "ALTER TABLE LibraryFiles ADD COLUMN AutoTags TEXT;",
};

constexpr const char* SelectSetting = "SELECT Value FROM Settings WHERE Key = $key;";

constexpr const char* UpsertSetting = R"(
                    INSERT OR REPLACE INTO Settings (Key, Value)
                    VALUES ($key, $value);)";

constexpr int QuickReadTimeoutMs = 50;

constexpr const char* RecentProjectsKey = "RecentProjects";
constexpr std::size_t MaxRecentProjects = 5;

std::filesystem::path dataHome()
{
    // An XDG variable that is unset, empty or relative is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (!home || !*home) throw std::runtime_error("Neither XDG_DATA_HOME nor a home folder is known.");
    return std::filesystem::path(home) / ".local" / "share";
}

void createSchema(SettingsWriter::Session& session, const std::string& path)
{
    sqlite::Connection& db = session.Open(path);
    db.Execute(CreateSettingsTable);
    db.Execute(CreateMediaLibrariesTable);
    db.Execute(CreateLibraryFilesTable);
    for (const char* migration : Migrations) {
        try {
            db.Execute(migration);
        } catch (const sqlite::DatabaseError&) {
            // "duplicate column name" on every database that already has the column.
        }
    }
    // A file damaged past its first page still takes the statements above; reading the settings
    // finds it out now rather than at every later read and write.
    auto check = db.Prepare("SELECT count(*) FROM Settings;");
    check.Step();
}

// Failures that no retry can mend: the file is not (or no longer) a database, or cannot be opened
// although something is there. A busy, locked, read-only or full database is left alone.
bool isBroken(const sqlite::DatabaseError& e, const std::string& path)
{
    const int code = e.code() & 0xFF;
    std::error_code ec;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT
        || (code == SQLITE_CANTOPEN && std::filesystem::exists(std::filesystem::symlink_status(path, ec)));
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

std::mutex recoveryMutex;
std::optional<std::string> recoveryNotice;

// Saved values on their way to the database, by database path and key: a read sees them at once.
// An entry leaves when its write (the newest for the key) is stored; a failed one stays in force.
struct PendingSetting {
    std::string value;
    std::uint64_t serial = 0;
};
std::mutex pendingMutex;
std::map<std::pair<std::string, std::string>, PendingSetting> pendingSettings;
std::uint64_t pendingSerial = 0;

std::optional<std::string> pendingValue(const std::string& path, const std::string& key)
{
    std::lock_guard lock(pendingMutex);
    const auto it = pendingSettings.find({path, key});
    if (it == pendingSettings.end()) return std::nullopt;
    return it->second.value;
}

void initializeOn(SettingsWriter::Session& session, const std::string& path)
{
    try {
        createSchema(session, path);
        return;
    } catch (const sqlite::DatabaseError& e) {
        if (!isBroken(e, path)) {
            WriteConsoleLine(std::string("Error initializing SQLite Settings DB: ") + e.what());
            return;
        }
        session.Close();
        // Its journal goes too: replayed into the fresh file, it would damage that one as well.
        const std::string aside = path + ".broken-" + utcStamp();
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            WriteConsoleLine(std::string("Error initializing SQLite Settings DB: ") + e.what() + " (cannot move it aside: "
                             + ec.message() + ")");
            return;
        }
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (std::filesystem::exists(path + suffix, ec)) std::filesystem::rename(path + suffix, aside + suffix, ec);
        const std::string notice = "The settings database could not be read (" + std::string(e.what())
            + "). It was moved to " + aside + " and a new one was started; settings are back to their defaults.";
        WriteConsoleLine(notice);
        {
            std::lock_guard lock(recoveryMutex);
            recoveryNotice = aside;
        }
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error initializing SQLite Settings DB: ") + e.what());
        return;
    }
    try {
        createSchema(session, path);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error initializing SQLite Settings DB: ") + e.what());
    }
}

} // namespace

std::optional<std::string> SettingsService::TakeRecoveryNotice()
{
    std::lock_guard lock(recoveryMutex);
    return std::exchange(recoveryNotice, std::nullopt);
}

std::string SettingsService::GetDatabasePath()
{
    // Worked out at each call rather than once per process, so the environment a test sets up is
    // the one in force; a running program never changes it.
    const auto folder = dataHome() / "Korvalinde";
    std::filesystem::create_directories(folder);
    return (folder / "settings.db").string();
}

void SettingsService::Initialize()
{
    std::string path;
    try {
        path = GetDatabasePath();
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error initializing SQLite Settings DB: ") + e.what());
        return;
    }
    // On the writer's thread: the file may have to be moved aside, which its connection must not hold.
    // A fresh connection, let go at the end: the file is looked at as it is now, and a file found
    // whole is left whole on disk (its WAL folded in) when nothing else has it open.
    SettingsWriter::Instance().Run([&](SettingsWriter::Session& session) {
        session.Close();
        initializeOn(session, path);
        session.Close();
    });
}

void SettingsService::FlushWrites() { SettingsWriter::Instance().Flush(); }

void SettingsService::SetWriteFailureHandler(std::function<void(const std::string& message)> handler)
{
    SettingsWriter::Instance().SetFailureHandler(std::move(handler));
}

std::string SettingsService::GetSetting(const std::string& key, const std::string& defaultValue)
{
    try {
        const std::string path = GetDatabasePath();
        if (auto pending = pendingValue(path, key)) return *pending;
        sqlite::Connection db(path);
        auto stmt = db.Prepare(SelectSetting);
        stmt.Bind("$key", key);
        if (stmt.Step() && !stmt.IsNull(0)) return stmt.ColumnText(0);
    } catch (const std::exception& e) {
        WriteConsoleLine("Error reading setting " + key + ": " + e.what());
    }
    return defaultValue;
}

SettingsService::Lookup SettingsService::TryGetSetting(const std::string& key)
{
    try {
        const std::string path = GetDatabasePath();
        if (auto pending = pendingValue(path, key)) return {false, std::move(pending)};
        // The WAL journal lets a read pass any write; what is left to wait for is the moment a
        // connection opens or lets go of the journal, far below this bound.
        sqlite::Connection db(path, QuickReadTimeoutMs);
        auto stmt = db.Prepare(SelectSetting);
        stmt.Bind("$key", key);
        if (stmt.Step() && !stmt.IsNull(0)) return {false, stmt.ColumnText(0)};
        return {};
    } catch (const std::exception& e) {
        WriteConsoleLine("Error reading setting " + key + ": " + e.what());
        return {true, std::nullopt};
    }
}

void SettingsService::SaveSetting(const std::string& key, const std::string& value)
{
    std::string path;
    try {
        path = GetDatabasePath();
    } catch (const std::exception& e) {
        WriteConsoleLine("Error saving setting " + key + ": " + e.what());
        SettingsWriter::Instance().NoteFailure(e.what());
        return;
    }
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(pendingMutex);
        serial = ++pendingSerial;
        pendingSettings[{path, key}] = {value, serial};
    }
    SettingsWriter::Instance().Post([path, key, value, serial](SettingsWriter::Session& session) {
        try {
            auto stmt = session.Open(path).Prepare(UpsertSetting);
            stmt.Bind("$key", key);
            stmt.Bind("$value", value);
            stmt.Run();
        } catch (const std::exception& e) {
            WriteConsoleLine("Error saving setting " + key + ": " + e.what());
            SettingsWriter::Instance().NoteFailure(e.what());
            return;
        }
        {
            std::lock_guard lock(pendingMutex);
            const auto it = pendingSettings.find({path, key});
            if (it != pendingSettings.end() && it->second.serial == serial) pendingSettings.erase(it);
        }
        SettingsWriter::Instance().NoteSuccess();
    });
}

double SettingsService::GetDoubleSetting(const std::string& key, double defaultValue)
{
    const std::string text = GetSetting(key, {});
    return ParseSettingDouble(text).value_or(defaultValue);
}

void SettingsService::SaveDoubleSetting(const std::string& key, double value)
{
    SaveSetting(key, std::isfinite(value) ? FormatRoundTrip(value) : FormatFixed(value, 0));
}

int SettingsService::GetIntSetting(const std::string& key, int defaultValue)
{
    const auto v = ParseSettingInteger(GetSetting(key, {}));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(*v);
}

void SettingsService::SaveIntSetting(const std::string& key, int value)
{
    SaveSetting(key, std::to_string(value));
}

bool SettingsService::GetBoolSetting(const std::string& key, bool defaultValue)
{
    std::string text = GetSetting(key, {});
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return defaultValue;
    text = text.substr(first, last - first + 1);
    if (utf8::EqualsIgnoreCase(text, "true")) return true;
    if (utf8::EqualsIgnoreCase(text, "false")) return false;
    return defaultValue;
}

void SettingsService::SaveBoolSetting(const std::string& key, bool value)
{
    SaveSetting(key, value ? "True" : "False");
}

std::vector<std::string> SettingsService::GetRecentProjects()
{
    const std::string stored = GetSetting(RecentProjectsKey, "");
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start <= stored.size()) {
        const auto end = std::min(stored.find('|', start), stored.size());
        if (end > start) list.push_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

void SettingsService::AddRecentProject(const std::string& filePath)
{
    if (filePath.empty()) return;
    try {
        // The list is stored joined by "|", which a file name here may contain: such a path would
        // come back as two bogus entries, so it is not stored at all.
        if (filePath.find('|') != std::string::npos)
            throw std::invalid_argument("The path \"" + filePath
                                        + "\" contains \"|\", which separates the entries of the list.");
        auto list = GetRecentProjects();
        std::erase_if(list, [&](const std::string& p) { return utf8::EqualsIgnoreCase(p, filePath); });
        list.insert(list.begin(), filePath);
        if (list.size() > MaxRecentProjects) list.resize(MaxRecentProjects);
        SaveRecentProjects(list);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error updating recent projects setting: ") + e.what());
    }
}

void SettingsService::SaveRecentProjects(const std::vector<std::string>& list)
{
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].find('|') != std::string::npos)
            throw std::invalid_argument("The path \"" + list[i] + "\" contains \"|\", which separates the entries of the list.");
        if (i > 0) joined.push_back('|');
        joined += list[i];
    }
    SaveSetting(RecentProjectsKey, joined);
}

} // namespace kv
