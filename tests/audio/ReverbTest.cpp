/*
 * Runs known signals through a reverb and checks the result: decay, echo timing, channel
 * selection, refused parameters, freezing and recovery from non-finite samples. Each test calls
 * prepare with a rate and channel count, then setParameters, then passes a buffer through
 * processInPeriods, which overwrites it in place. Stereo samples are interleaved, so frame i sits
 * at 2 * i and 2 * i + 1. The tail carries over from one buffer to the next, so tests make their
 * own instances.
 */
#include "audio/lib/dsp/Reverb.h"

#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kv::audio;
using kvtest::kRate;

namespace {

// Stereo impulse response of a reverb over `seconds`.
std::vector<float> impulseResponse(Reverb& r, int rate, double seconds)
{
    // The length must come to at least one frame, because the impulse is written into frame 0
    // unchecked.
    std::vector<float> buf(static_cast<std::size_t>(rate * seconds) * 2, 0.0f);
    buf[0] = buf[1] = 1.0f;
    kvtest::processInPeriods(r, buf, 2);
    return buf;
}

// Turns seconds into a start frame and a frame count: 0.1 to 0.3 at 44100 Hz gives 4410 and 8820.
// Both bounds are truncated alike, so windows sharing a bound neither overlap nor leave a gap.
double windowRms(const std::vector<float>& buf, int channel, int rate, double from, double to)
{
    const int first = static_cast<int>(from * rate);
    return kvtest::rms(buf, 2, channel, first, static_cast<int>(to * rate) - first);
}

const ReverbParams kWetOnly { .dryMix = 0.0f, .wetMix = 1.0f, .roomSize = 0.5f, .damping = 0.5f, .width = 1.0f };

} // namespace

TEST(Reverb, TurnsAnImpulseIntoADecayingTail)
{
    Reverb r;
    r.prepare(kRate, 2);
    ASSERT_TRUE(r.setParameters(kWetOnly));
    const auto ir = impulseResponse(r, kRate, 4.0);

    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch);
        double previous = windowRms(ir, ch, kRate, 0.1, 0.3);
        EXPECT_GT(previous, 1e-3);
        // Each window starts where the last one ended; the final one runs from 1.9 to 2.1 s, well
        // inside the 4 s response.
        for (double t = 0.3; t < 2.0; t += 0.2) {
            const double now = windowRms(ir, ch, kRate, t, t + 0.2);
            EXPECT_LT(now, previous) << "at " << t << " s";
            EXPECT_GT(now, 0.0) << "at " << t << " s";
            previous = now;
        }
        // Room size 0.5 dies away by more than 60 dB within a few seconds.
        EXPECT_LT(windowRms(ir, ch, kRate, 3.5, 4.0), windowRms(ir, ch, kRate, 0.1, 0.3) / 1000.0);
    }
    // The two sides are built from different delays.
    EXPECT_NE(windowRms(ir, 0, kRate, 0.1, 0.3), windowRms(ir, 1, kRate, 0.1, 0.3));
}

TEST(Reverb, FirstEchoArrivesAtTheSameTimeWhateverTheSampleRate)
{
    // The 1116 samples scale to 558 at 22050 Hz but to about 1214.7 at 48000 Hz, so delays get
    // rounded. The 0.05 ms tolerance allows one frame even at 22050 Hz (0.045 ms).
    for (int rate : { 22050, 44100, 48000, 96000 }) {
        SCOPED_TRACE(rate);
        Reverb r;
        r.prepare(rate, 2);
        ASSERT_TRUE(r.setParameters(kWetOnly));
        const auto ir = impulseResponse(r, rate, 0.1);
        // Stays -1 if no echo is found, which gives a negative time and fails the check below.
        int first = -1;
        for (std::size_t i = 2; i < ir.size() && first < 0; i += 2)
            if (ir[i] != 0.0f) first = static_cast<int>(i / 2);
        // The shortest comb is 1116 samples at 44.1 kHz, about 25.3 ms.
        EXPECT_NEAR(first * 1000.0 / rate, 1116 * 1000.0 / 44100, 0.05);
    }
}

TEST(Reverb, DryOneWetZeroIsTransparent)
{
    Reverb r;
    r.prepare(kRate, 2);
    ASSERT_TRUE(r.setParameters({ .dryMix = 1.0f, .wetMix = 0.0f, .roomSize = 0.5f, .damping = 0.5f, .width = 1.0f }));
    const auto in = kvtest::noise(kRate);
    auto out = in;
    kvtest::processInPeriods(r, out, 2);
    EXPECT_EQ(out, in);
}

