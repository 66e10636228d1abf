// Tempo streams made by the library over decode streams (loops, the tail at the end), and slides
// that follow a set at once.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/TestHooks.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

class TempoLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::replaceDevices({{"Test A"}});
        ASSERT_TRUE(initDevice(1));
        t::setCapture(1, true);
        file = (dir / "tone.wav").string();
        kvtest::writeWav(file, kvtest::sine(44100, 2, 4.0, 440.0, 0.5), 32);
    }
    void TearDown() override { t::restoreDevices(); }
    static bool alive(Handle h)
    {
        ChannelInfo info;
        return channelGetInfo(h, info);
    }

    kvtest::TempDir dir;
    std::string file;
};

} // namespace

TEST_F(TempoLibrary, TheSourceIsFreedWithTheTempoStreamOnlyWhenAskedTo)
{
    for (const bool freeSource : {true, false}) {
        const Handle source = streamCreateFile(file, kStreamDecode);
        ASSERT_NE(source, 0u);
        const Handle tempo = tempoCreate(source, freeSource ? kFxFreeSource : 0);
        ASSERT_NE(tempo, 0u) << errorCode();
        EXPECT_EQ(tempoGetSource(tempo), source);
        EXPECT_EQ(tempoCreate(source, 0), 0u) << "a source serves one tempo stream";
        ASSERT_TRUE(streamFree(tempo));
        EXPECT_EQ(alive(source), !freeSource);
        streamFree(source);
    }
    const Handle playable = streamCreateFile(file, 0);
    EXPECT_EQ(tempoCreate(playable, 0), 0u);
    EXPECT_EQ(errorCode(), kErrorDecode);
    EXPECT_EQ(tempoGetSource(playable), 0u);
}

TEST_F(TempoLibrary, SeekingTheSourceSeeksTheTempoStream)
{
    const Handle source = streamCreateFile(file, kStreamDecode);
    const Handle tempo = tempoCreate(source, kFxFreeSource);
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, 100.0f)); // twice as fast
    ASSERT_TRUE(channelPlay(tempo));
    t::advance(1, 22050);
    ASSERT_TRUE(channelSetPosition(source, channelSeconds2Bytes(source, 3.0)));
    const double at = channelBytes2Seconds(source, channelGetPosition(source));
    EXPECT_GE(at, 3.0);
    EXPECT_LT(at, 4.0); // plus what is read ahead
    // The remaining second of the file takes half a second, then the stream ends.
    t::advance(1, 44100);
    EXPECT_EQ(channelIsActive(tempo), kActiveStopped);
}

TEST_F(TempoLibrary, ASlideRightAfterASetStartsFromTheSetValue)
{
    const Handle h = streamCreateFile(file, 0);
    ASSERT_TRUE(channelPlay(h));
    ASSERT_TRUE(channelSetAttribute(h, kAttribVolume, 0.0f));
    ASSERT_TRUE(channelSlideAttribute(h, kAttribVolume, 1.0f, 100));
    t::takeCaptured(1);
    t::advance(1, 441);
    const auto out = t::takeCaptured(1);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_LT(peak, 0.5f * 0.1f + 1e-3f); // the first tenth of a ramp up from silence
}

TEST_F(TempoLibrary, ALoopingTempoStreamGoesOnWithoutAGap)
{
    // One second holding a whole number of periods, so the loop itself is seamless.
    const auto loop = (dir / "loop.wav").string();
    kvtest::writeWav(loop, kvtest::sine(44100, 2, 1.0, 441.0, 0.5), 32);
    const Handle tempo = tempoCreate(streamCreateFile(loop, kStreamDecode), kFxFreeSource | kSampleLoop);
    ASSERT_NE(tempo, 0u) << errorCode();
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, 25.0f));
    ASSERT_TRUE(channelPlay(tempo));
    t::takeCaptured(1);
    t::advance(1, 4 * 44100); // five passes of the file
    const auto out = t::takeCaptured(1);
    const double steady = 0.5 / std::sqrt(2.0);
    const int window = 441; // 10 ms
    for (int first = 4410; first + window <= 4 * 44100; first += window) {
        double sum = 0;
        for (int i = first; i < first + window; ++i) sum += double(out[2 * i]) * out[2 * i];
        ASSERT_GT(std::sqrt(sum / window), 0.7 * steady) << "gap at frame " << first;
    }
    EXPECT_EQ(channelIsActive(tempo), kActivePlaying);
}

