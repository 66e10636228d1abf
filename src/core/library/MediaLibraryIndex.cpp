// The media-library operations of the settings store: library rows, the file index, search and
// stored loudness, all on the settings database.
#include "core/settings/Database.h"
#include "core/settings/SettingsService.h"
#include "core/settings/SettingsWriter.h"
#include "core/util/Console.h"
#include "core/util/Utf8.h"

#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>

namespace kv {

namespace {

constexpr const char* SelectLibraries =
    "SELECT Path, FileCount, TotalSizeBytes, LastIndexed, IndexDurationMs FROM MediaLibraries;";

// OR IGNORE turns a uniqueness conflict into no insert and no error, so a row already there keeps
// its counts. A new row starts with zeros and an empty LastIndexed until UpdateMediaLibraryStats
// fills them in.
constexpr const char* InsertLibrary = R"(
                    INSERT OR IGNORE INTO MediaLibraries (Path, FileCount, TotalSizeBytes, LastIndexed, IndexDurationMs)
                    VALUES ($path, 0, 0, '', 0);)";

// SQLite keeps this switch per connection and ignores it inside an open transaction, so it has to
// run before one begins.
constexpr const char* EnableForeignKeys = "PRAGMA foreign_keys = ON;";
constexpr const char* DisableForeignKeys = "PRAGMA foreign_keys = OFF;";
constexpr const char* DeleteLibrary = "DELETE FROM MediaLibraries WHERE Path = $path;";
constexpr const char* DeleteLibraryFiles = "DELETE FROM LibraryFiles WHERE LibraryPath = $path;";

constexpr const char* UpdateLibraryStats = R"(
                    UPDATE MediaLibraries
                    SET FileCount = $count, TotalSizeBytes = $size, LastIndexed = $last, IndexDurationMs = $duration
                    WHERE Path = $path;)";

// On a uniqueness conflict REPLACE deletes the old row before inserting, so nothing of it
// survives: loudness and tags become what the LibraryFile carries. UpdateLoudnessAndTags changes
// those two columns in place instead.
constexpr const char* InsertLibraryFile = R"(
                    INSERT OR REPLACE INTO LibraryFiles (FilePath, LibraryPath, FileName, DurationSeconds, FileSize, LoudnessLUFS, AutoTags)
                    VALUES ($filepath, $libpath, $filename, $duration, $size, $loudness, $tags);)";

// ReadLibraryFile reads these columns by position, so a change of their order must be made there
// too. Callers put an optional WHERE clause between this head and SearchTail.
constexpr const char* SearchHead = R"(
                    SELECT FilePath, LibraryPath, FileName, DurationSeconds, FileSize, LoudnessLUFS, AutoTags 
                    FROM LibraryFiles 
                    )";
// Without an ORDER BY, SQLite decides which 5000 rows are returned when more match.
constexpr const char* SearchTail = R"(
                    LIMIT 5000;)";

constexpr const char* SelectLoudness = "SELECT LoudnessLUFS FROM LibraryFiles WHERE FilePath = $filepath;";

constexpr const char* UpdateLoudnessAndTags = R"(
                    UPDATE LibraryFiles 
                    SET LoudnessLUFS = $loudness, AutoTags = $tags 
                    WHERE FilePath = $filepath;)";

// The search window's entry for "every library", in both interface languages.
constexpr const char* AllLibrariesWords[] = {"All", "全部音频库"};


// SQLite integers have 64 bits, so a stored count may exceed an int: 3000000000 is above
// 2147483647 and throws instead of wrapping to a negative number. The column name goes into the
// message.
int toInt32(std::int64_t v, const char* column)
{
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw std::out_of_range(std::string("The value of ") + column + " does not fit a 32-bit integer.");
    return static_cast<int>(v);
}

// Inside the caller's transaction.
void insertLibraryFiles(sqlite::Connection& db, const std::vector<LibraryFile>& files)
{
    // Prepared once and run for every file. The Reset before the bindings is needed because SQLite
    // refuses to bind to a statement that has been stepped and not reset.
    auto stmt = db.Prepare(InsertLibraryFile);
    for (const LibraryFile& f : files) {
        stmt.Reset();
        stmt.Bind("$filepath", f.FilePath);
        stmt.Bind("$libpath", f.LibraryPath);
        stmt.Bind("$filename", f.FileName);
        stmt.Bind("$duration", f.DurationSeconds);
        stmt.Bind("$size", f.FileSize);
        stmt.Bind("$loudness", f.LoudnessLUFS);
        stmt.Bind("$tags", f.AutoTags);
        stmt.Run();
    }
}

// A row of SearchHead's columns.
LibraryFile ReadLibraryFile(sqlite::Statement& stmt)
{
    LibraryFile f;
    f.FilePath = stmt.ColumnText(0);
    f.LibraryPath = stmt.ColumnText(1);
    f.FileName = stmt.ColumnText(2);
    f.DurationSeconds = stmt.ColumnDouble(3);
    f.FileSize = stmt.ColumnInt64(4);
    // The field is a plain double, so a NULL column is turned into the marker value;
    // FileLoudnessReader::Read reports NULL as an empty optional instead.
    f.LoudnessLUFS = stmt.IsNull(5) ? UnmeasuredLoudness : stmt.ColumnDouble(5);
    f.AutoTags = stmt.ColumnText(6);
    return f;
}

} // namespace

