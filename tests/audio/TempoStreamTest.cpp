/*
 * Plays generated tones through TempoStream and judges the result by frame counts, level and
 * spectrum, because stretched audio does not match its source sample for sample. The playing tests
 * wrap an in-memory source, apply any tempo or pitch change, then pull audio through the render
 * helper and measure a window of it. Tempo is a percentage change of speed, so 50 plays 1.5 times
 * as fast, and pitch is in semitones. Position and length count source frames, not rendered ones.
 */
#include "audio/lib/dsp/TempoStream.h"

#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace kv::audio;
using kvtest::kRate;
using kvtest::MemorySource;

namespace {

constexpr int kPeriod = 256;

// Pulls `frames` frames from the stream in device-sized periods; stops early at its end.
std::vector<float> render(TempoStream& s, int frames)
{
    // Sized for the whole request, then cut to what was delivered, so callers can read the played
    // duration from the size.
    std::vector<float> out(static_cast<std::size_t>(frames) * s.channels(), 0.0f);
    int done = 0;
    while (done < frames) {
        const int got = s.read(out.data() + static_cast<std::size_t>(done) * s.channels(), std::min(kPeriod, frames - done));
        // A short read only advances the loop; a read of 0 is what marks the end of the stream.
        if (got == 0) break;
        done += got;
    }
    out.resize(static_cast<std::size_t>(done) * s.channels());
    return out;
}

std::unique_ptr<MemorySource> toneSource(double hz, double seconds, int channels = 2)
{
    return std::make_unique<MemorySource>(kvtest::sine(hz, 0.5, static_cast<int>(seconds * kRate), channels), channels);
}

// Frequency of the strongest component between lo and hi on the first channel.
double peakHz(const std::vector<float>& buf, int channels, int first, int count, double lo, double hi)
{
    // Scans in steps of 2 Hz, so the answer is no finer than that. If nothing measures above zero,
    // lo comes back.
    double best = lo, bestAmp = 0;
    for (double hz = lo; hz <= hi; hz += 2.0) {
        const double a = kvtest::toneAmplitude(buf, channels, 0, hz, first, count);
        if (a > bestAmp) bestAmp = a, best = hz;
    }
    return best;
}

} // namespace

TEST(TempoStream, PositionIsInSourceTime)
{
    TempoStream s(toneSource(440.0, 30.0));
    ASSERT_TRUE(s.setTempo(50.0f));
    EXPECT_EQ(s.length(), 30 * kRate);
    const auto out = render(s, 10 * kRate);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(10 * kRate) * 2);
    // 10 s of output at 1.5 times the speed uses up 15 s of source.
    EXPECT_NEAR(static_cast<double>(s.position()) / kRate, 15.0, 0.05);
    // The source itself has only been read a little ahead of what is heard.
    EXPECT_NEAR(static_cast<double>(s.source().position()) / kRate, 15.0, 0.5);
    EXPECT_GE(s.source().position(), s.position());
}

TEST(TempoStream, PitchUpAnOctaveDoublesTheFrequencyAndKeepsTheDuration)
{
    TempoStream s(toneSource(440.0, 4.0));
    ASSERT_TRUE(s.setPitch(12.0f));
    const auto out = render(s, 2 * kRate);
    // Twelve semitones double 440 Hz to 880 Hz. Measuring starts half a second in, clear of the
    // onset.
    EXPECT_NEAR(peakHz(out, 2, kRate / 2, kRate, 200.0, 2000.0), 880.0, 4.0);
    EXPECT_LT(kvtest::toneAmplitude(out, 2, 0, 440.0, kRate / 2, kRate), 0.05 * kvtest::toneAmplitude(out, 2, 0, 880.0, kRate / 2, kRate));
    EXPECT_NEAR(static_cast<double>(s.position()) / kRate, 2.0, 0.05);
}

TEST(TempoStream, LoopsWithoutAGap)
{
    // One second holding a whole number of periods, so the loop itself is seamless.
    TempoStream s(toneSource(441.0, 1.0));
    // Looping is what lets the 5 s render come back full from a source of only 1 s.
    s.setLooping(true);
    ASSERT_TRUE(s.setTempo(25.0f));
    const auto out = render(s, 5 * kRate);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(5 * kRate) * 2);

    // The RMS of a sine is its amplitude over the square root of 2, here about 0.354, so each
    // window must stay above about 0.247. A 5 ms window spans roughly two periods of 441 Hz, short
    // enough for a small dropout to pull it down.
    const double steady = 0.5 / std::sqrt(2.0);
    const int window = kRate / 200; // 5 ms
    for (int first = kRate / 20; first + window <= 5 * kRate; first += window)
        ASSERT_GT(kvtest::rms(out, 2, 0, first, window), 0.7 * steady) << "gap at " << first << " frames";
    EXPECT_FALSE(s.ended());
    // 6.25 s of source went by: the position has wrapped to about a quarter second in.
    EXPECT_NEAR(static_cast<double>(s.position()) / kRate, 0.25, 0.05);
}

