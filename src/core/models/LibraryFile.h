#pragma once
// One indexed audio file of a media library (a row of the LibraryFiles table).
#include <cstdint>
#include <string>

namespace kv {

// The loudness the index holds for a file nobody measured.
inline constexpr double UnmeasuredLoudness = -16.0;

class LibraryFile {
public:
    std::string FilePath;
    std::string LibraryPath;
    std::string FileName;
    double DurationSeconds = 0.0;
    std::int64_t FileSize = 0;
    double LoudnessLUFS = UnmeasuredLoudness; // LUFS
    std::string AutoTags;

    // "3.4 MB": the size in mebibytes with one decimal.
    std::string SizeFriendly() const;
    // "mm:ss" of the duration cut to whole seconds; hours are not shown (1 h 5 min 3 s is "05:03").
    std::string DurationFriendly() const;
};

} // namespace kv
