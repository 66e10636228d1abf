// Output devices on a real machine: the buffer each kind of device gets, underruns reported once a
// minute, and a silent device whose clock sleeps while nothing can change.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/OutputBuffer.h"
#include "audio/lib/TestHooks.h"
#include "audio/lib/UnderrunReport.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

// Pins down how the buffer is chosen. The ALSA devices default, pulse and pipewire take their high
// latency, raised to kServerLatencyFloor if it is lower, with period 0; the others take their low
// latency and a period of 256 frames.
TEST(OutputBufferRule, SoundServerDevicesBufferSafelyAndDirectOnesStayLow)
{
    struct Case {
        const char* what;
        OutputDeviceFacts device;
        OutputBufferOverride override;
        double latency;
        unsigned long period;
    };
    // In the device facts the low latency comes before the high one. 0.0348 s lies under the floor
    // and is raised to it, while 0.300 s lies over it and is kept. An override replaces just its
    // own value: with period 1024 given, hw:0,0 still gets its 0.0058 s.
    const Case cases[] = {
        {"server default, high latency under the floor", {"ALSA", "default", 0.0087, 0.0348}, {}, kServerLatencyFloor, 0},
        {"server default, high latency over the floor", {"ALSA", "default", 0.010, 0.300}, {}, 0.300, 0},
        {"pulse device", {"ALSA", "pulse", 0.0087, 0.0348}, {}, kServerLatencyFloor, 0},
        {"pipewire device", {"ALSA", "pipewire", 0.0087, 0.0348}, {}, kServerLatencyFloor, 0},
        {"hardware device", {"ALSA", "HDA Intel PCH: ALC892 Analog (hw:0,0)", 0.0058, 0.0464}, {}, 0.0058, 256},
        {"JACK", {"JACK Audio Connection Kit", "system", 0.0053, 0.0053}, {}, 0.0053, 256},
        {"latency override", {"ALSA", "default", 0.0087, 0.0348}, {0.020, 0}, 0.020, 0},
        {"period override", {"ALSA", "hw:0,0", 0.0058, 0.0464}, {0.0, 1024}, 0.0058, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OutputBuffer b = chooseOutputBuffer(c.device, c.override);
        EXPECT_DOUBLE_EQ(b.latency, c.latency);
        EXPECT_EQ(b.period, c.period);
    }
}

// Both parsers give an optional, so text that is refused leaves the caller with no override
// instead of a zero.
TEST(OutputBufferRule, OverridesAreReadOnlyWhenPlausible)
{
    EXPECT_EQ(parseLatencyMs("40"), 40.0);
    EXPECT_EQ(parseLatencyMs("12.5"), 12.5);
    // The whole text must be a number, which rules out "40ms", and it must lie in range, which
    // rules out zero, negative values and 5000.
    for (const char* bad : {"", "0", "-5", "40ms", "abc", "5000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseLatencyMs(bad));
    }
    // Null has to be accepted as input and gives no value, just as the empty text does.
    EXPECT_FALSE(parseLatencyMs(nullptr));
    EXPECT_EQ(parsePeriodFrames("512"), 512u);
    // Periods are whole frames, so "512.5" is refused; "8" and "99999" are numbers but out of
    // range.
    for (const char* bad : {"", "8", "512.5", "99999", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePeriodFrames(bad));
    }
}

TEST(UnderrunReportRule, OneLinePerMinuteWithUnderrunsNeverOneEach)
{
    using namespace std::chrono_literals;
    // The report never reads a clock here: time and the running total of underruns are passed to
    // step(), so a minute passes without waiting.
    UnderrunReport report("1 (Default)");
    const auto t0 = UnderrunReport::Clock::time_point{} + 1h;
    EXPECT_FALSE(report.step(t0, 5)); // counts before the watch began are not this minute's
    EXPECT_FALSE(report.step(t0 + 10s, 6));
    EXPECT_FALSE(report.step(t0 + 59s, 400));
    // The first step set the baseline at 5 and started the minute. At 59 s there were already 395
    // new underruns, but the line is held back until 60 s, when it gives 405 - 5 = 400.
    const auto line = report.step(t0 + 60s, 405);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "Output underruns on device 1 (Default) in the last minute: 400");
    EXPECT_FALSE(report.step(t0 + 61s, 406));
    EXPECT_FALSE(report.step(t0 + 120s, 405 + 0)) << "a quiet minute says nothing";
}

// Runs the silent device on its own clock instead of the manual one, so frames are rendered while
// the test thread sleeps.
class SilentClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops what an earlier test may have left initialised, so the device starts afresh with
        // the clock mode set on the next line.
        freeAll();
        t::setManualClock(0, false);
        ASSERT_TRUE(initDevice(0));
        ASSERT_TRUE(setDevice(0));
    }
    void TearDown() override
    {
        freeAll();
        // Leaves the clock manual again, so no device renders by itself after these tests.
        t::setManualClock(0, true);
    }
    // Frames the clock renders over a while (no timing asserted: only whether it renders at all).
    static std::uint64_t renderedOver(std::chrono::milliseconds span)
    {
        // Takes the difference of a running counter, so frames rendered earlier in the test do not
        // matter.
        const auto before = t::framesRendered(0);
        std::this_thread::sleep_for(span);
        return t::framesRendered(0) - before;
    }
    template <typename F>
    static bool waitFor(F done)
    {
        // Polls for about five seconds at most (1000 waits of 5 ms). The condition is asked once
        // more after the loop, so one that comes true during the last wait still counts.
        for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    kvtest::TempDir dir;
};

