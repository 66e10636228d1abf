// A show on the real audio engine, over silent test devices under manual clocks: a cue fired on
// both outputs plays to its natural end and the show saves and reloads; fades, routing changes,
// loops and a monitor device that does not open, heard on the rendered output.
#include "EngineTestSupport.h"
#include "MainWindowFixture.h"
#include "ShowFixture.h"

#include "audio/lib/TestHooks.h"
#include "core/projectfile/PersistenceService.h"
#include "viewmodels/seams/AudioEngineAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;
using kv::PlaybackMode;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

constexpr std::int64_t kTickFrames = 4410; // one status tick, 100 ms
constexpr double kAmplitude = 0.5;
const double kToneRms = kAmplitude / std::sqrt(2.0);

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

kv::ButtonDto Cue(int index, const std::string& path, const std::string& title, double seconds)
{
    kv::ButtonDto b;
    b.Index = index;
    b.FilePath = path;
    b.Title = title;
    b.DurationMs = seconds * 1000.0;
    return b;
}

// A show with one page, "Opening", in group A.
kv::SetDto Show(std::vector<kv::ButtonDto> buttons)
{
    kv::SetDto set = kvtest::onePageShow(u'A', "Opening", std::move(buttons));
    set.Name = "Show";
    return set;
}

class RealEngineShow : public kvtest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        h = std::make_unique<MainWindowHarness>(false, adapter);
        h->settings.values = {{"SelectedBroadcastDeviceName", "Test A"},
                              {"SelectedMonitorDeviceName", "Test B"},
                              {"PlaybackMode", "Both"},
                              {"BroadcastVolume", "80"},
                              {"MonitorVolume", "50"}};
    }
    void TearDown() override
    {
        // The view model lets its streams go through the real engine.
        Console([&] { h.reset(); });
        EngineFixture::TearDown();
    }

    // Writes the show and opens it the way start-up does, then listens to both outputs.
    void Open(const kv::SetDto& set)
    {
        project = dir_ / "Show.kvs";
        Console([&] {
            kv::PersistenceService::SaveSet(project, set);
            h->vm->Initialize(Q(project));
        });
        h->vm->SelectGroup(QStringLiteral("A"));
        for (int d : {kBroadcast, kMonitor}) kv::audio::testing::setCapture(d, true);
        for (int d : {kBroadcast, kMonitor}) kv::audio::testing::takeCaptured(d);
    }

    // 100 ms of show: both outputs render it, then the status tick runs.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            for (int d : {kBroadcast, kMonitor}) kv::audio::testing::advance(d, kTickFrames);
            h->Run(100ms);
        }
    }

    static bool IsFreed(int handle)
    {
        return kv::audio::channelGetDevice(static_cast<kv::audio::Handle>(handle)) == -1
            && kv::audio::errorCode() == kv::audio::kErrorHandle;
    }

    // Presses the cell, then lets a start that opens its file on a worker finish, as the UI
    // thread's event loop would.
    void Press(SoundButtonViewModel* cue)
    {
        h->vm->PlayButton(cue);
        h->Drain();
    }

    // Streams alive among every handle given out so far (handles only grow).
    int LiveStreams()
    {
        // The files opened ahead meanwhile are measured through streams of their own.
        EXPECT_TRUE(kv::AudioEngine::WaitForPreparedFiles(60s));
        const auto probe = kv::audio::streamCreateFile(Tone(440, 0.1, 0.1, "probe.wav"), kv::audio::kStreamDecode);
        kv::audio::streamFree(probe);
        int live = 0;
        for (kv::audio::Handle x = 1; x < probe; ++x) live += IsFreed(static_cast<int>(x)) ? 0 : 1;
        return live;
    }

    kv::AudioEngineAdapter adapter;
    std::unique_ptr<MainWindowHarness> h;
    std::filesystem::path project;
};

} // namespace

