// Firing, cueing and stopping cues on an engine fake under a manual clock.
#include "Console.h"
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kv::MainWindowViewModel;
using kv::PlaybackMode;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

using Calls = std::vector<std::string>;

// Fixture shared by the tests. It holds a fresh harness with an engine fake that logs its calls as
// text, such as "Create path device -> handle", so a test fires buttons and compares the log.
// Handles are numbered from 1 in order of creation. Tests that loop over cases build a harness of
// their own per case, because state left by one case would change the next.
class CueFiring : public ::testing::Test {
protected:
    CueFiring()
    {
        // Device 2 becomes the broadcast output and device 3 the monitor output; the expected
        // Create and Move calls name these numbers. The log is cleared afterwards so that it
        // starts with the test's own calls.
        h.engine.Initialize(2, 3, 44100, 0);
        h.engine.ClearCalls();
    }

    // Engine calls of the given kinds, in order.
    Calls Only(std::initializer_list<const char*> kinds) const
    {
        Calls out;
        // The log is the outer loop, so the result keeps the order of the calls whatever the order
        // of the kinds. The space added to the kind makes it match a whole word: "Play" finds
        // "Play 1 0" but not a longer call name that starts the same way.
        for (const auto& c : h.engine.calls)
            for (const char* k : kinds)
                if (c.rfind(std::string(k) + " ", 0) == 0) out.push_back(c);
        return out;
    }

    MainWindowHarness h;
};

// Formats a number through the fake itself, so expected strings agree with the text in its log.
std::string N(float v) { return kvtest::FakeAudioEngine::N(v); }

using kvtest::Console;

} // namespace

TEST_F(CueFiring, StartCreatesPlaysAndShowsTheCue)
{
    SoundButtonViewModel* b = h.Cue(4, QStringLiteral("Fanfare"));
    // Firing has to create the stream, set its volume and then play it, in this order, so the
    // sound starts at its proper level. The 0 in "Volume 1 ... 0 ..." and "Play 1 0" is the handle
    // of the monitor copy: there is none, although a monitor level is still passed along.
    h.vm->Player().Fire(b);

    EXPECT_EQ(h.engine.calls, (Calls{"Create /audio/Fanfare.wav 2 -> 1", "Volume 1 " + N(0.38f) + " 0 " + N(0.5f), "Play 1 0"}));
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(b->HasPlayed());
    EXPECT_EQ(b->AudioHandle(), 1);
    EXPECT_EQ(h.vm->CuedButton(), b);
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: Fanfare");
    // The waveform is read by queued work and its result is posted back, so the path is there only
    // after draining. The request reads as file, number of points, trim start and trim end; an
    // untrimmed cue passes 0 0.
    h.Drain();
    EXPECT_EQ(h.vm->WaveformPathData(), "wave 0.5 500x42");
    EXPECT_EQ(h.engine.peakRequests, (Calls{"/audio/Fanfare.wav 500 0 0"}));
}

