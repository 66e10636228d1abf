#pragma once
// An effect processes a stream's own samples in place, before the stream's volume.
// process() runs on the audio thread: it must not allocate, block, lock or log.
// Parameter changes reach it atomically from other threads (each effect owns that handover).

namespace kv::audio {

class Effect {
public:
    virtual ~Effect() = default;
    // Called before the first process() and whenever the stream's format changes; never on the audio thread.
    virtual void prepare(int sampleRate, int channels) = 0;
    // Interleaved float frames, processed in place.
    virtual void process(float* interleaved, int frames, int channels) noexcept = 0;
    // Forget all history (delay lines, filter state), e.g. after a seek.
    virtual void reset() noexcept = 0;
};

} // namespace kv::audio
