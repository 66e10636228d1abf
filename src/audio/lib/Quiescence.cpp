#include "audio/lib/Quiescence.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::audio {

namespace {
// Never destroyed: mixers may outlive any other static at exit.
std::mutex& registryMutex()
{
    static auto* m = new std::mutex;
    return *m;
}
std::vector<RenderEpoch*>& registry()
{
    static auto* r = new std::vector<RenderEpoch*>;
    return *r;
}
} // namespace

RenderEpoch::RenderEpoch()
{
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

RenderEpoch::~RenderEpoch()
{
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void waitForReaders()
{
    std::vector<std::pair<RenderEpoch*, std::uint64_t>> busy;
    {
        std::lock_guard lock(registryMutex());
        for (RenderEpoch* e : registry()) {
            const std::uint64_t c = e->count();
            if (c & 1) busy.emplace_back(e, c);
        }
        // Renders are short (one device period at most); waiting under the registry lock keeps
        // the epochs alive meanwhile.
        for (auto& [epoch, c] : busy)
            while (epoch->count() == c) std::this_thread::yield();
    }
}

} // namespace kv::audio
