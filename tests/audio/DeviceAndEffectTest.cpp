// Devices, moving streams between them, pulled sources and the per-stream effect chain.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/SampleSource.h"
#include "audio/lib/TestHooks.h"
#include "audio/lib/dsp/Effect.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

class Devices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The replaced devices are numbered from 1, because index 0 is the built-in silent device.
        // So "Test 48k" is 3 and "Off", which lacks the enabled flag, is 4.
        t::replaceDevices({{"Test A"}, {"Test B"}, {"Test 48k", "test", kDeviceEnabled, 48000}, {"Off", "test", 0}});
        // Device 0 then moves on when a test calls advance(), which makes positions and captured
        // samples exact.
        t::setManualClock(0, true);
    }
    // The device list lives in the library and not in the fixture, so it would otherwise carry
    // over into the next test.
    void TearDown() override { t::restoreDevices(); }

    std::filesystem::path constantFile(std::size_t frames, float value)
    {
        // The name is fixed, so a second call in the same test replaces the first file. Tests that
        // need other content write under a name of their own.
        auto p = dir / "c.wav";
        kvtest::writeWav(p, kvtest::makePcm(44100, 2, frames, [=](std::size_t, int) { return value; }), 32);
        return p;
    }
    static std::vector<float> render(int device, int frames)
    {
        // Throws away what was captured earlier, so the result holds just the frames advanced
        // here, interleaved. Capture must have been switched on for the device if the samples
        // matter; some tests call this merely to move time on.
        t::takeCaptured(device);
        t::advance(device, frames);
        return t::takeCaptured(device);
    }

    kvtest::TempDir dir;
};

// Scales every sample and records the order it ran in.
class Scale : public Effect {
public:
    // The log may be null and is not owned, so it has to outlive the processing.
    Scale(float factor, float offset, std::vector<int>* log, int id) : factor_(factor), offset_(offset), log_(log), id_(id) {}
    void prepare(int rate, int channels) override
    {
        rate_ = rate;
        channels_ = channels;
    }
    void process(float* x, int frames, int channels) noexcept override
    {
        // Stops at the reserved capacity, so push_back() never allocates inside this noexcept
        // audio call. A log without reserve() therefore stays empty.
        if (log_ && log_->size() < log_->capacity()) log_->push_back(id_);
        for (int i = 0; i < frames * channels; ++i) x[i] = x[i] * factor_ + offset_;
    }
    void reset() noexcept override { ++resets; }
    int rate_ = 0, channels_ = 0;
    // Atomic because the library may call reset() on a thread other than the one that reads the
    // count.
    std::atomic<int> resets{0};

private:
    float factor_, offset_;
    std::vector<int>* log_;
    int id_;
};

class Poison : public Effect {
public:
    void prepare(int, int) override {}
    void process(float* x, int frames, int channels) noexcept override
    {
        // Steps over every second sample, which in stereo spoils the left channel and leaves the
        // right one to show that it survives.
        for (int i = 0; i < frames * channels; i += 2) x[i] = std::numeric_limits<float>::quiet_NaN();
    }
    void reset() noexcept override {}
};

// A pulled source: frame i of channel c is i + c / 10.
class Counter : public SampleSource {
public:
    explicit Counter(std::int64_t frames) : frames_(frames) {}
    int sampleRate() const override { return 44100; }
    int channels() const override { return 2; }
    std::int64_t length() const override { return frames_; }
    std::int64_t read(float* dst, std::int64_t frames) override
    {
        // Near the end this returns fewer frames than asked for, and then 0, which is how the end
        // is reported.
        const std::int64_t n = std::min(frames, frames_ - pos_);
        for (std::int64_t i = 0; i < n; ++i) {
            // The left sample is the frame number over 65536 and the right one its negative.
            // Dividing by a power of two is exact for these small numbers, so tests can compare
            // with == and read the position from a sample.
            dst[2 * i] = static_cast<float>(pos_ + i) / 65536.0f;
            dst[2 * i + 1] = -static_cast<float>(pos_ + i) / 65536.0f;
        }
        pos_ += n;
        return n;
    }
    bool seek(std::int64_t frame) override
    {
        pos_ = frame;
        return true;
    }
    bool setAttribute(std::uint32_t attribute, float value) override
    {
        // False for any attribute but the tempo lets the library report an unsupported attribute
        // to its caller.
        if (attribute != kAttribTempo) return false;
        tempo_ = value;
        return true;
    }
    bool getAttribute(std::uint32_t attribute, float& value) const override
    {
        if (attribute != kAttribTempo) return false;
        value = tempo_;
        return true;
    }

private:
    std::int64_t frames_;
    std::int64_t pos_ = 0;
    float tempo_ = 0;
};

} // namespace