TEST_F(CueFiring, CueVolumeFormula)
{
    struct Case {
        // In HeadphonesOnly the broadcast result takes the monitor level: 0.25 * 0.5 * 0.5 =
        // 0.0625 instead of 0.5 * 0.5 * 0.5 = 0.125, because the one stream then plays on the
        // monitor device.
        PlaybackMode mode;
        // A super button takes the super buttons' fader in place of the page buttons' one: 0.5 *
        // 0.25 * 0.5 = 0.0625.
        bool super;
        // When off, the cue's own volume drops out of the product: 0.5 * 0.5 = 0.25 on broadcast.
        bool volumeEnabled;
        // Talk mode lowers a cue only if its DuckEnabled is set too. A depth of 75 % leaves a
        // quarter: 0.125 * 0.25 = 0.03125. With DuckEnabled off the level stays at 0.125.
        bool talk;
        bool duckEnabled;
        // Duck mode by itself leaves the computed volumes alone: the last case equals the first.
        bool duckMode;
        float broadcast;
        float monitor;
    };
    // Broadcast 50 %, monitor 25 %, page buttons 50 %, super buttons 25 %, cue volume 0.5,
    // ducking depth 75 %: every product is exact in single precision.
    const Case cases[] = {
        {PlaybackMode::SpeakersOnly, false, true, false, true, false, 0.125f, 0.0625f},
        {PlaybackMode::Both, false, true, false, true, false, 0.125f, 0.0625f},
        {PlaybackMode::HeadphonesOnly, false, true, false, true, false, 0.0625f, 0.0625f},
        {PlaybackMode::SpeakersOnly, true, true, false, true, false, 0.0625f, 0.03125f},
        {PlaybackMode::SpeakersOnly, false, false, false, true, false, 0.25f, 0.125f},
        {PlaybackMode::SpeakersOnly, false, true, true, true, false, 0.03125f, 0.015625f},
        {PlaybackMode::SpeakersOnly, false, true, true, false, false, 0.125f, 0.0625f},
        {PlaybackMode::SpeakersOnly, false, true, false, true, true, 0.125f, 0.0625f},
    };
    for (const Case& c : cases) {
        MainWindowHarness t;
        // The enum value serves as an index into the list of modes, so the list must keep the
        // order of the enum.
        t.vm->SetSelectedPlaybackMode(t.vm->PlaybackModes().at(static_cast<int>(c.mode)));
        t.vm->SetBroadcastVolume(50);
        t.vm->SetMonitorVolume(25);
        t.vm->SetMainButtonsVolume(50);
        t.vm->SetSuperKeysVolume(25);
        t.vm->SetGlobalDuckingDepth(75);
        t.vm->SetIsTalkMode(c.talk);
        t.vm->SetIsDuckMode(c.duckMode);
        SoundButtonViewModel* b = c.super ? t.vm->SuperButtons().at(1) : t.Shown(0);
        b->Model().Volume = 0.5f;
        b->Model().VolumeEnabled = c.volumeEnabled;
        b->Model().DuckEnabled = c.duckEnabled;
        const auto v = t.vm->Player().ComputeCueVolumes(*b);
        EXPECT_EQ(v.Broadcast, c.broadcast) << static_cast<int>(c.mode) << c.super << c.volumeEnabled << c.talk;
        EXPECT_EQ(v.Monitor, c.monitor) << static_cast<int>(c.mode) << c.super << c.volumeEnabled << c.talk;
    }

    // Defaults: 38 % broadcast, talk mode with 70 % depth leaves 30 % of a ducked cue.
    MainWindowHarness d;
    d.vm->SetIsTalkMode(true);
    // Compared exactly, so the calculation has to give the same single-precision result as 0.38f *
    // 0.3f. The untouched button counts as ducked, and its other factors are 1.
    EXPECT_EQ(d.vm->Player().ComputeCueVolumes(*d.Shown(0)).Broadcast, 0.38f * 0.3f);
}

TEST_F(CueFiring, RoutingChoosesDevicesAndPairsAMonitorCopy)
{
    h.Route(PlaybackMode::HeadphonesOnly);
    SoundButtonViewModel* a = h.Cue(0, QStringLiteral("a"));
    h.vm->Player().Fire(a);
    // With headphones only, the main stream itself is opened on the monitor device and gets the
    // monitor level 0.5; no second stream is made.
    EXPECT_EQ(Only({"Create", "Volume"}), (Calls{"Create /audio/a.wav 3 -> 1", "Volume 1 0.5 0 0.5"}));

    h.Route(PlaybackMode::Both); // a gets its broadcast copy: stream 2
    h.engine.ClearCalls();
    // Without multi-play, firing b would stop a first.
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* b = h.Cue(1, QStringLiteral("b"));
    h.vm->Player().Fire(b);
    // Both streams exist and are paired and levelled before one Play call starts them together.
    // Handles 1 and 2 belong to a, so b gets 3 for broadcast and 4 for its monitor copy.
    EXPECT_EQ(Only({"Create", "Pair", "Volume", "Play"}),
              (Calls{"Create /audio/b.wav 2 -> 3", "Create /audio/b.wav 3 -> 4", "Pair 3 4",
                     "Volume 3 " + N(0.38f) + " 4 0.5", "Play 3 4"}));
    EXPECT_EQ(b->MonitorAudioHandle(), 4);

    // Without a monitor device the cue plays on the broadcast device only.
    h.engine.Initialize(2, -1, 44100, 0);
    h.engine.ClearCalls();
    SoundButtonViewModel* c = h.Cue(2, QStringLiteral("c"));
    h.vm->Player().Fire(c);
    // The mode is still Both, yet one stream is created and nothing is paired. The handle is 5
    // because initialising the fake again does not restart its numbering.
    EXPECT_EQ(Only({"Create", "Pair"}), (Calls{"Create /audio/c.wav 2 -> 5"}));
    EXPECT_EQ(c->MonitorAudioHandle(), 0);
}

