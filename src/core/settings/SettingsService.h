#pragma once
// Settings table and media-library index in one SQLite database. Reads open their own connection;
// every write goes through the one writer of the database (SettingsWriter), in the order asked.
// SaveSetting returns at once and its value reads back at once; the library writes wait for their
// turn (call them off the UI thread). No operation lets a failure reach its caller: each writes one
// console line and returns its default; a failed write is also told to the write-failure handler.
#include "core/models/LibraryFile.h"
#include "core/models/MediaLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class SettingsService {
public:
    // Korvalinde/settings.db under the XDG data folder ($XDG_DATA_HOME, else ~/.local/share);
    // creates the folder when missing. Throws when the folder cannot be made or no home is known
    // (the operations below report that as their own failure).
    static std::string GetDatabasePath();
    // Creates the tables when missing and adds the columns older files lack. A database file that
    // cannot be opened or read at all (not a database, damaged, a folder in its place) would make
    // every later write fail: it is moved aside as settings.db.broken-<UTC time>, a fresh one is
    // started, and the console and RecoveryNotice say so once.
    static void Initialize();

    // Where the broken database of this process's start went, once: a later call gives nothing.
    static std::optional<std::string> TakeRecoveryNotice();

    static std::string GetSetting(const std::string& key, const std::string& defaultValue = {});
    // A read that tells a failure from a missing key and does not wait for a lock another program
    // holds (beyond a few milliseconds), for reads on the way of a key press. A failure writes its console line.
    struct Lookup {
        bool Failed = false;
        std::optional<std::string> Value; // none: the key is not stored (or stored as NULL)
    };
    static Lookup TryGetSetting(const std::string& key);
    static void SaveSetting(const std::string& key, const std::string& value);
    // Waits until every write asked before has reached the database (the program does so before it ends).
    static void FlushWrites();
    // Told, on the writer's thread, when a write fails although the writes before it went through:
    // a full disk, a read-only or damaged file. The value of a failed SaveSetting stays in force
    // for this run.
    static void SetWriteFailureHandler(std::function<void(const std::string& message)> handler);

    // Typed settings. Numbers are written in the invariant form ("." decimal point, no grouping) and
    // read in it first, then in the current locale's form; booleans are "True"/"False" and read
    // without regard to case. A missing or unreadable value gives the default.
    static double GetDoubleSetting(const std::string& key, double defaultValue);
    static void SaveDoubleSetting(const std::string& key, double value);
    static int GetIntSetting(const std::string& key, int defaultValue);
    static void SaveIntSetting(const std::string& key, int value);
    static bool GetBoolSetting(const std::string& key, bool defaultValue);
    static void SaveBoolSetting(const std::string& key, bool value);

    // Recent project files, most recent first, at most five, no two equal ignoring case.
    static std::vector<std::string> GetRecentProjects();
    // Moves or adds the path to the front. A path containing "|" (the list's separator) is refused.
    static void AddRecentProject(const std::string& filePath);
    // Stores the list as it stands ("|"-joined, not cut to five). Throws std::invalid_argument, storing
    // nothing, when an entry contains "|"; a failure to store writes the console line of SaveSetting.
    static void SaveRecentProjects(const std::vector<std::string>& list);

    // Media libraries and their indexed files.
    static std::vector<MediaLibrary> GetMediaLibraries();
    static void AddMediaLibrary(const std::string& path);
    static void DeleteMediaLibrary(const std::string& path);
    static void UpdateMediaLibraryStats(const std::string& path, int fileCount, std::int64_t totalSizeBytes,
                                        const std::string& lastIndexed, std::int64_t indexDurationMs);
    static void ClearLibraryFiles(const std::string& libraryPath);
    // One transaction: the whole batch is stored or none of it.
    static void AddLibraryFiles(const std::vector<LibraryFile>& files);
    // The library's whole index in one transaction: its old files go and the new ones come, or, on a
    // failure (console line), the old index stays as it was. True when committed.
    static bool ReplaceLibraryFiles(const std::string& libraryPath, const std::vector<LibraryFile>& files);
    // Up to 5000 files whose name, path or tags contain the query (SQL LIKE), in the given library
    // unless it is empty, "All" or "全部音频库".
    static std::vector<LibraryFile> SearchLibraryFiles(const std::string& query, const std::string& library);
    // The index row of exactly this path (case matters), if any.
    static std::optional<LibraryFile> GetLibraryFile(const std::string& filePath);
    static std::optional<double> GetFileLoudness(const std::string& filePath);
    // The same read for many files in a row through one connection, open while the reader lives: a
    // page of files costs one open, not one each. Holds no lock between reads.
    class FileLoudnessReader {
    public:
        FileLoudnessReader();
        ~FileLoudnessReader();
        FileLoudnessReader(const FileLoudnessReader&) = delete;
        FileLoudnessReader& operator=(const FileLoudnessReader&) = delete;
        std::optional<double> Read(const std::string& filePath);

    private:
        struct Open;
        std::unique_ptr<Open> open_;
    };
    static void UpdateFileLoudnessAndTags(const std::string& filePath, double loudnessLUFS, const std::string& tags);
};

} // namespace kv
