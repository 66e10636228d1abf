#pragma once
// Facts about files that cost a pass over the file to learn (an exact length, a loudness), kept
// for the life of the process: a cue fired again, or opened a second time for another output,
// skips that pass. A file counts as the same while its canonical path, size and last-write time
// are; a file changed on disk is a new one.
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
template <typename Value>
class StampedCache {
public:
    explicit StampedCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    std::optional<Value> find(const FileStamp& stamp)
    {
        const std::lock_guard lock(mutex_);
        const auto it = byPath_.find(stamp.path);
        if (it == byPath_.end() || !(it->second->stamp == stamp)) return std::nullopt;
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->value;
    }

    // The least recently used entry makes room once the cache is full.
    void store(const FileStamp& stamp, Value value)
    {
        const std::lock_guard lock(mutex_);
        // A file replaced on disk keeps one entry: the new one.
        if (const auto it = byPath_.find(stamp.path); it != byPath_.end()) {
            it->second->stamp = stamp;
            it->second->value = value;
            entries_.splice(entries_.begin(), entries_, it->second);
            return;
        }
        if (entries_.size() >= capacity_) {
            byPath_.erase(entries_.back().stamp.path);
            entries_.pop_back();
        }
        entries_.push_front(Entry{stamp, value});
        byPath_.emplace(stamp.path, entries_.begin());
    }

private:
    struct Entry {
        FileStamp stamp;
        Value value{};
    };
    using List = std::list<Entry>;

    std::mutex mutex_;
    std::size_t capacity_;
    List entries_; // most recently used first
    std::unordered_map<std::string, typename List::iterator> byPath_;
};

} // namespace kv::audio