TEST_F(CueFiring, TrimLoopAndStartPosition)
{
    SoundButtonViewModel* b = h.Cue(0);
    b->Model().CustomTrim = true;
    b->Model().CueStart = 12.5;
    b->Model().IsLoop = true;
    h.Route(PlaybackMode::Both);
    h.engine.ClearCalls();
    h.vm->Player().Fire(b);
    // One Seek carries both handles, so main stream and monitor copy start at the same place,
    // while looping is set on the two streams separately.
    EXPECT_EQ(Only({"Seek", "Loop"}), (Calls{"Seek 1 12.5 2", "Loop 1 1", "Loop 2 1"}));

    // An untrimmed cue or a cue start of 0 starts where the stream starts.
    MainWindowHarness t;
    SoundButtonViewModel* u = t.Shown(0);
    u->SetFilePath(QStringLiteral("/audio/u.wav"));
    // CustomTrim stays off here, so this cue start must be ignored and no Seek issued.
    u->Model().CueStart = 12.5;
    t.vm->PlayButton(u);
    EXPECT_TRUE(t.engine.CallsStartingWith("Seek").empty());
}

TEST_F(CueFiring, FadeInDecision)
{
    struct Case {
        // A positive fade-in of the cue wins over the global times: 2.0 gives 2000 ms under
        // crossfade as well as under fade-in. Zero and negative values count as not set, which
        // leaves the choice to the global modes.
        double cueFadeIn;
        bool crossfade;
        bool fadeIn;
        // The expected second call. FadeIn lists handle, broadcast level, milliseconds, monitor
        // handle and monitor level; without a fade a plain Volume call stands in its place.
        const char* engineCall; // after the stream is created
        // The indicator follows the active mode, not the source of the duration. If crossfade and
        // fade-in are both on, crossfade wins and supplies its own time, 1.25 s or 1250 ms.
        bool crossfadeLit;
        bool fadeInLit;
    };
    // Global fade-in 1.5 s, global crossfade 1.25 s.
    const Case cases[] = {
        {2.0, true, false, "FadeIn 1 0.38 2000 0 0.5", true, false},
        {2.0, false, true, "FadeIn 1 0.38 2000 0 0.5", false, true},
        {0.0, true, true, "FadeIn 1 0.38 1250 0 0.5", true, false},
        {0.0, false, true, "FadeIn 1 0.38 1500 0 0.5", false, true},
        {0.0, false, false, "Volume 1 0.38 0 0.5", false, false},
        {-1.0, false, false, "Volume 1 0.38 0 0.5", false, false},
    };
    for (const Case& c : cases) {
        MainWindowHarness t;
        t.vm->SetGlobalFadeInTime(1.5);
        t.vm->SetGlobalCrossfadeTime(1.25);
        t.vm->SetIsCrossfade(c.crossfade);
        t.vm->SetIsFadeIn(c.fadeIn);
        SoundButtonViewModel* b = t.Shown(0);
        b->SetFilePath(QStringLiteral("/audio/x.wav"));
        b->Model().FadeIn = c.cueFadeIn;
        t.vm->PlayButton(b);
        // Stops the test here if the stream was not created, since the next line reads the second
        // entry.
        ASSERT_GE(t.engine.calls.size(), 2u);
        EXPECT_EQ(t.engine.calls[1], c.engineCall) << c.cueFadeIn << c.crossfade << c.fadeIn;
        EXPECT_EQ(t.vm->IsCrossfadeActive(), c.crossfadeLit) << c.cueFadeIn << c.crossfade << c.fadeIn;
        EXPECT_EQ(t.vm->IsFadeInActive(), c.fadeInLit) << c.cueFadeIn << c.crossfade << c.fadeIn;
        EXPECT_TRUE(b->IsPlaying());
    }
}

