// Playlist order and shuffle (driven through the playlist runner), next and previous, the jump to the
// playing cue, timed starts and per-button hotkeys.
#include "MainWindowFixture.h"

#include "viewmodels/seams/Culture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

// The path is derived from the title, so "s0" becomes "/audio/s0.wav". FillPage rebuilds the same
// path as its key for durations, so the two must change together.
void Fill(SoundButtonViewModel* b, const QString& title)
{
    b->SetFilePath(QStringLiteral("/audio/") + title + QStringLiteral(".wav"));
    b->SetTitle(title);
}

// A page of `count` sounds of `seconds` each, titled "s0", "s1", ...
void FillPage(MainWindowHarness& h, int count, double seconds = 60)
{
    for (int i = 0; i < count; ++i) {
        Fill(h.Shown(i), QStringLiteral("s%1").arg(i));
        h.engine.durations["/audio/s" + std::to_string(i) + ".wav"] = seconds;
    }
}

// Looks only at the page being shown and lists positions in ascending order. A playing super
// button or a button on another page does not appear, so tests check those separately.
QList<int> PlayingPositions(const MainWindowHarness& h)
{
    QList<int> out;
    for (int i = 0; i < h.vm->SoundButtons().size(); ++i)
        if (h.Shown(i)->IsPlaying()) out << i;
    return out;
}

// Returns null when no group has the letter.
kv::GroupItem* Group(const MainWindowHarness& h, char letter)
{
    for (kv::GroupItem* g : h.vm->Groups().toList())
        if (g->Letter() == QLatin1Char(letter)) return g;
    return nullptr;
}

} // namespace

TEST(Playlist, PageOrderWrapsOrStopsAtTheEnd)
{
    for (bool stopAtEnd : {false, true}) {
        MainWindowHarness h;
        // This test lets sounds run out by themselves instead of calling PlayNext, so it needs the
        // timer running while Run moves time on.
        h.vm->StartTimer();
        FillPage(h, 6, 1.0);
        // The gaps matter: plain page order would go from 1 to 2, while the marked order goes from
        // 1 to 3.
        for (int i : {1, 3, 5}) h.Shown(i)->SetIsSelectedForPlaylist(true);
        h.vm->Playlist().SetIsPlaylistStopAtEnd(stopAtEnd);
        h.vm->Playlist().SetIsPlaylistMode(true);

        h.vm->PlayButton(h.Shown(1));
        EXPECT_EQ(h.vm->CuedButton(), h.Shown(3));
        // 1100 ms outlasts one 1 s sound but not two, so each Run covers exactly one hand-over: s1
        // to s3, then s3 to s5.
        h.Run(1100ms);
        EXPECT_EQ(PlayingPositions(h), QList<int>{3});
        EXPECT_EQ(h.vm->CuedButton(), h.Shown(5));
        h.Run(1100ms);
        EXPECT_EQ(PlayingPositions(h), QList<int>{5});
        if (!stopAtEnd) {
            EXPECT_EQ(h.vm->CuedButton(), h.Shown(1));
            continue;
        }
        EXPECT_EQ(h.vm->CuedButton(), nullptr);
        h.Run(1100ms);
        EXPECT_TRUE(PlayingPositions(h).isEmpty()) << "the show stops after the last cue";
        EXPECT_EQ(h.vm->CuedButton(), nullptr);
    }
}

TEST(Playlist, WithoutMarksEveryButtonWithAFileTakesPart)
{
    MainWindowHarness h;
    FillPage(h, 3);
    h.vm->Playlist().SetIsPlaylistMode(true);
    // Starts from the last filled position. The positions after it have no file, so the successor
    // wraps to s0 instead of landing on position 3.
    h.vm->PlayButton(h.Shown(2));
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(0));
}

TEST(Playlist, AButtonOutsideThePlaylistLeavesTheCueAlone)
{
    MainWindowHarness h;
    FillPage(h, 4);
    h.Shown(0)->SetIsSelectedForPlaylist(true);
    h.Shown(1)->SetIsSelectedForPlaylist(true);
    h.vm->Playlist().SetIsPlaylistMode(true);
    h.vm->PlayButton(h.Shown(0));
    ASSERT_EQ(h.vm->CuedButton(), h.Shown(1));
    // With multi-play on, firing the unmarked s3 does not stop s0.
    h.vm->SetIsMultiPlay(true);
    h.vm->PlayButton(h.Shown(3));
    // Firing cues the fired button first; the playlist step then finds it outside the playlist.
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(3));
    // Called on its own with the unmarked button as its starting point, the step must leave the
    // cue on s3 and not move it to s0 or s1.
    h.vm->Playlist().PrecueNextPlaylistButton(h.Shown(3));
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(3));
}