TEST_F(Devices, ListStartsWithNoSoundThenTheReplacedDevices)
{
    const struct {
        int index;
        const char* name;
        std::uint32_t flags;
    } expected[] = {{0, "No sound", kDeviceEnabled}, {1, "Test A", kDeviceEnabled}, {4, "Off", 0}};
    for (const auto& e : expected) {
        DeviceInfo info;
        ASSERT_TRUE(getDeviceInfo(e.index, info)) << e.index;
        EXPECT_EQ(info.name, e.name);
        EXPECT_EQ(info.flags, e.flags);
        EXPECT_EQ(info.flags & kDeviceTypeMask, 0u);
    }
    DeviceInfo info;
    // Four replaced devices plus the silent one fill indexes 0 to 4, so 5 is the first that does
    // not exist.
    EXPECT_FALSE(getDeviceInfo(5, info));
    EXPECT_EQ(errorCode(), kErrorDevice);
    EXPECT_EQ(getConfig(kConfigUnicode), 1u);
}

TEST_F(Devices, InitReportsAlreadyOpenDisabledAndUnknownDevices)
{
    EXPECT_EQ(currentDevice(), -1);
    // errorCode() tells how the latest library call went, so it has to be read before another call
    // replaces it.
    EXPECT_EQ(errorCode(), kErrorInit);
    ASSERT_TRUE(initDevice(0));
    EXPECT_FALSE(initDevice(0));
    EXPECT_EQ(errorCode(), kErrorAlready);
    EXPECT_FALSE(initDevice(4));
    EXPECT_EQ(errorCode(), kErrorDevice);
    EXPECT_FALSE(initDevice(9));
    EXPECT_EQ(errorCode(), kErrorDevice);
    // Device 2 exists but has not been opened, which is a different error from the unknown index
    // above.
    EXPECT_FALSE(setDevice(2));
    EXPECT_EQ(errorCode(), kErrorInit);
    ASSERT_TRUE(initDevice(-1)); // the default device
    // The default is the first real device and not the silent one at 0. Opening a device also
    // makes it current for the calling thread.
    EXPECT_EQ(currentDevice(), 1);
    // A device that is not open reports a rate of 0; its 48000 appears after initDevice().
    EXPECT_EQ(deviceSampleRate(3), 0);
    ASSERT_TRUE(initDevice(3));
    EXPECT_EQ(deviceSampleRate(3), 48000);
}

TEST_F(Devices, TheCurrentDeviceIsPerThreadAndNewStreamsOpenThere)
{
    ASSERT_TRUE(initDevice(0));
    ASSERT_TRUE(initDevice(2));
    ASSERT_TRUE(setDevice(0));
    // The thread picks device 2 for itself. It is joined before the check below, so a device
    // setting shared between threads would show up as 2 there.
    std::thread([] {
        EXPECT_TRUE(setDevice(2));
        EXPECT_EQ(currentDevice(), 2);
    }).join();
    EXPECT_EQ(currentDevice(), 0);
    const Handle h = streamCreateFile(constantFile(100, 0.5f), 0);
    EXPECT_EQ(channelGetDevice(h), 0);
    ASSERT_TRUE(setDevice(2));
    const Handle h2 = streamCreateFile(constantFile(100, 0.5f), 0);
    EXPECT_EQ(channelGetDevice(h2), 2);
    freeAll();
    // After freeAll() no device is open, so even a good file cannot become a stream.
    EXPECT_EQ(streamCreateFile(constantFile(100, 0.5f), 0), 0u);
    EXPECT_EQ(errorCode(), kErrorInit);
}