TEST_F(TempoLibrary, TheTailAfterTheSourceEndIsRendered)
{
    const Handle tempo = tempoCreate(streamCreateFile(file, kStreamDecode), kFxFreeSource);
    // Set before playing, the tempo holds from the first frame: 4 s of file last 5 s.
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, -20.0f));
    ASSERT_TRUE(channelPlay(tempo));
    t::takeCaptured(1);
    t::advance(1, 6 * 44100);
    const auto out = t::takeCaptured(1);
    int last = -1;
    for (std::size_t i = 0; i < out.size(); i += 2)
        if (std::fabs(out[i]) > 0.01f) last = static_cast<int>(i / 2);
    EXPECT_NEAR(last, 5 * 44100, 441);
    // Full level up to the very end, not only as long as the file was being read.
    double sum = 0;
    const int first = 5 * 44100 - 4410;
    for (int i = first; i < first + 2205; ++i) sum += double(out[2 * i]) * out[2 * i];
    EXPECT_GT(std::sqrt(sum / 2205), 0.3);
    EXPECT_EQ(channelIsActive(tempo), kActiveStopped);
}

TEST_F(TempoLibrary, LengthPositionAndPositionSyncsAreInFileTime)
{
    const Handle tempo = tempoCreate(streamCreateFile(file, kStreamDecode), kFxFreeSource);
    ASSERT_NE(tempo, 0u) << errorCode();
    const auto seconds = [&](std::uint64_t bytes) { return channelBytes2Seconds(tempo, bytes); };
    EXPECT_EQ(channelGetLength(tempo), channelSeconds2Bytes(tempo, 4.0)); // the file's length
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, 100.0f));       // twice as fast
    std::atomic<int> fired{0};
    ASSERT_NE(channelSetSync(tempo, kSyncPosition, channelSeconds2Bytes(tempo, 2.0),
                             [&](Handle, Handle, std::uint32_t) { ++fired; }),
              0u);
    ASSERT_TRUE(channelPlay(tempo));
    t::advance(1, 39690); // 0.9 s heard: 1.8 s of the file
    EXPECT_NEAR(seconds(channelGetPosition(tempo)), 1.8, 0.05);
    EXPECT_EQ(fired.load(), 0);
    t::advance(1, 8820); // past 2 s of the file
    EXPECT_EQ(fired.load(), 1);
    EXPECT_NEAR(seconds(channelGetPosition(tempo)), 2.2, 0.05);
    // A seek is in file time too, and passing the position again fires the sync again.
    ASSERT_TRUE(channelSetPosition(tempo, channelSeconds2Bytes(tempo, 1.0)));
    EXPECT_NEAR(seconds(channelGetPosition(tempo)), 1.0, 1e-3);
    t::advance(1, 26460);
    EXPECT_EQ(fired.load(), 2);
    EXPECT_NEAR(seconds(channelGetPosition(tempo)), 2.2, 0.05);
    EXPECT_FALSE(channelSetPosition(tempo, channelSeconds2Bytes(tempo, 4.5)));
    EXPECT_EQ(errorCode(), kErrorPosition);
}

