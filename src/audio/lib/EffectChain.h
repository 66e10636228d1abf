#pragma once
// The effects of one stream, in the order they run: higher priority first, equal priorities in
// the order they were added. Control threads add and remove effects; the audio thread runs an
// immutable snapshot that is swapped atomically, and old snapshots (with the effects they
// hold) are released on the control thread once no render can still see them.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/dsp/Effect.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kv::audio {

class EffectChain {
public:
    struct Entry {
        std::shared_ptr<Effect> effect;
        int priority = 0;
        Handle handle = 0;
    };

    EffectChain() = default;
    ~EffectChain();
    EffectChain(const EffectChain&) = delete;
    EffectChain& operator=(const EffectChain&) = delete;

    // Control threads. add() prepares the effect for the given format before it can run.
    void add(Handle handle, std::shared_ptr<Effect> effect, int priority, int sampleRate, int channels);
    bool remove(Handle handle);
    void clear();
    // Re-prepares every effect; only while the stream is not being rendered.
    void prepareAll(int sampleRate, int channels);
    std::vector<Entry> entries() const;

    // Audio thread.
    void process(float* interleaved, int frames, int channels) noexcept;
    void reset() noexcept;

private:
    using Snapshot = std::vector<Entry>;
    void publish(Snapshot* next); // with mutex_ held

    mutable std::mutex mutex_;
    std::atomic<Snapshot*> current_{nullptr};
};

} // namespace kv::audio