TEST_F(CueFiring, FadeIndicatorStaysLitUntilAHundredMillisecondsAfterTheFade)
{
    h.vm->SetIsFadeIn(true);
    h.vm->SetGlobalFadeInTime(2);
    h.vm->Player().Fire(h.Cue(0));
    EXPECT_TRUE(h.vm->IsFadeInActive());
    // A 2 s fade keeps the indicator lit for 2000 + 100 = 2100 ms: at 2099 ms it is still on, and
    // one more millisecond puts it out.
    h.runtime.Advance(2099ms);
    EXPECT_TRUE(h.vm->IsFadeInActive());
    h.runtime.Advance(1ms);
    EXPECT_FALSE(h.vm->IsFadeInActive());

    // A newer fade of the same kind extends the indicator.
    h.vm->SetIsMultiPlay(true);
    h.vm->Player().Fire(h.Cue(1));
    // The second fade starts 1500 ms after the first. At 2500 ms the first one's end at 2100 ms
    // has passed and must not put out the light; the second one's end at 1500 + 2100 = 3600 ms
    // does.
    h.runtime.Advance(1500ms);
    h.vm->Player().Fire(h.Cue(2));
    h.runtime.Advance(1000ms);
    EXPECT_TRUE(h.vm->IsFadeInActive());
    h.runtime.Advance(1100ms);
    EXPECT_FALSE(h.vm->IsFadeInActive());
}

TEST_F(CueFiring, StoppingAPlayingCueAlwaysTakesTheFadeOutTime)
{
    struct Case {
        // The first mode that is on, in the order fade-out, autofade, crossfade, decides which
        // indicator lights up. The duration does not depend on it: the three global times differ,
        // so 3000 ms can only come from the fade-out time.
        bool fadeOut, autofade, crossfade;
        const char* stop;
        bool fadeOutLit, autofadeLit, crossfadeLit;
    };
    const Case cases[] = {
        {true, true, true, "FadeOut 1 3000 0", true, false, false},
        {false, true, true, "FadeOut 1 3000 0", false, true, false},
        {false, false, true, "FadeOut 1 3000 0", false, false, true},
        {false, false, false, "Stop 1 0", false, false, false},
    };
    for (const Case& c : cases) {
        MainWindowHarness t;
        t.vm->SetGlobalFadeOutTime(3);
        t.vm->SetGlobalAutofadeTime(0.5);
        t.vm->SetGlobalCrossfadeTime(0.25);
        SoundButtonViewModel* b = t.Shown(0);
        b->SetFilePath(QStringLiteral("/audio/x.wav"));
        // Started while the modes are still off, so the start itself lights no indicator that the
        // checks below would pick up.
        t.vm->PlayButton(b);
        t.vm->SetIsFadeOut(c.fadeOut);
        t.vm->SetIsAutofade(c.autofade);
        t.vm->SetIsCrossfade(c.crossfade);
        t.engine.ClearCalls();
        // Firing a cue that is playing stops it. FadeOut lists handle, milliseconds and monitor
        // handle, and the log was cleared so that this call comes first.
        t.vm->PlayButton(b);
        ASSERT_FALSE(t.engine.calls.empty());
        EXPECT_EQ(t.engine.calls.front(), c.stop);
        // The button shows as stopped with its progress at zero right away, even while its stream
        // is still fading out.
        EXPECT_FALSE(b->IsPlaying());
        EXPECT_EQ(b->PlayProgress(), 0);
        EXPECT_EQ(t.vm->IsFadeOutActive(), c.fadeOutLit);
        EXPECT_EQ(t.vm->IsAutofadeActive(), c.autofadeLit);
        EXPECT_EQ(t.vm->IsCrossfadeActive(), c.crossfadeLit);
        // A plain stop forgets the handles at once; a fade keeps them until it is over.
        EXPECT_EQ(b->AudioHandle(), c.fadeOut || c.autofade || c.crossfade ? 1 : 0);
    }
}

TEST_F(CueFiring, StartingACueStopsTheOthersOfThePageByPriority)
{
    struct Case {
        bool fadeOut, autofade, crossfade;
        const char* stop;
    };
    // The order of priority differs from stopping a cue by hand: crossfade comes before autofade,
    // and autofade before fade-out. Here each mode also brings its own time, 250, 500 or 3000 ms.
    // With none on, the other cue is stopped at once.
    const Case cases[] = {
        {true, true, true, "FadeOut 1 250 0"},
        {true, true, false, "FadeOut 1 500 0"},
        {true, false, false, "FadeOut 1 3000 0"},
        {false, false, false, "Stop 1 0"},
    };
    for (const Case& c : cases) {
        MainWindowHarness t;
        t.vm->SetGlobalFadeOutTime(3);
        t.vm->SetGlobalAutofadeTime(0.5);
        t.vm->SetGlobalCrossfadeTime(0.25);
        SoundButtonViewModel* a = t.Shown(0);
        SoundButtonViewModel* b = t.Shown(1);
        a->SetFilePath(QStringLiteral("/audio/a.wav"));
        b->SetFilePath(QStringLiteral("/audio/b.wav"));
        // The modes are switched on after this start, so they affect only the change from a to b.
        t.vm->PlayButton(a);
        t.vm->SetIsFadeOut(c.fadeOut);
        t.vm->SetIsAutofade(c.autofade);
        t.vm->SetIsCrossfade(c.crossfade);
        t.engine.ClearCalls();
        t.vm->PlayButton(b);
        // The old cue is dealt with before the new one: its stop or fade has to be the first call,
        // ahead of creating the stream of b.
        EXPECT_EQ(t.engine.calls.front(), c.stop);
        EXPECT_FALSE(a->IsPlaying());
        EXPECT_TRUE(b->IsPlaying());
    }
}