TEST_F(SilentClock, SleepsWithNothingToRenderAndWakesForACue)
{
    // Gives the clock time to settle after the device was opened, so a last period still under way
    // is not counted below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(renderedOver(std::chrono::milliseconds(200)), 0u) << "an empty device renders nothing";

    const auto file = dir / "short.wav";
    kvtest::writeWav(file, kvtest::makePcm(44100, 2, 4410, [](std::size_t, int) { return 0.5f; }), 32);
    const Handle h = streamCreateFile(file, 0);
    ASSERT_NE(h, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(renderedOver(std::chrono::milliseconds(200)), 0u) << "a stream that does not play changes nothing";

    std::atomic<bool> ended{false};
    // Set before play begins: the cue is only 4410 frames, a tenth of a second, and could end
    // before a later sync was in place. The flag is atomic because the callback need not run on
    // the test thread.
    channelSetSync(h, kSyncEnd, 0, [&](Handle, Handle, std::uint32_t) { ended = true; });
    ASSERT_TRUE(channelPlay(h));
    ASSERT_TRUE(waitFor([&] { return ended.load(); })) << "the clock woke for the cue and played it to its end";
    EXPECT_EQ(channelGetPosition(h), channelGetLength(h));

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(renderedOver(std::chrono::milliseconds(200)), 0u) << "asleep again once the cue ended";
}

TEST_F(SilentClock, AVolumeSlideOnAPausedStreamStillRunsItsCourse)
{
    const auto file = dir / "long.wav";
    kvtest::writeWav(file, kvtest::makePcm(44100, 2, 44100, [](std::size_t, int) { return 0.5f; }), 32);
    const Handle h = streamCreateFile(file, 0);
    ASSERT_NE(h, 0u);
    std::atomic<bool> slid{false};
    channelSetSync(h, kSyncSlide, 0, [&](Handle, Handle, std::uint32_t) { slid = true; });
    // The stream is never played, so the slide alone has to keep things moving for its 50 ms and
    // then fire its sync.
    ASSERT_TRUE(channelSlideAttribute(h, kAttribVolume, 0.0f, 50));
    EXPECT_TRUE(waitFor([&] { return slid.load(); }));
}

TEST_F(SilentClock, HealthTellsItNeedsNoPriorityAndCountsNothingAtRest)
{
    DeviceHealth h;
    ASSERT_TRUE(deviceHealth(0, h));
    EXPECT_EQ(h.realtime, kRealtimeNotNeeded);
    EXPECT_EQ(h.outputUnderruns, 0u);
    EXPECT_EQ(h.streamUnderruns, 0u);
    // A device number that does not exist gives false rather than a healthy-looking report.
    EXPECT_FALSE(deviceHealth(99, h));
}

} // namespace