TEST_F(RealEngineShow, ACueOnBothOutputsPlaysToItsEndAndTheShowSavesAndReloads)
{
    // One second of a 1 kHz tone, under a name that is not ASCII.
    const std::string tone = Tone(1000, 1.0, kAmplitude, "Fanfare – 开场.wav");
    kv::ButtonDto button = Cue(0, tone, "Fanfare", 1.0);
    button.Volume = 0.5f;
    button.VolumeEnabled = true;
    const kv::SetDto original = Show({button});
    Open(original);
    ASSERT_EQ(adapter.BroadcastDeviceIndex(), kBroadcast);
    ASSERT_EQ(adapter.MonitorDeviceIndex(), kMonitor);
    ASSERT_EQ(h->vm->SelectedPlaybackMode()->Mode(), PlaybackMode::Both);

    SoundButtonViewModel* cue = h->Shown(0);
    ASSERT_EQ(cue->Title(), "Fanfare");
    Press(cue);
    ASSERT_TRUE(cue->IsPlaying());
    const int handle = cue->AudioHandle();
    const int monitor = cue->MonitorAudioHandle();
    ASSERT_NE(handle, 0);
    ASSERT_NE(monitor, 0);
    EXPECT_EQ(kv::audio::channelGetDevice(static_cast<kv::audio::Handle>(handle)), kBroadcast);
    EXPECT_EQ(kv::audio::channelGetDevice(static_cast<kv::audio::Handle>(monitor)), kMonitor);

    int ticks = 0;
    while (cue->IsPlaying() && ticks < 30) {
        Tick();
        ++ticks;
        if (ticks == 5) {
            // Half way: times from the stream, and the meter of the tone before the faders.
            EXPECT_EQ(h->vm->TotalTimeText(), "00:01");
            EXPECT_NEAR(h->vm->GlobalPlayProgress(), 50.0, 0.01);
            EXPECT_NEAR(cue->PlayProgress(), 50.0, 0.01);
            EXPECT_EQ(h->vm->LeftDbText(), "-6.0");
            EXPECT_EQ(h->vm->RightDbText(), "-6.0");
            EXPECT_EQ(h->vm->LeftOutputDbText(), "-8.0"); // after the 80 % broadcast fader
            EXPECT_TRUE(h->vm->IsAudioPlaying());
        }
    }
    // The tick after the last frame was heard sees the end.
    EXPECT_EQ(ticks, 10);
    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_TRUE(cue->HasPlayed());
    EXPECT_EQ(cue->PlayProgress(), 0.0);
    Tick();
    EXPECT_FALSE(h->vm->IsAnyAudioPlaying());

    // The broadcast output held the tone for exactly its second at 80 % x 0.5 = 0.4, then
    // silence; the monitor output at 50 % x 0.5.
    const auto broadcast = kv::audio::testing::takeCaptured(kBroadcast);
    const auto headphones = kv::audio::testing::takeCaptured(kMonitor);
    ASSERT_EQ(broadcast.size(), 11u * kTickFrames * 2);
    for (const auto& [out, volume] : {std::pair{&broadcast, 0.4}, std::pair{&headphones, 0.25}}) {
        const auto heard = Frames(*out, 0, 44100);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(Db(Rms(heard, ch) / kToneRms), Db(volume), 0.05) << volume;
            EXPECT_NEAR(SignChanges(heard, ch), 2000, 2);
        }
        EXPECT_NEAR(Db(Rms(Frames(*out, 44100 - 441, 44100), 0) / kToneRms), Db(volume), 0.1); // to the last 10 ms
        EXPECT_EQ(Peak(Frames(*out, 44100, out->size() / 2)), 0.0f);
    }

    // Saved and read back, the cue is the one the show was opened with.
    const auto saved = dir_ / "Saved show.kvs";
    bool written = false;
    Console([&] { written = h->vm->SaveSet(Q(saved)); });
    ASSERT_TRUE(written);
    const kv::SetDto reread = kv::PersistenceService::LoadSet(saved);
    const kv::PageDto& page = *(*(*reread.Groups)[0]->Pages)[0];
    EXPECT_EQ((*reread.Groups)[0]->Letter, u'A');
    EXPECT_EQ(page.Name, "Opening");
    EXPECT_EQ((*page.Buttons)[0], (*(*(*original.Groups)[0]->Pages)[0]->Buttons)[0]);

    // Opened again, it has not played yet, and plays again.
    bool loaded = false;
    Console([&] { loaded = h->vm->LoadSet(Q(saved)); });
    ASSERT_TRUE(loaded);
    h->vm->SelectGroup(QStringLiteral("A"));
    cue = h->Shown(0);
    EXPECT_EQ(cue->FilePath().toStdString(), tone);
    EXPECT_EQ(cue->Title(), "Fanfare");
    EXPECT_FALSE(cue->HasPlayed());
    EXPECT_FALSE(cue->IsPlaying());
    Press(cue);
    Tick(2);
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_NEAR(Db(Rms(kv::audio::testing::takeCaptured(kBroadcast), 0) / kToneRms), Db(0.4), 0.05);
}

