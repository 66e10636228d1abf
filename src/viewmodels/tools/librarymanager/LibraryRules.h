#pragma once
// Rules of the library manager: its time stamps, the overall last-updated text, the figures of a
// library card, and the scans that fill a library's index. The scans run on any thread and touch
// no view-model object.
#include "core/models/LibraryFile.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kv {

class IAudioEngineFacade;
class ISettingsService;

// "MM/dd/yyyy HH:mm" in local time, "/" and ":" being the culture's date and time separators.
QString IndexedTimeText(const QDateTime& time, const QLocale& culture);

// Of the non-empty texts, the greatest in the collator's order (texts, not times: a December text
// of one year beats a January text of the next); none when every text is empty.
std::optional<QString> LatestIndexedText(const QStringList& texts, const QCollator& collator);

// "12.5 MB": mebibytes with one decimal in the culture's form, rounded as the standard "F1" form.
QString LibrarySizeText(std::int64_t totalSizeBytes, const QLocale& culture);
// The index time in seconds with one decimal ("F1": 1150 ms is "1.1").
QString IndexSecondsText(std::int64_t indexDurationMs, const QLocale& culture);

// The figures a finished scan wrote for a library.
struct LibraryScanFigures {
    int FileCount = 0;
    std::int64_t TotalSizeBytes = 0;
    std::string LastIndexed;
    std::int64_t IndexDurationMs = 0;
    // Audio files left out because their names are not UTF-8: no path the program stores could reach them.
    int UnusableNames = 0;
};

// Whether a file's path can be kept and used again: the project file, the index and the interface hold
// UTF-8 text, and a name in another encoding (Latin-1) would come back as a path that does not exist.
bool IsUsableFilePath(const std::filesystem::path& file);
// A path handed on as text (from an index made before such names were left out, or from the desktop)
// whose name was not UTF-8: the text holds U+FFFD where the name had other bytes, and no file is there.
// Touches the disk only for such texts.
bool HasUnusableName(const QString& path);

// The length of the file through a stream on the broadcast device; none when it does not open.
// May throw when the engine has no device. Any thread.
std::optional<double> MeasureFileSeconds(IAudioEngineFacade& engine, const std::string& filePath);

// One file's index record: size (0 when unreadable), length through a stream on the broadcast device
// (0 when it does not open), whole-file loudness and tags.
LibraryFile IndexLibraryFile(const std::filesystem::path& file, const std::string& libraryPath,
                             IAudioEngineFacade& engine);

// Builds the index of the folder and replaces the stored one in one transaction, then stores the
// figures. Files whose names are not UTF-8 are left out and counted. Nothing is written, and none is returned, when the folder is gone, its listing fails
// ("Error scanning directory <path>: <message>"), part of the tree vanished while it was scanned, or
// the index cannot be stored; the old index and figures then stay. Each of these but the first is a
// failed scan, whose message goes to `failure` when given. `stamp` gives the last-indexed text at
// the end of the scan.
std::optional<LibraryScanFigures> ScanLibraryFolder(const std::string& libraryPath, IAudioEngineFacade& engine,
                                                    ISettingsService& settings,
                                                    const std::function<std::string()>& stamp,
                                                    std::string* failure = nullptr);

// Count and total size of the usable audio files below a folder, without decoding (a file whose size
// cannot be read counts with nothing added). None when the folder does not exist; zeros when it cannot be listed.
struct FolderAudioFigures {
    int FileCount = 0;
    std::int64_t TotalSizeBytes = 0;
};
std::optional<FolderAudioFigures> CountFolderAudioFiles(const std::string& folder);

} // namespace kv