TEST_F(CueFiring, FadedHandlesAreForgottenOnlyIfTheButtonWasNotFiredAgain)
{
    h.vm->SetIsFadeOut(true);
    h.vm->SetGlobalFadeOutTime(2);
    SoundButtonViewModel* b = h.Cue(0);
    h.vm->Player().Fire(b);
    h.vm->Player().Fire(b); // fades out
    EXPECT_EQ(b->AudioHandle(), 1);
    // The handle must last exactly as long as the 2 s fade: it is still known at 1999 ms and
    // forgotten at 2000 ms.
    h.runtime.Advance(1999ms);
    EXPECT_EQ(b->AudioHandle(), 1);
    h.runtime.Advance(1ms);
    EXPECT_EQ(b->AudioHandle(), 0);
    EXPECT_FALSE(h.engine.IsLive(1)); // the engine freed the faded stream itself

    // Fired again while fading: the late release leaves the new stream alone.
    h.vm->Player().Fire(b);
    const int second = b->AudioHandle();
    // Starts the fade whose release falls due 2000 ms from here.
    h.vm->Player().Fire(b);
    h.runtime.Advance(1000ms);
    // Halfway through that fade the button is fired again. The fading stream is freed at once, and
    // a new stream with another handle takes over the button.
    h.vm->Player().Fire(b);
    const int third = b->AudioHandle();
    EXPECT_NE(third, second);
    EXPECT_EQ(h.engine.CallsStartingWith("Free " + std::to_string(second)).size(), 1u);
    // The release of the earlier fade is now due. It has to see that the button holds another
    // handle by then; otherwise it would drop the new stream while that is playing.
    h.runtime.Advance(1000ms);
    EXPECT_EQ(b->AudioHandle(), third);
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(CueFiring, MultiPlayAndSuperButtons)
{
    SoundButtonViewModel* a = h.Cue(0, QStringLiteral("a"));
    SoundButtonViewModel* b = h.Cue(1, QStringLiteral("b"));
    SoundButtonViewModel* s = h.Super(0);
    h.vm->SetIsMultiPlay(true);
    h.vm->Player().Fire(a);
    h.vm->Player().Fire(b);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());

    // A super button stops the page's cues when multi-play is off; firing a page cue leaves it.
    h.vm->SetIsMultiPlay(false);
    h.vm->Player().Fire(s);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(s->IsPlaying());
    // The reverse does not hold: starting a page cue stops other cues of its page, not super
    // buttons.
    h.vm->Player().Fire(a);
    EXPECT_TRUE(s->IsPlaying());

    // Cues of other pages go on.
    h.vm->AddPage();
    SoundButtonViewModel* other = h.Cue(0, QStringLiteral("other"));
    h.vm->Player().Fire(other);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
}

TEST_F(CueFiring, RapidFireRestartsAPlayingCueFromItsCueStart)
{
    // The link fake records messages in this test only because it is enabled and acting as host.
    h.link.enabled = true;
    h.link.host = true;
    h.vm->SetIsRapidFire(true);
    SoundButtonViewModel* b = h.Cue(2);
    b->Model().CustomTrim = true;
    b->Model().CueStart = 5;
    h.vm->Player().Fire(b);
    // The stream moves on under the manual clock, from 5 s to 8 s. Without the Seek expected
    // below, the position at the end would be 8 and not 5.
    h.runtime.Advance(3000ms);
    h.engine.ClearCalls();
    h.vm->Player().Fire(b);
    // The existing stream is used again: it is moved back to the cue start, gets its volume and is
    // played, with no Stop, Free or Create in between.
    EXPECT_EQ(h.engine.calls, (Calls{"Seek 1 5 0", "Volume 1 " + N(0.38f) + " 0 0.5", "Play 1 0"}));
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(h.link.sent.back(), "STOP|F|Page 1|2");
    EXPECT_DOUBLE_EQ(h.engine.GetPosition(1), 5);
}