TEST_F(RealEngineShow, AFadeOutRampsBothOutputsDownAndFreesBothStreams)
{
    h->settings.values["IsFadeOut"] = "True";
    h->settings.values["GlobalFadeOutTime"] = "0.5";
    Open(Show({Cue(0, Tone(1000, 5.0, kAmplitude, "long.wav"), "Long", 5.0)}));
    SoundButtonViewModel* cue = h->Shown(0);
    Press(cue);
    Tick(3);
    const int handle = cue->AudioHandle();
    const int monitor = cue->MonitorAudioHandle();
    ASSERT_NE(monitor, 0);
    for (int d : {kBroadcast, kMonitor}) kv::audio::testing::takeCaptured(d);

    Press(cue); // stops it, fading over the fade-out time
    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_TRUE(h->vm->IsFadeOutActive());
    Tick(4);
    EXPECT_FALSE(IsFreed(handle));
    Tick();
    // The slide ended at silence on the broadcast device: both streams are gone, and the view
    // model has let go of the handles.
    EXPECT_TRUE(IsFreed(handle));
    EXPECT_TRUE(IsFreed(monitor));
    EXPECT_EQ(cue->AudioHandle(), 0);
    EXPECT_EQ(cue->MonitorAudioHandle(), 0);
    EXPECT_TRUE(h->vm->IsFadeOutActive()); // lit until 100 ms after the planned end
    Tick();
    EXPECT_FALSE(h->vm->IsFadeOutActive());

    // The broadcast output fell in a straight line from 0.8 to silence over 22050 frames.
    const auto broadcast = kv::audio::testing::takeCaptured(kBroadcast);
    for (int block = 0; block < 50; ++block) {
        const auto part = Frames(broadcast, static_cast<std::size_t>(block) * 441, static_cast<std::size_t>(block + 1) * 441);
        const double expected = 0.8 * (1.0 - (block + 0.5) / 50.0);
        EXPECT_NEAR(Rms(part, 0) / kToneRms, expected, 0.01) << block;
    }
    EXPECT_EQ(Peak(Frames(broadcast, 22050, broadcast.size() / 2)), 0.0f);
    // The monitor copy fell with it and is silent since its partner went.
    const auto headphones = kv::audio::testing::takeCaptured(kMonitor);
    EXPECT_NEAR(Rms(Frames(headphones, 0, 441), 0) / kToneRms, 0.5 * 0.99, 0.01);
    EXPECT_NEAR(Rms(Frames(headphones, 11025 - 441, 11025), 0) / kToneRms, 0.5 * 0.51, 0.01);
    EXPECT_EQ(Peak(Frames(headphones, 22050, headphones.size() / 2)), 0.0f);
}

TEST_F(RealEngineShow, AFadeOfNoLengthStopsAndFreesBothStreamsAtOnce)
{
    // A fade time of 0 is a plain volume set for the library: no slide would ever end.
    h->settings.values["IsFadeOut"] = "True";
    h->settings.values["GlobalFadeOutTime"] = "0";
    Open(Show({Cue(0, Tone(1000, 5.0, kAmplitude, "long.wav"), "Long", 5.0)}));
    SoundButtonViewModel* cue = h->Shown(0);
    Press(cue);
    Tick();
    const int handle = cue->AudioHandle();
    const int monitor = cue->MonitorAudioHandle();
    Press(cue);
    EXPECT_TRUE(IsFreed(handle));
    EXPECT_TRUE(IsFreed(monitor));
    Tick();
    EXPECT_EQ(cue->AudioHandle(), 0);

    // A later change of the output gain brings nothing back.
    adapter.UpdateOutputGain(6.0f);
    for (int d : {kBroadcast, kMonitor}) kv::audio::testing::takeCaptured(d);
    Tick();
    EXPECT_EQ(Peak(kv::audio::testing::takeCaptured(kBroadcast)), 0.0f);
    EXPECT_EQ(Peak(kv::audio::testing::takeCaptured(kMonitor)), 0.0f);
}

