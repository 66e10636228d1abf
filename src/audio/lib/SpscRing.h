/*
 * Streams floats in bulk between two threads through a power-of-two buffer. write() and read()
 * move as much as fits or is there, possibly nothing, and return that count without blocking.
 * Positions grow without wrapping to the buffer size; copyIn() and copyOut() mask them and split a
 * run that crosses the end. Counts are floats, not frames, so callers keep channels aligned by
 * asking for whole frames.
 */
#pragma once
// Single-producer single-consumer lock-free ring of floats. The producer and the consumer may
// be different threads over time, provided each role is handed over with a happens-before edge
// (a mutex), and reset() is only called while neither side is active.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>

namespace kv::audio {

class SpscRing {
public:
    explicit SpscRing(std::size_t capacity = 0) { allocate(capacity); }

    // Replaces the storage and drops its contents, so like reset() it needs both sides idle. A
    // capacity of 5 becomes 8; 0 still allocates one float but reports no room, so write() accepts
    // nothing.
    void allocate(std::size_t capacity)
    {
        std::size_t cap = 1;
        while (cap < capacity) cap <<= 1;
        data_ = std::make_unique<float[]>(cap);
        mask_ = cap - 1;
        capacity_ = capacity == 0 ? 0 : cap;
        reset();
    }
    std::size_t capacity() const { return capacity_; }

    std::size_t readAvailable() const
    {
        // Consumer side: the acquire load makes the floats written before that position visible to
        // the copy that follows.
        return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
    }
    std::size_t writeAvailable() const
    {
        // Producer side: with capacity 8, write_ = 10 and read_ = 4, six floats are waiting and 2
        // fit.
        return capacity_ - (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
    }
    // Both sides' view, for monitoring from a third thread.
    std::size_t fill() const
    {
        return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
    }

    std::size_t write(const float* src, std::size_t count)
    {
        const std::size_t w = write_.load(std::memory_order_relaxed);
        count = std::min(count, writeAvailable());
        copyIn(w, src, count);
        // Moved only after the copy, so the consumer cannot see a position whose floats are not in
        // place.
        write_.store(w + count, std::memory_order_release);
        return count;
    }
    std::size_t read(float* dst, std::size_t count)
    {
        const std::size_t r = read_.load(std::memory_order_relaxed);
        count = std::min(count, readAvailable());
        copyOut(r, dst, count);
        read_.store(r + count, std::memory_order_release);
        return count;
    }
    void reset()
    {
        read_.store(0, std::memory_order_relaxed);
        write_.store(0, std::memory_order_release);
    }

private:
    void copyIn(std::size_t pos, const float* src, std::size_t n)
    {
        const std::size_t i = pos & mask_;
        // With capacity 8, pos = 14 and n = 5, i is 6: two floats fill slots 6 and 7, the other
        // three start at slot 0.
        const std::size_t first = std::min(n, capacity_ - i);
        std::memcpy(data_.get() + i, src, first * sizeof(float));
        std::memcpy(data_.get(), src + first, (n - first) * sizeof(float));
    }
    void copyOut(std::size_t pos, float* dst, std::size_t n) const
    {
        const std::size_t i = pos & mask_;
        const std::size_t first = std::min(n, capacity_ - i);
        std::memcpy(dst, data_.get() + i, first * sizeof(float));
        std::memcpy(dst + first, data_.get(), (n - first) * sizeof(float));
    }

    std::unique_ptr<float[]> data_;
    std::size_t mask_ = 0;
    std::size_t capacity_ = 0;
    // Separate cache lines keep one thread's updates from slowing the other's access to its own
    // position.
    alignas(64) std::atomic<std::size_t> write_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
};

} // namespace kv::audio