TEST(Reverb, FirstChannelOnlyLeavesTheRightChannelBitIdentical)
{
    Reverb r;
    r.prepare(kRate, 2);
    auto p = kWetOnly;
    p.channels = kFirstChannel;
    ASSERT_TRUE(r.setParameters(p));
    const auto in = kvtest::noise(kRate);
    auto out = in;
    kvtest::processInPeriods(r, out, 2);
    for (int i = 0; i < kRate; ++i) ASSERT_EQ(out[2 * i + 1], in[2 * i + 1]) << i;
    // Shows that the left side was processed, so the loop above cannot pass merely because nothing
    // ran.
    EXPECT_NE(out[2 * 5000], in[2 * 5000]);
}

TEST(Reverb, RefusedParametersKeepThePreviousSound)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Changes one field of a valid set, so a refusal can only come from that field.
    auto with = [](auto change) {
        ReverbParams p = kWetOnly;
        change(p);
        return p;
    };
    const ReverbParams refused[] = {
        with([](ReverbParams& p) { p.dryMix = nan; }),
        with([](ReverbParams& p) { p.wetMix = std::numeric_limits<float>::infinity(); }),
        with([](ReverbParams& p) { p.roomSize = 1.5f; }),
        with([](ReverbParams& p) { p.roomSize = nan; }),
        with([](ReverbParams& p) { p.damping = -0.1f; }),
        with([](ReverbParams& p) { p.width = 2.0f; }),
        with([](ReverbParams& p) { p.mode = 7; }),
    };
    Reverb reference, r;
    reference.prepare(kRate, 2);
    r.prepare(kRate, 2);
    ASSERT_TRUE(reference.setParameters(kWetOnly));
    ASSERT_TRUE(r.setParameters(kWetOnly));
    for (const ReverbParams& bad : refused) EXPECT_FALSE(r.setParameters(bad));
    EXPECT_EQ(r.parameters().roomSize, kWetOnly.roomSize);
    EXPECT_EQ(r.parameters().dryMix, kWetOnly.dryMix);
    // Exact equality also covers the fields not read back above: a refused value that leaked into
    // the sound would show here.
    EXPECT_EQ(impulseResponse(r, kRate, 1.0), impulseResponse(reference, kRate, 1.0));
}

TEST(Reverb, FreezeHoldsTheTail)
{
    Reverb r;
    r.prepare(kRate, 2);
    ASSERT_TRUE(r.setParameters(kWetOnly));
    auto buf = kvtest::noise(kRate / 2);
    kvtest::processInPeriods(r, buf, 2);
    auto frozen = kWetOnly;
    frozen.mode = static_cast<int>(ReverbMode::Freeze);
    ASSERT_TRUE(r.setParameters(frozen));
    // Four seconds of stereo. The 0.5 input starts at index kRate * 2, one second in, right after
    // the early window ends and long before the late one.
    std::vector<float> after(static_cast<std::size_t>(kRate) * 4 * 2, 0.0f);
    // New input is kept out of a frozen tank.
    for (std::size_t i = kRate * 2; i < after.size(); ++i) after[i] = 0.5f;
    kvtest::processInPeriods(r, after, 2);
    const double early = windowRms(after, 0, kRate, 0.5, 1.0);
    EXPECT_GT(early, 1e-3);
    EXPECT_NEAR(kvtest::dB(windowRms(after, 0, kRate, 3.5, 3.9) / early), 0.0, 1.0);
}

TEST(Reverb, ANonFiniteInputSampleDoesNotPoisonTheTail)
{
    Reverb r;
    r.prepare(kRate, 2);
    ASSERT_TRUE(r.setParameters(kWetOnly));
    std::vector<float> buf(static_cast<std::size_t>(kRate) * 2, 0.0f);
    buf[0] = buf[1] = 1.0f;
    buf[2 * 100] = std::numeric_limits<float>::quiet_NaN();
    buf[2 * 100 + 1] = -std::numeric_limits<float>::infinity();
    kvtest::processInPeriods(r, buf, 2);
    // Starts one frame after the bad samples, so the output of frame 100 itself is left open.
    for (std::size_t i = 2 * 101; i < buf.size(); ++i) ASSERT_TRUE(std::isfinite(buf[i])) << i;
    EXPECT_GT(windowRms(buf, 0, kRate, 0.1, 0.3), 1e-3);
}

TEST(Reverb, MonoStreamGetsATail)
{
    Reverb r;
    r.prepare(kRate, 1);
    ASSERT_TRUE(r.setParameters(kWetOnly));
    std::vector<float> buf(kRate, 0.0f);
    buf[0] = 1.0f;
    kvtest::processInPeriods(r, buf, 1);
    // Start and length in frames: the same 0.1 to 0.3 s window as in the stereo tests.
    EXPECT_GT(kvtest::rms(buf, 1, 0, kRate / 10, kRate / 5), 1e-3);
}