TEST_F(TempoLibrary, APositionSyncOnALoopingTempoStreamFiresOnEveryPass)
{
    const auto loop = (dir / "loop.wav").string();
    kvtest::writeWav(loop, kvtest::sine(44100, 2, 1.0, 441.0, 0.5), 32);
    const Handle tempo = tempoCreate(streamCreateFile(loop, kStreamDecode), kFxFreeSource | kSampleLoop);
    ASSERT_NE(tempo, 0u) << errorCode();
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, 25.0f)); // a pass lasts 0.8 s
    std::atomic<int> fired{0};
    channelSetSync(tempo, kSyncPosition, channelSeconds2Bytes(tempo, 0.5), [&](Handle, Handle, std::uint32_t) { ++fired; });
    ASSERT_TRUE(channelPlay(tempo));
    t::advance(1, 3 * 44100); // 0.5 s of the file comes at 0.4, 1.2, 2.0 and 2.8 s
    EXPECT_EQ(fired.load(), 4);
    EXPECT_LT(channelBytes2Seconds(tempo, channelGetPosition(tempo)), 1.0);
}

// A tempo stream loops its window in file time: each pass starts at mark-in again, whatever the tempo.
TEST_F(TempoLibrary, ALoopingTempoStreamRepeatsItsLoopWindowInFileTime)
{
    const Handle source = streamCreateFile(file, kStreamDecode);
    const Handle tempo = tempoCreate(source, kFxFreeSource | kSampleLoop);
    ASSERT_NE(tempo, 0u) << errorCode();
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, 50.0f)); // a pass of 1.5 s of file lasts 1 s
    // Set through the source, as the engine does.
    ASSERT_TRUE(channelSetLoopWindow(source, channelSeconds2Bytes(source, 1.0), channelSeconds2Bytes(source, 2.5)));
    ASSERT_TRUE(channelSetPosition(source, channelSeconds2Bytes(source, 1.0)));
    std::atomic<int> passes{0};
    channelSetSync(tempo, kSyncPosition, channelSeconds2Bytes(tempo, 1.2), [&](Handle, Handle, std::uint32_t) { ++passes; });
    ASSERT_TRUE(channelPlay(tempo));
    double lowest = 10, highest = 0;
    for (int step = 0; step < 35; ++step) { // 3.5 s heard: four passes begun
        t::advance(1, 4410);
        const double at = channelBytes2Seconds(tempo, channelGetPosition(tempo));
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    }
    EXPECT_GE(lowest, 1.0);
    EXPECT_LE(highest, 2.5);
    EXPECT_EQ(passes.load(), 4);
    EXPECT_EQ(channelIsActive(tempo), kActivePlaying);
}

TEST_F(TempoLibrary, AMoveToADeviceOfAnotherRateKeepsTheTimeInTheFile)
{
    t::replaceDevices({{"Test A"}, {"Test 48k", "test", kDeviceEnabled, 48000}});
    ASSERT_TRUE(initDevice(1));
    ASSERT_TRUE(initDevice(2));
    ASSERT_TRUE(setDevice(1));
    const Handle tempo = tempoCreate(streamCreateFile(file, kStreamDecode), kFxFreeSource);
    ASSERT_NE(tempo, 0u) << errorCode();
    ASSERT_TRUE(channelSetAttribute(tempo, kAttribTempo, 100.0f));
    ASSERT_TRUE(channelPlay(tempo));
    t::advance(1, 44100); // 2 s of the file
    const double before = channelBytes2Seconds(tempo, channelGetPosition(tempo));
    EXPECT_NEAR(before, 2.0, 0.05);
    ASSERT_TRUE(channelSetDevice(tempo, 2));
    EXPECT_NEAR(channelBytes2Seconds(tempo, channelGetPosition(tempo)), before, 1e-3);
    EXPECT_NEAR(channelBytes2Seconds(tempo, channelGetLength(tempo)), 4.0, 1e-3);
    t::advance(2, 24000); // half a second more: another second of the file
    EXPECT_NEAR(channelBytes2Seconds(tempo, channelGetPosition(tempo)), before + 1.0, 0.05);
}