TEST_F(RealEngineShow, RoutingChangesMoveThePlayingCueAndALoopingCuePlaysOn)
{
    h->settings.values["PlaybackMode"] = "SpeakersOnly";
    kv::ButtonDto looping = Cue(0, Tone(1000, 0.25, kAmplitude, "loop.wav"), "Loop", 0.25);
    looping.IsLoop = true;
    looping.VolumeEnabled = false;
    Open(Show({looping}));
    SoundButtonViewModel* cue = h->Shown(0);
    Press(cue);
    const int handle = cue->AudioHandle();
    Tick(2);

    struct Step {
        PlaybackMode mode;
        int primaryDevice;
        bool partner;
        double broadcastLevel; // of the tone, on each output during the next tick
        double monitorLevel;
    };
    // The moved stream keeps its volume until the next volume update; a new monitor copy gets
    // the monitor volume.
    const Step steps[] = {
        {PlaybackMode::HeadphonesOnly, kMonitor, false, 0.0, 0.8},
        {PlaybackMode::Both, kBroadcast, true, 0.8, 0.5},
        {PlaybackMode::SpeakersOnly, kBroadcast, false, 0.8, 0.0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.mode));
        h->Route(s.mode);
        EXPECT_EQ(cue->AudioHandle(), handle);
        EXPECT_EQ(kv::audio::channelGetDevice(static_cast<kv::audio::Handle>(handle)), s.primaryDevice);
        EXPECT_EQ(cue->MonitorAudioHandle() != 0, s.partner);
        for (int d : {kBroadcast, kMonitor}) kv::audio::testing::takeCaptured(d);
        Tick();
        EXPECT_TRUE(cue->IsPlaying());
        EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kBroadcast), 0) / kToneRms, s.broadcastLevel, 0.01);
        EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kMonitor), 0) / kToneRms, s.monitorLevel, 0.01);
    }
    // Five ticks is twice the file's length: the loop flag reached the stream.
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_EQ(adapter.GetState(handle), kv::StreamPlaying);
}

TEST_F(RealEngineShow, AMonitorDeviceThatDidNotOpenLeavesTheCueOnTheBroadcastDevice)
{
    Open(Show({Cue(0, Tone(1000, 5.0, kAmplitude, "long.wav"), "Long", 5.0)}));
    // Device 3 is made unusable, as a device that fails to open would be, and chosen as monitor.
    kv::audio::testing::replaceDevices({{"Test A"}, {"Test B"}, {"Test C", "test", 0}});
    bool opened = false;
    Console([&] { opened = adapter.Initialize(kBroadcast, 3, kRate, 0); });
    ASSERT_TRUE(opened);
    kv::audio::testing::setCapture(kBroadcast, true);

    SoundButtonViewModel* cue = h->Shown(0);
    std::string out = Console([&] { Press(cue); });
    EXPECT_EQ(out, "Error opening the monitor stream: Error: Init\n");
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_EQ(cue->MonitorAudioHandle(), 0);
    kv::audio::testing::advance(kBroadcast, kTickFrames);
    h->Run(100ms);
    EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kBroadcast), 0) / kToneRms, 0.8, 0.01);

    // Asking for a monitor copy of the playing cue says why there is none and changes nothing.
    h->Route(PlaybackMode::SpeakersOnly);
    out = Console([&] { h->Route(PlaybackMode::Both); });
    EXPECT_EQ(out, "Error opening the monitor stream: Error: Init\n");
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_EQ(cue->MonitorAudioHandle(), 0);
}