TEST_F(CueFiring, GuardsCueModeLockAndSortMode)
{
    h.link.enabled = true;
    h.link.host = true;
    SoundButtonViewModel* b = h.Cue(0, QStringLiteral("Bell"));

    // Cue mode cues and un-cues, sends nothing and opens no stream.
    h.vm->SetIsCueMode(true);
    // The first press in cue mode cues the button and the second one takes the cue back.
    h.vm->Player().Fire(b);
    EXPECT_EQ(h.vm->CuedButton(), b);
    EXPECT_TRUE(b->IsCued());
    EXPECT_EQ(h.vm->NowPlayingText(), "Cued: Bell");
    h.vm->Player().Fire(b);
    EXPECT_EQ(h.vm->CuedButton(), nullptr);
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("label_now_playing_none")));
    EXPECT_TRUE(h.link.sent.empty());
    EXPECT_TRUE(h.engine.calls.empty());

    // Sort mode: nothing, also in cue mode.
    h.vm->SetIsSortMode(true);
    // Cue mode is still on, so this press would cue the button if sort mode were not checked
    // before it.
    h.vm->Player().Fire(b);
    EXPECT_EQ(h.vm->CuedButton(), nullptr);
    h.vm->SetIsCueMode(false);
    // With cue mode off the press would start the cue, and sort mode has to block that as well.
    h.vm->Player().Fire(b);
    EXPECT_FALSE(b->IsPlaying());
    h.vm->SetIsSortMode(false);

    // A locked idle button does nothing; a locked playing one stops.
    b->SetIsLocked(true);
    h.vm->Player().Fire(b);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(h.link.sent.empty());
    b->SetIsLocked(false);
    // Unlocked for one press so that the cue is playing when the lock comes back. The lock
    // prevents starting a cue but not stopping it.
    h.vm->Player().Fire(b);
    b->SetIsLocked(true);
    h.vm->Player().Fire(b);
    EXPECT_FALSE(b->IsPlaying());
    // Just these two messages: the presses blocked by sort mode or the lock, and those that merely
    // cued, have sent nothing.
    EXPECT_EQ(h.link.sent, (Calls{"PLAY|F|Page 1|0", "STOP|F|Page 1|0"}));

    // Empty buttons and place markers do nothing.
    h.vm->Player().Fire(h.Shown(5));
    h.vm->Player().Fire(nullptr);
    EXPECT_EQ(h.link.sent.size(), 2u);
}

TEST_F(CueFiring, CueSoundShowsWhatPlaysAndWhatIsCued)
{
    SoundButtonViewModel* a = h.Cue(0, QStringLiteral("Intro"));
    SoundButtonViewModel* b = h.Cue(1, QStringLiteral("Outro"));
    // Cueing also loads the waveform of the cued file, before the cue is played.
    h.vm->Status().Cue(b);
    EXPECT_EQ(h.vm->NowPlayingText(), "Cued: Outro");
    h.Drain();
    EXPECT_EQ(h.engine.peakRequests, (Calls{"/audio/Outro.wav 500 0 0"}));

    h.vm->Player().Fire(a);
    // Firing a made it the cued button as well; cueing b replaces it there while a goes on
    // playing, so the text names both.
    h.vm->Status().Cue(b);
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: Intro (Cued: Outro)");
    h.vm->Status().Cue(b); // un-cue while something plays
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: Intro");
    // A flat line at half of the 42 units of height, 21, stands for no waveform. Taking the cue
    // back clears the picture even though Intro still plays.
    EXPECT_EQ(h.vm->WaveformPathData(), "M 0,21 L 500,21");

    // Space: the cued button fires; with nothing cued, or the cued one playing, everything stops.
    h.vm->Status().Cue(b);
    // The cued b is idle, so it is fired, and with multi-play off that stops a. In the next call b
    // is cued but already playing, so everything is stopped instead.
    h.vm->Player().PlayCuedOrStop();
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(a->IsPlaying());
    h.vm->Player().PlayCuedOrStop();
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: None");
}

