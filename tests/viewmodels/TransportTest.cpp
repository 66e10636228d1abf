// Manual fades, the global pause, restart, page reset and seeking on the waveform, on the engine
// fake under a manual clock.
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kv::PlaybackMode;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

using Calls = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so nothing carries over between tests.
// Expectations can therefore name stream handles by number: the first cue fired in a test gets
// handle 1, the next stream 2.
class Transport : public ::testing::Test {
protected:
    Transport()
    {
        h.engine.Initialize(2, 3, 44100, 0);
        // Initialising may leave entries in the log. Tests that compare the whole log need it to
        // start empty.
        h.engine.ClearCalls();
    }

    // Tests that look at link.sent call this first, so an empty list there is the result of the
    // command under test and not of a link that was never switched on.
    void Host()
    {
        h.link.enabled = true;
        h.link.host = true;
    }
    // The added blank makes the kind match as a whole word: asking for "Fade" would not return
    // "FadeIn 1 ...", and "FadeOut" returns only its own entries.
    Calls Only(const std::string& kind) const { return h.engine.CallsStartingWith(kind + " "); }
    // Expected status texts are read through the harness's own localisation, so these checks
    // follow its language and don't break when a wording changes.
    QString Loc(const char* key) const { return QString::fromStdString(h.loc.Item(key)); }

    MainWindowHarness h;
};

} // namespace