// A trimmed cue that loops plays mark in to mark out again and again on both outputs, never the cut
// head or tail, and the clock starts again with each pass.
TEST_F(RealEngineShow, ATrimmedLoopingCuePlaysItsWindowAgainFromMarkIn)
{
    // A 1 kHz tone, quiet before the mark in, loud after the mark out: each 10 ms heard tells where
    // in the file it came from, whatever the effects chain does to the waveform.
    const auto pcm = kvtest::makePcm(44100, 2, 44100, [](std::size_t i, int) {
        const double level = i < 11025 ? 0.1 : i < 22050 ? kAmplitude : 0.9;
        return static_cast<float>(level * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 44100.0));
    });
    const auto path = dir_ / "steps.wav";
    kvtest::writeWav(path, pcm, 32);
    kv::ButtonDto trimmed = Cue(0, path.string(), "Steps", 1.0);
    trimmed.CustomTrim = true;
    trimmed.CueStart = 0.25;
    trimmed.CueEnd = 0.5;
    trimmed.IsLoop = true;
    trimmed.VolumeEnabled = false;
    Open(Show({trimmed}));
    SoundButtonViewModel* cue = h->Shown(0);
    Press(cue);
    ASSERT_TRUE(cue->IsPlaying());
    Tick(6); // 0.6 s: more than two passes of the 0.25 s window

    for (const auto& [device, volume] : {std::pair{kBroadcast, 0.8}, std::pair{kMonitor, 0.5}}) {
        SCOPED_TRACE(device);
        const std::vector<float> out = kv::audio::testing::takeCaptured(device);
        ASSERT_EQ(out.size(), 6u * kTickFrames * 2);
        for (std::size_t block = 0; block < 60; ++block)
            ASSERT_NEAR(Rms(Frames(out, block * 441, (block + 1) * 441), 0) / volume / kToneRms, 1.0, 0.02)
                << "10 ms block " << block;
    }
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_EQ(h->vm->ElapsedTimeText(), "00:00"); // 0.1 s into the third pass
    EXPECT_NEAR(h->vm->GlobalPlayProgress(), 40.0, 0.5);
}

TEST_F(RealEngineShow, ACueStoppedWithAFadeStaysOnTheDashboardUntilItIsSilent)
{
    h->settings.values["IsFadeOut"] = "True";
    h->settings.values["GlobalFadeOutTime"] = "1";
    Open(Show({Cue(0, Tone(1000, 5.0, kAmplitude, "long.wav"), "Long", 5.0)}));
    SoundButtonViewModel* cue = h->Shown(0);
    Press(cue);
    Tick(10);
    ASSERT_GT(h->vm->LeftLevel(), 0.0f);

    Press(cue); // stops it, fading over one second
    EXPECT_FALSE(cue->IsPlaying()) << "the cell shows it stopped at once";
    Tick(5);
    // Half way through the fade the dashboard still shows what is heard: title, clocks and meters.
    EXPECT_TRUE(h->vm->IsAnyAudioPlaying());
    EXPECT_TRUE(h->vm->IsAudioPlaying());
    EXPECT_EQ(h->vm->NowPlayingText(), "Now Playing: Long");
    EXPECT_EQ(h->vm->ElapsedTimeText(), "00:01");
    EXPECT_EQ(h->vm->RemainingTimeText(), "00:03");
    EXPECT_NEAR(h->vm->GlobalPlayProgress(), 30.0, 0.01);
    EXPECT_GT(h->vm->LeftLevel(), 0.0f); // the stream's level, before its volume
    EXPECT_GT(h->vm->MainOutVolume(), 0.0);
    EXPECT_EQ(h->vm->MasterVolume(), h->vm->MainOutVolume());
    EXPECT_EQ(cue->PlayProgress(), 0.0);

    Tick(6);
    // Silent: the dashboard rests, with the stopped cue waiting as the cued one.
    EXPECT_EQ(cue->AudioHandle(), 0);
    EXPECT_FALSE(h->vm->IsAnyAudioPlaying());
    EXPECT_EQ(h->vm->NowPlayingText(), "Cued: Long");
    EXPECT_EQ(h->vm->ElapsedTimeText(), "00:00");
    EXPECT_EQ(h->vm->LeftLevel(), 0.0f);
    EXPECT_EQ(h->vm->MainOutVolume(), 0.0);
    EXPECT_EQ(h->vm->MasterVolume(), 0.0);
}

TEST_F(RealEngineShow, PausedCuesLetTheMetersFallToRest)
{
    Open(Show({Cue(0, Tone(1000, 5.0, kAmplitude, "long.wav"), "Long", 5.0)}));
    SoundButtonViewModel* super = h->vm->SuperButtons().at(0);
    super->SetFilePath(Q(Tone(500, 5.0, kAmplitude, "jingle.wav")));
    SoundButtonViewModel* cue = h->Shown(0);
    // The super button first: firing it would stop the page's cue.
    Press(super);
    Press(cue);
    Tick(3);
    const auto meters = [&] {
        return std::vector<double>{h->vm->LeftLevel(),       h->vm->RightLevel(),    h->vm->LeftOutputLevel(),
                                   h->vm->RightOutputLevel(), h->vm->MainInVolume(),  h->vm->MainOutVolume(),
                                   h->vm->SuperInVolume(),    h->vm->SuperOutVolume(), h->vm->MasterVolume()};
    };
    const auto peaks = [&] {
        return std::vector<double>{h->vm->LeftPeak(), h->vm->RightPeak(), h->vm->LeftOutputPeak(), h->vm->RightOutputPeak()};
    };
    for (double v : meters()) EXPECT_GT(v, 0.0);

    h->vm->SetIsPaused(true);
    h->vm->TogglePause();
    Tick();
    // Nothing is heard: the levels are at rest at once and the held peaks fall as after a stop.
    EXPECT_EQ(meters(), std::vector<double>(9, 0.0));
    for (double v : peaks()) EXPECT_GT(v, 0.0);
    Tick(20);
    EXPECT_EQ(peaks(), std::vector<double>(4, 0.0));
    EXPECT_TRUE(cue->IsPlaying()) << "a paused cue is still shown";

    h->vm->SetIsPaused(false);
    h->vm->TogglePause();
    Tick();
    for (double v : meters()) EXPECT_GT(v, 0.0);
}