TEST_F(Devices, AMovedStreamGoesOnPlayingFromWhereItWas)
{
    ASSERT_TRUE(initDevice(0));
    ASSERT_TRUE(initDevice(2));
    t::setCapture(0, true);
    t::setCapture(2, true);
    ASSERT_TRUE(setDevice(0));
    // A ramp changes from frame to frame, so a sample also tells where in the file it came from.
    const auto pcm = kvtest::ramp(44100, 2, 20000);
    const auto file = dir / "r.wav";
    kvtest::writeWav(file, pcm, 32);
    const Handle h = streamCreateFile(file, 0);
    ASSERT_TRUE(channelSetAttribute(h, kAttribVolume, 0.5f));
    ASSERT_TRUE(channelPlay(h));
    render(0, 1000);
    ASSERT_TRUE(channelSetDevice(h, 2));
    EXPECT_EQ(channelGetDevice(h), 2);
    EXPECT_EQ(channelIsActive(h), kActivePlaying);
    const auto moved = render(2, 500);
    // 1000 stereo frames were played before the move, so the new device starts at sample 2000. The
    // factor 0.5 shows that the volume moved along with the stream.
    for (std::size_t i = 0; i < moved.size(); ++i) ASSERT_FLOAT_EQ(moved[i], 0.5f * pcm.samples[2000 + i]) << i;
    const auto left = render(0, 500);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return x == 0.0f; }));
    // Device 1 is enabled but was not opened in this test, so the move is refused.
    EXPECT_FALSE(channelSetDevice(h, 1));
    EXPECT_EQ(errorCode(), kErrorInit);
}

TEST_F(Devices, AMoveToADeviceOfAnotherRateKeepsTheTime)
{
    ASSERT_TRUE(initDevice(0));
    ASSERT_TRUE(initDevice(3)); // 48 kHz
    ASSERT_TRUE(setDevice(0));
    const Handle h = streamCreateFile(constantFile(44100, 0.25f), 0);
    ASSERT_TRUE(channelPlay(h));
    // 22050 of the file's 44100 frames, which is half a second. Nothing is captured, since only
    // the position matters here.
    render(0, 22050);
    ASSERT_TRUE(channelSetDevice(h, 3));
    // Compared in seconds because the two devices run at different rates: position and length must
    // mean the same times as before the move.
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetPosition(h)), 0.5, 1e-4);
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetLength(h)), 1.0, 1e-4);
    t::setCapture(3, true);
    // 4800 frames at 48 kHz last 0.1 s, which takes the position from 0.5 to 0.6 s. The sample
    // checked below, index 4000, is the left side of frame 2000, well inside the block.
    const auto out = render(3, 4800);
    EXPECT_NEAR(out[4000], 0.25f, 1e-3f);
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetPosition(h)), 0.6, 1e-4);
}

TEST_F(Devices, StreamsPulledFromASourcePlayLikeFiles)
{
    ASSERT_TRUE(initDevice(0));
    t::setCapture(0, true);
    // The stream takes ownership of the source, so the test keeps no pointer to it.
    const Handle h = streamCreateFromSource(std::make_unique<Counter>(3000), 0);
    ASSERT_NE(h, 0u);
    // Lengths and positions are in bytes: two channels of 4-byte floats make 8 bytes a frame.
    EXPECT_EQ(channelGetLength(h), 3000u * 8);
    ASSERT_TRUE(channelSetAttribute(h, kAttribTempo, 25.0f));
    float tempo = 0;
    ASSERT_TRUE(channelGetAttribute(h, kAttribTempo, tempo));
    EXPECT_EQ(tempo, 25.0f);
    ASSERT_TRUE(channelSetPosition(h, 1000 * 8));
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(0, 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[2 * static_cast<std::size_t>(i)], static_cast<float>(1000 + i) / 65536.0f);
    // A decode stream is read by the caller through channelGetData() instead of being played. 80
    // bytes are the source's full 10 frames, and buf[18] is the left sample of the last one, frame
    // 9.
    const Handle d = streamCreateFromSource(std::make_unique<Counter>(10), kStreamDecode);
    std::vector<float> buf(20);
    EXPECT_EQ(channelGetData(d, buf.data(), 80), 80);
    EXPECT_EQ(buf[18], 9.0f / 65536.0f);
    EXPECT_FALSE(channelSetAttribute(h, 0x12345, 1.0f));
    EXPECT_EQ(errorCode(), kErrorIllegalType);
}

