#pragma once
// Second-order sections with the responses of the well-known audio-EQ cookbook shapes (analogue
// prototypes, bilinear transform with the centre pre-warped), run as trapezoidal state-variable
// filters: their state stays meaningful while the parameters move, so a glide from one setting to
// another sweeps smoothly instead of ringing, and a section can fade to transparent by its output mix.
#include "audio/lib/dsp/ChannelMask.h"
#include "audio/lib/dsp/TripleBuffer.h"

#include <array>
#include <optional>
#include <vector>

namespace kv::audio {

enum class BiquadType : int {
    LowPass = 0,
    HighPass = 1,
    BandPass = 2,     // constant skirt gain: peak gain is Q
    BandPassPeak = 3, // constant 0 dB peak gain
    Notch = 4,
    AllPass = 5,
    Peaking = 6,
    LowShelf = 7,
    HighShelf = 8,
};

// g = tan(pi x centre / rate) (scaled for shelves), k = 1 / Q; the output is
// m0 x input + m1 x band + m2 x low. m = (1, 0, 0) is transparent whatever g and k are.
struct SectionCoeffs {
    double g = 0.0, k = 1.0, m0 = 1.0, m1 = 0.0, m2 = 0.0;
    bool operator==(const SectionCoeffs&) const = default;
    bool isTransparent() const noexcept { return m0 == 1.0 && m1 == 0.0 && m2 == 0.0; }
};

// The width comes from the slope (shelves, when above 0), else for band shapes (band-passes, notch,
// peaking) from the bandwidth when above 0, else from Q when above 0, else from the bandwidth.
struct BiquadDesign {
    BiquadType type = BiquadType::Peaking;
    double centreHz = 1000.0;
    double gainDb = 0.0;    // peaking and shelves only
    double bandwidth = 0.0; // octaves
    double q = 0.0;
    double slope = 0.0;     // shelves only
};

// Highest centre frequency accepted, as a share of the sample rate.
inline constexpr double kMaxCentreShare = 0.45;

// Coefficients for the design at the given rate, or nothing when a parameter is not acceptable:
// a non-finite value, a centre at or below 0 or at or above 0.45 x rate, neither a positive
// bandwidth nor a positive Q (shelves may give a positive slope instead), a negative slope, or a
// shelf slope too steep for its gain. Peaking and shelves at 0 dB come back transparent.
std::optional<SectionCoeffs> designSection(const BiquadDesign& design, double sampleRate);

// Runs up to kMaxSlots sections in slot order on each channel. Coefficients come from other threads
// through a lock-free handover and glide to their new values over a short ramp, so changes do not
// click. A transparent section is skipped; a slot whose mask leaves a channel out fades to
// transparent there, which keeps a channel that was never in the mask bit-identical.
// The writer side is not thread-safe: the owner serialises setSlot() calls, and never runs
// prepare() or reset() concurrently with process().
class BiquadRack {
public:
    static constexpr int kMaxSlots = 32;
    static constexpr double kGlideSeconds = 0.02;

    explicit BiquadRack(int slots);

    // Writer side.
    void setSlot(int slot, const SectionCoeffs& coeffs, int channelMask);

    // Allocates state for the channel count and takes the latest coefficients without a glide;
    // so do values set before the first process() after prepare() or reset().
    void prepare(int sampleRate, int channels);

    // Audio side.
    void process(float* interleaved, int frames, int channels) noexcept;
    void reset() noexcept;

private:
    using Lanes = double __attribute__((vector_size(16))); // one channel pair, side by side

    struct SlotDesign {
        SectionCoeffs coeffs;
        int channels = kAllChannels;
    };
    struct Design {
        std::array<SlotDesign, kMaxSlots> slotDesigns {};
    };
    struct LaneCoeffs {
        Lanes g, k, m0, m1, m2;
    };
    // One slot on one pair of channels (the second lane is unused for a last odd channel).
    struct Section {
        LaneCoeffs cur, target, step;
        int glideLeft = 0;
        bool idle = true; // skipped while both lanes are transparent; its state is stale
        Lanes ic1 {}, ic2 {};
    };

    void apply(const Design& design, bool immediate) noexcept;
    void retarget(Section& s, const SectionCoeffs& left, const SectionCoeffs& right, bool immediate) noexcept;
    template <bool Stereo>
    static void run(Section& s, float* p, int frames, int stride) noexcept;

    int slots_;
    Design pending_;
    TripleBuffer<Design> handover_;

    int channels_ = 0;
    int pairs_ = 0;
    int glideFrames_ = 882;
    bool fresh_ = true; // nothing heard since prepare() or reset(): new values need no glide
    std::vector<Section> sections_; // [pair * slots_ + slot]
};

} // namespace kv::audio