// A cue whose file changed on disk since it was opened ahead has its streams opened on a worker
// (the pass over the file for its length and loudness); it lights at the press and is heard, at
// the file's new length, as soon as they are ready. A file unchanged since starts within the press.
TEST_F(RealEngineShow, ACueOfAFileChangedOnDiskStartsOnceAWorkerHasOpenedIt)
{
    h->settings.values["PlaybackMode"] = "SpeakersOnly";
    kv::ButtonDto button = Cue(0, Tone(1000, 5.0, kAmplitude, "cue.wav"), "Cue", 5.0);
    button.VolumeEnabled = false;
    Open(Show({button}));
    ASSERT_TRUE(kv::AudioEngine::WaitForPreparedFiles(60s));
    SoundButtonViewModel* cue = h->Shown(0);

    h->vm->PlayButton(cue);
    EXPECT_NE(cue->AudioHandle(), 0) << "an unchanged file opened ahead starts within the press";
    Press(cue);
    ASSERT_FALSE(cue->IsPlaying());
    // On both outputs too: the file is opened ahead once for each.
    h->Route(PlaybackMode::Both);
    ASSERT_TRUE(kv::AudioEngine::WaitForPreparedFiles(60s));
    h->vm->PlayButton(cue);
    EXPECT_NE(cue->AudioHandle(), 0);
    EXPECT_NE(cue->MonitorAudioHandle(), 0);
    Press(cue);
    ASSERT_FALSE(cue->IsPlaying());

    const std::pair<PlaybackMode, double> cases[] = {{PlaybackMode::SpeakersOnly, 6.0}, {PlaybackMode::Both, 7.0}};
    for (const auto& [mode, seconds] : cases) {
        SCOPED_TRACE(static_cast<int>(mode));
        h->Route(mode);
        ASSERT_TRUE(kv::AudioEngine::WaitForPreparedFiles(60s)); // the file opened ahead again after its last start
        Tone(1000, seconds, kAmplitude, "cue.wav");
        for (int d : {kBroadcast, kMonitor}) kv::audio::testing::takeCaptured(d);

        h->vm->PlayButton(cue);
        EXPECT_TRUE(cue->IsPlaying()) << "the cell lights at the press";
        EXPECT_EQ(cue->AudioHandle(), 0) << "the file is opened off the UI thread";
        h->Drain();
        ASSERT_NE(cue->AudioHandle(), 0);
        EXPECT_EQ(cue->MonitorAudioHandle() != 0, mode == PlaybackMode::Both);
        EXPECT_NEAR(adapter.GetDuration(cue->AudioHandle()), seconds, 1e-9);
        EXPECT_EQ(h->vm->NowPlayingText(), "Now Playing: Cue");
        Tick();
        EXPECT_TRUE(cue->IsPlaying());
        EXPECT_TRUE(cue->HasPlayed());
        // Heard from the first frame rendered after the start, at the fader's level.
        EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kBroadcast), 0) / kToneRms, 0.8, 0.01);
        EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kMonitor), 0) / kToneRms, mode == PlaybackMode::Both ? 0.5 : 0.0,
                    0.01);
        Press(cue);
        EXPECT_EQ(LiveStreams(), 0);
    }
}

