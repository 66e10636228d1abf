/*
 * Drives the filter with steady tones and noise and compares what comes out with what went in. A
 * test prepares the filter for a rate and channel count, sets its parameters, and then mostly
 * measures through toneGainDb(), which clears the filter's history but keeps its settings, so one
 * filter can be measured repeatedly. The gains are checked against expectedDb() for the pass
 * filters and against known points of the curve for the other shapes. The last two tests cover
 * which parameters are refused and that a refusal changes nothing.
 */
#include "audio/lib/dsp/BiquadFilter.h"

#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace kv::audio;
using kvtest::kRate;

namespace {

// One second is processed and only its second half is measured, so the filter's start-up transient
// has died away by then.
constexpr int kFrames = kRate;
constexpr int kTail = kRate / 2;
constexpr int kFirst = kFrames - kTail;

// Gain of one channel at hz, as the ratio of the tone's amplitude after and before the filter, so
// the input level of 0.1 cancels out. The filter works in place on a copy, which keeps the input
// for the comparison.
double toneGainDb(BiquadFilter& f, double hz, int channel = 0)
{
    auto in = kvtest::sine(hz, 0.1, kFrames);
    auto out = in;
    f.reset();
    kvtest::processInPeriods(f, out, 2);
    return kvtest::dB(kvtest::toneAmplitude(out, 2, channel, hz, kFirst, kTail) /
                      kvtest::toneAmplitude(in, 2, channel, hz, kFirst, kTail));
}

// Second-order analogue responses with quality q, mapped to the sampled domain by the bilinear
// transform with the cut-off pre-warped.
double expectedDb(BiquadType type, double cutoff, double q, double hz)
{
    // w is the tone's frequency relative to the cut-off, after warping. At the cut-off w is 1 and
    // the gain equals q, so a q of 2 gives about +6 dB. For 30 Hz under 80 Hz w is about 0.375,
    // and w * w / den is about 0.14. Types other than HighPass get the low-pass formula, so pass
    // in just those two.
    const double w = std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * cutoff / kRate);
    const double den = std::hypot(1.0 - w * w, w / q);
    return kvtest::dB(type == BiquadType::HighPass ? w * w / den : 1.0 / den);
}

using kvtest::qOfBandwidth;

} // namespace

TEST(BiquadFilter, PassesSoundUnchangedUntilSet)
{
    BiquadFilter f;
    f.prepare(kRate, 2);
    const auto in = kvtest::noise(4096);
    auto out = in;
    kvtest::processInPeriods(f, out, 2);
    // Exact equality is intended: without parameters the samples must come through bit for bit,
    // not merely close.
    EXPECT_EQ(out, in);
    EXPECT_FALSE(f.parameters().has_value());
}

