// The cue editor's headphone preview and level meter on an engine fake under a manual clock.
#include "Console.h"
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using kv::AudioEditorViewModel;
using kv::SoundButton;
using kv::SoundButtonViewModel;
using Mode = AudioEditorViewModel::PreviewMode;
using Calls = std::vector<std::string>;

const std::string kPath = "/audio/Bell.wav";

std::string N(float v) { return kvtest::FakeAudioEngine::N(v); }
std::string N(double v) { return kvtest::FakeAudioEngine::N(v); }

// The engine reads its time from the runtime, which is therefore declared first and destroyed last
// of the two. Advancing the runtime moves the timers and the played position together.
class EditorPreview : public ::testing::Test {
protected:
    // Buttons resolve their files against the last set file: no database here.
    kvtest::FakeUiServices fakes;
    EditorPreview()
    {
        engine.durations[kPath] = 10;
        engine.Initialize(2, 3, 44100, 0);
        // Drops the calls made by the set-up, so that expected lists begin with the preview's own
        // first call.
        engine.ClearCalls();
    }

    std::unique_ptr<AudioEditorViewModel> Open(double start = 2, double end = 8)
    {
        SoundButton m;
        m.FilePath = kPath;
        m.CustomTrim = true;
        m.CueStart = start;
        m.CueEnd = end;
        // The button is kept in the fixture because the view model is given a reference to it and
        // has to find it alive.
        button = std::make_unique<SoundButtonViewModel>(m);
        return std::make_unique<AudioEditorViewModel>(*button, 10.0, fakes.On(engine, runtime.Runtime()));
    }

    // Engine calls of the given kinds, in order.
    Calls Only(std::initializer_list<const char*> kinds) const
    {
        Calls out;
        // The outer loop runs over the calls, so the result keeps their order whatever the order
        // of the kinds. The blank added to each kind makes the match stop at a whole word: "Tempo"
        // does not pick up "TempoValue".
        for (const auto& c : engine.calls)
            for (const char* k : kinds)
                if (c.rfind(std::string(k) + " ", 0) == 0) out.push_back(c);
        return out;
    }

    // What a sync posted from the library's thread does once the UI thread gets to it.
    static void Deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    // Moves virtual time on tick by tick.
    void Run(std::chrono::milliseconds duration)
    {
        // Time moves in steps of at most 50 ms and the last step takes the remainder, so 120 ms
        // would run as 50, 50 and 20. One large jump would not let the ticks see the positions in
        // between.
        for (auto left = duration; left > 0ms; left -= std::min(left, 50ms)) runtime.Advance(std::min(left, 50ms));
    }

    kvtest::ManualRuntime runtime;
    kvtest::FakeAudioEngine engine{[this] { return runtime.Now(); }};
    std::unique_ptr<SoundButtonViewModel> button;
};

TEST_F(EditorPreview, StartRunsTheTenStepsOnTheMonitorDevice)
{
    auto vm = Open();
    vm->PlayPreviewCommand()->execute();
    // The numbers after the arrows are the handles used from here on: 1 the decoded file, 2 the
    // tempo stream built on it, 3 the equaliser, 4 the reverb and 5 the sync. Effects, volume,
    // position and sync are all set before Play, so that nothing is heard with the wrong sound or
    // from the wrong place.
    Calls expected{"SelectDevice 3", "Decode " + kPath + " -> 1", "Tempo 1 -> 2", "AddEq 2 -> 3"};
    const float centres[] = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    // The equaliser is off, yet its ten bands are set up with gain 0, so it can be switched on
    // later without rebuilding the stream.
    for (int i = 0; i < 10; ++i) expected.push_back("EqBand 3 " + std::to_string(i) + " " + N(centres[i]) + " 0");
    expected.insert(expected.end(), {"AddReverb 2 -> 4", "ReverbMix 4 1 0", "TempoValue 2 0", "PitchValue 2 0",
                                     "Volume 2 0.5 0 -1", "Seek 2 2 0", "Sync 2 8 -> 5", "Play 2 0"});
    EXPECT_EQ(engine.calls, expected);
    EXPECT_TRUE(vm->IsPreviewPlaying());
    // The preview is known by its tempo stream, handle 2, which is the one that is played, sought
    // and freed.
    EXPECT_EQ(vm->PreviewHandle(), 2);
    EXPECT_DOUBLE_EQ(vm->CurrentPosition(), 2);
    EXPECT_EQ(runtime.ActiveTimerCount(), 1);
    // The master chain plays no part: no cue stream, no fades, no loudness.
    EXPECT_TRUE(Only({"Create", "FadeIn", "Slide"}).empty());
}

