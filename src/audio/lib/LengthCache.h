#pragma once
// Exact lengths of compressed files, found by a pass over every packet, kept for the life of the
// process: a cue fired again, or opened a second time for another output, skips that pass. A file
// counts as the same while its canonical path, size and last-write time are.
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kv::audio {

struct FileStamp {
    std::string path; // canonical
    std::uintmax_t size = 0;
    std::int64_t modified = 0; // last-write time, in the file clock's ticks

    bool operator==(const FileStamp&) const = default;
};

// Nothing when the file cannot be examined.
std::optional<FileStamp> stampFile(const std::filesystem::path& path);

// Safe to use from any thread but the audio callback's (it locks).
class LengthCache {
public:
    explicit LengthCache(std::size_t capacity);

    std::optional<std::int64_t> find(const FileStamp& stamp);
    // The least recently used entry makes room once the cache is full.
    void store(const FileStamp& stamp, std::int64_t frames);

    static LengthCache& shared();

private:
    struct Entry {
        FileStamp stamp;
        std::int64_t frames = 0;
    };
    using List = std::list<Entry>;

    std::mutex mutex_;
    std::size_t capacity_;
    List entries_; // most recently used first
    std::unordered_map<std::string, List::iterator> byPath_;
};

} // namespace kv::audio
