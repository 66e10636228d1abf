#pragma once
// Freeverb-style reverb: per channel eight damped feedback combs in parallel, then four all-passes
// in series; odd channels use slightly longer delays for stereo spread, and each pair of channels
// shares one input and cross-mixes its two tanks by the width. Delay lengths follow the sample rate.
#include "audio/lib/dsp/ChannelMask.h"
#include "audio/lib/dsp/Effect.h"
#include "audio/lib/dsp/TripleBuffer.h"

#include <mutex>
#include <vector>

namespace kv::audio {

enum class ReverbMode : int {
    Normal = 0,
    Freeze = 1, // the tank holds its sound indefinitely and takes no new input
};

struct ReverbParams {
    float dryMix = 1.0f;   // linear gain of the sound as it came in
    float wetMix = 0.0f;   // linear gain of the reverberated sound
    float roomSize = 0.5f; // 0..1
    float damping = 0.5f;  // 0..1
    float width = 1.0f;    // 0..1
    int mode = static_cast<int>(ReverbMode::Normal);
    int channels = kAllChannels;

    bool operator==(const ReverbParams&) const = default;
};

class Reverb final : public Effect {
public:
    static constexpr double kGlideSeconds = 0.02;

    Reverb();

    // Any thread. False, with the previous parameters kept, for a non-finite value, a room size,
    // damping or width outside 0..1, or an unknown mode.
    bool setParameters(const ReverbParams& params);
    ReverbParams parameters() const;

    void prepare(int sampleRate, int channels) override;
    void process(float* interleaved, int frames, int channels) noexcept override;
    void reset() noexcept override;

private:
    struct Targets {
        float dry = 1, wet1 = 0, wet2 = 0, inputGain = 1, feedback = 0, damp = 0;
        int channels = kAllChannels;
    };
    struct Ramp {
        float cur = 0, target = 0, step = 0;
        int left = 0;
        void set(float t, int frames, bool immediate) noexcept;
        float next() noexcept;
        void skip(int n) noexcept;
        bool idleAt(float v) const noexcept { return left == 0 && cur == v; }
    };
    struct Comb {
        std::size_t offset = 0;
        int size = 1, pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::size_t offset = 0;
        int size = 1, pos = 0;
    };

    static Targets targetsOf(const ReverbParams& p);
    void applyTargets(const Targets& t, bool immediate) noexcept;
    void runTank(int channel, const float* in, float* out, int n, float feedback, float damp) noexcept;
    void clearTank(int channel) noexcept;

    mutable std::mutex mutex_; // serialises the setters; never taken by process()
    ReverbParams params_;
    TripleBuffer<Targets> handover_;

    // Audio side.
    int channels_ = 0;
    int glideFrames_ = 882;
    bool fresh_ = true; // nothing heard since prepare() or reset(): new values need no glide
    Ramp dry_, wet1_, wet2_, gain_, feedback_, damp_;
    std::vector<Ramp> mix_;          // per channel: 1 inside the mask, 0 outside
    std::vector<char> pairLive_;     // per channel pair: its tanks hold sound
    std::vector<float> memory_;
    std::vector<Comb> combs_;        // [channel * kCombs + i]
    std::vector<AllPass> allPasses_; // [channel * kAllPasses + i]

    static constexpr int kCombs = 8;
    static constexpr int kAllPasses = 4;
};

} // namespace kv::audio
