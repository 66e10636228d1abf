#pragma once
// Mixes the streams of one device into its stereo output. render() runs on the device's audio
// thread: it reads an immutable snapshot of the stream list, never allocates, blocks or logs.
#include "audio/lib/Quiescence.h"
#include "audio/lib/Stream.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kv::audio {

class Mixer {
public:
    static constexpr int kMaxChunk = 2048;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Control threads.
    void add(std::shared_ptr<Stream> stream);
    bool remove(const Stream* stream);
    std::vector<std::shared_ptr<Stream>> streams() const;
    bool empty() const;
    void clear();

    // Audio thread: writes frames of stereo output.
    void render(float* out, int frames) noexcept;

    EventQueue& events() { return events_; }
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    void resetUnderruns() { underruns_.store(0, std::memory_order_relaxed); }
    // After the last render: whether a stream played, slid or had a volume waiting, so that
    // rendering again could change anything.
    bool needsClock() const { return needsClock_.load(std::memory_order_acquire); }
    std::uint64_t framesRendered() const { return rendered_.load(std::memory_order_relaxed); }

private:
    using List = std::vector<Stream*>;
    void publish(); // with mutex_ held

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Stream>> owned_;
    std::atomic<List*> list_{nullptr};
    RenderEpoch epoch_;
    std::vector<float> scratch_;
    EventQueue events_;
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<std::uint64_t> rendered_{0};
    std::atomic<bool> needsClock_{false};
};

} // namespace kv::audio
