#include "audio/lib/LengthCache.h"

namespace kv::audio {

std::optional<FileStamp> stampFile(const std::filesystem::path& path)
{
    std::error_code ec;
    FileStamp s;
    s.path = std::filesystem::canonical(path, ec).string();
    if (ec) return std::nullopt;
    s.size = std::filesystem::file_size(s.path, ec);
    if (ec) return std::nullopt;
    const auto t = std::filesystem::last_write_time(s.path, ec);
    if (ec) return std::nullopt;
    s.modified = static_cast<std::int64_t>(t.time_since_epoch().count());
    return s;
}

LengthCache::LengthCache(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1)
{
}

std::optional<std::int64_t> LengthCache::find(const FileStamp& stamp)
{
    const std::lock_guard lock(mutex_);
    const auto it = byPath_.find(stamp.path);
    if (it == byPath_.end() || !(it->second->stamp == stamp)) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->frames;
}

void LengthCache::store(const FileStamp& stamp, std::int64_t frames)
{
    const std::lock_guard lock(mutex_);
    // A file replaced on disk keeps one entry: the new one.
    if (const auto it = byPath_.find(stamp.path); it != byPath_.end()) {
        it->second->stamp = stamp;
        it->second->frames = frames;
        entries_.splice(entries_.begin(), entries_, it->second);
        return;
    }
    if (entries_.size() >= capacity_) {
        byPath_.erase(entries_.back().stamp.path);
        entries_.pop_back();
    }
    entries_.push_front(Entry{stamp, frames});
    byPath_.emplace(stamp.path, entries_.begin());
}

LengthCache& LengthCache::shared()
{
    // Enough for every file of a large show many times over; an entry is a path and a few numbers.
    static LengthCache cache(4096);
    return cache;
}

} // namespace kv::audio