TEST_F(Devices, EffectsRunByPriorityThenOrderAddedAndBeforeTheVolume)
{
    ASSERT_TRUE(initDevice(0));
    t::setCapture(0, true);
    const Handle h = streamCreateFile(constantFile(44100, 0.5f), 0);
    std::vector<int> log;
    // Scale logs only within the reserved capacity, so this line is what makes it record at all.
    log.reserve(64);
    auto a = std::make_shared<Scale>(2.0f, 0.0f, &log, 1);   // x2
    auto b = std::make_shared<Scale>(1.0f, 0.125f, &log, 2); // +0.125
    auto c = std::make_shared<Scale>(1.0f, -0.5f, &log, 3);  // -0.5
    const Handle fa = channelAddEffect(h, a, 0);
    const Handle fb = channelAddEffect(h, b, 2);
    const Handle fc = channelAddEffect(h, c, 0);
    ASSERT_NE(fa, 0u);
    ASSERT_NE(fb, 0u);
    ASSERT_NE(fc, 0u);
    // Adding an effect has already called its prepare() with the stream's format, before any audio
    // runs.
    EXPECT_EQ(a->rate_, 44100);
    EXPECT_EQ(a->channels_, 2);
    EXPECT_EQ(effectObject(fb), b);
    EXPECT_EQ(effectStream(fb), h);
    ASSERT_TRUE(channelSetAttribute(h, kAttribVolume, 0.5f));
    ASSERT_TRUE(channelPlay(h));
    auto out = render(0, 256);
    // b first (priority 2), then a and c in the order added: ((0.5 + 0.125) * 2 - 0.5) * 0.5
    EXPECT_FLOAT_EQ(out[0], 0.375f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ((std::vector<int>(log.begin(), log.begin() + 3)), (std::vector<int>{2, 1, 3}));
    // Level is after effects, before volume: 0.75 of full scale.
    EXPECT_NEAR(static_cast<double>(channelGetLevel(h) & 0xFFFF), 0.75 * 32768, 1);

    ASSERT_TRUE(channelRemoveEffect(h, fb));
    // The handle died with the first removal, so using it again is an error and does not touch the
    // remaining effects.
    EXPECT_FALSE(channelRemoveEffect(h, fb));
    EXPECT_EQ(errorCode(), kErrorHandle);
    out = render(0, 256);
    EXPECT_FLOAT_EQ(out[0], 0.25f); // (0.5 * 2 - 0.5) * 0.5
    ASSERT_TRUE(channelSetPosition(h, 0));
    // Audio is rendered after the seek to give the stream a chance to reset its effects before the
    // count is read. At least one reset is required, not an exact number.
    render(0, 16);
    EXPECT_GE(a->resets.load(), 1); // a seek forgets effect history
}

TEST_F(Devices, NonFiniteSamplesNeverReachTheOutput)
{
    ASSERT_TRUE(initDevice(0));
    t::setCapture(0, true);
    const Handle h = streamCreateFile(constantFile(44100, 0.5f), 0);
    ASSERT_NE(channelAddEffect(h, std::make_shared<Poison>(), 0), 0u);
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(0, 64);
    // The spoiled left sample comes out as silence, while its right neighbour keeps the file's
    // 0.5.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.5f);
}

TEST_F(Devices, TheRealTimeClockAdvancesPlayingStreams)
{
    ASSERT_TRUE(t::setManualClock(0, false));
    ASSERT_TRUE(initDevice(0));
    const Handle h = streamCreateFile(constantFile(44100, 0.5f), 0);
    // Atomic because the callback sets it from the library's side while this thread polls it.
    std::atomic<bool> reached{false};
    // 2205 frames of 8 bytes each, which is 0.05 s into the one-second file.
    channelSetSync(h, kSyncPosition, 2205 * 8, [&](Handle, Handle, std::uint32_t) { reached = true; });
    ASSERT_TRUE(channelPlay(h));
    // No timing is asserted: only that the clock thread moves playback on by itself.
    for (int i = 0; i < 500 && !reached; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(reached.load());
    EXPECT_GT(channelGetPosition(h), 0u);
}

TEST_F(Devices, ConcurrentCallsOnAStreamBeingFreedNeverCrash)
{
    ASSERT_TRUE(t::setManualClock(0, false));
    ASSERT_TRUE(initDevice(0));
    const auto file = constantFile(4410, 0.5f);
    // Repeated because each round lets the two threads meet at a different point of the free.
    for (int round = 0; round < 20; ++round) {
        const Handle h = streamCreateFile(file, 0);
        ASSERT_NE(h, 0u);
        channelPlay(h);
        std::atomic<bool> go{false};
        // The thread waits for go, so it already exists when streamFree() starts and the calls are
        // likely to overlap.
        std::thread other([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 50; ++i) {
                // The results are ignored on purpose. The handle may die between any two of these
                // calls, after which they may fail but must not crash.
                channelSetAttribute(h, kAttribVolume, 0.5f);
                channelSlideAttribute(h, kAttribVolume, 0.0f, 20);
                channelGetLevel(h);
                channelSetPosition(h, 8 * static_cast<std::uint64_t>(i));
                channelIsActive(h);
            }
        });
        go = true;
        streamFree(h);
        other.join();
        // By now the stream has been freed once, so a second free must report failure.
        EXPECT_FALSE(streamFree(h));
    }
}

namespace {
// Reads another (decode-only) stream through the library and frees it with itself, the way a
// tempo stream wraps its source.
class Wrapper : public SampleSource {
public:
    explicit Wrapper(Handle source) : source_(source)
    {
        ChannelInfo info;
        channelGetInfo(source_, info);
        rate_ = info.sampleRate;
        channels_ = info.channels;
        // The library counts bytes; 4 bytes per sample times the channel count turns them into
        // frames, the unit a source works in.
        length_ = static_cast<std::int64_t>(channelGetLength(source_)) / (4 * channels_);
    }
    // The wrapper owns the source handle, so whoever creates one must not free that stream
    // separately.
    ~Wrapper() override { streamFree(source_); }
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::int64_t length() const override { return length_; }
    std::int64_t read(float* dst, std::int64_t frames) override
    {
        const auto n = channelGetData(source_, dst, static_cast<std::uint32_t>(frames * channels_ * 4));
        // A negative result means an error and is passed on as 0 frames, which reads as the end.
        // Otherwise bytes are turned back into frames.
        return n < 0 ? 0 : n / (4 * channels_);
    }
    bool seek(std::int64_t frame) override { return channelSetPosition(source_, static_cast<std::uint64_t>(frame * channels_ * 4)); }

private:
    Handle source_;
    int rate_ = 0, channels_ = 0;
    std::int64_t length_ = 0;
};
} // namespace

TEST_F(Devices, AStreamCanWrapADecodeStreamAndFreeItWithItself)
{
    ASSERT_TRUE(initDevice(0));
    t::setCapture(0, true);
    const auto pcm = kvtest::ramp(22050, 1, 4000);
    const auto file = dir / "mono22.wav";
    kvtest::writeWav(file, pcm, 32);
    const Handle source = streamCreateFile(file, kStreamDecode);
    const Handle h = streamCreateFromSource(std::make_unique<Wrapper>(source), 0);
    ASSERT_NE(h, 0u);
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetLength(h)), 4000.0 / 22050, 1e-4);
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(0, 1000);
    // Output frame 500 at 44.1 kHz is the same moment as source frame 250 at 22.05 kHz. The
    // tolerance leaves room for what resampling does to the values.
    EXPECT_NEAR(out[2 * 500], pcm.samples[250], 0.05f); // resampled 22.05 -> 44.1 kHz, mono on both sides
    EXPECT_EQ(out[2 * 500], out[2 * 500 + 1]);
    ASSERT_TRUE(streamFree(h));
    // The wrapper goes with the last reference to its stream, which a decode worker may still hold
    // for the read it is finishing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // channelIsActive() is called for its effect on errorCode(); its own result is dropped. The
    // comma operator guarantees that order, and the deadline keeps a source that is not freed from
    // hanging the test.
    while ((channelIsActive(source), errorCode() != kErrorHandle) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(errorCode(), kErrorHandle); // freed with the stream that wrapped it
}
