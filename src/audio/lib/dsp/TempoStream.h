#pragma once
// Plays a source faster or slower (tempo) and higher or lower (pitch) independently, through
// SoundTouch. Its length, position and seeks are in the source's frames, so marks and play heads
// keep meaning file time whatever the tempo. At the source's end the processor is flushed so its
// last samples are heard; when looping, the source is fed again from its start with no gap.
//
// read() and seek() belong to the one thread that pulls the stream (a decoding thread: reading
// decodes the source). setTempo(), setPitch(), setLooping() and the getters are safe from any thread.
#include "audio/lib/dsp/FrameSource.h"

#include <atomic>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace kv::audio {

class TempoStream final : public FrameSource {
public:
    static constexpr float kMinTempo = -90.0f;  // percent change: a tenth of the speed
    static constexpr float kMaxTempo = 900.0f;  // ten times the speed
    static constexpr float kMaxPitch = 60.0f;   // semitones either way

    // Takes the source and frees it with the stream.
    explicit TempoStream(std::unique_ptr<FrameSource> source);
    // Uses a source the caller keeps alive for as long as the stream.
    explicit TempoStream(FrameSource& source);
    ~TempoStream() override;
    TempoStream(const TempoStream&) = delete;
    TempoStream& operator=(const TempoStream&) = delete;

    FrameSource& source() noexcept { return *source_; }

    // Tempo change in percent (0 = original, 50 = one and a half times as fast); pitch change in
    // semitones. False, with the previous value kept, for a non-finite or out-of-range value.
    bool setTempo(float percent);
    bool setPitch(float semitones);
    float tempo() const noexcept { return tempo_.load(std::memory_order_relaxed); }
    float pitch() const noexcept { return pitch_.load(std::memory_order_relaxed); }

    void setLooping(bool on) noexcept { looping_.store(on, std::memory_order_relaxed); }
    bool looping() const noexcept { return looping_.load(std::memory_order_relaxed); }

    // True once the source's end and the processor's tail have been read out.
    bool ended() const noexcept { return ended_.load(std::memory_order_relaxed); }

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    int read(float* interleaved, int frames) override;
    // Seeks the source and clears the processor.
    bool seek(std::int64_t frame) override;
    std::int64_t length() const override { return source_->length(); }
    // The source frame being heard now.
    std::int64_t position() const override { return position_.load(std::memory_order_relaxed); }

private:
    void init();
    void applySettings();
    int feed();
    void advancePosition(int outFrames);

    std::unique_ptr<FrameSource> owned_;
    FrameSource* source_;
    std::unique_ptr<soundtouch::SoundTouch> st_;
    int rate_ = 44100;
    int channels_ = 2;
    std::vector<float> chunk_;

    std::atomic<float> tempo_ { 0.0f };
    std::atomic<float> pitch_ { 0.0f };
    std::atomic<bool> looping_ { false };
    std::atomic<bool> ended_ { false };
    std::atomic<std::int64_t> position_ { 0 };

    // Reading thread only.
    float appliedTempo_ = 0.0f;
    float appliedPitch_ = 0.0f;
    double sourcePerOutput_ = 1.0; // source frames per output frame
    double heard_ = 0.0;           // source frame being heard, fractional
    int wrapsAhead_ = 0;           // loop restarts fed but not yet heard
    bool flushed_ = false;
};

} // namespace kv::audio
