#pragma once
// One second-order filter (low-pass, high-pass, all-pass and the other cookbook shapes).
// Until its first setParameters() the filter passes the sound unchanged.
#include "audio/lib/dsp/Biquad.h"
#include "audio/lib/dsp/ChannelMask.h"
#include "audio/lib/dsp/Effect.h"

#include <mutex>
#include <optional>

namespace kv::audio {

struct BiquadParams {
    BiquadType filter = BiquadType::LowPass;
    float centre = 200.0f;  // Hz
    float gain = 0.0f;      // dB; peaking and shelves only
    float bandwidth = 0.0f; // octaves; wins over Q for band-passes, notch and peaking
    float q = 0.707f;       // wins over the bandwidth for low-, high- and all-pass and shelves
    float slope = 0.0f;     // shelves only; used when above 0
    int channels = kAllChannels;

    bool operator==(const BiquadParams&) const = default;
};

class BiquadFilter final : public Effect {
public:
    BiquadFilter();

    // Any thread. False, with the previous parameters kept, when a value is refused
    // (see designSection()).
    bool setParameters(const BiquadParams& params);
    // The current parameters; nothing before the first accepted setParameters().
    std::optional<BiquadParams> parameters() const;

    void prepare(int sampleRate, int channels) override;
    void process(float* interleaved, int frames, int channels) noexcept override;
    void reset() noexcept override;

private:
    static BiquadDesign designOf(const BiquadParams& p);

    mutable std::mutex mutex_; // serialises the setters; never taken by process()
    std::optional<BiquadParams> params_;
    int sampleRate_ = 44100;
    BiquadRack rack_;
};

} // namespace kv::audio
