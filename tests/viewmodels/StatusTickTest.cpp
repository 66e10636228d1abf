// The 100 ms status tick: cue windows, automatic fade-outs, ends, times, meters and the autosave.
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "viewmodels/seams/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace std::chrono_literals;
using kv::MainWindowViewModel;
using kv::PlaybackMode;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

// Level word of the engine: left in the low 16 bits, right in the high.
std::uint32_t Level(float left, float right)
{
    // Full scale is 32768, so 0.5 becomes 16384 and Level(1.0, 0.5) is 0x40008000. The right
    // channel is made unsigned before the shift because 32768 << 16 does not fit a signed 32-bit
    // integer. Inputs must be at least 0 and below 2, or one half spills into the other.
    return static_cast<std::uint32_t>(std::lround(left * 32768)) | (static_cast<std::uint32_t>(std::lround(right * 32768)) << 16);
}

// The inverse of 20 * log10(amplitude): 0 dB gives 1.0, -6 dB about 0.501 and -60 dB 0.001.
float Amplitude(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Gives each test its own harness with the tick already running on a manual clock. Tests set up
// buttons through the helpers, start them, and move time in multiples of 100 ms, so that the last
// tick lands exactly on the moment they check.
class StatusTick : public ::testing::Test {
protected:
    StatusTick()
    {
        // The decibel texts use the user's decimal separator; a fixed culture keeps expectations
        // such as "-6.0" independent of the machine.
        h.culture.Set(QLocale(QLocale::English, QLocale::UnitedStates));
        h.engine.Initialize(2, 3, 44100, 0);
        h.vm->Status().Start();
    }

    // Registers the file's length with the engine under the same path the button gets. The
    // record's own Duration is left alone, so tests of the idle display set it themselves.
    SoundButtonViewModel* Cue(int index, const std::string& name, double seconds)
    {
        const std::string path = "/audio/" + name + ".wav";
        h.engine.durations[path] = seconds;
        SoundButtonViewModel* b = h.Shown(index);
        b->SetFilePath(QString::fromStdString(path));
        return b;
    }
    // The same for a super button, which is taken from the view model's list and not from the
    // shown page.
    SoundButtonViewModel* Super(int i, const std::string& name, double seconds)
    {
        const std::string path = "/audio/" + name + ".wav";
        h.engine.durations[path] = seconds;
        SoundButtonViewModel* b = h.vm->SuperButtons().at(i);
        b->SetFilePath(QString::fromStdString(path));
        return b;
    }
    // Fires the button right after a tick, so that ticks fall on whole tenths of its playing time.
    void Fire(SoundButtonViewModel* b) { h.vm->PlayButton(b); }

    // Stream handles start at 1 in each harness and count up in order of starting, which is why
    // the expected engine calls can name them.
    MainWindowHarness h;
};

} // namespace

TEST_F(StatusTick, TrimmedCueShowsItsWindowAndStopsAtItsEnd)
{
    SoundButtonViewModel* b = Cue(0, "trim", 60);
    b->Model().CustomTrim = true;
    b->Model().CueStart = 10;
    b->Model().CueEnd = 20;
    Fire(b);
    // The stream stands at 10 + 4 = 14 s of the file. Within the window from 10 to 20 that is 4 s
    // elapsed, 6 s left and 4 / 10 = 40 %; the middle timeline label is half the window, 5 s.
    h.Run(4000ms);
    EXPECT_EQ(h.vm->ElapsedTimeText(), "00:04");
    EXPECT_EQ(h.vm->TotalTimeText(), "00:10");
    EXPECT_EQ(h.vm->RemainingTimeText(), "00:06");
    EXPECT_DOUBLE_EQ(h.vm->GlobalPlayProgress(), 40.0);
    EXPECT_EQ(h.vm->TimelineLabel2(), "00:05");
    EXPECT_NEAR(b->PlayProgress(), 14.0 / 60 * 100, 1e-9); // of the whole file
    EXPECT_TRUE(h.vm->IsTimeRunningOut());

    // 4.0 + 5.9 = 9.9 s of the 10 s window are played, one tick short of the cue end.
    h.Run(5900ms);
    EXPECT_TRUE(b->IsPlaying());
    h.Run(100ms);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(b->HasPlayed());
    // A stop at the cue end releases the stream and clears the handle, unlike a file that runs out
    // by itself, which keeps both.
    EXPECT_EQ(b->AudioHandle(), 0);
    EXPECT_FALSE(h.engine.IsLive(1));

    // Looping, it plays its window again from its cue start, and the clock follows each pass.
    SoundButtonViewModel* loop = Cue(1, "loop", 60);
    loop->Model().CustomTrim = true;
    loop->Model().CueStart = 10;
    loop->Model().CueEnd = 20;
    loop->Model().IsLoop = true;
    Fire(loop);
    // Every trimmed cue's stream knows its window, so a loop switched on later repeats it too.
    EXPECT_EQ(h.engine.CallsStartingWith("LoopWindow"),
              (std::vector<std::string>{"LoopWindow 1 10 20", "LoopWindow 2 10 20"}));
    // One whole pass of 10 s and 5 s of the next: the stream is back at 10 + 5 = 15 s, and the
    // clock shows 5 s, not 15.
    h.Run(15000ms);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_DOUBLE_EQ(h.engine.GetPosition(2), 15.0);
    EXPECT_EQ(h.vm->ElapsedTimeText(), "00:05");
    EXPECT_EQ(h.vm->RemainingTimeText(), "00:05");
    EXPECT_DOUBLE_EQ(h.vm->GlobalPlayProgress(), 50.0);
}

