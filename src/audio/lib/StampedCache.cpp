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

LengthCache& LengthCache::shared()
{
    // Enough for every file of a large show many times over; an entry is a path and a few numbers.
    static LengthCache cache(4096);
    return cache;
}

} // namespace kv::audio
