#pragma once
// Peaking equaliser: one effect holding many bands, each an independent peaking section.
// Each setParameters() call defines or updates one band; bands never set leave the sound alone.
#include "audio/lib/dsp/Biquad.h"
#include "audio/lib/dsp/ChannelMask.h"
#include "audio/lib/dsp/Effect.h"

#include <array>
#include <mutex>
#include <optional>

namespace kv::audio {

struct PeakEqBand {
    int band = 0;
    float bandwidth = 1.0f; // octaves; used when above 0
    float q = 0.0f;         // used when the bandwidth is not above 0
    float centre = 1000.0f; // Hz
    float gain = 0.0f;      // dB
    int channels = kAllChannels;

    bool operator==(const PeakEqBand&) const = default;
};

class PeakingEq final : public Effect {
public:
    static constexpr int kMaxBands = BiquadRack::kMaxSlots;

    PeakingEq();

    // Any thread. False, with the band's previous parameters kept, when a value is refused
    // (band index outside 0..kMaxBands-1, or see designSection()).
    bool setParameters(const PeakEqBand& band);
    // The band's current parameters; nothing for a band never set or out of range.
    std::optional<PeakEqBand> parameters(int band) const;

    void prepare(int sampleRate, int channels) override;
    void process(float* interleaved, int frames, int channels) noexcept override;
    void reset() noexcept override;

private:
    static BiquadDesign designOf(const PeakEqBand& b);

    mutable std::mutex mutex_; // serialises the setters; never taken by process()
    std::array<std::optional<PeakEqBand>, kMaxBands> bands_;
    int sampleRate_ = 44100;
    BiquadRack rack_;
};

} // namespace kv::audio
