// The engine facade over the real audio engine: what it answers where the library's own terms
// differ from the view models' (device records, device -1, handle 0, a stream starved of data).
#include "EngineTestSupport.h"

#include "audio/lib/SampleSource.h"
#include "viewmodels/seams/AudioEngineAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using kv::audio::Handle;
namespace lib = kv::audio;

class AudioEngineAdapterTest : public kvtest::EngineFixture {
protected:
    kv::AudioEngineAdapter engine;
};

TEST_F(AudioEngineAdapterTest, DevicesKeepTheirIndexNameDriverAndFlags)
{
    lib::testing::replaceDevices({{"Speakers", "test", lib::kDeviceEnabled},
                                  {"Unplugged", "test", 0},
                                  {"Main out", "alsa", lib::kDeviceEnabled | lib::kDeviceDefault}});
    const std::vector<kv::AudioDeviceInfo> devices = engine.GetDevices();
    ASSERT_EQ(devices.size(), 4u);
    const struct {
        const char* name;
        const char* driver;
        bool enabled;
        bool isDefault;
    } expected[] = {{"No sound", "", true, false},
                    {"Speakers", "test", true, false},
                    {"Unplugged", "test", false, false},
                    {"Main out", "alsa", true, true}};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].Name, expected[i].name) << i;
        EXPECT_EQ(devices[i].Driver, expected[i].driver) << i;
        EXPECT_EQ(devices[i].IsEnabled, expected[i].enabled) << i;
        EXPECT_EQ(devices[i].IsDefault, expected[i].isDefault) << i;
    }
}

TEST_F(AudioEngineAdapterTest, DeviceBelowZeroIsTheBroadcastDeviceAndHandleZeroIsNone)
{
    const std::string tone = Tone(1000, 1.0, 0.5, "tone.wav");
    // Broadcast device as chosen, and as the library's default (-1 opens device 1).
    for (int broadcast : {kBroadcast, -1}) {
        SCOPED_TRACE(broadcast);
        bool ok = false;
        Console([&] { ok = engine.Initialize(broadcast, kMonitor, kRate, 0); });
        ASSERT_TRUE(ok);
        int h = 0;
        Console([&] { h = engine.CreateStream(tone, nullptr, kMonitor); });
        ASSERT_NE(h, 0);
        EXPECT_TRUE(engine.SetStreamDevice(h, -1));
        EXPECT_EQ(lib::channelGetDevice(static_cast<Handle>(h)), kBroadcast);
        EXPECT_TRUE(engine.SetStreamDevice(h, kMonitor));
        EXPECT_EQ(lib::channelGetDevice(static_cast<Handle>(h)), kMonitor);
    }
    EXPECT_FALSE(engine.SetStreamDevice(0, kBroadcast));
    EXPECT_FALSE(engine.SetLoopFlag(0, true));
    EXPECT_EQ(engine.GetLevel(0), kv::LevelReadFailed);
    EXPECT_FALSE(engine.FadeOutAndStop(0, 0, 0));
    EXPECT_EQ(engine.GetState(0), kv::StreamStopped);
}

// Serves its first frames at once, then nothing until it is let go: the stream playing it runs
// dry and waits.
class HeldSource final : public lib::SampleSource {
public:
    static constexpr std::int64_t kServedAtOnce = 8192;

    int sampleRate() const override { return 44100; }
    int channels() const override { return 2; }
    std::int64_t length() const override { return 44100 * 10; }
    std::int64_t read(float* dst, std::int64_t frames) override
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return released_ || next_ < kServedAtOnce; });
        if (!released_) frames = std::min(frames, kServedAtOnce - next_);
        frames = std::min(frames, length() - next_);
        std::fill(dst, dst + frames * 2, 0.25f);
        next_ += frames;
        return frames;
    }
    bool seek(std::int64_t frame) override
    {
        std::lock_guard lock(mutex_);
        next_ = frame;
        return true;
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::int64_t next_ = 0;
    bool released_ = false;
};

TEST_F(AudioEngineAdapterTest, AStreamWaitingForItsDecoderStillPlays)
{
    // A device on its own real-time clock: a manual clock would wait for the decoder.
    lib::testing::replaceDevices({{"Live", "test", lib::kDeviceEnabled, 0, false}});
    ASSERT_TRUE(lib::initDevice(1, kRate));
    auto source = std::make_unique<HeldSource>();
    HeldSource* held = source.get();
    const Handle h = lib::streamCreateFromSource(std::move(source), 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(lib::channelPlay(h));

    // The library calls it stalled once the served frames are heard (about 190 ms).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lib::channelIsActive(h) != lib::kActiveStalled && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int libraryState = lib::channelIsActive(h);
    const int shownState = engine.GetState(static_cast<int>(h));
    held->Release();
    ASSERT_EQ(libraryState, lib::kActiveStalled);
    EXPECT_EQ(shownState, kv::StreamPlaying);
    EXPECT_TRUE(lib::streamFree(h));
}

} // namespace
