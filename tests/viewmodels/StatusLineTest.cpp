// The status line's transient texts and what returns after them, the mode-switch commands,
// the waveform source switch, the playhead widths and the search request.
#include "MainWindowFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kv::MainWindowViewModel;
using kvtest::MainWindowHarness;

namespace {

// Expected texts come from the harness's own string table, so the assertions hold whatever text
// the table gives for the key.
QString Loc(const MainWindowHarness& h, const char* key) { return QString::fromStdString(h.loc.Item(key)); }

// The title is set last, because setting the path can itself give the button a title; the one
// passed in must stand.
void Fill(kv::SoundButtonViewModel* b, const QString& title)
{
    b->SetFilePath(QStringLiteral("/audio/") + title + QStringLiteral(".wav"));
    b->SetTitle(title);
}

} // namespace

TEST(StatusLine, TransientTextRevertsAfterItsTime)
{
    MainWindowHarness h;
    h.vm->Status().SetTransientStatusText("Saved", 2);
    EXPECT_EQ(h.vm->NowPlayingText(), "Saved");
    // The second argument counts seconds: 2 means 2000 ms. The text must still stand at 1999 ms
    // and be gone one millisecond later, which pins the deadline from both sides.
    h.runtime.Advance(1999ms);
    EXPECT_EQ(h.vm->NowPlayingText(), "Saved");
    h.runtime.Advance(1ms);
    EXPECT_EQ(h.vm->NowPlayingText(), Loc(h, "label_now_playing_none"));
}

TEST(StatusLine, ANewerTransientTextRestartsTheTime)
{
    MainWindowHarness h;
    h.vm->Status().SetTransientStatusText("First", 2);
    h.runtime.Advance(1500ms);
    h.vm->Status().SetTransientStatusText("Second", 2);
    // By now 3000 ms have passed since the first text, so its own deadline at 2000 ms would have
    // cleared the line. The second text is just 1500 ms old; its revert is due at 1500 + 2000 =
    // 3500 ms, which the last step of 500 ms reaches.
    h.runtime.Advance(1500ms);
    EXPECT_EQ(h.vm->NowPlayingText(), "Second");
    h.runtime.Advance(500ms);
    EXPECT_EQ(h.vm->NowPlayingText(), Loc(h, "label_now_playing_none"));
}

TEST(StatusLine, ACueTextCancelsThePendingRevert)
{
    MainWindowHarness h;
    h.vm->Status().SetTransientStatusText("Loop Mode: ON", 2);
    h.vm->SetNowPlayingText("Now Playing: Overture");
    // The revert was due after 2 s. Waiting 5 s shows that it was dropped, not merely postponed by
    // the new text.
    h.runtime.Advance(5s);
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: Overture");

    h.vm->Status().SetTransientStatusText("Loop Mode: OFF", 2);
    // This text replaces what is shown but does not count as a cue text, so the timer started by
    // the line before still runs out and puts the idle text over it.
    h.vm->SetNowPlayingText("Some other status");
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->NowPlayingText(), Loc(h, "label_now_playing_none")) << "other texts leave the revert pending";
}

TEST(StatusLine, DefaultTextAfterARevert)
{
    MainWindowHarness h;
    auto* cued = h.Shown(2);
    Fill(cued, "Bells");
    auto* playing = h.Shown(5);
    Fill(playing, "Storm");

    // The states pile up: the test does not take back the cue when the other button plays, nor the
    // playing flag when it pauses. The three results thus give the order of precedence: paused
    // before playing, playing before cued.
    h.vm->SetCuedButton(cued);
    h.vm->Status().SetTransientStatusText("x", 2);
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->NowPlayingText(), "Cued: Bells");

    playing->SetIsPlaying(true);
    h.vm->Status().SetTransientStatusText("x", 2);
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: Storm");

    h.vm->SetIsPaused(true);
    h.vm->Status().SetTransientStatusText("x", 2);
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromUtf8("‖ Paused"));
}