namespace {

// Whatever ends a start while a worker still opens its file: nothing is heard, the cell shows the
// cue stopped, and the streams opened meanwhile are freed.
struct StartCancel {
    const char* name;
    std::function<void(MainWindowHarness&, SoundButtonViewModel*, const std::string& file)> cancel;
};

const StartCancel kStartCancels[] = {
    {"PressedAgain", [](MainWindowHarness& h, SoundButtonViewModel* cue, const std::string&) { h.vm->PlayButton(cue); }},
    {"PressedAgainWithFadeOut",
     [](MainWindowHarness& h, SoundButtonViewModel* cue, const std::string&) {
         h.vm->SetIsFadeOut(true);
         h.vm->PlayButton(cue);
     }},
    {"StopAll", [](MainWindowHarness& h, SoundButtonViewModel*, const std::string&) { h.vm->StopAll(); }},
    {"AnotherCueFired",
     [](MainWindowHarness& h, SoundButtonViewModel*, const std::string&) { h.vm->PlayButton(h.Shown(1)); }},
    {"ShowClosed", [](MainWindowHarness& h, SoundButtonViewModel*, const std::string&) { h.vm->Shutdown(); }},
    {"FileRemoved",
     [](MainWindowHarness&, SoundButtonViewModel*, const std::string& file) { std::filesystem::remove(file); }},
};

class RealEngineStartCancel : public RealEngineShow, public ::testing::WithParamInterface<StartCancel> {};

} // namespace

TEST_P(RealEngineStartCancel, NothingIsHeardAndNoStreamIsLeft)
{
    // Both outputs: two streams per start; the file changes on disk after it was opened ahead, so
    // the start opens it on a worker.
    const std::string file = Tone(1000, 5.0, kAmplitude, "cue.wav");
    kv::ButtonDto other = Cue(1, Tone(1000, 5.0, kAmplitude, "other.wav"), "Other", 5.0);
    Open(Show({Cue(0, file, "Cue", 5.0), other}));
    ASSERT_TRUE(kv::AudioEngine::WaitForPreparedFiles(60s));
    Tone(1000, 5.5, kAmplitude, "cue.wav");
    SoundButtonViewModel* cue = h->Shown(0);

    h->vm->PlayButton(cue);
    ASSERT_TRUE(cue->IsPlaying());
    ASSERT_EQ(cue->AudioHandle(), 0);
    Console([&] {
        GetParam().cancel(*h, cue, file);
        h->Drain();
    });
    Tick(3);

    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_EQ(cue->AudioHandle(), 0);
    EXPECT_EQ(cue->MonitorAudioHandle(), 0);
    const bool otherPlays = std::string(GetParam().name) == "AnotherCueFired";
    EXPECT_EQ(LiveStreams(), otherPlays ? 2 : 0);
    if (!otherPlays) {
        EXPECT_EQ(Peak(kv::audio::testing::takeCaptured(kBroadcast)), 0.0f);
        EXPECT_EQ(Peak(kv::audio::testing::takeCaptured(kMonitor)), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cancels, RealEngineStartCancel, ::testing::ValuesIn(kStartCancels),
                         [](const ::testing::TestParamInfo<StartCancel>& info) { return std::string(info.param.name); });

// Pressed, pressed again and pressed a third time while the file is still being opened: one start
// is heard, once, whichever worker finishes first.
TEST_F(RealEngineShow, AStartAfterACancelledOnePlaysOnce)
{
    Open(Show({Cue(0, Tone(1000, 5.0, kAmplitude, "cue.wav"), "Cue", 5.0)}));
    ASSERT_TRUE(kv::AudioEngine::WaitForPreparedFiles(60s));
    Tone(1000, 5.5, kAmplitude, "cue.wav"); // changed since it was opened ahead
    SoundButtonViewModel* cue = h->Shown(0);
    h->vm->PlayButton(cue);
    ASSERT_EQ(cue->AudioHandle(), 0);
    h->vm->PlayButton(cue);
    h->vm->PlayButton(cue);
    EXPECT_TRUE(cue->IsPlaying());
    h->runtime.RunQueuedWorkNewestFirst();
    h->Drain();
    ASSERT_NE(cue->AudioHandle(), 0);
    EXPECT_EQ(LiveStreams(), 2);
    for (int d : {kBroadcast, kMonitor}) kv::audio::testing::takeCaptured(d);
    Tick();
    EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kBroadcast), 0) / kToneRms, 0.8, 0.01);
    EXPECT_NEAR(Rms(kv::audio::testing::takeCaptured(kMonitor), 0) / kToneRms, 0.5, 0.01);
}
