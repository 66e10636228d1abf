// The playlist runner on its own: what it fires, stops, cues and reports through its hooks.
#include "ManualRuntime.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/session/PlaylistRunner.h"
#include "viewmodels/session/ShowNavigator.h"

#include <gtest/gtest.h>

#include <memory>

using kv::PlaylistRunner;
using kv::ShowNavigator;
using kv::SoundButtonViewModel;

namespace {

// Runs the runner against a real navigator with a 1 by 4 grid, while its effects only go to the
// log. The Fire hook starts nothing, so a test that wants a cue to have started must call
// OnCueStarted or set IsPlaying itself.
struct RunnerHarness {
    RunnerHarness()
    {
        ShowNavigator::Hooks nh;
        nh.Grid = [] { return ShowNavigator::GridShape{1, 4}; };
        nh.CreateButton = [this](int index) { return new SoundButtonViewModel(index, &owner); };
        nh.HideButton = [](SoundButtonViewModel*) {};
        nh.StopButton = [](SoundButtonViewModel*) {};
        nh.RetireButton = [](SoundButtonViewModel*) {};
        nh.PageShown = [](kv::GroupItem&, const QString&, const kv::ButtonList&) {};
        nh.PagesEdited = [] {};
        nav = std::make_unique<ShowNavigator>(loc, culture, std::move(nh));
        // Must come before the files are assigned below, since Shown reads the page that the
        // navigator puts on show.
        nav->InitializeGroups();

        PlaylistRunner::Hooks rh;
        rh.Fire = [this](SoundButtonViewModel* b) { log << QStringLiteral("fire %1").arg(b->Index()); };
        rh.StopAll = [this] { log << QStringLiteral("stop all"); };
        rh.CuedButton = [this] { return cued; };
        // Stores the button besides logging it, so the runner reads back its own choice through
        // the CuedButton hook.
        rh.SetCuedButton = [this](SoundButtonViewModel* b) {
            cued = b;
            log << (b ? QStringLiteral("cue %1").arg(b->Index()) : QStringLiteral("cue none"));
        };
        rh.StatusText = [this](const QString& text, double seconds) { log << QStringLiteral("status %1 %2").arg(text).arg(seconds); };
        rh.SettingsChanged = [this] { log << QStringLiteral("settings"); };
        runner = std::make_unique<PlaylistRunner>(loc, *nav, *runtime.Runtime().Random, std::move(rh));
        // The fourth button stays without a file, so the tests also show that an unusable position
        // is passed over.
        for (int i = 0; i < 3; ++i) Shown(i)->SetFilePath(QStringLiteral("/audio/s%1.wav").arg(i));
    }
    SoundButtonViewModel* Shown(int i) const { return nav->SoundButtons().at(i); }

    kvtest::ManualRuntime runtime;
    kv::LocalizationService loc;
    kv::FixedCulture culture{QLocale(QLocale::English, QLocale::UnitedStates)};
    QObject owner;
    std::unique_ptr<ShowNavigator> nav;
    std::unique_ptr<PlaylistRunner> runner;
    SoundButtonViewModel* cued = nullptr;
    QStringList log;
};

} // namespace

TEST(PlaylistRunner, OutsidePlaylistModeAStartedCueCuesNothing)
{
    RunnerHarness h;
    h.runner->OnCueStarted(h.Shown(0));
    EXPECT_TRUE(h.log.isEmpty());
    // With no position to go from, next takes the first button with a file and previous the last,
    // index 2 and not the empty 3. The first call leaves no position behind, because the Fire hook
    // only logs.
    h.runner->PlayNext();
    h.runner->PlayPrev();
    EXPECT_EQ(h.log, (QStringList{"fire 0", "fire 2"})) << "next and previous go by the page, from no position";
}

TEST(PlaylistRunner, InPlaylistModeNextFiresTheCuedCueOrStopsEverything)
{
    RunnerHarness h;
    h.runner->SetIsPlaylistMode(true);
    // The command acts on the flag as already set and does not flip it, hence ON in the status
    // text. It also cues the first playable button.
    h.runner->TogglePlaylistMode();
    EXPECT_EQ(h.log, (QStringList{"status Playlist Mode: ON 2", "cue 0", "settings"}));

    h.log.clear();
    h.runner->PlayNext();
    // Reporting the start is what moves the cue on: after 0 has started, 1 is cued.
    h.runner->OnCueStarted(h.Shown(0));
    EXPECT_EQ(h.log, (QStringList{"fire 0", "cue 1"}));

    h.log.clear();
    h.runner->SetIsPlaylistStopAtEnd(true);
    // Button 2 is the last with a file, so with stop at end nothing is left to cue, and the next
    // PlayNext stops everything instead of wrapping round to 0.
    h.runner->OnCueStarted(h.Shown(2));
    h.runner->PlayNext();
    EXPECT_EQ(h.log, (QStringList{"settings", "cue none", "stop all"}));
}

TEST(PlaylistRunner, SwitchingShuffleStartsANewPassFromThePlayingCue)
{
    RunnerHarness h;
    h.runner->SetIsPlaylistMode(true);
    // Set by hand, as no cue is really started here; the new shuffle pass takes its starting point
    // from the playing button.
    h.Shown(1)->SetIsPlaying(true);
    h.runner->SetIsPlaylistShuffle(true);
    ASSERT_EQ(h.log.size(), 2);
    EXPECT_EQ(h.log.at(0), "settings");
    EXPECT_NE(h.cued, nullptr);
    // The pick is random, so the test does not name an index, only that some button other than the
    // playing one was cued.
    EXPECT_NE(h.cued, h.Shown(1)) << "the playing cue counts as played";
}