// Times are those the audience hears: a cue played half as fast again runs out a third sooner.
TEST_F(StatusTick, ClocksRunInPlayedTimeUnderTempo)
{
    SoundButtonViewModel* b = Cue(0, "fast", 60);
    b->Model().CustomTrim = true;
    b->Model().CueStart = 6;
    b->Model().CueEnd = 36; // 30 s of the file: 20 s at +50 %
    b->Model().TempoEnabled = true;
    b->Model().TempoValue = 50;
    b->Model().FadeOut = 2;
    // Before the cue plays there is no stream to ask, so the idle display takes the length from
    // the record.
    b->Model().Duration = 60 * kv::TicksPerSecond;

    h.vm->SetCuedButton(b);
    h.Run(100ms);
    EXPECT_EQ(h.vm->TotalTimeText(), "00:20"); // the cued button before it plays

    Fire(b);
    // At 1.5 times the speed the stream has covered 12 of the window's 30 s, hence 40 %. Divided
    // by 1.5 again, that is 8 s elapsed and 12 s left of 20 s.
    h.Run(8000ms); // 12 s of the file
    EXPECT_EQ(h.vm->ElapsedTimeText(), "00:08");
    EXPECT_EQ(h.vm->TotalTimeText(), "00:20");
    EXPECT_EQ(h.vm->RemainingTimeText(), "00:12");
    EXPECT_DOUBLE_EQ(h.vm->GlobalPlayProgress(), 40.0);
    EXPECT_EQ(h.vm->TimelineLabel4(), "00:20");
    EXPECT_EQ(h.vm->TimelineLabel2(), "00:10");

    // The automatic fade-out of 2 s starts 2 s of playing before the cue end.
    h.Run(9900ms);
    // 17.9 s are played and the fade is due at 20 - 2 = 18 s, when the stream stands at 6 + 27 =
    // 33 s. Counted in file time it would begin at 34 s of the file, about 18.7 s into the cue,
    // and the next check would fail.
    EXPECT_TRUE(h.engine.CallsStartingWith("FadeOut").empty());
    h.Run(100ms);
    EXPECT_EQ(h.engine.CallsStartingWith("FadeOut"), (std::vector<std::string>{"FadeOut 1 2000 0"}));
    EXPECT_EQ(h.vm->RemainingTimeText(), "00:02");
}

