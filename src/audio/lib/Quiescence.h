#pragma once
// Lets control threads replace data that the audio threads read without locks: publish the new
// version with a sequentially consistent store, call waitForReaders(), then delete the old
// version. Readers load such pointers sequentially consistent too, after enter(). Every mixer
// marks its renders with a RenderEpoch (odd while inside a render).
#include <atomic>
#include <cstdint>

namespace kv::audio {

class RenderEpoch {
public:
    RenderEpoch();
    ~RenderEpoch();
    RenderEpoch(const RenderEpoch&) = delete;
    RenderEpoch& operator=(const RenderEpoch&) = delete;

    void enter() noexcept { count_.fetch_add(1, std::memory_order_seq_cst); }
    void leave() noexcept { count_.fetch_add(1, std::memory_order_seq_cst); }
    std::uint64_t count() const noexcept { return count_.load(std::memory_order_seq_cst); }

private:
    std::atomic<std::uint64_t> count_{0};
};

// Returns once every render that was running at the call has finished. Never call it on an
// audio thread or while a render on the calling thread is in progress.
void waitForReaders();

} // namespace kv::audio
