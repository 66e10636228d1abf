/*
 * Checks the peaking equaliser by what it does to sound: tones or noise pass through it in
 * periods, and the output is compared with the untouched input. Each test first prepares the
 * equaliser with a rate and channel count, then sets bands one call at a time. toneGainDb turns a
 * band's effect into decibels; it resets the equaliser before each tone, which leaves the bands in
 * place, so one setting can be measured at several frequencies. Other tests check refused
 * parameters, recovery from non-finite samples and changes made from a second thread.
 */
#include "audio/lib/dsp/PeakingEq.h"

#include "Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace kv::audio;
using kvtest::kRate;

namespace {

constexpr int kFrames = kRate;             // one second per tone
constexpr int kTail = kRate / 2;           // measured after the filters settled
// The measured stretch runs from here to the very last frame, since kFirst + kTail is kFrames.
constexpr int kFirst = kFrames - kTail;

// Gain in dB the equaliser gives a tone on one channel of a stereo stream.
double toneGainDb(PeakingEq& eq, double hz, int channel = 0)
{
    // An amplitude of 0.1 leaves headroom: a 12 dB boost is a factor of about 4, so the tone comes
    // out near 0.4.
    auto in = kvtest::sine(hz, 0.1, kFrames);
    auto out = in;
    // Clears what the filters still hold from the tone measured before, which would otherwise ring
    // into this one.
    eq.reset();
    kvtest::processInPeriods(eq, out, 2);
    // Both amplitudes are measured over the same frames in the same way, so an error of the
    // measurement largely cancels in the ratio.
    return kvtest::dB(kvtest::toneAmplitude(out, 2, channel, hz, kFirst, kTail) /
                      kvtest::toneAmplitude(in, 2, channel, hz, kFirst, kTail));
}


} // namespace

TEST(PeakingEq, BoostLiftsTheCentreAndLeavesDistantTonesAlone)
{
    PeakingEq eq;
    eq.prepare(kRate, 2);
    ASSERT_TRUE(eq.setParameters({ .band = 0, .bandwidth = 1.0f, .q = 0.0f, .centre = 1000.0f, .gain = 12.0f }));
    // No channels were named in the band, so both sides must be boosted. The 100 Hz tone checked
    // last lies over three octaves below the centre, far outside the one-octave band.
    EXPECT_NEAR(toneGainDb(eq, 1000.0, 0), 12.0, 0.5);
    EXPECT_NEAR(toneGainDb(eq, 1000.0, 1), 12.0, 0.5);
    EXPECT_NEAR(toneGainDb(eq, 100.0), 0.0, 0.5);
}

TEST(PeakingEq, BandwidthTakesPrecedenceOverQ)
{
    // Half an octave from the centre lies the edge of a one-octave band, where the boost is half
    // its dB; a Q of 10 is far narrower and leaves that frequency nearly flat.
    const double edge = 1000.0 * std::sqrt(2.0);
    struct Case {
        float bandwidth, q;
        double expectedDb, tolerance;
    };
    // The first two cases differ only in q and must sound alike. In the last two a bandwidth of
    // zero or less counts as not given, so q decides and the gain at 1414 Hz falls from 6 dB to
    // about 0.3 dB.
    for (const Case c : { Case { 1.0f, 10.0f, 6.0, 0.5 }, Case { 1.0f, 0.0f, 6.0, 0.5 }, Case { 0.0f, 10.0f, 0.3, 0.2 },
                          Case { -1.0f, 10.0f, 0.3, 0.2 } }) {
        SCOPED_TRACE(::testing::Message() << "bandwidth " << c.bandwidth << " q " << c.q);
        PeakingEq eq;
        eq.prepare(kRate, 2);
        ASSERT_TRUE(eq.setParameters({ .band = 2, .bandwidth = c.bandwidth, .q = c.q, .centre = 1000.0f, .gain = 12.0f }));
        EXPECT_NEAR(toneGainDb(eq, edge), c.expectedDb, c.tolerance);
        // The width must not touch the height: the centre gets its full 12 dB in all four cases.
        EXPECT_NEAR(toneGainDb(eq, 1000.0), 12.0, 0.5);
    }
}