TEST_F(StatusTick, EveryPlayingCueKeepsItsWindowNotOnlyTheDisplayedOne)
{
    // Multi-play: the dashboard shows the first cue; the second, trimmed to end at 6 s with a
    // 2 s fade-out, and a super button trimmed to end at 4 s play beside it.
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* shown = Cue(0, "long", 60);
    SoundButtonViewModel* second = Cue(1, "second", 60);
    second->Model().CustomTrim = true;
    // The cue start keeps its default, the beginning of the file, so the window runs from 0 to 6
    // s.
    second->Model().CueEnd = 6;
    second->Model().FadeOut = 2;
    SoundButtonViewModel* super = Super(0, "super", 60);
    super->Model().CustomTrim = true;
    super->Model().CueEnd = 4;
    Fire(shown);
    Fire(second);
    Fire(super);
    // Two rules fall due on the next tick, at 4.0 s: the second cue's fade-out, at 6 - 2, and the
    // super button's end. Neither may act a tick early.
    h.Run(3900ms);
    EXPECT_TRUE(h.engine.CallsStartingWith("FadeOut").empty());
    EXPECT_TRUE(super->IsPlaying());
    h.Run(100ms);
    // Handle 2 is the second cue, started after the displayed one. The super button has no
    // fade-out time, so it ends without a fade call.
    EXPECT_EQ(h.engine.CallsStartingWith("FadeOut"), (std::vector<std::string>{"FadeOut 2 2000 0"}));
    EXPECT_FALSE(super->IsPlaying());
    EXPECT_TRUE(super->HasPlayed());
    EXPECT_EQ(super->AudioHandle(), 0);
    // Runs to 6.0 s, the second cue's end. The ticks on the way all lie inside its fade-out and
    // must not start the fade again.
    h.Run(2000ms);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(shown->IsPlaying());
    EXPECT_EQ(h.engine.CallsStartingWith("FadeOut").size(), 1u); // each rule once
}

TEST_F(StatusTick, CueEndNotAfterCueStartMeansTheEndOfTheFile)
{
    SoundButtonViewModel* b = Cue(0, "tail", 30);
    b->Model().CustomTrim = true;
    b->Model().CueStart = 10;
    // An end at 5 s lies before the start at 10 s and is ignored: the window becomes 10 to 30 s,
    // 20 s long.
    b->Model().CueEnd = 5;
    Fire(b);
    h.Run(1000ms);
    EXPECT_EQ(h.vm->TotalTimeText(), "00:20");
    h.Run(19000ms);
    EXPECT_FALSE(b->IsPlaying());
}

TEST_F(StatusTick, AutomaticFadeOutStartsOnceBeforeTheCueEnd)
{
    SoundButtonViewModel* b = Cue(0, "song", 60);
    b->Model().FadeOut = 3;
    b->Model().IsLoop = true; // a looping cue with a fade-out time ends after its first pass too
    Fire(b);
    // The fade is due at 60 - 3 = 57.0 s; this stops one tick before it.
    h.Run(56900ms);
    EXPECT_TRUE(h.engine.CallsStartingWith("FadeOut").empty());
    h.Run(100ms);
    EXPECT_EQ(h.engine.CallsStartingWith("FadeOut"), (std::vector<std::string>{"FadeOut 1 3000 0"}));
    EXPECT_TRUE(h.vm->IsFadeOutActive());
    EXPECT_TRUE(b->IsFadeOutTriggered());
    h.Run(2900ms);
    EXPECT_TRUE(b->IsPlaying());
    // 57 + 3 = 60.0 s: the fade has run its length and the button is ended with its own fade flag
    // cleared.
    h.Run(100ms);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_FALSE(b->IsFadeOutTriggered());
    // The window's flag outlasts the button's by one tick: it is still set on the tick that ends
    // the cue and drops on the following one.
    EXPECT_TRUE(h.vm->IsFadeOutActive());
    h.Run(100ms);
    EXPECT_FALSE(h.vm->IsFadeOutActive());
    EXPECT_EQ(h.engine.CallsStartingWith("FadeOut").size(), 1u);
    EXPECT_FALSE(h.engine.IsLive(1));
}

TEST_F(StatusTick, LoopingCueWithoutFadeOutIsNeverStopped)
{
    SoundButtonViewModel* b = Cue(0, "bed", 10);
    b->Model().IsLoop = true;
    Fire(b);
    // Three passes of 10 s and half of a fourth, hence a progress of 50 %. Unlike the looping cue
    // of the test before, this one has no fade-out time, and so no end.
    h.Run(35000ms);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(h.engine.CallsStartingWith("Stop").empty());
    EXPECT_NEAR(b->PlayProgress(), 50.0, 1e-6);
}

