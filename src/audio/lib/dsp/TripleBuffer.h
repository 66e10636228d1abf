#pragma once
// Hands a whole value from one writer thread to one reader thread without locks or allocation:
// the writer fills its private slot and swaps it with the shared middle slot; the reader swaps the
// middle slot with its own only when something new arrived. Neither side ever waits.
// Several writer threads must serialise among themselves (the effects hold a mutex for that).
#include <atomic>
#include <type_traits>

namespace kv::audio {

template <typename T>
class TripleBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "slots are copied while the other side runs");

public:
    // Writer side.
    T& back() noexcept { return slots_[back_]; }
    void publish() noexcept
    {
        const int old = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel);
        back_ = old & kIndexMask;
    }

    // Reader side: true when a newer value was taken; front() is the latest value taken.
    bool fetch() noexcept
    {
        if (!(middle_.load(std::memory_order_relaxed) & kFresh)) return false;
        const int old = middle_.exchange(front_, std::memory_order_acq_rel);
        front_ = old & kIndexMask;
        return true;
    }
    const T& front() const noexcept { return slots_[front_]; }

private:
    static constexpr int kIndexMask = 3;
    static constexpr int kFresh = 4;
    T slots_[3] {};
    int back_ = 0;
    int front_ = 1;
    std::atomic<int> middle_ { 2 };
};

} // namespace kv::audio
