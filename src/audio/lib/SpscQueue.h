/*
 * Hands items from one thread to another through a fixed array and two counters that only grow.
 * The producer advances write_ and the consumer read_; each publishes with a release store that
 * the other side loads with acquire. Counters are masked only when indexing, so equal means empty,
 * a difference of N means full, and no slot is wasted.
 */
#pragma once
// Fixed-size single-producer single-consumer queue of trivially copyable items.
#include <array>
#include <atomic>
#include <cstddef>

namespace kv::audio {

template <typename T, std::size_t N>
class SpscQueue {
    static_assert((N & (N - 1)) == 0, "N must be a power of two");

public:
    bool push(const T& item) noexcept
    {
        const std::size_t w = write_.load(std::memory_order_relaxed);
        // With N = 4, w = 5 and read_ = 1 the queue is full; once read_ is 2, the item goes into
        // slot 5 & 3 = 1.
        if (w - read_.load(std::memory_order_acquire) >= N) return false;
        items_[w & (N - 1)] = item;
        write_.store(w + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& item) noexcept
    {
        const std::size_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        item = items_[r & (N - 1)];
        // Released only after the copy, since the producer may overwrite the slot from here on.
        read_.store(r + 1, std::memory_order_release);
        return true;
    }
    // The item pop() would take next, left in place (consumer side).
    bool peek(T& item) const noexcept
    {
        const std::size_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        item = items_[r & (N - 1)];
        return true;
    }
    bool empty() const noexcept { return write_.load(std::memory_order_acquire) == read_.load(std::memory_order_acquire); }
    // For the producer: a false answer holds until its own next push, as the consumer can only
    // make room.
    bool full() const noexcept { return write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire) >= N; }
    std::size_t pushed() const noexcept { return write_.load(std::memory_order_acquire); }
    std::size_t popped() const noexcept { return read_.load(std::memory_order_acquire); }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<std::size_t> write_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
};

} // namespace kv::audio