TEST_F(StatusTick, TimeRunningOut)
{
    SoundButtonViewModel* b = Cue(0, "seventy", 70);
    // Looping keeps the cue alive when the test later moves it close to the end of the file.
    b->Model().IsLoop = true;
    Fire(b);
    h.Run(10000ms); // 60 s left
    // The limit is strict: exactly 60 s left does not warn yet.
    EXPECT_FALSE(h.vm->IsTimeRunningOut());
    h.Run(100ms); // 59.9 s left
    EXPECT_TRUE(h.vm->IsTimeRunningOut());

    // Paused in the engine, past the view model, so the tick has to find out from the stream's
    // state. The button keeps its handle and stays marked as playing; just the audio flag and the
    // warning go off.
    h.engine.Pause(1, 0);
    h.Run(100ms);
    EXPECT_FALSE(h.vm->IsAudioPlaying());
    EXPECT_FALSE(h.vm->IsTimeRunningOut());
    EXPECT_TRUE(b->IsPlaying()); // paused, still running
    EXPECT_EQ(h.vm->ActiveAudioHandle(), 1);

    h.engine.Play(1, 0);
    // After the next 100 ms the stream stands at 69.95 s with 0.05 s left. The warning has a lower
    // limit too and goes off just before the end.
    h.engine.SetPosition(1, 69.85, 0);
    h.Run(100ms); // 0.1 s or less left
    EXPECT_FALSE(h.vm->IsTimeRunningOut());
}

TEST_F(StatusTick, LongCueShowsMinutesAndSecondsOnly)
{
    // 75 minutes are 1:15:00. The hour is dropped, which gives "15:00", while the middle label, at
    // half the length, still reads 37:30.
    Fire(Cue(0, "long", 75 * 60));
    h.Run(100ms);
    EXPECT_EQ(h.vm->TotalTimeText(), "15:00");
    EXPECT_EQ(h.vm->TimelineLabel4(), "15:00");
    EXPECT_EQ(h.vm->TimelineLabel2(), "37:30");
    EXPECT_EQ(h.vm->TimelineLabel0(), "00:00");
}

TEST_F(StatusTick, NaturalEndKeepsTheHandleUntilTheNextStart)
{
    // The length lies between two ticks: the tick at 1.0 s still finds the stream running, the one
    // at 1.1 s finds it ended by itself.
    SoundButtonViewModel* b = Cue(0, "short", 1.05);
    Fire(b);
    h.Run(1100ms);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(b->HasPlayed());
    EXPECT_EQ(b->AudioHandle(), 1);
    EXPECT_TRUE(h.engine.IsLive(1));
    h.engine.ClearCalls();
    Fire(b);
    // The ended stream is released when the button starts again, before anything else is asked of
    // the engine; that is what the kept handle is for.
    EXPECT_EQ(h.engine.calls.front(), "Stop 1 0");
}

TEST_F(StatusTick, HeadphonesOnlyLeavesTheOutputMetersAtZero)
{
    h.vm->SetSelectedPlaybackMode(h.vm->PlaybackModes().at(1));
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* page = Cue(0, "page", 60);
    SoundButtonViewModel* super = Super(0, "super", 60);
    // The channels differ on purpose: the volume of a group is that of its louder channel, here
    // 0.5.
    h.engine.levels["/audio/page.wav"] = Level(0.5f, 0.25f);
    h.engine.levels["/audio/super.wav"] = Level(0.5f, 0.5f);
    Fire(page);
    Fire(super);
    h.Run(100ms);
    EXPECT_GT(h.vm->LeftLevel(), 0.0f);
    EXPECT_FLOAT_EQ(h.vm->MainInVolume(), 0.5);
    EXPECT_FLOAT_EQ(h.vm->SuperInVolume(), 0.5);
    // The input side shows the signal, but nothing goes to the main output, so its levels, peaks
    // and volumes must be exactly zero.
    for (float v : {h.vm->LeftOutputLevel(), h.vm->RightOutputLevel(), h.vm->LeftOutputPeak(), h.vm->RightOutputPeak()})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(h.vm->MainOutVolume(), 0.0);
    EXPECT_EQ(h.vm->SuperOutVolume(), 0.0);
    EXPECT_EQ(h.vm->MasterVolume(), 0.0);
    EXPECT_EQ(h.vm->LeftOutputDbText(), "-\u221E");
}