TEST(BiquadFilter, HighAndLowPassAttenuateAsTheirResponseSays)
{
    // q is what the filter is given and quality is what expectedDb() is given. They differ in the
    // last case, where a q of 0 hands over to the bandwidth.
    struct Case {
        BiquadType type;
        float centre, bandwidth, q;
        double toneHz, quality;
    };
    const Case cases[] = {
        // The master filters as set up for every stream (bandwidth 1, Q 0.707): Q shapes a pass filter.
        { BiquadType::HighPass, 80.0f, 1.0f, 0.707f, 30.0, 0.707 },
        { BiquadType::HighPass, 80.0f, 1.0f, 0.707f, 1000.0, 0.707 },
        { BiquadType::LowPass, 16000.0f, 1.0f, 0.707f, 19000.0, 0.707 },
        { BiquadType::LowPass, 16000.0f, 1.0f, 0.707f, 1000.0, 0.707 },
        { BiquadType::LowPass, 1000.0f, 0.0f, 2.0f, 1000.0, 2.0 },
        // Without a Q the bandwidth stands in: one octave is a Q of about 1.41.
        { BiquadType::HighPass, 80.0f, 1.0f, 0.0f, 30.0, qOfBandwidth(1.0, 80.0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " at " << c.centre << " bw " << c.bandwidth
                                        << " q " << c.q << " tone " << c.toneHz);
        BiquadFilter f;
        f.prepare(kRate, 2);
        ASSERT_TRUE(f.setParameters({ .filter = c.type, .centre = c.centre, .bandwidth = c.bandwidth, .q = c.q }));
        const double expected = expectedDb(c.type, c.centre, c.quality, c.toneHz);
        // Both channels are measured, so a filter that handled just the first one correctly would
        // fail.
        EXPECT_NEAR(toneGainDb(f, c.toneHz, 0), expected, 0.2);
        EXPECT_NEAR(toneGainDb(f, c.toneHz, 1), expected, 0.2);
    }
    // Anchor for expectedDb(): 30 Hz under a Butterworth high-pass at 80 Hz is about 17 dB down.
    EXPECT_NEAR(expectedDb(BiquadType::HighPass, 80.0, 0.707, 30.0), -17.1, 0.1);
}

TEST(BiquadFilter, BandwidthShapesTheBandShapes)
{
    // A notch one octave wide is 3 dB down half an octave either side, whatever Q says.
    BiquadFilter f;
    f.prepare(kRate, 2);
    // A Q of 20 would make the notch about 50 Hz wide and leave 707 Hz and 1414 Hz almost
    // untouched, so the -3 dB readings show that the bandwidth decides.
    ASSERT_TRUE(f.setParameters({ .filter = BiquadType::Notch, .centre = 1000.0f, .bandwidth = 1.0f, .q = 20.0f }));
    EXPECT_NEAR(toneGainDb(f, 1000.0 * std::sqrt(2.0)), -3.0, 0.3);
    EXPECT_NEAR(toneGainDb(f, 1000.0 / std::sqrt(2.0)), -3.0, 0.3);
    EXPECT_LT(toneGainDb(f, 1000.0), -40.0);
}

TEST(BiquadFilter, AllPassKeepsTheLevel)
{
    BiquadFilter f;
    f.prepare(kRate, 2);
    ASSERT_TRUE(f.setParameters({ .filter = BiquadType::AllPass, .centre = 120.0f, .bandwidth = 1.0f, .q = 0.707f }));
    for (double hz : { 30.0, 120.0, 1000.0, 10000.0 }) {
        SCOPED_TRACE(hz);
        EXPECT_NEAR(toneGainDb(f, hz), 0.0, 0.1);
    }
    // It does turn the phase, half a turn at its centre, so the audio really goes through it.
    auto buf = kvtest::sine(120.0, 0.1, kFrames);
    const auto in = buf;
    // There is no reset() before this run. What the last tone left in the filter fades before
    // kFirst, where the measurement starts.
    kvtest::processInPeriods(f, buf, 2);
    double cross = 0, power = 0;
    // Correlates the left channel with its input over the tail. Divided by the input's power, the
    // result is 1 for an unchanged tone and -1 for one turned by half a cycle.
    for (int i = kFirst; i < kFrames; ++i) cross += buf[2 * i] * in[2 * i], power += in[2 * i] * in[2 * i];
    EXPECT_LT(cross / power, -0.95);
}

TEST(BiquadFilter, ShelvesAndPeakingFollowTheirGain)
{
    struct Case {
        BiquadType type;
        float centre, gain, slope;
        double toneHz, expectedDb;
    };
    // The shelf tones lie far from the corner, where the curve has levelled off at the full gain
    // or at 0 dB. The peaking filter is measured at its centre, where its gain is reached in full,
    // and the notch well away from it, where it should do nothing.
    const Case cases[] = {
        { BiquadType::LowShelf, 200.0f, 6.0f, 1.0f, 30.0, 6.0 },
        { BiquadType::LowShelf, 200.0f, 6.0f, 1.0f, 5000.0, 0.0 },
        { BiquadType::HighShelf, 2000.0f, -6.0f, 1.0f, 15000.0, -6.0 },
        { BiquadType::Peaking, 500.0f, -10.0f, 0.0f, 500.0, -10.0 },
        { BiquadType::Notch, 1000.0f, 0.0f, 0.0f, 3000.0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " tone " << c.toneHz);
        BiquadFilter f;
        f.prepare(kRate, 2);
        ASSERT_TRUE(f.setParameters({ .filter = c.type, .centre = c.centre, .gain = c.gain, .bandwidth = 1.0f, .slope = c.slope }));
        EXPECT_NEAR(toneGainDb(f, c.toneHz), c.expectedDb, 0.3);
    }
}

TEST(BiquadFilter, RefusedParametersKeepThePreviousSound)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const BiquadParams hp { .filter = BiquadType::HighPass, .centre = 80.0f, .bandwidth = 0.0f, .q = 0.707f };
    // Each entry breaks one rule: a centre that is not finite, zero, or at 0.45 of the rate; an
    // infinite gain; neither bandwidth nor Q positive; a negative slope; a slope too steep for its
    // gain; an unknown type. The centre limit itself is already refused.
    const BiquadParams refused[] = {
        { .filter = BiquadType::LowPass, .centre = nan },
        { .filter = BiquadType::LowPass, .centre = 0.0f },
        { .filter = BiquadType::LowPass, .centre = 0.45f * kRate },
        { .filter = BiquadType::LowPass, .centre = 1000.0f, .gain = std::numeric_limits<float>::infinity() },
        { .filter = BiquadType::LowPass, .centre = 1000.0f, .bandwidth = 0.0f, .q = 0.0f },
        { .filter = BiquadType::LowPass, .centre = 1000.0f, .bandwidth = -1.0f, .q = -0.5f },
        { .filter = BiquadType::LowShelf, .centre = 1000.0f, .gain = 6.0f, .slope = -1.0f },
        { .filter = BiquadType::HighShelf, .centre = 1000.0f, .gain = 24.0f, .slope = 5.0f },
        { .filter = static_cast<BiquadType>(42), .centre = 1000.0f },
    };
    BiquadFilter f;
    f.prepare(kRate, 2);
    ASSERT_TRUE(f.setParameters(hp));
    const double before = toneGainDb(f, 30.0);
    for (const BiquadParams& bad : refused) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(bad.filter) << " centre " << bad.centre);
        EXPECT_FALSE(f.setParameters(bad));
    }
    ASSERT_TRUE(f.parameters().has_value());
    EXPECT_EQ(f.parameters()->filter, BiquadType::HighPass);
    EXPECT_EQ(f.parameters()->centre, 80.0f);
    // Exact comparison works because toneGainDb() clears the history first, so unchanged
    // coefficients repeat the same arithmetic. A refused call that altered even one of them would
    // show here.
    EXPECT_DOUBLE_EQ(toneGainDb(f, 30.0), before);
    // Makes sure the high-pass was really working, since a filter that passed everything would
    // also match itself.
    EXPECT_LT(before, -15.0);
}

TEST(BiquadFilter, CentreLimitFollowsTheSampleRate)
{
    BiquadFilter f;
    f.prepare(96000, 2);
    EXPECT_TRUE(f.setParameters({ .filter = BiquadType::LowPass, .centre = 30000.0f }));
    // The same filter is prepared again at a lower rate. 0.45 of 96000 is 43200, which admits
    // 30000; 0.45 of 48000 is 21600, which refuses 30000 but admits 21000.
    f.prepare(48000, 2);
    EXPECT_FALSE(f.setParameters({ .filter = BiquadType::LowPass, .centre = 30000.0f }));
    EXPECT_TRUE(f.setParameters({ .filter = BiquadType::LowPass, .centre = 21000.0f }));
}