TEST(Playlist, ShuffleNeverRepeatsWithinAPass)
{
    MainWindowHarness h;
    FillPage(h, 4);
    h.vm->Playlist().SetIsPlaylistShuffle(true);
    h.vm->Playlist().SetIsPlaylistMode(true);
    // Each pick is an index into the buttons not yet played, in page order.
    h.runtime.QueueRandom({2, 0, 1, 0, 0, 2});

    h.vm->PlayButton(h.Shown(1)); // history {1}; remaining 0,2,3 -> pick 2 -> s3
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(3));
    h.vm->Playlist().PlayNext(); // plays s3; remaining 0,2 -> pick 0 -> s0
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(0));
    h.vm->Playlist().PlayNext(); // plays s0; remaining 2 -> pick 1 % 1 -> s2
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(2));
    h.vm->Playlist().PlayNext(); // plays s2; pass over: new pass without s2 -> 0,1,3 -> pick 0 -> s0
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(0));
    // s2 was kept out of the pick that opened the new pass, so it could not follow itself. By this
    // trace it is a candidate again one step later.
    h.vm->Playlist().PlayNext(); // plays s0; history {s0}; remaining 1,2,3 -> pick 0 -> s1
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(1));
}

TEST(Playlist, ShuffleWithStopAtEndCuesNothingAfterThePass)
{
    MainWindowHarness h;
    // With two buttons, only s1 is left once s0 has played, so the result does not depend on a
    // queued random number.
    FillPage(h, 2);
    h.vm->Playlist().SetIsPlaylistShuffle(true);
    h.vm->Playlist().SetIsPlaylistStopAtEnd(true);
    h.vm->Playlist().SetIsPlaylistMode(true);
    h.vm->PlayButton(h.Shown(0));
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(1));
    // Playing s1 completes the pass. Stop-at-end then prevents the new pass that the previous test
    // sees, and the cue becomes null.
    h.vm->Playlist().PlayNext();
    EXPECT_EQ(h.vm->CuedButton(), nullptr);
}

TEST(Playlist, ASingleButtonPlaylistRepeatsItself)
{
    MainWindowHarness h;
    // Leaving out the button just played, as at the start of a new pass, would leave no candidates
    // here, so the lone button has to be cued again.
    FillPage(h, 1);
    h.vm->Playlist().SetIsPlaylistShuffle(true);
    h.vm->Playlist().SetIsPlaylistMode(true);
    h.vm->PlayButton(h.Shown(0));
    EXPECT_EQ(h.vm->CuedButton(), h.Shown(0));
}

TEST(Playlist, SwitchingPlaylistModeOn)
{
    {
        MainWindowHarness h;
        FillPage(h, 3);
        h.vm->PlayButton(h.Shown(1));
        // The new state is set before the command runs. The command acts on that state and does
        // not flip it, which is why the status afterwards reads "on".
        h.vm->Playlist().SetIsPlaylistMode(true);
        h.vm->PlaylistCommand()->execute();
        EXPECT_EQ(h.vm->CuedButton(), h.Shown(2)) << "the playing cue's successor is cued at once";
        EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("status_playlist_on")));
    }
    {
        MainWindowHarness h;
        FillPage(h, 3);
        // Without a file, position 0 no longer takes part, so the first playlist button is at
        // position 1.
        h.Shown(0)->SetFilePath(QString());
        h.vm->Playlist().SetIsPlaylistMode(true);
        h.vm->Playlist().TogglePlaylistMode();
        EXPECT_EQ(h.vm->CuedButton(), h.Shown(1)) << "nothing plays: the first playlist button";
        h.vm->Playlist().SetIsPlaylistMode(false);
        h.vm->Playlist().TogglePlaylistMode();
        EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("status_playlist_off")));
    }
}