TEST_F(StatusTick, MetersFollowTheFaders)
{
    // The faders multiply: page buttons come out at 0.5 * 0.5 = 0.25 of their level, super buttons
    // at 0.5 * 1.0 = 0.5.
    h.vm->SetBroadcastVolume(50);
    h.vm->SetMainButtonsVolume(50);
    h.vm->SetSuperKeysVolume(100);
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* page = Cue(0, "page", 60);
    SoundButtonViewModel* super = Super(0, "super", 60);
    h.engine.levels["/audio/page.wav"] = Level(1.0f, 0.5f);
    h.engine.levels["/audio/super.wav"] = Level(0.25f, 0.5f);
    Fire(page);
    h.Run(100ms);
    EXPECT_FLOAT_EQ(h.vm->LeftLevel(), 1.0f);
    EXPECT_EQ(h.vm->LeftDbText(), "0.0");
    EXPECT_EQ(h.vm->RightDbText(), "-6.0");
    // The left output is 1.0 * 0.25, about -12.04 dB, shown as "-12.0". The meter takes its
    // position on the decibel scale, not the bare amplitude.
    EXPECT_FLOAT_EQ(h.vm->LeftOutputLevel(), kv::PlaybackStatus::AmplitudeToDbScale(0.25f));
    EXPECT_EQ(h.vm->LeftOutputDbText(), "-12.0");
    EXPECT_DOUBLE_EQ(h.vm->MainOutVolume(), 0.25);
    EXPECT_DOUBLE_EQ(h.vm->MasterVolume(), 0.25);
    EXPECT_FLOAT_EQ(h.vm->LeftPeak(), 1.0f);

    Fire(super);
    h.Run(100ms);
    // The louder channel counts: 0.5 going in, and 0.5 * 0.5 = 0.25 coming out.
    EXPECT_DOUBLE_EQ(h.vm->SuperInVolume(), 0.5);
    EXPECT_DOUBLE_EQ(h.vm->SuperOutVolume(), 0.25);
    EXPECT_TRUE(h.vm->IsBothPlaying());
    EXPECT_EQ(h.vm->ActiveAudioHandle(), page->AudioHandle());

    // Following the super button: page meters fall, their texts stay.
    const float peak = h.vm->LeftPeak();
    // Nothing runs between this call and the checks: the switch refreshes the display at once, and
    // that one refresh lowers the peak by a single step of 0.05.
    h.vm->SetPreferSuperKeyWaveform(true);
    EXPECT_EQ(h.vm->ActiveAudioHandle(), super->AudioHandle());
    EXPECT_EQ(h.vm->LeftLevel(), 0.0f);
    EXPECT_FLOAT_EQ(h.vm->LeftPeak(), peak - 0.05f);
    EXPECT_EQ(h.vm->LeftDbText(), "0.0");
    EXPECT_EQ(h.vm->MainInVolume(), 0.0);
    // Carries out the queued work, so that the request for the super button's waveform has reached
    // the engine before it is looked up.
    h.Drain();
    EXPECT_EQ(h.engine.peakRequests.back(), "/audio/super.wav 500 0 0");

    // A failed level read keeps the page meters and counts as silence for the summary.
    h.vm->SetPreferSuperKeyWaveform(false);
    // A tick with working reads brings the page meters back, so there is a level above zero for
    // the failing read to keep.
    h.Run(100ms);
    const float left = h.vm->LeftLevel();
    h.engine.failingLevels.insert("/audio/page.wav");
    h.engine.failingLevels.insert("/audio/super.wav");
    h.Run(100ms);
    EXPECT_EQ(h.vm->LeftLevel(), left);
    EXPECT_EQ(h.vm->MainInVolume(), 0.0);
    EXPECT_EQ(h.vm->SuperInVolume(), 0.0);
}

