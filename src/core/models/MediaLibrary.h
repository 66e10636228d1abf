#pragma once
// One registered media library (a row of the MediaLibraries table) with its indexing statistics.
#include <cstdint>
#include <string>

namespace kv {

class MediaLibrary {
public:
    std::string Path;
    int FileCount = 0;
    std::int64_t TotalSizeBytes = 0;
    std::string LastIndexed; // as the caller wrote it ("MM/dd/yyyy HH:mm" local time)
    std::int64_t IndexDurationMs = 0;

    // "12.3 MB": the total size in mebibytes with one decimal.
    std::string SizeFriendly() const;
    // "Indexed in: 1.5 seconds".
    std::string DurationFriendly() const;
    double IndexDurationSeconds() const { return static_cast<double>(IndexDurationMs) / 1000.0; }
};

} // namespace kv