TEST_F(Transport, FadeInWithNothingIdleDoesNothing)
{
    Host();
    auto* a = h.Cue(0, "a");
    h.vm->Player().Fire(a);
    // Firing the cue is setup. Both logs are emptied so that whatever they hold afterwards comes
    // from the fade-in command.
    h.link.sent.clear();
    h.engine.ClearCalls();
    h.vm->FadeInCommand()->execute();
    // The only cue is already playing, so there is no idle one to fade in. The command must notice
    // that before it stops anything; otherwise the running cue would be cut with nothing to
    // replace it.
    EXPECT_TRUE(h.link.sent.empty()) << "not even the stop of everything";
    EXPECT_TRUE(h.engine.calls.empty());
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(Transport, FadeInStopsEverythingElseUnlessMultiPlay)
{
    Host();
    auto* otherPage = h.Cue(0, "elsewhere");
    h.vm->Player().Fire(otherPage);
    // The first cue stays behind on the page before, so the stop below has to reach beyond the
    // page now shown.
    h.vm->AddPage();
    auto* super = h.Super(0);
    h.vm->Player().Fire(super);
    auto* target = h.Cue(2, "target");
    h.link.sent.clear();

    h.vm->Player().FadeIn();
    // Stopping the others is announced to the link, but the start of the faded-in cue is not.
    EXPECT_EQ(h.link.sent, Calls{"STOP_ALL"}) << "and no PLAY for the faded-in cue";
    EXPECT_FALSE(otherPage->IsPlaying());
    EXPECT_FALSE(super->IsPlaying());
    EXPECT_TRUE(target->IsPlaying());
    EXPECT_TRUE(target->HasPlayed());
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: target (Fade In)");
    EXPECT_NE(h.vm->CuedButton(), target);
    EXPECT_FALSE(h.vm->IsFadeInActive()) << "no fade indicator is lit";

    // With multi-play on, the target from the first half goes on playing and is no longer idle, so
    // the next fade-in has to pick the new cue and leave both running ones alone.
    h.vm->SetIsMultiPlay(true);
    h.vm->Player().Fire(super);
    auto* next = h.Cue(3, "next");
    h.link.sent.clear();
    h.vm->Player().FadeIn();
    EXPECT_TRUE(h.link.sent.empty());
    EXPECT_TRUE(super->IsPlaying());
    EXPECT_TRUE(target->IsPlaying());
    EXPECT_TRUE(next->IsPlaying());
}

TEST_F(Transport, FadeInTimeIsTheCuesOwnOrTheGlobalOne)
{
    h.vm->SetGlobalFadeInTime(1.5);
    auto* own = h.Cue(0, "own");
    // The cue's own time is in seconds and wins over the global 1.5: 4 becomes 4000 milliseconds
    // in the engine call.
    own->Model().FadeIn = 4;
    h.vm->Player().FadeIn();
    ASSERT_EQ(Only("FadeIn").size(), 1u);
    // Nine characters cover "FadeIn 1 " with its closing blank, so a handle such as 10 would not
    // pass.
    EXPECT_EQ(Only("FadeIn").front().substr(0, 9), "FadeIn 1 ");
    // The blanks around the number keep 4000 from matching inside 14000 or 40000.
    EXPECT_NE(Only("FadeIn").front().find(" 4000 "), std::string::npos) << Only("FadeIn").front();

    // Multi-play keeps the first cue running, which leaves the new one as the only idle cue. It
    // has no time of its own, so the global 1.5 seconds apply as 1500.
    h.vm->SetIsMultiPlay(true);
    h.Cue(1, "global");
    h.engine.ClearCalls();
    h.vm->Player().FadeIn();
    ASSERT_EQ(Only("FadeIn").size(), 1u);
    EXPECT_NE(Only("FadeIn").front().find(" 1500 "), std::string::npos) << Only("FadeIn").front();
}

TEST_F(Transport, FadeInOpensBothStreamsForTheRoutingBoth)
{
    h.Route(PlaybackMode::Both);
    auto* b = h.Cue(0, "both");
    // The start point counts only while the trim switch is on, as the seek test without trim
    // shows.
    b->Model().CustomTrim = true;
    b->Model().CueStart = 12;
    b->SetIsLoop(true);
    h.engine.ClearCalls();
    h.vm->Player().FadeIn();
    EXPECT_EQ(b->AudioHandle(), 1);
    EXPECT_EQ(b->MonitorAudioHandle(), 2);
    // The main stream is 1 and the headphone copy 2. They are paired, and one seek moves both to
    // second 12 by naming the copy as its last argument, whereas looping is set on each stream
    // separately.
    EXPECT_EQ(Only("Pair"), Calls{"Pair 1 2"});
    EXPECT_EQ(Only("Seek"), Calls{"Seek 1 12 2"});
    EXPECT_EQ(Only("Loop"), (Calls{"Loop 1 1", "Loop 2 1"}));
}

TEST_F(Transport, FadeOutLightsTheIndicatorEvenWithNothingPlaying)
{
    h.vm->SetGlobalFadeOutTime(2);
    h.vm->SetNowPlayingText("Cued: x");
    h.vm->FadeOutCommand()->execute();
    EXPECT_TRUE(h.vm->IsFadeOutActive());
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: None");
    // The indicator outlasts the 2 second fade by 100 milliseconds: still lit at 2099, off at
    // exactly 2100.
    h.runtime.Advance(2099ms);
    EXPECT_TRUE(h.vm->IsFadeOutActive());
    h.runtime.Advance(1ms);
    EXPECT_FALSE(h.vm->IsFadeOutActive());
}

TEST_F(Transport, FadeOutFadesThePageAndTheSuperButtonsOnly)
{
    Host();
    // Without multi-play, firing the second and third cue would stop the ones before, and there
    // would be nothing left to tell apart.
    h.vm->SetIsMultiPlay(true);
    auto* elsewhere = h.Cue(0, "elsewhere");
    h.vm->Player().Fire(elsewhere);
    h.vm->AddPage();
    auto* here = h.Cue(1, "here");
    auto* super = h.Super(1);
    h.vm->Player().Fire(here);
    h.vm->Player().Fire(super);
    h.engine.ClearCalls();
    h.link.sent.clear();

    h.vm->Player().FadeOut();
    // Handle 1 belongs to the cue on the other page and is missing here on purpose. The test sets
    // no fade-out time, so 2000 comes from the default of 2 seconds.
    EXPECT_EQ(Only("FadeOut"), (Calls{"FadeOut 2 2000 0", "FadeOut 3 2000 0"}));
    EXPECT_FALSE(here->IsPlaying());
    EXPECT_FALSE(super->IsPlaying());
    EXPECT_TRUE(elsewhere->IsPlaying());
    EXPECT_TRUE(h.link.sent.empty());
    // The play state drops as soon as the fade starts, but the handles must live until it has run
    // its full length, or the sound would be cut off.
    h.runtime.Advance(2s);
    EXPECT_EQ(here->AudioHandle(), 0) << "the handles are released after the fade";
}

TEST_F(Transport, PauseAndResume)
{
    Host();
    h.vm->SetIsMultiPlay(true);
    auto* a = h.Cue(0, "a");
    auto* ends = h.Cue(1, "short");
    // The file's length is given before the cue is fired. One second is far shorter than the ten
    // the clock advances during the pause.
    h.engine.durations["/audio/short.wav"] = 1;
    h.vm->Player().Fire(a);
    h.vm->Player().Fire(ends);
    h.link.sent.clear();
    h.engine.ClearCalls();

    // The command acts on the flag as it already stands and does not flip it, so the flag is set
    // first, here and before the resume below.
    h.vm->SetIsPaused(true);
    h.vm->PauseCommand()->execute();
    EXPECT_EQ(h.link.sent, Calls{"PAUSE_ALL"});
    EXPECT_EQ(Only("Pause"), (Calls{"Pause 1 0", "Pause 2 0"}));
    EXPECT_TRUE(a->IsPlaying()) << "pausing keeps the play state";
    EXPECT_EQ(h.vm->NowPlayingText(), Loc("status_paused"));
    h.runtime.Advance(10s);
    EXPECT_EQ(h.vm->NowPlayingText(), Loc("status_paused")) << "the paused text stays";

    // While paused, the short cue's stream is stopped by someone else: it stays ended.
    h.engine.Stop(2, 0);
    h.engine.ClearCalls();
    h.link.sent.clear();
    h.vm->SetIsPaused(false);
    h.vm->TogglePause();
    EXPECT_EQ(h.link.sent, Calls{"RESUME_ALL"});
    // Only stream 1 is started again. Resuming must not revive stream 2, which stopped during the
    // pause.
    EXPECT_EQ(Only("Play"), Calls{"Play 1 0"});
    EXPECT_EQ(h.vm->NowPlayingText(), Loc("status_resumed"));
    // The resumed text is transient and gives way to the playing cue within two seconds, unlike
    // the paused text, which stayed for ten.
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: a");
}

TEST_F(Transport, PauseStopsAPendingRevert)
{
    // This text would be replaced after 2 seconds. If pausing left that timer running, it would
    // overwrite the paused text before the 3 seconds below are over.
    h.vm->SetTransientStatusText("Loop Mode: ON", 2);
    h.vm->SetIsPaused(true);
    h.vm->TogglePause();
    h.runtime.Advance(3s);
    EXPECT_EQ(h.vm->NowPlayingText(), Loc("status_paused"));
}

TEST_F(Transport, RestartSeeksAndResumesAPausedCue)
{
    auto* b = h.Cue(0, "b");
    b->Model().CustomTrim = true;
    b->Model().CueStart = 5;
    h.vm->Player().Fire(b);
    h.vm->SetIsPaused(true);
    h.vm->TogglePause();
    // Progress and elapsed time get values other than zero, so that the reset by the restart can
    // be seen.
    h.vm->SetGlobalPlayProgress(40);
    h.vm->SetElapsedTimeText("00:12");
    h.engine.ClearCalls();

    h.vm->RestartCommand()->execute();
    // The seek comes before the play; the other way round the stream would sound briefly from its
    // old position. Second 5 is the trimmed start.
    EXPECT_EQ(h.engine.calls, (Calls{"Seek 1 5 0", "Play 1 0"}));
    EXPECT_EQ(h.vm->GlobalPlayProgress(), 0);
    EXPECT_EQ(h.vm->ElapsedTimeText(), "00:00");

    h.engine.ClearCalls();
    h.vm->Player().Restart();
    EXPECT_EQ(h.engine.calls, Calls{"Seek 1 5 0"}) << "a playing stream is only sought";
}

TEST_F(Transport, RestartFindsACueOnAnotherPageOrPlaysTheCuedOne)
{
    auto* elsewhere = h.Cue(0, "elsewhere");
    h.vm->Player().Fire(elsewhere);
    h.vm->AddPage();
    h.engine.ClearCalls();
    h.vm->Player().Restart();
    // The cue is found although its page is no longer shown. It has no trim, so it goes back to
    // second 0.
    EXPECT_EQ(h.engine.calls, Calls{"Seek 1 0 0"});

    h.vm->Player().StopAll();
    h.engine.ClearCalls();
    // Restart falls back on the cued button, so that has to be cleared too before the case with
    // nothing to do.
    h.vm->SetCuedButton(nullptr);
    h.vm->Player().Restart();
    EXPECT_TRUE(h.engine.calls.empty()) << "nothing playing and nothing cued";

    auto* cued = h.Cue(3, "cued");
    h.vm->SetCuedButton(cued);
    h.vm->Player().Restart();
    EXPECT_TRUE(cued->IsPlaying());
}

TEST_F(Transport, ResetPageClearsPlayedMarksAndStopsWithoutFreeing)
{
    h.vm->SetIsMultiPlay(true);
    auto* onOther = h.Cue(0, "other");
    h.vm->SetCuedButton(onOther);
    h.vm->AddPage();
    auto* a = h.Cue(0, "a");
    auto* b = h.Cue(1, "b");
    h.vm->Player().Fire(a);
    // This cue is marked as played without ever running, which shows that the reset clears marks
    // on idle buttons as well.
    b->SetHasPlayed(true);
    // The cued button is set again after the firing, so the reset starts from a known one on the
    // other page.
    h.vm->SetCuedButton(onOther);
    h.engine.ClearCalls();

    h.vm->ResetPageCommand()->execute();
    EXPECT_EQ(h.engine.calls, Calls{"Stop 1 0"}) << "stopped, not freed";
    EXPECT_EQ(a->AudioHandle(), 1) << "the stream is freed at the next start";
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(a->HasPlayed());
    EXPECT_FALSE(b->HasPlayed());
    EXPECT_EQ(h.vm->CuedButton(), onOther) << "a cue on another page stays cued";
    EXPECT_EQ(h.vm->NowPlayingText(), Loc("status_page_reset"));

    // Now the cued button is on the page being reset, so it is dropped, and the total time and
    // waveform go back to their empty state. The path is a flat line at height 21.
    h.vm->SetCuedButton(b);
    h.vm->SetTotalTimeText("03:00");
    h.vm->ResetPage();
    EXPECT_EQ(h.vm->CuedButton(), nullptr);
    EXPECT_EQ(h.vm->TotalTimeText(), "00:00");
    EXPECT_EQ(h.vm->WaveformPathData(), "M 0,21 L 500,21");

    h.engine.ClearCalls();
    h.vm->Player().Fire(a);
    // The stream kept by the reset is stopped and freed before the new one opens. Using at() makes
    // a log that is too short fail the test instead of reading past its end.
    EXPECT_EQ(h.engine.calls.at(0), "Stop 1 0");
    EXPECT_EQ(h.engine.calls.at(1), "Free 1 0");
}

TEST_F(Transport, SeekToRatioOnTheTrimmedWindow)
{
    h.Route(PlaybackMode::Both);
    auto* b = h.Cue(0, "long");
    h.engine.durations["/audio/long.wav"] = 120;
    b->Model().CustomTrim = true;
    b->Model().CueStart = 30;
    b->Model().CueEnd = 90;
    h.vm->Player().Fire(b);
    h.engine.ClearCalls();

    h.vm->Player().SeekToRatio(0.5);
    // The window from 30 to 90 is 60 seconds long, so the ratio 0.5 gives 30 + 30 = 60 in the
    // file. The texts count from the start of the window, hence 00:30 of 01:00.
    EXPECT_EQ(h.engine.calls, Calls{"Seek 1 60 2"}) << "the headphone copy moves along";
    EXPECT_EQ(h.vm->ElapsedTimeText(), "00:30");
    EXPECT_EQ(h.vm->TotalTimeText(), "01:00");
    EXPECT_EQ(h.vm->RemainingTimeText(), "00:30");
    EXPECT_EQ(h.vm->GlobalPlayProgress(), 50);

    const struct {
        double ratio;
        const char* seek;
    } accepted[] = {{0, "Seek 1 30 2"}, {1, "Seek 1 90 2"}};
    // Both ends are included: 0 lands on the start point 30 and 1 on the end point 90.
    for (const auto& c : accepted) {
        h.engine.ClearCalls();
        h.vm->Player().SeekToRatio(c.ratio);
        EXPECT_EQ(h.engine.calls, Calls{c.seek}) << c.ratio;
    }
    // NaN compares false with everything, so a plain test for below 0 or above 1 would let it
    // through.
    for (double ratio : {-0.01, 1.01, std::numeric_limits<double>::quiet_NaN()}) {
        h.engine.ClearCalls();
        h.vm->Player().SeekToRatio(ratio);
        EXPECT_TRUE(h.engine.calls.empty()) << ratio;
    }
}

TEST_F(Transport, SeekWithoutTrimUsesTheWholeFile)
{
    auto* b = h.Cue(0, "whole");
    h.engine.durations["/audio/whole.wav"] = 200;
    b->Model().CueStart = 30; // without the trim switch the cue points do not count
    h.vm->Player().Fire(b);
    h.engine.ClearCalls();
    h.vm->Player().SeekToRatio(0.25);
    // A quarter of 200 seconds is 50, and 200 seconds read 03:20.
    EXPECT_EQ(h.engine.calls, Calls{"Seek 1 50 0"});
    EXPECT_EQ(h.vm->TotalTimeText(), "03:20");

    // A trim whose end is not after its start runs to the end of the file.
    b->Model().CustomTrim = true;
    b->Model().CueEnd = 10;
    h.engine.ClearCalls();
    h.vm->Player().SeekToRatio(0.5);
    // The end 10 lies before the start 30, so the window runs from 30 to 200. Half of its 170
    // seconds is 85, which gives 115 in the file.
    EXPECT_EQ(h.engine.calls, Calls{"Seek 1 115 0"});
    EXPECT_EQ(h.vm->TotalTimeText(), "02:50");
}

TEST_F(Transport, SeekWithNothingRunningDoesNothing)
{
    auto* b = h.Cue(0, "idle");
    // The flag alone claims that the cue plays. Seeking must look for a real stream, or it would
    // call the engine without one.
    b->SetIsPlaying(true); // no stream behind it
    h.vm->Player().SeekToRatio(0.5);
    EXPECT_TRUE(h.engine.calls.empty());
    EXPECT_EQ(h.vm->ElapsedTimeText(), "00:00");
}

TEST_F(Transport, EveryButtonOfTheShowReachesTheShowsEngine)
{
    // Another engine installed process-wide must not be the one the show's buttons talk to.
    kvtest::FakeAudioEngine elsewhere;
    auto* cue = h.Cue(0, "cue");
    auto* super = h.Super(0);
    h.vm->SetIsMultiPlay(true);
    h.vm->Player().Fire(cue);
    h.vm->Player().Fire(super);
    h.Drain();
    // Both buttons need an open stream first, since setting the loop has to reach an engine for
    // the count below to mean anything.
    ASSERT_TRUE(cue->AudioHandle() != 0 && super->AudioHandle() != 0);
    h.engine.ClearCalls();
    cue->SetIsLoop(true);
    super->SetIsLoop(true);
    EXPECT_EQ(Only("Loop").size(), 2u);
    EXPECT_TRUE(elsewhere.calls.empty());
}