TEST_F(StatusTick, PeaksFallAfterTheLastCueWhileACueIsWaiting)
{
    SoundButtonViewModel* b = Cue(0, "loud", 60);
    SoundButtonViewModel* next = Cue(1, "next", 60);
    h.engine.levels["/audio/loud.wav"] = Level(1.0f, 1.0f);
    Fire(b);
    h.Run(100ms);
    EXPECT_FLOAT_EQ(h.vm->LeftPeak(), 1.0f);
    h.vm->PlayButton(b); // stop
    // A cued button makes the difference here: with one waiting, the peaks sink step by step
    // instead of being reset.
    h.vm->Status().Cue(next);
    h.Run(100ms);
    EXPECT_EQ(h.vm->LeftLevel(), 0.0f);
    EXPECT_FLOAT_EQ(h.vm->LeftPeak(), 0.95f);
    // One step was taken above and 18 follow: 1.0 - 19 * 0.05 leaves about 0.05. The twentieth
    // step reaches zero.
    h.Run(1800ms);
    EXPECT_GT(h.vm->LeftPeak(), 0.0f);
    h.Run(100ms);
    EXPECT_EQ(h.vm->LeftPeak(), 0.0f);
    EXPECT_EQ(h.vm->NowPlayingText(), "Cued: next");
    EXPECT_EQ(h.vm->TotalTimeText(), "00:00"); // the record has no duration yet

    // With nothing cued, every meter resets at once.
    MainWindowHarness t;
    // A separate harness, started through the view model's own method, because the first one still
    // has a cued button.
    t.vm->StartTimer();
    SoundButtonViewModel* c = t.Shown(0);
    c->SetFilePath(QStringLiteral("/audio/loud.wav"));
    t.engine.levels["/audio/loud.wav"] = Level(1.0f, 1.0f);
    t.vm->PlayButton(c);
    t.Run(100ms);
    t.vm->PlayButton(c);
    t.vm->SetCuedButton(nullptr);
    // A single tick: had the peaks been sinking, they would still stand at 0.95.
    t.Run(100ms);
    EXPECT_EQ(t.vm->LeftPeak(), 0.0f);
    EXPECT_EQ(t.vm->RightOutputPeak(), 0.0f);
}

TEST_F(StatusTick, IdleDisplay)
{
    SoundButtonViewModel* b = Cue(3, "Finale", 90);
    b->Model().Duration = 90 * kv::TicksPerSecond;
    b->Model().CustomTrim = true;
    // No cue end is set, so the window runs from 30 s to the end of the 90 s file: 60 s in total,
    // with the first quarter label at 15 s.
    b->Model().CueStart = 30;
    h.vm->SetCuedButton(b);
    // The text would last 2 s, but the very next tick puts the cued button's text over it.
    h.vm->Status().SetTransientStatusText(QStringLiteral("status_sort_mode_on"), 2);
    h.Run(100ms);
    EXPECT_EQ(h.vm->NowPlayingText(), "Cued: Finale");
    EXPECT_EQ(h.vm->TotalTimeText(), "01:00");
    EXPECT_EQ(h.vm->RemainingTimeText(), "01:00");
    EXPECT_EQ(h.vm->TimelineLabel1(), "00:15");
    h.Drain();
    // One request for the cued button's waveform, beginning at its cue start of 30 s.
    EXPECT_EQ(h.engine.peakRequests, (std::vector<std::string>{"/audio/Finale.wav 500 30 0"}));

    // Without a cued button a transient text stays; a cue text becomes the idle text.
    h.vm->SetCuedButton(nullptr);
    h.vm->Status().SetTransientStatusText(QStringLiteral("status_saved"), 2);
    h.Run(100ms);
    EXPECT_EQ(h.vm->NowPlayingText(), "status_saved");
    EXPECT_EQ(h.vm->TotalTimeText(), "00:00");
    // With nothing playing or cued, a "Now Playing" text is out of date, so the tick replaces it,
    // whereas it left the saved message above alone.
    h.vm->SetNowPlayingText(QStringLiteral("Now Playing: Old"));
    h.vm->SetWaveformPathData(QStringLiteral("M 1,1"));
    h.Run(100ms);
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("label_now_playing_none")));
    // The old path is replaced by a flat line.
    EXPECT_EQ(h.vm->WaveformPathData(), "M 0,21 L 500,21");
    EXPECT_FALSE(h.vm->IsAnyAudioPlaying());
}

