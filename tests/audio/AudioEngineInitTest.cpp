// Devices, initialisation and the diagnostic log of the audio engine.
#include "audio/engine/AudioEngine.h"

#include "EngineTestSupport.h"

#include <algorithm>

using kv::AudioEngine;
namespace audio = kv::audio;

namespace {

// Each test opens the devices itself, mostly by calling Initialize, because the opening is what is
// checked. A test that needs a particular starting state has to set it up first.
class EngineInit : public kvtest::EngineFixture {
protected:
    // Compares whole lines, so the full stop at the end of a log line counts and a mere prefix
    // does not match.
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace

TEST_F(EngineInit, DeviceListPositionsAreDeviceIndices)
{
    // Position 0 is the silent "No sound" entry, which makes four entries for three test devices
    // and gives "Test A" index 1. These positions are the numbers the other tests pass to
    // Initialize.
    const auto devices = AudioEngine::GetDevices();
    // ASSERT rather than EXPECT, since the lines below index the vector up to 3.
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, "No sound");
    EXPECT_EQ(devices[1].name, "Test A");
    EXPECT_EQ(devices[3].name, "Test C");
}

TEST_F(EngineInit, LogBlockListsDevicesAndTheOpening)
{
    bool ok = false;
    // Console returns what is printed while the lambda runs. The result has to leave the lambda
    // through ok, which starts false so that a call that reports nothing cannot pass.
    const std::string console = Console([&] { ok = AudioEngine::Initialize(1, 2, 44100, 0); });
    EXPECT_TRUE(ok);
    const auto lines = Lines(Log());
    ASSERT_GE(lines.size(), 12u);
    // rfind with position 0 matches only at the start of the line; the time that follows differs
    // from run to run and is left unchecked.
    EXPECT_EQ(lines[0].rfind("Initializing AudioEngine at ", 0), 0u);
    EXPECT_EQ(lines[1], "Requested Broadcast Device Index: 1");
    EXPECT_EQ(lines[2], "Requested Monitor Device Index: 2");
    EXPECT_EQ(lines[3], "Total AudioLibrary Devices: 4");
    EXPECT_EQ(lines[4], "  Device 0: Name='No sound', Enabled=True, IsDefault=False, Type=0");
    EXPECT_EQ(lines[5], "  Device 1: Name='Test A', Enabled=True, IsDefault=False, Type=0");
    // The four device lines take up indices 4 to 7, so the version line comes eighth after the
    // heading. A change in the number of test devices shifts every index from here on.
    EXPECT_EQ(lines[8].rfind("Loaded AudioLibrary FX Version: ", 0), 0u);
    EXPECT_EQ(lines[9], "AudioLibrary Broadcast Initialized successfully on device 1.");
    EXPECT_EQ(lines[10], "AudioLibrary Monitor Initialized successfully on device 2.");
    EXPECT_EQ(lines[11], "Initialization finished. Success: True");
    EXPECT_EQ(lines[12], "");
    // The console lines leave out the full stop that ends the log lines.
    EXPECT_NE(console.find("AudioLibrary Broadcast Initialized successfully on device 1\n"), std::string::npos);
    EXPECT_NE(console.find("AudioLibrary Monitor Initialized successfully on device 2\n"), std::string::npos);
    EXPECT_EQ(console.find("device 1."), std::string::npos);
    EXPECT_EQ(console.find("device 2."), std::string::npos);
    EXPECT_EQ(AudioEngine::BroadcastDeviceIndex(), 1);
    EXPECT_EQ(AudioEngine::MonitorDeviceIndex(), 2);
}

TEST_F(EngineInit, MonitorIsSkippedWhenAbsentOrTheSameDevice)
{
    // The two reasons to skip the monitor: it equals the broadcast device (3 and 3), or it is -1,
    // which asks for none.
    struct Case {
        int b, m;
        const char* line;
    } cases[] = {
        {3, 3, "AudioLibrary Monitor Initialization skipped (monitorDevice=3, broadcastDevice=3)."},
        {2, -1, "AudioLibrary Monitor Initialization skipped (monitorDevice=-1, broadcastDevice=2)."},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // Initialize appends to the log, so without the removal the second case would also see the
        // first one's lines. The error_code overload keeps a file that does not exist yet from
        // throwing.
        std::filesystem::remove(LogFile(), ec);
        bool ok = false;
        const std::string console = Console([&] { ok = AudioEngine::Initialize(c.b, c.m, 44100, 0); });
        EXPECT_TRUE(ok);
        const auto lines = Lines(Log());
        EXPECT_TRUE(Has(lines, c.line)) << c.line;
        EXPECT_EQ(console.find("Monitor"), std::string::npos) << "no console line for a skipped monitor";
        // The requested index is kept even though nothing was opened for it: 3 in the first case,
        // -1 in the second.
        EXPECT_EQ(AudioEngine::MonitorDeviceIndex(), c.m);
        EXPECT_GT(audio::deviceSampleRate(c.b), 0) << "the broadcast device is open";
    }
}

TEST_F(EngineInit, ADeviceAlreadyOpenCountsAsSuccess)
{
    // -1 opens the default device, which is device 1 here: opening 1 as the monitor finds it open.
    bool ok = false;
    Console([&] { ok = AudioEngine::Initialize(-1, 1, 44100, 0); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Has(Lines(Log()), "AudioLibrary Monitor Initialized successfully on device 1."));
}

TEST_F(EngineInit, AFailedBroadcastDeviceIsLoggedAndKeepsTheRequestedIndex)
{
    bool ok = true;
    // Index 9 lies beyond the four listed devices, and ok starts true so that only a reported
    // failure turns it false. The monitor is -1, so the broadcast device alone decides the result.
    const std::string console = Console([&] { ok = AudioEngine::Initialize(9, -1, 44100, 0); });
    EXPECT_FALSE(ok);
    const auto lines = Lines(Log());
    EXPECT_TRUE(Has(lines, "AudioLibrary Broadcast Init Error: Device on device 9"));
    EXPECT_TRUE(Has(lines, "Initialization finished. Success: False"));
    EXPECT_NE(console.find("AudioLibrary Broadcast Init Error: Device on device 9\n"), std::string::npos);
    EXPECT_EQ(AudioEngine::BroadcastDeviceIndex(), 9);
    // The next stream opens the default devices first.
    const std::string file = Tone(1000, 0.2, 0.5, "t.wav");
    int h = 0;
    Console([&] { h = AudioEngine::CreateStream(file, nullptr, -1); });
    EXPECT_NE(h, 0);
    // Opening the defaults replaces the failed request: the stored index goes from 9 to -1, not to
    // the number of the device that was actually opened.
    EXPECT_EQ(AudioEngine::BroadcastDeviceIndex(), -1);
}

TEST_F(EngineInit, EveryInitializationAppendsABlock)
{
    Console([] {
        AudioEngine::Initialize(1, -1, 44100, 0);
        AudioEngine::Initialize(2, 1, 44100, 0);
    });
    const auto lines = Lines(Log());
    // Counts headings by their prefix, as the two blocks carry their own times.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Initializing AudioEngine at ", 0) == 0; }), 2);
    EXPECT_EQ(lines[1], "Requested Broadcast Device Index: 1");
    EXPECT_TRUE(Has(lines, "Requested Broadcast Device Index: 2"));
}

TEST_F(EngineInit, NormalisationSettingsAreReadAfterTheDevices)
{
    struct Case {
        const char* enabled;
        const char* target;
        bool wantEnabled;
        float wantTarget;
    } cases[] = {
        {"TRUE", "-23.5", true, -23.5f},
        {"false", "loud", false, -23.5f}, // a target that does not parse keeps the previous one
        {"True", " -14 ", true, -14.0f},
    };
    // The cases depend on their order: the second one's target "loud" is rejected, so the -23.5
    // expected there is what the first case left behind. They also show that "TRUE" is accepted in
    // capitals and that spaces around a number are ignored.
    for (const auto& c : cases) {
        kv::SettingsService::SaveSetting("LoudnessNormalizationEnabled", c.enabled);
        kv::SettingsService::SaveSetting("TargetLoudnessLUFS", c.target);
        // The settings must be saved before this call, because Initialize is what copies them into
        // the engine's fields.
        Console([] { AudioEngine::Initialize(1, -1, 44100, 0); });
        EXPECT_EQ(AudioEngine::LoudnessNormalizationEnabled.load(), c.wantEnabled) << c.enabled;
        EXPECT_FLOAT_EQ(AudioEngine::TargetLoudnessLUFS.load(), c.wantTarget) << c.target;
    }
}

TEST_F(EngineInit, InitializeFreesEveryStreamAndItsHandleThenFailsCleanly)
{
    OpenDevices();
    const std::string file = Tone(1000, 1.0, 0.5, "t.wav");
    const int h = AudioEngine::CreateStream(file, nullptr, -1);
    const int m = AudioEngine::CreateStream(file, nullptr, kMonitor);
    ASSERT_NE(h, 0);
    AudioEngine::RegisterMonitorHandle(h, m);
    ASSERT_TRUE(AudioEngine::Play(h, m));
    // A second Initialize while a registered pair is playing. From here on h and m are stale
    // numbers that must act on nothing.
    Console([] { AudioEngine::Initialize(1, 2, 44100, 0); });

    // Calls that change something report false, while the position, duration and state queries
    // answer zero. The monitor registration has to be gone as well, or m would still count as a
    // partner.
    EXPECT_FALSE(AudioEngine::Play(h, m));
    EXPECT_FALSE(AudioEngine::SetVolume(h, 0.5f, m));
    EXPECT_FALSE(AudioEngine::SlideVolume(h, 0.5f, 100, m));
    EXPECT_FALSE(AudioEngine::FadeIn(h, 0.5f, 100, m));
    EXPECT_FALSE(AudioEngine::FadeOutAndStop(h, 100, m));
    EXPECT_FALSE(AudioEngine::SetPosition(h, 0.5, m));
    EXPECT_EQ(AudioEngine::GetPosition(h), 0.0);
    EXPECT_EQ(AudioEngine::GetDuration(h), 0.0);
    EXPECT_EQ(AudioEngine::GetState(h), 0);
    EXPECT_FALSE(AudioEngine::IsMonitorStream(m));
    EXPECT_FALSE(AudioEngine::FreeStream(h, m));
    // A new stream gets a new handle and none of the old one's settings.
    const int fresh = AudioEngine::CreateStream(file, nullptr, -1);
    // Handles are not reused here, so a caller still holding h or m cannot reach the new stream by
    // accident.
    EXPECT_NE(fresh, h);
    EXPECT_NE(fresh, m);
    EXPECT_FALSE(AudioEngine::IsMonitorStream(fresh));
}