TEST(Playlist, NextInPlaylistModeWithNothingCuedStopsEverything)
{
    MainWindowHarness h;
    h.link.enabled = true;
    h.link.host = true;
    FillPage(h, 2);
    Fill(h.vm->SuperButtons().at(0), "jingle");
    // A super button is outside the page, so its stopping shows that PlayNext reaches beyond the
    // page's buttons.
    h.vm->PlayButton(h.vm->SuperButtons().at(0));
    h.vm->Playlist().SetIsPlaylistMode(true);
    h.vm->SetCuedButton(nullptr);
    // Drops whatever the set-up sent, so the comparison below sees only what PlayNext sends.
    h.link.sent.clear();
    h.vm->Playlist().PlayNext();
    EXPECT_EQ(h.link.sent, std::vector<std::string>{"STOP_ALL"});
    EXPECT_FALSE(h.vm->SuperButtons().at(0)->IsPlaying());
}

TEST(Navigation, NextAndPreviousWrapAroundThePage)
{
    MainWindowHarness h;
    FillPage(h, 5);
    h.vm->PlayButton(h.Shown(2));
    h.vm->NextCommand()->execute();
    EXPECT_EQ(PlayingPositions(h), QList<int>{3});
    h.vm->PlayButton(h.Shown(4));
    // The neighbour of s4 is s0: positions without a file after it are passed over. Multi-play is
    // off, so each start also stops the previous sound.
    h.vm->Playlist().PlayNext();
    EXPECT_EQ(PlayingPositions(h), QList<int>{0});
    h.vm->PrevCommand()->execute();
    EXPECT_EQ(PlayingPositions(h), QList<int>{4});
}

TEST(Navigation, NothingPlayingOrCued)
{
    MainWindowHarness h;
    FillPage(h, 5);
    h.vm->Playlist().PlayNext();
    EXPECT_EQ(PlayingPositions(h), QList<int>{0});
    h.vm->StopAll();
    // Leaves PlayPrev with neither a playing nor a cued button to start from, so it takes the last
    // filled one.
    h.vm->SetCuedButton(nullptr);
    h.vm->Playlist().PlayPrev();
    EXPECT_EQ(PlayingPositions(h), QList<int>{4});
}

TEST(Navigation, AnEarlierCuedButtonDecidesTheNeighbour)
{
    MainWindowHarness h;
    FillPage(h, 5);
    h.vm->SetIsMultiPlay(true);
    h.vm->PlayButton(h.Shown(3));
    // The cue at 1 comes before the playing button at 3, so next is 2. Counting from the playing
    // button would give 4.
    h.vm->SetCuedButton(h.Shown(1));
    h.vm->Playlist().PlayNext();
    EXPECT_EQ(PlayingPositions(h), (QList<int>{2, 3}));
    // Firing s2 moved the cue, so it is put back on s1 before the step in the other direction,
    // which gives 0.
    h.vm->SetCuedButton(h.Shown(1));
    h.vm->Playlist().PlayPrev();
    EXPECT_EQ(PlayingPositions(h), (QList<int>{0, 2, 3}));
}

TEST(Navigation, ShufflePlaysAnIdleButton)
{
    MainWindowHarness h;
    FillPage(h, 3);
    h.vm->SetIsMultiPlay(true);
    h.vm->PlayButton(h.Shown(0));
    h.runtime.QueueRandom({1});
    h.vm->ShuffleCommand()->execute();
    EXPECT_EQ(PlayingPositions(h), (QList<int>{0, 2})) << "idle buttons are s1 and s2; index 1 is s2";
}

TEST(Navigation, JumpToThePlayingTrack)
{
    MainWindowHarness h;
    h.vm->SelectGroup("C");
    h.vm->AddPage();
    // The pointer is taken while page 2 of group C is shown. After the group changes, Shown(6)
    // would be a different button.
    auto* cue = h.Shown(6);
    Fill(cue, "Far");
    h.vm->PlayButton(cue);
    h.vm->SelectGroup("A");

    EXPECT_EQ(h.vm->JumpToPlayingTrack(), cue);
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'C'));
    EXPECT_EQ(h.vm->SelectedPage(), "Page 2");

    h.vm->StopAll();
    auto* super = h.vm->SuperButtons().at(2);
    Fill(super, "Horn");
    h.vm->PlayButton(super);
    // The first jump moved the selection to C. Going back to A first lets the check below show
    // that jumping to a super button changes no group.
    h.vm->SelectGroup("A");
    EXPECT_EQ(h.vm->JumpToPlayingTrack(), super);
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'A')) << "a super button belongs to no page";

    h.vm->StopAll();
    EXPECT_EQ(h.vm->JumpToPlayingTrack(), nullptr);
}