TEST(PeakingEq, FirstChannelOnlyBandLeavesRightChannelBitIdentical)
{
    PeakingEq eq;
    eq.prepare(kRate, 2);
    ASSERT_TRUE(eq.setParameters({ .band = 0, .centre = 1000.0f, .gain = 12.0f, .channels = kFirstChannel }));
    ASSERT_TRUE(eq.setParameters({ .band = 1, .centre = 200.0f, .gain = -9.0f, .channels = kFirstChannel }));
    const auto in = kvtest::noise(kFrames);
    auto out = in;
    kvtest::processInPeriods(eq, out, 2);
    bool leftChanged = false;
    for (int i = 0; i < kFrames; ++i) {
        // Compared for equality, not nearness: the right channel has to be left out of the
        // filtering, as even a rounding difference would fail here.
        ASSERT_EQ(out[2 * i + 1], in[2 * i + 1]) << "frame " << i;
        // Guards against an equaliser that does nothing at all, which would pass the check on the
        // right channel.
        leftChanged = leftChanged || out[2 * i] != in[2 * i];
    }
    EXPECT_TRUE(leftChanged);
}

TEST(PeakingEq, HoldsManyBandsEachSetByItsOwnCall)
{
    PeakingEq eq;
    eq.prepare(kRate, 2);
    // Fifteen-band layout at two-thirds of an octave, with only two bands away from 0 dB.
    const float centres[] = { 25, 40, 63, 100, 160, 250, 400, 630, 1000, 1600, 2500, 4000, 6300, 10000, 16000 };
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(eq.setParameters({ .band = i, .bandwidth = 0.6666667f, .centre = centres[i], .gain = 0.0f }));
    ASSERT_TRUE(eq.setParameters({ .band = 3, .bandwidth = 0.6666667f, .centre = 100.0f, .gain = 9.0f }));
    ASSERT_TRUE(eq.setParameters({ .band = 12, .bandwidth = 0.6666667f, .centre = 6300.0f, .gain = -9.0f }));
    // The highest band number that is accepted; setting it must not disturb the others.
    ASSERT_TRUE(eq.setParameters({ .band = PeakingEq::kMaxBands - 1, .centre = 1000.0f, .gain = 0.0f }));
    EXPECT_NEAR(toneGainDb(eq, 100.0), 9.0, 0.5);
    EXPECT_NEAR(toneGainDb(eq, 6300.0), -9.0, 0.5);
    EXPECT_NEAR(toneGainDb(eq, 1000.0), 0.0, 0.3);

    // Updating a band moves it rather than adding another.
    ASSERT_TRUE(eq.setParameters({ .band = 3, .bandwidth = 0.6666667f, .centre = 1000.0f, .gain = 9.0f }));
    // Had the call added a second filter, 100 Hz would still read 9 dB.
    EXPECT_NEAR(toneGainDb(eq, 100.0), 0.0, 0.3);
    EXPECT_NEAR(toneGainDb(eq, 1000.0), 9.0, 0.5);
    ASSERT_TRUE(eq.parameters(3).has_value());
    EXPECT_EQ(eq.parameters(3)->centre, 1000.0f);
    // Band 19 was never set, so it reports nothing rather than default values.
    EXPECT_FALSE(eq.parameters(4 + 15).has_value());
}