std::vector<MediaLibrary> SettingsService::GetMediaLibraries()
{
    // Declared outside the try, so rows read before a failure are still returned. An empty result
    // can mean either no libraries or a failed read, and a count rejected by toInt32 ends the
    // reading at that row.
    std::vector<MediaLibrary> libraries;
    try {
        sqlite::Connection db(GetDatabasePath());
        auto stmt = db.Prepare(SelectLibraries);
        while (stmt.Step()) {
            MediaLibrary lib;
            lib.Path = stmt.ColumnText(0);
            lib.FileCount = toInt32(stmt.ColumnInt64(1), "FileCount");
            lib.TotalSizeBytes = stmt.ColumnInt64(2);
            lib.LastIndexed = stmt.ColumnText(3);
            lib.IndexDurationMs = stmt.IsNull(4) ? 0 : stmt.ColumnInt64(4);
            libraries.push_back(std::move(lib));
        }
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error getting media libraries: ") + e.what());
    }
    return libraries;
}

namespace {

// One write of the library operations on the database's one writer; false after a failure (its
// console line written).
bool write(const char* failurePrefix, const std::function<void(sqlite::Connection&)>& body)
{
    // Finding the path can throw before the writer is reached, so that failure is logged and
    // handed to NoteFailure here; failures after this point are left to Write.
    std::string path;
    try {
        path = SettingsService::GetDatabasePath();
    } catch (const std::exception& e) {
        WriteConsoleLine(failurePrefix + std::string(e.what()));
        SettingsWriter::Instance().NoteFailure(e.what());
        return false;
    }
    return SettingsWriter::Instance().Write(path, failurePrefix, body);
}

} // namespace

void SettingsService::AddMediaLibrary(const std::string& path)
{
    // The body captures the arguments by reference, here and in the other write operations, so
    // they must stay alive until it has run.
    write("Error adding media library: ", [&](sqlite::Connection& db) {
        auto stmt = db.Prepare(InsertLibrary);
        stmt.Bind("$path", path);
        stmt.Run();
    });
}

void SettingsService::DeleteMediaLibrary(const std::string& path)
{
    write("Error deleting media library: ", [&](sqlite::Connection& db) {
        // Switched on for these deletes alone; keysOff switches it off again on every way out,
        // including an exception from Prepare or Run.
        db.Execute(EnableForeignKeys);
        // The writer's connection serves every other write too, which leave the keys unenforced.
        struct KeysOff {
            sqlite::Connection& db;
            ~KeysOff()
            {
                // A destructor is noexcept by default, so an exception leaving it would end the
                // process.
                try {
                    db.Execute(DisableForeignKeys);
                } catch (const std::exception&) {
                }
            }
        } keysOff{db};
        for (const char* sql : {DeleteLibrary, DeleteLibraryFiles}) {
            auto stmt = db.Prepare(sql);
            stmt.Bind("$path", path);
            stmt.Run();
        }
    });
}

// Changes an existing row only: for a path that was not added first, the UPDATE matches nothing
// and reports no error.
void SettingsService::UpdateMediaLibraryStats(const std::string& path, int fileCount, std::int64_t totalSizeBytes,
                                              const std::string& lastIndexed, std::int64_t indexDurationMs)
{
    write("Error updating media library stats: ", [&](sqlite::Connection& db) {
        auto stmt = db.Prepare(UpdateLibraryStats);
        stmt.Bind("$count", fileCount);
        stmt.Bind("$size", totalSizeBytes);
        stmt.Bind("$last", lastIndexed);
        stmt.Bind("$duration", indexDurationMs);
        stmt.Bind("$path", path);
        stmt.Run();
    });
}

// Removes the file rows only; the library's own row and its stored counts stay as they are.
void SettingsService::ClearLibraryFiles(const std::string& libraryPath)
{
    write("Error clearing library files: ", [&](sqlite::Connection& db) {
        auto stmt = db.Prepare(DeleteLibraryFiles);
        stmt.Bind("$path", libraryPath);
        stmt.Run();
    });
}

void SettingsService::AddLibraryFiles(const std::vector<LibraryFile>& files)
{
    if (files.empty()) return;
    write("Error batch adding library files: ", [&](sqlite::Connection& db) {
        // One transaction makes the batch all or nothing, and spares SQLite a separate commit for
        // every row.
        sqlite::Transaction transaction(db);
        insertLibraryFiles(db, files);
        transaction.Commit();
    });
}