TEST_F(CueFiring, StopAllStopsEveryPageAndTheSuperButtons)
{
    h.link.enabled = true;
    h.link.host = true;
    // Keeps the earlier cues playing while the next ones start, so there is something to stop in
    // two groups and among the super buttons.
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* a = h.Cue(0, QStringLiteral("a"));
    SoundButtonViewModel* s = h.Super(3);
    h.vm->Player().Fire(a);
    h.vm->Player().Fire(s);
    h.vm->SelectGroup(QStringLiteral("B"));
    SoundButtonViewModel* other = h.Cue(7, QStringLiteral("b"));
    h.vm->Player().Fire(other);
    SoundButtonViewModel* ended = h.Cue(8, QStringLiteral("ended"));
    ended->SetAudioHandle(77); // a stream that ended by itself
    // Cued to show that stopping everything leaves the cue in place; it is checked at the end of
    // this part.
    h.vm->Status().Cue(a);
    h.engine.ClearCalls();
    h.link.sent.clear();

    h.vm->Player().StopAll();
    // One message covers the whole stop; no STOP per button is sent.
    EXPECT_EQ(h.link.sent, (Calls{"STOP_ALL"}));
    // Groups in letter order, then the super buttons.
    EXPECT_EQ(h.engine.calls, (Calls{"Stop 3 0", "Free 3 0", "Stop 77 0", "Free 77 0", "Stop 1 0", "Free 1 0",
                                     "Stop 2 0", "Free 2 0"}));
    for (SoundButtonViewModel* b : {a, s, other, ended}) {
        EXPECT_FALSE(b->IsPlaying());
        EXPECT_EQ(b->AudioHandle(), 0);
    }
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: None");
    EXPECT_EQ(h.vm->CuedButton(), a);
    EXPECT_FALSE(h.vm->IsAnyAudioPlaying());

    // With fade-out on every cue fades over the fade-out time; autofade and crossfade play no part.
    MainWindowHarness t;
    t.vm->SetGlobalFadeOutTime(4);
    t.vm->SetIsMultiPlay(true);
    for (int i = 0; i < 2; ++i) {
        t.Shown(i)->SetFilePath(QStringLiteral("/audio/x.wav"));
        t.vm->PlayButton(t.Shown(i));
    }
    t.vm->SetIsFadeOut(true);
    t.vm->SetIsCrossfade(true);
    t.engine.ClearCalls();
    t.vm->StopAll();
    // No Free follows here, because a fading stream keeps its handle until the fade is over.
    EXPECT_EQ(t.engine.calls, (Calls{"FadeOut 1 4000 0", "FadeOut 2 4000 0"}));
    EXPECT_TRUE(t.vm->IsFadeOutActive());
    EXPECT_FALSE(t.vm->IsCrossfadeActive());
}

TEST_F(CueFiring, FaderChangesReachEveryPlayingStream)
{
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* a = h.Cue(0);
    SoundButtonViewModel* s = h.Super(0);
    h.vm->Player().Fire(a);
    h.vm->Player().Fire(s);
    // Shows another group before the fader moves, so the change has to reach cues that are out of
    // view.
    h.vm->SelectGroup(QStringLiteral("A"));
    h.engine.ClearCalls();
    h.vm->SetBroadcastVolume(50);
    // Stream 1 belongs to the page cue and stream 2 to the super button; the broadcast fader sets
    // both to 0.5.
    EXPECT_EQ(h.engine.calls, (Calls{"Volume 1 0.5 0 0.5", "Volume 2 0.5 0 0.5"}));
    h.engine.ClearCalls();
    h.vm->SetGlobalDuckingDepth(50); // no cue is ducked: talk mode is off
    h.vm->SetSuperKeysVolume(50);
    // Only the last call is compared, since the ducking change may add calls of its own. The super
    // fader scales both outputs of stream 2: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(h.engine.calls.back(), "Volume 2 0.25 0 0.25");
}

