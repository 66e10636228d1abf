// Parameter changes while sound is playing must not click: every effect glides to its new values.
#include "audio/lib/dsp/EffectFactory.h"

#include "Signals.h"

#include <gtest/gtest.h>

#include <string>

using namespace kv::audio;
using kvtest::kRate;

namespace {

// One row is a parameter change made while a tone plays. The channel is the one measured, 0 for
// left and 1 for right, so rows that narrow an effect to the first channel look at the right one,
// which is the side that goes from processed to untouched.
struct Change {
    std::string name;
    EffectType type;
    // Both sets must be of the kind that matches the row's effect type, because a mismatch makes
    // setEffectParameters return false and ends the test.
    EffectParameters from, to;
    double toneHz;
    int channel;
};

const Change kChanges[] = {
    { "eq boost", EffectType::PeakEq, PeakEqBand { .band = 4, .centre = 100.0f, .gain = 0.0f },
      PeakEqBand { .band = 4, .centre = 100.0f, .gain = 12.0f }, 100.0, 0 },
    { "eq cut moves", EffectType::PeakEq, PeakEqBand { .band = 0, .centre = 1000.0f, .gain = -15.0f },
      PeakEqBand { .band = 0, .centre = 4000.0f, .gain = -15.0f }, 1000.0, 0 },
    { "eq mask narrows", EffectType::PeakEq, PeakEqBand { .band = 0, .centre = 200.0f, .gain = 12.0f },
      PeakEqBand { .band = 0, .centre = 200.0f, .gain = 12.0f, .channels = kFirstChannel }, 200.0, 1 },
    { "high-pass switched off", EffectType::Biquad,
      BiquadParams { .filter = BiquadType::HighPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f },
      BiquadParams { .filter = BiquadType::AllPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f }, 50.0, 0 },
    { "low-pass opens", EffectType::Biquad, BiquadParams { .filter = BiquadType::LowPass, .centre = 500.0f },
      BiquadParams { .filter = BiquadType::LowPass, .centre = 8000.0f }, 1500.0, 0 },
    { "reverb dry down", EffectType::Reverb, ReverbParams { .dryMix = 1.0f, .wetMix = 0.0f },
      ReverbParams { .dryMix = 0.1f, .wetMix = 0.0f }, 100.0, 0 },
    { "reverb leaves the right channel", EffectType::Reverb, ReverbParams { .dryMix = 0.0f, .wetMix = 0.0f },
      ReverbParams { .dryMix = 0.0f, .wetMix = 0.0f, .channels = kFirstChannel }, 100.0, 1 },
};

} // namespace

TEST(EffectGlide, ChangesWhilePlayingDoNotClick)
{
    // The change lands well away from a zero crossing of every tone used, where a jump would hide.
    constexpr int kHalf = kRate / 2 + 55;
    // Each row gets a new effect, so no filter memory or reverb tail carries over from the row
    // before.
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        auto fx = createEffect(c.type);
        ASSERT_TRUE(fx);
        fx->prepare(kRate, 2);
        ASSERT_TRUE(setEffectParameters(*fx, c.from));

        // One continuous tone is cut in two, so the input has no break in phase at the cut and a
        // jump there can only come from the effect. Offsets count interleaved samples: kHalf
        // frames are 2 * kHalf floats.
        auto buf = kvtest::sine(c.toneHz, 0.2, 2 * kHalf);
        std::vector<float> first(buf.begin(), buf.begin() + 2 * kHalf);
        std::vector<float> second(buf.begin() + 2 * kHalf, buf.end());
        kvtest::processInPeriods(*fx, first, 2);
        ASSERT_TRUE(setEffectParameters(*fx, c.to));
        kvtest::processInPeriods(*fx, second, 2);
        // The halves are joined again because the step from the last sample before the change to
        // the first one after it must be measured too.
        std::copy(first.begin(), first.end(), buf.begin());
        std::copy(second.begin(), second.end(), buf.begin() + 2 * kHalf);

        // Neither a jump between neighbouring samples nor an overshoot beyond the louder of the two
        // settings while the change glides in.
        const int settled = kRate / 10;
        // The first two windows end at the change and at the end of the sound, where the old and
        // new settings have settled. The third starts 256 frames ahead of the change, so it holds
        // the seam and the start of the glide.
        const int before = kHalf - settled, after = 2 * kHalf - settled, across = kHalf - 256;
        // A louder sine also has steeper steps, so the limit is taken from the louder steady
        // state. A 12 dB boost multiplies the steps by about 3.98, and the window after the change
        // then sets the limit.
        const double stepLimit = std::max(kvtest::maxStep(buf, 2, c.channel, before, settled),
                                          kvtest::maxStep(buf, 2, c.channel, after, settled));
        const double peakLimit = std::max(kvtest::peak(buf, 2, c.channel, before, settled),
                                          kvtest::peak(buf, 2, c.channel, after, settled));
        EXPECT_LE(kvtest::maxStep(buf, 2, c.channel, across, settled), 1.25 * stepLimit);
        EXPECT_LE(kvtest::peak(buf, 2, c.channel, across, settled), 1.05 * peakLimit);
    }
}

TEST(EffectFactory, SetsOnlyEffectsOfTheMatchingKind)
{
    auto eq = createEffect(EffectType::PeakEq);
    auto filter = createEffect(EffectType::Biquad);
    auto reverb = createEffect(EffectType::Reverb);
    EXPECT_TRUE(setEffectParameters(*eq, PeakEqBand {}));
    EXPECT_FALSE(setEffectParameters(*eq, BiquadParams {}));
    EXPECT_TRUE(setEffectParameters(*filter, BiquadParams {}));
    EXPECT_FALSE(setEffectParameters(*filter, ReverbParams {}));
    EXPECT_TRUE(setEffectParameters(*reverb, ReverbParams {}));
    EXPECT_FALSE(setEffectParameters(*reverb, PeakEqBand {}));
    // The kind matches here, so this false comes from the refused value: the same result covers a
    // wrong kind and a bad parameter.
    EXPECT_FALSE(setEffectParameters(*eq, PeakEqBand { .centre = -1.0f }));
}