TEST_F(EditorPreview, EachModePlaysItsWindow)
{
    // start and end are the marks of the cue; from and to are the window that the mode is expected
    // to play.
    struct Case {
        const char* name;
        Mode mode;
        double start, end;
        double from, to;
    };
    // The first three seconds are counted from the mark in and limited by the file end, not by the
    // mark out: 2 + 3 = 5 even when the mark out is 4, and 8.5 + 3 = 11.5 is cut to 10. The last
    // three seconds are counted back from the mark out and limited by the mark in: 8 - 3 = 5, but
    // 4 - 3 = 1 is raised to 2.
    const Case cases[] = {
        {"once", Mode::Normal, 2, 8, 2, 8},
        {"loop selection", Mode::LoopSelection, 2, 8, 2, 8},
        {"first 3 s", Mode::LoopStart3s, 2, 8, 2, 5},
        {"first 3 s of a 2 s window runs past the mark out", Mode::LoopStart3s, 2, 4, 2, 5},
        {"first 3 s stop at the file end", Mode::LoopStart3s, 8.5, 9.5, 8.5, 10},
        {"last 3 s", Mode::LoopEnd3s, 2, 8, 5, 8},
        {"last 3 s of a 2 s window loop the whole window", Mode::LoopEnd3s, 2, 4, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vm = Open(c.start, c.end);
        // The start is judged by its own calls, so earlier ones are dropped first.
        engine.ClearCalls();
        vm->StartPreview(c.mode);
        const int h = vm->PreviewHandle();
        EXPECT_EQ(Only({"Seek", "Sync"}),
                  (Calls{"Seek " + std::to_string(h) + " " + N(c.from) + " 0",
                         "Sync " + std::to_string(h) + " " + N(c.to) + " -> " + std::to_string(engine.LastHandle())}));
        EXPECT_DOUBLE_EQ(vm->LoopStart(), c.from);
        EXPECT_DOUBLE_EQ(vm->LoopEnd(), c.to);
        EXPECT_EQ(vm->CurrentPreviewMode(), c.mode);
    }
}

TEST_F(EditorPreview, TheRunningModesButtonStopsAndAnotherRestartsAtTheMarkIn)
{
    auto vm = Open();
    vm->PlayLoopSelection();
    const int first = vm->PreviewHandle();
    Run(1000ms);
    // Another mode does not reuse the running stream: the old one is freed and a new one starts at
    // the mark in, although the head had moved on by a second.
    vm->PlayLoopStart();
    EXPECT_FALSE(engine.IsLive(first));
    EXPECT_TRUE(vm->IsPreviewPlaying());
    EXPECT_EQ(vm->CurrentPreviewMode(), Mode::LoopStart3s);
    EXPECT_DOUBLE_EQ(vm->CurrentPosition(), 2);
    const int second = vm->PreviewHandle();
    EXPECT_NE(second, first);
    // The same mode again means stop, and that has to end the tick timer too, not just the stream.
    vm->PlayLoopStart();
    EXPECT_FALSE(vm->IsPreviewPlaying());
    EXPECT_FALSE(engine.IsLive(second));
    EXPECT_EQ(vm->PreviewHandle(), 0);
    EXPECT_EQ(runtime.ActiveTimerCount(), 0);
}

TEST_F(EditorPreview, AOncePreviewStopsAtTheMarkOutAndTheHeadReturnsToTheMarkIn)
{
    auto vm = Open(2, 4);
    vm->PlayPreview();
    Run(1000ms);
    // One second into the window from 2 to 4 the head is at 3, which is half the window and so 50
    // percent.
    EXPECT_NEAR(vm->CurrentPosition(), 3, 1e-9);
    EXPECT_NEAR(vm->PreviewProgress(), 50, 1e-9);
    EXPECT_EQ(vm->ElapsedTimeText(), "00:03.00");
    // The next second brings the head to the mark out at 4. The preview then ends by itself, frees
    // its streams and puts the head back to 2.
    Run(1000ms);
    EXPECT_FALSE(vm->IsPreviewPlaying());
    EXPECT_DOUBLE_EQ(vm->CurrentPosition(), 2);
    EXPECT_DOUBLE_EQ(vm->PreviewProgress(), 0);
    EXPECT_TRUE(engine.LiveHandles().empty());
}

TEST_F(EditorPreview, TheSyncStopsAOncePreviewAndSendsALoopBackToItsStart)
{
    auto vm = Open();
    vm->PlayPreview();
    // Calls the sync as the audio library would. The callback may just post to the UI thread, so
    // the state changes only in Deliver.
    engine.FireSyncs(vm->PreviewHandle());
    EXPECT_TRUE(vm->IsPreviewPlaying()); // nothing happens on the library's thread
    Deliver();
    EXPECT_FALSE(vm->IsPreviewPlaying());

    vm->PlayLoopSelection();
    const int h = vm->PreviewHandle();
    Run(3000ms);
    engine.ClearCalls();
    engine.FireSyncs(h);
    engine.FireSyncs(h); // the sync repeats
    Deliver();
    // A loop goes on with a plain seek in the same stream, with no new start. Each firing leads to
    // a seek of its own, so the sync has to stay armed after its first use.
    EXPECT_EQ(engine.calls, (Calls{"Seek " + std::to_string(h) + " 2 0", "Seek " + std::to_string(h) + " 2 0"}));
    EXPECT_TRUE(vm->IsPreviewPlaying());
}

TEST_F(EditorPreview, MarkEditsMoveTheLoopStartOnlyThroughTheHeadAndNeverTheSync)
{
    auto vm = Open();
    vm->PlayLoopSelection();
    const int h = vm->PreviewHandle();
    // These edits come while the loop runs. The loop keeps the window from its start, so the next
    // sync still seeks to 2 and not to the new mark in at 3.
    vm->SetCueEnd(6);
    vm->SetCueStart(3);
    engine.ClearCalls();
    engine.FireSyncs(h);
    Deliver();
    EXPECT_EQ(engine.calls, Calls{"Seek " + std::to_string(h) + " 2 0"});

    // Moving the head is what takes over the edited marks: the window becomes 3 to 6, and the next
    // sync seeks to 3.
    vm->UpdatePreviewPosition(4.5);
    EXPECT_DOUBLE_EQ(vm->LoopStart(), 3);
    EXPECT_DOUBLE_EQ(vm->LoopEnd(), 6);
    engine.ClearCalls();
    engine.FireSyncs(h);
    Deliver();
    EXPECT_EQ(engine.calls, Calls{"Seek " + std::to_string(h) + " 3 0"});
    // The sync stays at the position the start gave it.
    EXPECT_EQ(engine.positionSyncs.size(), 1u);
    EXPECT_DOUBLE_EQ(engine.positionSyncs.begin()->second.seconds, 8);
}

TEST_F(EditorPreview, ASeekInAOncePreviewKeepsItsWindow)
{
    auto vm = Open();
    vm->PlayPreview();
    // In a loop, the seek that follows would take over this new mark in; a once preview keeps the
    // start at 2.
    vm->SetCueStart(4);
    vm->UpdatePreviewPosition(5);
    EXPECT_DOUBLE_EQ(vm->LoopStart(), 2);
    EXPECT_EQ(Only({"Seek"}).back(), "Seek " + std::to_string(vm->PreviewHandle()) + " 5 0");
    auto idle = Open();
    engine.ClearCalls();
    // With no preview running there is no stream to seek, so the engine must get no call.
    idle->UpdatePreviewPosition(5);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(EditorPreview, ASyncOfAnEarlierStreamOrAGoneEditorDoesNothing)
{
    auto vm = Open();
    vm->PlayLoopSelection();
    // The callback is kept beyond the life of its stream, to stand for a sync that fires late.
    const auto stale = engine.SyncCallbacksOf(vm->PreviewHandle());
    ASSERT_EQ(stale.size(), 1u);
    vm->PlayPreview(); // another stream now
    engine.ClearCalls();
    // A sync ends a once preview, so if the callback were not tied to its own stream, this one
    // would stop the new preview.
    stale.front()();
    Deliver();
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(vm->IsPreviewPlaying());

    const auto current = engine.SyncCallbacksOf(vm->PreviewHandle());
    // The call is posted while the editor exists and delivered after it is gone, so the posted
    // call must notice that its editor no longer exists.
    current.front()();
    vm.reset();
    // Cleared after the reset, so that calls made by closing the editor do not count.
    engine.ClearCalls();
    Deliver();
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(EditorPreview, SettingsReachTheRunningPreviewAtOnce)
{
    auto vm = Open();
    vm->PlayPreview();
    const std::string h = std::to_string(vm->PreviewHandle());
    engine.ClearCalls();
    vm->SetEqGain1kHz(6);
    // The gain of 6 is kept but sent as 0 while the equaliser is off; switching it on below sends
    // all ten bands, now with the 6. Entry 5 is the 1000 Hz band, as the bands are sent in index
    // order.
    EXPECT_EQ(Only({"EqBand"}).at(5), "EqBand 3 5 1000 0"); // EqEnabled is off: flat
    engine.ClearCalls();
    vm->SetEqEnabled(true);
    EXPECT_EQ(Only({"EqBand"}).size(), 10u);
    EXPECT_EQ(Only({"EqBand"}).at(5), "EqBand 3 5 1000 6");
    engine.ClearCalls();
    vm->ApplyPresetRock();
    EXPECT_EQ(Only({"EqBand"}).size(), 10u); // once for the whole preset
    EXPECT_EQ(Only({"EqBand"}).at(3), "EqBand 3 3 250 -2.5");

    engine.ClearCalls();
    vm->SetReverbValue(0.25f);
    vm->SetReverbEnabled(true);
    vm->SetTempoValue(20);
    vm->SetTempoEnabled(true);
    vm->SetPitchEnabled(true);
    vm->SetPitchValue(5);
    vm->SetVolumeValue(0.6f);
    vm->SetVolumeEnabled(false);
    vm->SetDuckValue(0.9f);
    // The reverb value sends no effect until it is enabled; then 0.25 goes out as 0.75 dry and
    // 0.25 wet. Each of the four tempo and pitch setters sends both values, the disabled one as 0,
    // which makes eight calls from 0 and 0 up to 20 and 5. The volume goes out as 0.6 times 0.5,
    // and as 0.5 alone once it is switched off. The duck value sends nothing.
    EXPECT_EQ(engine.calls, (Calls{"ReverbMix 4 1 0", "ReverbMix 4 0.75 0.25", "TempoValue " + h + " 0",
                                   "PitchValue " + h + " 0", "TempoValue " + h + " 20", "PitchValue " + h + " 0",
                                   "TempoValue " + h + " 20", "PitchValue " + h + " 0", "TempoValue " + h + " 20",
                                   "PitchValue " + h + " 5", "Volume " + h + " " + N(0.6f * 0.5f) + " 0 -1",
                                   "Volume " + h + " 0.5 0 -1"}));
    engine.ClearCalls();
    // The 0.6 was kept while the volume was off and applies again.
    vm->SetVolumeEnabled(true);
    EXPECT_EQ(engine.calls, (Calls{"Volume " + h + " " + N(0.6f * 0.5f) + " 0 -1"}));
}

TEST_F(EditorPreview, ValuesBeyondTheControlsAreHeldToTheirRangesInThePreviewOnly)
{
    // A cue as it may come from a file, with values that the editor's controls could not produce.
    SoundButton m;
    m.FilePath = kPath;
    m.EqEnabled = true;
    m.EqGains = {60, -60, 0, 0, 0, 0, 0, 0, 0, 0};
    m.ReverbEnabled = true;
    m.ReverbValue = 40;
    m.TempoEnabled = true;
    m.TempoValue = 500;
    m.PitchEnabled = true;
    m.PitchValue = -30;
    m.Volume = 3;
    SoundButtonViewModel b(m);
    AudioEditorViewModel vm(b, 10, fakes.On(engine, runtime.Runtime()));
    vm.PlayPreview();
    // The engine gets limited values: gains of 60 and -60 become 15 and -15, reverb 40 becomes
    // fully wet, tempo 500 becomes 100, pitch -30 becomes -12, and volume 3 counts as 1, which
    // times 0.5 gives 0.5.
    EXPECT_EQ(Only({"EqBand"}).at(0), "EqBand 3 0 " + N(31.25f) + " 15");
    EXPECT_EQ(Only({"EqBand"}).at(1), "EqBand 3 1 " + N(62.5f) + " -15");
    EXPECT_EQ(Only({"ReverbMix"}), Calls{"ReverbMix 4 0 1"});
    EXPECT_EQ(Only({"TempoValue", "PitchValue"}), (Calls{"TempoValue 2 100", "PitchValue 2 -12"}));
    EXPECT_EQ(Only({"Volume"}), Calls{"Volume 2 0.5 0 -1"});
    EXPECT_FLOAT_EQ(vm.ReverbValue(), 40);
    EXPECT_FLOAT_EQ(vm.EqGain31Hz(), 60);
    // Saving writes back the raw numbers, so opening and saving a cue does not quietly change what
    // it had stored.
    vm.Save();
    EXPECT_FLOAT_EQ(b.Model().ReverbValue, 40);
    EXPECT_FLOAT_EQ(b.Model().EqGains[0], 60);
}

TEST_F(EditorPreview, FailedStartsLeaveNothingBehind)
{
    // tail holds the last calls of a failed start, in order; any call made after them would break
    // the match.
    struct Case {
        const char* name;
        std::function<void(kvtest::FakeAudioEngine&)> arrange;
        Calls tail;
        std::string console;
    };
    // What has to be released depends on how far the start got. Without a tempo stream the decoded
    // file, handle 1, must be freed directly. Once the tempo stream exists, stopping and freeing
    // handle 2 is enough, and the fake then counts no handle as live. A device that cannot be
    // selected ends the start before the file is opened.
    const Case cases[] = {
        {"the monitor device cannot be selected", [](kvtest::FakeAudioEngine& e) { e.unselectableDevices = {3}; }, {"SelectDevice 3"},
         "monitor device 3 cannot be selected"},
        {"the file cannot be opened", [](kvtest::FakeAudioEngine& e) { e.unopenable = {kPath}; }, {"Decode " + kPath + " -> 0"}, ""},
        {"no tempo stream", [](kvtest::FakeAudioEngine& e) { e.failTempo = true; }, {"Tempo 1 -> 0", "FreeDecode 1"}, ""},
        {"play refused", [](kvtest::FakeAudioEngine& e) { e.failPlay = true; }, {"Play 2 0", "Stop 2 0", "Free 2 0"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so that handles count from 1 again and no failure switch
        // carries over.
        kvtest::FakeAudioEngine fresh{[this] { return runtime.Now(); }};
        fresh.durations[kPath] = 10;
        fresh.Initialize(2, 3, 44100, 0);
        fresh.ClearCalls();
        SoundButton m;
        m.FilePath = kPath;
        SoundButtonViewModel b(m);
        AudioEditorViewModel vm(b, 10, fakes.On(fresh, runtime.Runtime()));
        // The fault is set after the view model is built, so it is the start of the preview that
        // meets it.
        c.arrange(fresh);

        const std::string out = kvtest::Console([&] { vm.PlayPreview(); });
        // Without this guard the iterator below could be moved to before the beginning of the
        // list.
        ASSERT_GE(fresh.calls.size(), c.tail.size());
        EXPECT_EQ(Calls(fresh.calls.end() - static_cast<std::ptrdiff_t>(c.tail.size()), fresh.calls.end()), c.tail);
        if (c.console.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_NE(out.find(c.console), std::string::npos) << out;
        }
        EXPECT_FALSE(vm.IsPreviewPlaying());
        EXPECT_EQ(vm.PreviewHandle(), 0);
        EXPECT_TRUE(fresh.LiveHandles().empty());
        EXPECT_EQ(runtime.ActiveTimerCount(), 0);
    }
}

TEST_F(EditorPreview, WithoutAMonitorDeviceThePreviewPlaysOnTheCurrentDevice)
{
    // Replaces the fixture's monitor device 3 with -1, for no monitor device. The start then
    // leaves out the device selection instead of failing.
    engine.Initialize(2, -1, 44100, 0);
    engine.ClearCalls();
    auto vm = Open();
    vm->PlayPreview();
    EXPECT_TRUE(Only({"SelectDevice"}).empty());
    EXPECT_TRUE(vm->IsPreviewPlaying());
}

TEST_F(EditorPreview, TheTickShowsTheLevelsAndAnErrorWordKeepsThem)
{
    // The level word set below carries the left channel in its low 16 bits and the right in its
    // high 16 bits. 32768 is full scale, so 4096 is 1/8.
    auto vm = Open();
    // Left at full scale, right at 1/8 (-18.1 dB).
    engine.levels[kPath] = 32768u | (4096u << 16);
    vm->PlayLoopSelection();
    Run(50ms);
    EXPECT_DOUBLE_EQ(vm->LeftLevel(), 1.0);
    EXPECT_EQ(vm->LeftDbText(), "0.0 dB");
    EXPECT_EQ(vm->LeftDbColor(), "#EF4444");
    // The meter spans 60 dB, from 0 at -60 dB to 1 at full scale: -18.06 dB gives (-18.06 + 60) /
    // 60, about 0.70.
    EXPECT_NEAR(vm->RightLevel(), (20 * std::log10(0.125) + 60) / 60, 1e-6);
    EXPECT_EQ(vm->RightDbText(), "-18.1 dB");
    EXPECT_EQ(vm->RightDbColor(), "#10B981");
    engine.failingLevels = {kPath};
    // A failed reading is skipped: the meter neither drops to zero nor takes the error word for a
    // level, and the preview goes on.
    Run(100ms);
    EXPECT_DOUBLE_EQ(vm->LeftLevel(), 1.0);
    EXPECT_EQ(vm->RightDbText(), "-18.1 dB");
    vm->StopPreviewCommand()->execute();
    // Stopping is what clears the meter, even though the last readings had failed.
    EXPECT_DOUBLE_EQ(vm->LeftLevel(), 0);
    EXPECT_EQ(vm->LeftDbText(), "-\u221E");
    EXPECT_EQ(vm->RightDbColor(), "#10B981");
}

TEST_F(EditorPreview, TheDbTextFollowsTheCulture)
{
    // The culture is passed in, so the default locale does not need to be changed for this check.
    EXPECT_EQ(AudioEditorViewModel::FormatDbText(0.125f, QLocale(QLocale::German, QLocale::Germany)), "-18,1 dB");
}

TEST_F(EditorPreview, LevelMappingTable)
{
    struct Case {
        float amplitude;
        double scale;
        const char* text;
        const char* colour;
    };
    // Amplitudes up to 0.001, which is -60 dB, count as silence; just above it the text starts
    // with -59.2 dB. Above full scale the bar is held at 1 while the text goes on to 3.5 dB. The
    // colour changes at -6 and -12 dB and is chosen from the unrounded level: 0.502 and 0.500 both
    // read "-6.0 dB" but have different colours.
    const Case cases[] = {
        {0.0f, 0, "-\u221E", "#10B981"},
        {0.001f, 0, "-\u221E", "#10B981"},
        {0.0011f, (20 * std::log10(0.0011) + 60) / 60, "-59.2 dB", "#10B981"},
        {1.0f, 1, "0.0 dB", "#EF4444"},
        {1.5f, 1, "3.5 dB", "#EF4444"},
        {0.502f, (20 * std::log10(0.502) + 60) / 60, "-6.0 dB", "#EF4444"},  // -5.99 dB
        {0.500f, 0.9, "-6.0 dB", "#FBBF24"},                                   // -6.02 dB
        {0.252f, (20 * std::log10(0.252) + 60) / 60, "-12.0 dB", "#FBBF24"}, // -11.97 dB
        {0.250f, (20 * std::log10(0.25) + 60) / 60, "-12.0 dB", "#10B981"},  // -12.04 dB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        // The tolerance allows the rounded 0.9 in the table, where the exact scale for 0.5 is
        // about 0.8997.
        EXPECT_NEAR(AudioEditorViewModel::AmplitudeToDbScale(c.amplitude), c.scale, 2e-3);
        EXPECT_EQ(AudioEditorViewModel::FormatDbText(c.amplitude, QLocale::c()), c.text);
        EXPECT_EQ(AudioEditorViewModel::GetDbColor(c.amplitude), c.colour);
    }
}

TEST_F(EditorPreview, AStreamThatStopsPlayingEndsThePreview)
{
    // The mark out is the file end, so the eight seconds from 2 to 10 use up the stream itself.
    auto vm = Open(2, 10);
    vm->PlayLoopSelection();
    Run(8000ms); // the fake's stream ends at the file end; no sync came
    // Even a loop ends here: a stream found no longer playing is cleaned up and not started again.
    EXPECT_FALSE(vm->IsPreviewPlaying());
    EXPECT_TRUE(engine.LiveHandles().empty());
}

} // namespace
