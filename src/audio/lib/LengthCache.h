#pragma once
// Exact lengths of compressed files, found by a pass over the file (see StampedCache).
#include "audio/lib/StampedCache.h"

namespace kv::audio {

class LengthCache : public StampedCache<std::int64_t> {
public:
    using StampedCache::StampedCache;

    static LengthCache& shared();
};

} // namespace kv::audio