TEST_F(CueFiring, RoutingChangesMovePlayingStreams)
{
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* a = h.Cue(0, QStringLiteral("a"));
    a->Model().IsLoop = true;
    h.vm->Player().Fire(a);
    // Gives the stream a position of 4 s, which the monitor copy has to take over.
    h.runtime.Advance(4000ms);
    h.engine.ClearCalls();

    h.Route(PlaybackMode::Both);
    // The running stream is kept and assigned to the broadcast device. The copy on device 3 is
    // paired, set to loop and moved to 4 s before it is played; otherwise it would start from the
    // beginning or stop after one round.
    EXPECT_EQ(h.engine.calls, (Calls{"Move 1 2", "Create /audio/a.wav 3 -> 2", "Pair 1 2", "Loop 2 1", "Seek 2 4 0",
                                     "Volume 2 0.5 0 -1", "Play 2 0"}));
    EXPECT_EQ(a->MonitorAudioHandle(), 2);

    h.engine.ClearCalls();
    h.Route(PlaybackMode::HeadphonesOnly);
    // The main stream moves to the monitor device and so takes over from the copy, which is
    // stopped and freed.
    EXPECT_EQ(h.engine.calls, (Calls{"Move 1 3", "Stop 2 0", "Free 2 0"}));
    EXPECT_EQ(a->MonitorAudioHandle(), 0);

    // A cue playing on a page that is not shown stays where it is.
    h.vm->AddPage();
    h.engine.ClearCalls();
    h.Route(PlaybackMode::SpeakersOnly);
    EXPECT_TRUE(h.engine.calls.empty());
}

TEST_F(CueFiring, StreamsThatCannotOpenOrStartLeaveTheButtonIdle)
{
    SoundButtonViewModel* b = h.Cue(0, QStringLiteral("broken"));
    h.engine.unopenable.insert("/audio/broken.wav");
    h.vm->Player().Fire(b);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(b->AudioHandle(), 0);
    // The button becomes the cued one even though its file could not be opened.
    EXPECT_EQ(h.vm->CuedButton(), b);

    h.engine.unopenable.clear();
    h.engine.failPlay = true;
    h.vm->Player().Fire(b);
    EXPECT_FALSE(b->IsPlaying());
    // A stream that opened but would not start leaves its handle on the button although the button
    // is not playing. The next press has to stop that stream before it opens another.
    const int stale = b->AudioHandle();
    EXPECT_NE(stale, 0);
    h.engine.failPlay = false;
    h.engine.ClearCalls();
    h.vm->Player().Fire(b);
    EXPECT_EQ(h.engine.calls.front(), "Stop " + std::to_string(stale) + " 0");
    EXPECT_TRUE(b->IsPlaying());

    // A device that cannot be selected is reported on the console; the button stays idle.
    MainWindowHarness t;
    // The engine of this harness is not initialised with devices 2 and 3 here, and the cue is
    // opened on device -1, which now fails. The error must end at the button press instead of
    // leaving it.
    t.engine.unselectableDevices.insert(-1);
    t.Shown(0)->SetFilePath(QStringLiteral("/audio/x.wav"));
    const std::string out = Console([&] { t.vm->PlayButton(t.Shown(0)); });
    EXPECT_EQ(out, "Error playing button: Error: Device\n");
    EXPECT_FALSE(t.Shown(0)->IsPlaying());
}

TEST_F(CueFiring, OnlyTheNewestWaveformIsShown)
{
    SoundButtonViewModel* a = h.Cue(0, QStringLiteral("a"));
    SoundButtonViewModel* b = h.Cue(1, QStringLiteral("b"));
    // Different peaks give the two files different paths, so the text shows whose waveform won.
    h.engine.peaks["/audio/a.wav"] = {1.0f};
    h.engine.peaks["/audio/b.wav"] = {0.25f};
    a->Model().CustomTrim = true;
    a->Model().CueStart = 2;
    a->Model().CueEnd = 9;
    h.vm->Status().LoadWaveformForFile(a->FilePath(), a);
    h.vm->Status().LoadWaveformForFile(b->FilePath(), b);
    // The older request finishes last.
    h.runtime.RunQueuedWorkNewestFirst();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(h.vm->WaveformPathData(), "wave 0.25 500x42");
    // The older request is still carried out, with the trim 2 to 9 of its cue; it is its result
    // that gets dropped.
    EXPECT_EQ(h.engine.peakRequests, (Calls{"/audio/b.wav 500 0 0", "/audio/a.wav 500 2 9"}));

    // Clearing is a request too: a late result does not bring an old waveform back.
    h.vm->Status().LoadWaveformForFile(a->FilePath(), a);
    // An empty path shows the flat line at once and makes the request for a outdated, so draining
    // below must not change the picture.
    h.vm->Status().LoadWaveformForFile(QString(), nullptr);
    EXPECT_EQ(h.vm->WaveformPathData(), "M 0,21 L 500,21");
    h.Drain();
    EXPECT_EQ(h.vm->WaveformPathData(), "M 0,21 L 500,21");
}