TEST(TimedStart, TwoStartsOfOneButton)
{
    MainWindowHarness h;
    FillPage(h, 1);
    auto* b = h.Shown(0);
    h.vm->ScheduleTimedStart(b, 5);
    EXPECT_EQ(h.vm->NowPlayingText(), "Scheduled: s0 in 5.0s");
    // A second start is added beside the first and does not replace it: they fall due at 5 s and
    // 10 s. The sound lasts 60 s, so it cannot end by itself in between.
    h.vm->ScheduleTimedStart(b, 10);
    h.runtime.Advance(4999ms);
    EXPECT_FALSE(b->IsPlaying());
    h.runtime.Advance(1ms);
    EXPECT_TRUE(b->IsPlaying()) << "the first start fires the button";
    h.runtime.Advance(5s);
    EXPECT_FALSE(b->IsPlaying()) << "the second fires it again, which stops it";
}

TEST(TimedStart, RefusalsAndTheCulturesDecimalSeparator)
{
    MainWindowHarness h;
    FillPage(h, 1);
    const QString before = h.vm->NowPlayingText();
    h.vm->ScheduleTimedStart(h.Shown(0), 0);
    h.vm->ScheduleTimedStart(h.Shown(0), -3);
    h.vm->ScheduleTimedStart(h.Shown(1), 5); // no file
    h.vm->ScheduleTimedStart(nullptr, 5);
    // 1e12 s is 1e15 ms, far more than a 32-bit millisecond count can hold.
    h.vm->ScheduleTimedStart(h.Shown(0), 1e12);
    EXPECT_EQ(h.vm->NowPlayingText(), before);

    h.culture.Set(QLocale(QLocale::German, QLocale::Germany));
    // To one decimal 2.45 rounds up to 2.5, and the German locale writes it with a comma.
    h.vm->ScheduleTimedStart(h.Shown(0), 2.45);
    EXPECT_EQ(h.vm->NowPlayingText(), "Scheduled: s0 in 2,5s");
}

TEST(TimedStart, AButtonThatLeftTheShowIsNotPlayed)
{
    MainWindowHarness h;
    h.vm->AddPage();
    Fill(h.Shown(0), "Gone");
    h.vm->ScheduleTimedStart(h.Shown(0), 5);
    h.vm->DeletePage("Page 2");
    // Qt holds back deleteLater until an event loop handles it. Sending those events here destroys
    // the deleted page's objects before the start falls due.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Fill(h.Shown(47), "Cut");
    h.vm->ScheduleTimedStart(h.Shown(47), 5);
    // Shrinking the grid cuts position 47 off the page while its start is pending.
    h.vm->SetGridRows(5);

    Fill(h.Shown(2), "Replaced");
    h.vm->ScheduleTimedStart(h.Shown(2), 5);
    h.vm->NewSet();

    // Clears earlier engine calls so that only those made by the due starts count. The clock has
    // not moved yet, so 6 s outlasts all three 5 s delays.
    h.engine.ClearCalls();
    h.runtime.Advance(6s);
    EXPECT_TRUE(h.engine.CallsStartingWith("Create").empty());
}

TEST(Hotkeys, FireTheFirstMatchingButtonOfTheShownPage)
{
    MainWindowHarness h;
    Fill(h.Shown(3), "Five");
    h.Shown(3)->SetHotkey("F5");
    // Position 1 comes before 3 and has the same key, so the search must skip buttons without a
    // file.
    h.Shown(1)->SetHotkey("F5"); // no file
    h.Shown(7)->SetHotkey("F6");
    Fill(h.Shown(7), "Six");
    h.vm->AddPage();
    Fill(h.Shown(0), "Elsewhere");
    h.Shown(0)->SetHotkey("F6");
    // AddPage left page 2 showing, and hotkeys are looked up on the shown page only.
    h.vm->SetSelectedPage("Page 1");

    // The lower-case key also matches "F5".
    h.vm->TriggerHotkey("f5");
    EXPECT_EQ(PlayingPositions(h), QList<int>{3});
    h.vm->TriggerHotkey("F6");
    EXPECT_EQ(PlayingPositions(h), QList<int>{7});
    h.vm->TriggerHotkey("");
    h.vm->TriggerHotkey("F9");
    EXPECT_EQ(PlayingPositions(h), QList<int>{7});
    // PlayingPositions saw only page 1, so page 2 is shown to check that its own F6 button stayed
    // silent.
    h.vm->SetSelectedPage("Page 2");
    EXPECT_FALSE(h.Shown(0)->IsPlaying());
}