TEST(StatusTickScale, AmplitudeToMeterPosition)
{
    struct Case {
        double db;
        float position;
    };
    // The scale is made of straight pieces that get flatter towards silence, with corners at -12,
    // -24, -36 and -48 dB. Between -12 and -24 it falls from 0.6 to 0.3, so -18 gives 0.45; from
    // -48 to -60 it falls from 0.05 to 0, so -59.9 gives about 0.0004. Levels above 0 dB stay at
    // 1.
    const Case cases[] = {{0, 1.0f},      {-3, 0.9f},      {-6, 0.8f},  {-9, 0.7f},   {-12, 0.6f},  {-18, 0.45f},
                          {-24, 0.3f},    {-30, 0.225f},   {-36, 0.15f}, {-42, 0.1f}, {-48, 0.05f}, {-54, 0.025f},
                          {-59.9, 0.0004166f}, {-61, 0.0f}, {3, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(kv::PlaybackStatus::AmplitudeToDbScale(Amplitude(c.db)), c.position, 2e-5) << c.db;
    // An amplitude of 0.001 is -60 dB, the bottom of the scale, and already counts as zero. Zero
    // itself has no logarithm and must give 0 as well.
    EXPECT_EQ(kv::PlaybackStatus::AmplitudeToDbScale(0.001f), 0.0f);
    EXPECT_EQ(kv::PlaybackStatus::AmplitudeToDbScale(0.0f), 0.0f);
}

TEST(StatusTickScale, DecibelTextsAndColours)
{
    struct Case {
        double db;
        const char* text;
        const char* colour;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The colour follows the exact level, the text the rounded one: -5.99 and -6.01 both read
    // "-6.0", yet the first is red and the second amber. The same happens around -12, between
    // amber and green. Below -60 dB the text becomes minus infinity.
    const Case cases[] = {
        {0, "0.0", "#EF4444"},          {-3, "-3.0", "#EF4444"},     {-5.99, "-6.0", "#EF4444"},
        {-6.01, "-6.0", "#FBBF24"},     {-9, "-9.0", "#FBBF24"},     {-11.99, "-12.0", "#FBBF24"},
        {-12.01, "-12.0", "#10B981"},   {-20, "-20.0", "#10B981"},   {-59.9, "-59.9", "#10B981"},
        {-60.1, "-\u221E", "#10B981"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::PlaybackStatus::FormatDbText(Amplitude(c.db), english), QString::fromUtf8(c.text)) << c.db;
        EXPECT_EQ(kv::PlaybackStatus::GetDbColor(Amplitude(c.db)), QString::fromUtf8(c.colour)) << c.db;
    }
    EXPECT_EQ(kv::PlaybackStatus::FormatDbText(0.0f, english), "-\u221E");
    EXPECT_EQ(kv::PlaybackStatus::GetDbColor(0.0f), "#10B981");
    EXPECT_EQ(kv::PlaybackStatus::GetDbColor(0.001f), "#10B981");

    // The decimal separator is the user's.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(kv::PlaybackStatus::FormatDbText(Amplitude(-9), german), "-9,0");
    EXPECT_EQ(kv::PlaybackStatus::FormatDbText(Amplitude(-61), german), "-\u221E");
}

TEST(StatusTickAutosave, EveryThirtiethTickSavesAShowWithAPath)
{
    // Declared before the harness, so the directory is removed after the harness is gone.
    kvtest::TempDir dir;
    MainWindowHarness h;
    h.vm->Status().Start();
    const auto file = dir / "Gala.kvs";
    ASSERT_TRUE(h.vm->SaveSet(QString::fromStdString(file.string())));
    // Saving gave the show its path. With the file deleted, its return can only be the work of the
    // autosave.
    std::filesystem::remove(file);
    // 29 ticks, one short of the save.
    h.Run(2900ms);
    EXPECT_FALSE(std::filesystem::exists(file));
    h.Run(100ms);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    // The count begins again after a save, so the next one comes another 30 ticks later.
    h.Run(3000ms);
    EXPECT_TRUE(std::filesystem::exists(file)); // also when nothing changed

    // A show without a path is never written anywhere.
    MainWindowHarness fresh;
    fresh.vm->Status().Start();
    // Long enough for two autosaves; the show must not have been given a path by them.
    fresh.Run(6000ms);
    EXPECT_TRUE(fresh.vm->CurrentFilePath().isEmpty());
}