TEST(TempoStream, TheTailAfterTheSourceEndIsHeard)
{
    TempoStream s(toneSource(440.0, 2.0));
    ASSERT_TRUE(s.setTempo(-25.0f));
    const auto out = render(s, 10 * kRate);
    const int frames = static_cast<int>(out.size() / 2);
    // At 0.75 times the speed, 2 s of source last about 2.67 s.
    const int expected = static_cast<int>(2.0 / 0.75 * kRate);
    EXPECT_NEAR(frames, expected, kRate / 100);
    // The tone lasts to the very end rather than stopping when the source ran dry.
    EXPECT_GT(kvtest::rms(out, 2, 0, expected - kRate / 10, kRate / 20), 0.25);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.position(), s.length());
    std::vector<float> more(kPeriod * 2);
    EXPECT_EQ(s.read(more.data(), kPeriod), 0);
}

TEST(TempoStream, SeekClearsTheProcessorAndReportsSourceTime)
{
    // 440 Hz for the first ten seconds, 660 Hz after.
    auto samples = kvtest::sine(440.0, 0.5, 10 * kRate);
    const auto high = kvtest::sine(660.0, 0.5, 20 * kRate);
    samples.insert(samples.end(), high.begin(), high.end());
    TempoStream s(std::make_unique<MemorySource>(std::move(samples), 2));
    // At 1.5 times the speed, the first render stays inside the 440 Hz part and leaves that tone
    // in the processor for the seek to clear.
    ASSERT_TRUE(s.setTempo(50.0f));
    render(s, kRate);

    ASSERT_TRUE(s.seek(20 * kRate));
    EXPECT_EQ(s.position(), 20 * kRate);
    const auto after = render(s, 2 * kRate);
    const int early = kRate / 20;
    // Only the first 50 ms count here, as that is where leftover 440 Hz audio would come out.
    EXPECT_LT(kvtest::toneAmplitude(after, 2, 0, 440.0, 0, early), 0.1 * kvtest::toneAmplitude(after, 2, 0, 660.0, 0, early));
    // The seek target of 20 s plus 2 s of output at 1.5 times the speed gives 23 s.
    EXPECT_NEAR(static_cast<double>(s.position()) / kRate, 23.0, 0.05);

    // A refused seek returns false and leaves the position where it was.
    EXPECT_FALSE(s.seek(-1));
    EXPECT_FALSE(s.seek(s.length() + 1));
    EXPECT_NEAR(static_cast<double>(s.position()) / kRate, 23.0, 0.05);
}

TEST(TempoStream, SeekAfterTheEndPlaysAgain)
{
    // The source holds half of what is asked for, so render stops early with the stream ended.
    TempoStream s(toneSource(440.0, 0.5));
    render(s, kRate);
    ASSERT_TRUE(s.ended());
    ASSERT_TRUE(s.seek(0));
    EXPECT_FALSE(s.ended());
    EXPECT_NEAR(static_cast<double>(render(s, kRate).size() / 2) / kRate, 0.5, 0.01);
}

TEST(TempoStream, RefusesOutOfRangeValues)
{
    TempoStream s(toneSource(440.0, 1.0));
    // Valid values go in first, so the final checks can tell a refused call that keeps the old
    // setting from one that resets it.
    ASSERT_TRUE(s.setTempo(20.0f));
    ASSERT_TRUE(s.setPitch(-3.0f));
    for (float t : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -100.0f, -95.0f, 1e6f })
        EXPECT_FALSE(s.setTempo(t)) << t;
    for (float p : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 61.0f, -100.0f })
        EXPECT_FALSE(s.setPitch(p)) << p;
    EXPECT_EQ(s.tempo(), 20.0f);
    EXPECT_EQ(s.pitch(), -3.0f);
}

TEST(TempoStream, FreesTheSourceOnlyWhenItOwnsIt)
{
    bool destroyed = false;
    {
        TempoStream s(std::make_unique<MemorySource>(kvtest::sine(440.0, 0.5, kRate), 2, kRate, &destroyed));
        EXPECT_EQ(s.source().length(), kRate);
    }
    EXPECT_TRUE(destroyed);

    // Declared before the source that holds its address, so the flag is still alive when that
    // source is destroyed at the end of the test.
    destroyed = false;
    MemorySource kept(kvtest::sine(440.0, 0.5, kRate), 2, kRate, &destroyed);
    {
        TempoStream s(kept);
        EXPECT_EQ(&s.source(), &kept);
    }
    EXPECT_FALSE(destroyed);
}

TEST(TempoStream, MonoSourcesWork)
{
    TempoStream s(toneSource(440.0, 2.0, 1));
    ASSERT_TRUE(s.setTempo(100.0f));
    const auto out = render(s, 10 * kRate);
    // With one channel the sample count is the frame count: 2 s at double speed give 1 s.
    EXPECT_NEAR(static_cast<double>(out.size()) / kRate, 1.0, 0.02);
    EXPECT_NEAR(peakHz(out, 1, kRate / 10, kRate / 2, 200.0, 1000.0), 440.0, 4.0);
}