TEST(PeakingEq, RefusedParametersKeepThePreviousSound)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const PeakEqBand good { .band = 0, .bandwidth = 1.0f, .centre = 1000.0f, .gain = 12.0f };
    // The limits themselves are refused: a centre of 0 Hz or of 0.45 times the rate, and band
    // kMaxBands, one past the last. With bandwidth and q both at zero or below, the band has no
    // width to work with.
    const PeakEqBand refused[] = {
        { .band = 0, .centre = 1000.0f, .gain = nan },
        { .band = 0, .centre = inf, .gain = 3.0f },
        { .band = 0, .bandwidth = nan, .centre = 1000.0f, .gain = 3.0f },
        { .band = 0, .centre = 0.0f, .gain = 3.0f },
        { .band = 0, .centre = -50.0f, .gain = 3.0f },
        { .band = 0, .centre = 0.45f * kRate, .gain = 3.0f },
        { .band = 0, .centre = 21000.0f, .gain = 3.0f },
        { .band = 0, .bandwidth = 0.0f, .q = 0.0f, .centre = 1000.0f, .gain = 3.0f },
        { .band = 0, .bandwidth = 0.0f, .q = -2.0f, .centre = 1000.0f, .gain = 3.0f },
        { .band = -1, .centre = 1000.0f, .gain = 3.0f },
        { .band = PeakingEq::kMaxBands, .centre = 1000.0f, .gain = 3.0f },
    };
    PeakingEq eq;
    eq.prepare(kRate, 2);
    ASSERT_TRUE(eq.setParameters(good));
    for (const PeakEqBand& bad : refused) {
        SCOPED_TRACE(::testing::Message() << "band " << bad.band << " centre " << bad.centre << " gain " << bad.gain);
        EXPECT_FALSE(eq.setParameters(bad));
    }
    // Checks the stored values as well as the sound, since a refused call could spoil either one
    // without the other.
    ASSERT_TRUE(eq.parameters(0).has_value());
    EXPECT_EQ(eq.parameters(0)->gain, 12.0f);
    EXPECT_EQ(eq.parameters(0)->centre, 1000.0f);
    EXPECT_NEAR(toneGainDb(eq, 1000.0), 12.0, 0.5);
}

TEST(PeakingEq, RecoversFromANonFiniteInputSample)
{
    PeakingEq eq;
    eq.prepare(kRate, 2);
    ASSERT_TRUE(eq.setParameters({ .band = 0, .centre = 60.0f, .gain = 12.0f }));
    auto buf = kvtest::sine(1000.0, 0.1, kFrames);
    // Spoils frame 1000 on both sides, NaN on the left and infinity on the right. In a filter that
    // feeds its output back, such a value would stay in the state for good.
    buf[2 * 1000] = std::numeric_limits<float>::quiet_NaN();
    buf[2 * 1000 + 1] = std::numeric_limits<float>::infinity();
    kvtest::processInPeriods(eq, buf, 2);
    // Allows the frames up to 2048 for recovery; from there on each sample must be finite.
    for (int i = 2048; i < kFrames; ++i) ASSERT_TRUE(std::isfinite(buf[2 * i]) && std::isfinite(buf[2 * i + 1])) << i;
    EXPECT_NEAR(kvtest::toneAmplitude(buf, 2, 1, 1000.0, kFirst, kTail), 0.1, 0.01);
}

TEST(PeakingEq, TakesParametersFromAnotherThreadWhileProcessing)
{
    PeakingEq eq;
    eq.prepare(kRate, 2);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        // Runs through bands 0 to 19, centres from 100 to 4900 Hz and gains from -12 to 12 dB, so
        // filters change constantly under the processing thread.
        for (int n = 0; !done.load(); ++n)
            eq.setParameters({ .band = n % 20, .centre = 100.0f + 50.0f * (n % 97), .gain = static_cast<float>(n % 25 - 12) });
    });
    auto buf = kvtest::noise(kRate * 2);
    kvtest::processInPeriods(eq, buf, 2);
    done = true;
    // The writer has to be finished before the bands are set below, or a late call of its own
    // could overwrite them.
    writer.join();
    for (float v : buf) ASSERT_TRUE(std::isfinite(v));

    // Whatever ran meanwhile, the last value set for a band is the one heard.
    for (int b = 0; b < 20; ++b) ASSERT_TRUE(eq.setParameters({ .band = b, .centre = 1000.0f, .gain = 0.0f }));
    ASSERT_TRUE(eq.setParameters({ .band = 7, .centre = 1000.0f, .gain = 6.0f }));
    EXPECT_NEAR(toneGainDb(eq, 1000.0), 6.0, 0.5);
}