TEST(StatusLine, ModeCommandsShowTheirTextsForTwoSeconds)
{
    // Pointers to members let one loop drive all four modes. The setter's parameter type must
    // match the class's declaration exactly, hence the const reference to a bool.
    struct Case {
        void (MainWindowViewModel::*set)(const bool&);
        kv::RelayCommand* (MainWindowViewModel::*command)() const;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {&MainWindowViewModel::SetIsLoopMode, &MainWindowViewModel::LoopCommand, "Loop Mode: ON", "Loop Mode: OFF"},
        {&MainWindowViewModel::SetIsRapidFire, &MainWindowViewModel::RapidFireCommand, "Rapid Fire Mode: ON",
         "Rapid Fire Mode: OFF"},
        {&MainWindowViewModel::SetIsTalkMode, &MainWindowViewModel::TalkCommand, "Talk Mode: ON (Audio Ducked)",
         "Talk Mode: OFF"},
        {&MainWindowViewModel::SetIsDuckMode, &MainWindowViewModel::DuckCommand, "Duck Mode: ON", "Duck Mode: OFF"},
    };
    // A new harness for each mode keeps a text or flag of the previous mode out of the result.
    for (const Case& c : cases) {
        MainWindowHarness h;
        // The flag is set first because the command announces the current state and does not flip
        // it: set to true and then executed, it shows the "ON" text.
        for (bool on : {true, false}) {
            (h.vm.get()->*c.set)(on);
            (h.vm.get()->*c.command)()->execute();
            EXPECT_EQ(h.vm->NowPlayingText(), QString::fromUtf8(on ? c.on : c.off));
            h.runtime.Advance(1999ms);
            EXPECT_EQ(h.vm->NowPlayingText(), QString::fromUtf8(on ? c.on : c.off));
            h.runtime.Advance(1ms);
            EXPECT_EQ(h.vm->NowPlayingText(), Loc(h, "label_now_playing_none")) << c.on;
        }
    }
}

TEST(StatusLine, CueModeTextOnlyWhenSwitchedOn)
{
    MainWindowHarness h;
    // With the flag not yet set, the command leaves the idle text standing; there is no text for
    // cue mode being off.
    h.vm->CueCommand()->execute();
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: None");
    h.vm->SetIsCueMode(true);
    h.vm->CueCommand()->execute();
    EXPECT_EQ(h.vm->NowPlayingText(), "Cue Ready: ...");
}

TEST(StatusLine, LoopModeSetsTheFlagOnBothStreamsOfPlayingCues)
{
    MainWindowHarness h;
    auto* both = h.Shown(0);
    both->SetIsPlaying(true);
    both->SetAudioHandle(7);
    // A second handle for the monitor stream: the button must produce two engine calls, while the
    // super button below has one handle and produces one.
    both->SetMonitorAudioHandle(8);
    auto* super = h.vm->SuperButtons().at(1);
    super->SetIsPlaying(true);
    super->SetAudioHandle(9);
    auto* ended = h.Shown(1); // holds a handle but no longer plays
    ended->SetAudioHandle(11);

    h.vm->SetIsLoopMode(true);
    // The method applies the flag set on the line before to the running streams; it does not
    // change the flag itself, so both calls are needed.
    h.vm->ToggleLoopMode();
    // Each entry reads handle, then 1 or 0 for the flag. Page buttons come before super buttons,
    // and handle 11 is absent because its button is not playing.
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Loop 7 1", "Loop 8 1", "Loop 9 1"}));
    EXPECT_FALSE(both->IsLoop()) << "the buttons' own loop setting stays";

    h.engine.calls.clear();
    h.vm->SetIsLoopMode(false);
    h.vm->ToggleLoopMode();
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Loop 7 0", "Loop 8 0", "Loop 9 0"}));
}

TEST(StatusLine, WaveformSourceAndSearch)
{
    MainWindowHarness h;
    h.vm->ToggleWaveformSourceCommand()->execute();
    EXPECT_TRUE(h.vm->PreferSuperKeyWaveform());
    h.vm->ToggleWaveformSource();
    EXPECT_FALSE(h.vm->PreferSuperKeyWaveform());

    // The spy counts emissions from its construction on, so it has to exist before the command is
    // executed.
    QSignalSpy spy(h.vm.get(), &MainWindowViewModel::searchRequested);
    h.vm->SearchCommand()->execute();
    EXPECT_EQ(spy.count(), 1);
}

TEST(StatusLine, PlayheadColumnWidths)
{
    MainWindowHarness h;
    // The second width is 100 minus the progress, but at least 0.001: at 99.9999 the remainder of
    // 0.0001 is raised to that floor. Halves round up, as 12.0625 gives 12.063 and 87.9375 gives
    // 87.938, so the two widths need not add up to exactly 100.
    const struct {
        double progress;
        const char* widths;
    } cases[] = {{0, "0.000*, 100.000*"},      {25, "25.000*, 75.000*"},  {33.33333, "33.333*, 66.667*"},
                 {99.9999, "100.000*, 0.001*"}, {100, "100.000*, 0.001*"}, {12.0625, "12.063*, 87.938*"}};
    for (const auto& c : cases) {
        h.vm->SetGlobalPlayProgress(c.progress);
        EXPECT_EQ(h.vm->PlayheadColumnWidths(), c.widths) << c.progress;
    }
    // The loop ended at 12.0625, so 50 is a real change of the progress and the derived widths
    // have to be announced with it.
    const QStringList announced = MainWindowHarness::Announcements(h.vm.get(), [&] { h.vm->SetGlobalPlayProgress(50); });
    EXPECT_TRUE(announced.contains("changed:PlayheadColumnWidths"));
}