// The delete and the inserts are committed together, so another connection sees the old set or the
// new one, not an empty library between them. libraryPath selects only what is deleted, while each
// new row takes its file's own LibraryPath, so the two must agree for the next replacement to find
// those rows. An empty list just clears the library.
bool SettingsService::ReplaceLibraryFiles(const std::string& libraryPath, const std::vector<LibraryFile>& files)
{
    return write("Error replacing library files: ", [&](sqlite::Connection& db) {
        sqlite::Transaction transaction(db);
        {
            auto clear = db.Prepare(DeleteLibraryFiles);
            clear.Bind("$path", libraryPath);
            clear.Run();
        }
        insertLibraryFiles(db, files);
        transaction.Commit();
    });
}

// Builds the WHERE clause from the filters in use. Query "kick" with library "All" gives only the
// LIKE group, bound to "%kick%"; adding a real library path appends " AND LibraryPath = $libpath".
// With both blank there is no WHERE, and up to 5000 files of any library come back.
std::vector<LibraryFile> SettingsService::SearchLibraryFiles(const std::string& query, const std::string& library)
{
    std::vector<LibraryFile> results;
    try {
        const bool textFilter = !utf8::IsEmptyOrWhiteSpace(query);
        bool libraryFilter = !utf8::IsEmptyOrWhiteSpace(library);
        for (const char* word : AllLibrariesWords)
            if (library == word) libraryFilter = false;

        // The parentheses matter: AND binds tighter than OR, so without them the library condition
        // would limit only the AutoTags match.
        std::string clause;
        if (textFilter) clause = "WHERE (FileName LIKE $query OR FilePath LIKE $query OR AutoTags LIKE $query)";
        if (libraryFilter) clause += textFilter ? " AND LibraryPath = $libpath" : "WHERE LibraryPath = $libpath";

        sqlite::Connection db(GetDatabasePath());
        auto stmt = db.Prepare(std::string(SearchHead) + clause + SearchTail);
        // Each parameter is bound only when its clause is present, under the same flag that added
        // it.
        if (textFilter) stmt.Bind("$query", "%" + query + "%"); // the query as typed: "%" and "_" are wildcards
        if (libraryFilter) stmt.Bind("$libpath", library);
        while (stmt.Step()) results.push_back(ReadLibraryFile(stmt));
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error searching library files: ") + e.what());
    }
    return results;
}

// Matches the whole path exactly, without wildcards, and takes the first row. An empty result
// stands for both an unknown file and a failed read, which differ only by the console line.
std::optional<LibraryFile> SettingsService::GetLibraryFile(const std::string& filePath)
{
    try {
        sqlite::Connection db(GetDatabasePath());
        auto stmt = db.Prepare(std::string(SearchHead) + "WHERE FilePath = $filepath" + SearchTail);
        stmt.Bind("$filepath", filePath);
        if (stmt.Step()) return ReadLibraryFile(stmt);
    } catch (const std::exception& e) {
        WriteConsoleLine("Error reading library file " + filePath + ": " + e.what());
    }
    return std::nullopt;
}

// The order of the members matters: select is prepared on db, so db must be constructed first and,
// as members are destroyed in reverse, closed last.
struct SettingsService::FileLoudnessReader::Open {
    sqlite::Connection db {GetDatabasePath()};
    sqlite::Statement select {db, SelectLoudness};
};

// Defined here, where Open is a complete type, because destroying the object open_ owns needs its
// full definition.
SettingsService::FileLoudnessReader::FileLoudnessReader() = default;
SettingsService::FileLoudnessReader::~FileLoudnessReader() = default;

std::optional<double> SettingsService::FileLoudnessReader::Read(const std::string& filePath)
{
    try {
        // The connection opens on the first read and is then kept with its prepared statement, so
        // a run of files pays for opening once.
        if (!open_) open_ = std::make_unique<Open>();
        sqlite::Statement& stmt = open_->select;
        stmt.Reset();
        stmt.Bind("$filepath", filePath);
        std::optional<double> loudness;
        // A missing row and a NULL loudness both leave the result empty.
        if (stmt.Step() && !stmt.IsNull(0)) loudness = stmt.ColumnDouble(0);
        // Done with the row: the statement keeps no read lock until the next file.
        stmt.Reset();
        return loudness;
    } catch (const std::exception& e) {
        // Opened again for the next file: a failure here may have been the connection's.
        open_.reset();
        WriteConsoleLine("Error reading loudness for file " + filePath + ": " + e.what());
    }
    return std::nullopt;
}

std::optional<double> SettingsService::GetFileLoudness(const std::string& filePath)
{
    // The temporary reader opens and closes a connection for this one file; for many files, keep
    // one FileLoudnessReader and call Read on it.
    return FileLoudnessReader().Read(filePath);
}

// Both columns are overwritten together, so a caller changing only one must pass the other's
// present value. A file without a row is not added.
void SettingsService::UpdateFileLoudnessAndTags(const std::string& filePath, double loudnessLUFS,
                                                const std::string& tags)
{
    write("Error updating file metadata: ", [&](sqlite::Connection& db) {
        auto stmt = db.Prepare(UpdateLoudnessAndTags);
        stmt.Bind("$loudness", loudnessLUFS);
        stmt.Bind("$tags", tags);
        stmt.Bind("$filepath", filePath);
        stmt.Run();
    });
}

} // namespace kv
