// Geometry of the sound grid, what cells take from outside, the sort-mode drag and loading a file
// into a button.
#include "Console.h"
#include "MainWindowFixture.h"

#include "viewmodels/grid/CellDrops.h"
#include "viewmodels/grid/SortDrag.h"
#include "viewmodels/grid/SoundGridLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using kv::CueGroupShape;
using kv::DragTargetKind;
using kv::DropEffect;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {
// Stands for a width that has not been worked out yet.
const double NaN = std::nan("");
}

TEST(GridLayout, ColumnWidthIsSharedAndKeptWithinATenth)
{
    // Ten units are taken off before sharing: (970 - 10) / 8 = 120. An empty result means that the
    // present width stays.
    EXPECT_EQ(kv::NextColumnWidth(NaN, 970, 8), 120.0);
    EXPECT_EQ(kv::NextColumnWidth(120, 970.5, 8), std::nullopt) << "120.0625 is within 0.1";
    // 961 / 8 = 120.125 differs from 120 by more than 0.1, so this time the new width is returned.
    EXPECT_EQ(kv::NextColumnWidth(120, 971, 8), 120.125);
    EXPECT_EQ(kv::NextColumnWidth(120, 970, 10), 96.0) << "a new column count shares the width again";
    EXPECT_EQ(kv::NextColumnWidth(NaN, 970, 0), std::nullopt);
    EXPECT_EQ(kv::NextColumnWidth(NaN, 0, 8), std::nullopt);
    // After the ten units are taken off nothing is left to share. Zero columns, no width and an
    // unknown width give no result either.
    EXPECT_EQ(kv::NextColumnWidth(NaN, 10, 8), std::nullopt);
    EXPECT_EQ(kv::NextColumnWidth(NaN, NaN, 8), std::nullopt);
    EXPECT_EQ(kv::EffectiveColumnWidth(NaN), 80.0) << "no width yet";
    EXPECT_EQ(kv::EffectiveColumnWidth(96), 96.0);
}

TEST(GridLayout, CellsGoRowByRow)
{
    // The slot is the row, then the column, both counted from 0: 8 / 8 gives row 1 and the
    // remainder gives column 0.
    EXPECT_EQ(kv::CellPosition(8, 8), (kv::CellSlot{1, 0})) << "the 9th of 9 buttons in 8 columns";
    EXPECT_EQ(kv::CellPosition(7, 8), (kv::CellSlot{0, 7}));
    EXPECT_EQ(kv::CellPosition(9, 0), (kv::CellSlot{1, 1})) << "no columns: 8";
    EXPECT_EQ(kv::CellPosition(5, 3), (kv::CellSlot{1, 2}));
    // A row that is only partly filled counts in full, so 9 buttons need two rows, while 16 fill
    // exactly two.
    EXPECT_EQ(kv::CellRows(9, 8), 2);
    EXPECT_EQ(kv::CellRows(16, 8), 2);
    EXPECT_EQ(kv::CellRows(0, 8), 0);
}

TEST(GridLayout, DynamicCellHeight)
{
    const std::vector<CueGroupShape> open{{16, false}, {16, false}, {16, false}};
    const std::vector<CueGroupShape> folded{{16, true}, {16, true}, {16, true}};
    // From the height go 20 once, 38 for each card and another 12 for each open card: 584 - 20 - 3
    // * 38 - 3 * 12 = 414, and 414 / 6 = 69.
    EXPECT_DOUBLE_EQ(kv::GetDynamicCellHeight(open, 8, 6, 584), 69);
    // Folded cards do not take the 12, which leaves 450. The division is still by 6, although no
    // row is showing, so the result is 75.
    EXPECT_DOUBLE_EQ(kv::GetDynamicCellHeight(folded, 8, 6, 584), 75);
    // 100 / 6 is about 16.7, which the lower limit raises to 30. The next case meets the upper
    // limit of 120.
    EXPECT_DOUBLE_EQ(kv::GetDynamicCellHeight(open, 8, 6, 50), 30) << "rows share at least 100, then the clamp";
    EXPECT_DOUBLE_EQ(kv::GetDynamicCellHeight({{8, false}}, 8, 1, 5000), 120);
    EXPECT_DOUBLE_EQ(kv::GetDynamicCellHeight({{9, false}}, 8, 2, 300), (300 - 12 - 38 - 20) / 2.0) << "9 buttons: 2 rows";
    EXPECT_DOUBLE_EQ(kv::GetDynamicCellHeight({}, 8, 6, 584), 94) << "no card: (584 - 20) / 6";
    EXPECT_TRUE(std::isnan(kv::GetDynamicCellHeight(folded, 8, 0, 584))) << "nothing to share with";
}

TEST(GridLayout, CellHeightIsRewrittenOnlyBeyondOnePixel)
{
    MainWindowHarness h; // 6 x 8: three open cards of 16
    h.vm->SetCellHeight(76);
    // 16 is taken off the given height first, so 600 leaves the 584 of the test above and the
    // result is again 69.
    EXPECT_EQ(kv::NextCellHeight(*h.vm, 600), 69.0);
    // 69.8 is 0.8 away from 69 and stays; 70.2 further down is 1.2 away and is replaced. The
    // tolerance keeps small differences from causing a new layout each time.
    h.vm->SetCellHeight(69.8);
    EXPECT_EQ(kv::NextCellHeight(*h.vm, 600), std::nullopt);
    EXPECT_EQ(kv::NextCellHeight(*h.vm, 16), std::nullopt) << "no height left";
    h.vm->SetCellHeight(70.2);
    EXPECT_EQ(kv::NextCellHeight(*h.vm, 600), 69.0);
}

TEST(GridLayout, ScrollOffsetBringsACellIntoView)
{
    // The arguments are the top and height of the cell, the present offset, the height of the
    // viewport and that of the content. The cell spans 50 to 90, inside the visible 0 to 300, so
    // the offset stays.
    EXPECT_EQ(kv::ScrollOffsetToShow(50, 40, 0, 300, 1000), 0) << "already shown";
    // 900 + 40 - 300 = 640 is the smallest scroll that shows the whole cell.
    EXPECT_EQ(kv::ScrollOffsetToShow(900, 40, 0, 300, 1000), 640) << "below: its bottom at the viewport's";
    EXPECT_EQ(kv::ScrollOffsetToShow(100, 40, 400, 300, 1000), 100) << "above: its top at the viewport's";
    // 980 + 40 - 300 would be 720, but the last possible offset is 1000 - 300 = 700.
    EXPECT_EQ(kv::ScrollOffsetToShow(980, 40, 0, 300, 1000), 700) << "never past the content";
    EXPECT_EQ(kv::ScrollOffsetToShow(100, 40, 0, 300, 200), 0) << "content shorter than the viewport";
}

TEST(CellDrops, OnlyALocalAudioFileFirstComesIn)
{
    const QUrl wav = QUrl::fromLocalFile(QStringLiteral("/music/Intro.WAV"));
    const QUrl txt = QUrl::fromLocalFile(QStringLiteral("/music/notes.txt"));
    const QUrl web(QStringLiteral("http://example.org/a.mp3"));
    EXPECT_EQ(kv::DroppedAudioFile({wav, txt}), QStringLiteral("/music/Intro.WAV"));
    EXPECT_EQ(kv::DroppedAudioFile({txt, wav}), std::nullopt) << "only the first entry counts";
    EXPECT_EQ(kv::DroppedAudioFile({web}), std::nullopt);
    EXPECT_EQ(kv::DroppedAudioFile({}), std::nullopt);
    for (const char* name : {"a.mp3", "a.wav", "a.wma", "a.flac", "a.ogg", "a.aac", "a.M4A"})
        EXPECT_TRUE(kv::DroppedAudioFile({QUrl::fromLocalFile(QStringLiteral("/x/") + QLatin1String(name))})) << name;
    // The extension has to match as a whole; merely beginning with a known one is not enough.
    EXPECT_EQ(kv::DroppedAudioFile({QUrl::fromLocalFile(QStringLiteral("/x/.mp3x"))}), std::nullopt);

    struct Case {
        const char* Name;
        bool SortMode, Dragged;
        QList<QUrl> Urls;
        bool KeepsSound; // locked or playing
        DropEffect Effect;
    } cases[] = {
        {"audio file", false, false, {wav}, false, DropEffect::Copy},
        {"audio file on a locked or playing button", false, false, {wav}, true, DropEffect::None},
        {"text file", false, false, {txt}, false, DropEffect::None},
        {"web address", false, false, {web}, false, DropEffect::None},
        {"sort-mode cell drag", true, true, {}, false, DropEffect::Move},
        {"sort-mode cell drag over a locked button", true, true, {}, true, DropEffect::Move},
        {"files in sort mode, no cell dragged", true, false, {wav}, false, DropEffect::Copy},
        {"dragged button outside sort mode", false, true, {}, false, DropEffect::None},
    };
    // A cell dragged in sort mode is decided first and ignores both the files and whether the
    // target keeps its sound, because a swap loses nothing. In the other cases an audio file is
    // needed and the target must be free to take it.
    for (const Case& c : cases)
        EXPECT_EQ(kv::DecideCellDragOver(c.SortMode, c.Dragged, c.Urls, c.KeepsSound), c.Effect) << c.Name;
}

namespace {

// A window in sort mode with two named cues on the first cells. The base class is constructed
// before the members, so the view model exists by the time the drag controller binds to it.
struct DragHarness : MainWindowHarness {
    kv::SortDragController drag{*vm};
    DragHarness()
    {
        vm->SetIsSortMode(true);
        Cue(0, QStringLiteral("first"));
        Cue(1, QStringLiteral("second"));
    }
    void ExpectIdle(SoundButtonViewModel* first, SoundButtonViewModel* second)
    {
        // Work still in the queue is run first; otherwise a swap that was wrongly started could
        // arrive after the checks. The cells are then compared by pointer, which shows that the
        // buttons themselves have not moved.
        Drain();
        EXPECT_FALSE(drag.PreviewVisible());
        EXPECT_EQ(vm->ActiveDraggedButton(), nullptr);
        EXPECT_EQ(Shown(0), first);
        EXPECT_EQ(Shown(1), second);
    }
};

} // namespace

TEST(SortDrag, PressShowsTheCardThatFollowsOverTargets)
{
    DragHarness h;
    auto* first = h.Shown(0);
    ASSERT_TRUE(h.drag.Press(first, {100, 100}));
    EXPECT_EQ(h.vm->ActiveDraggedButton(), first);
    EXPECT_TRUE(h.drag.PreviewVisible());
    // The card is placed 60 left of the pointer and 30 above it: 100 - 60 = 40 and 100 - 30 = 70.
    EXPECT_EQ(h.drag.PreviewX(), 40);
    EXPECT_EQ(h.drag.PreviewY(), 70);

    h.drag.Move({300, 200}, DragTargetKind::Nothing);
    EXPECT_EQ(h.drag.PreviewX(), 40) << "only drop targets move the card";
    for (DragTargetKind over : {DragTargetKind::SoundCell, DragTargetKind::SuperCell, DragTargetKind::PageEntry}) {
        // Adding the number of the target kind gives each move its own position, so a move that
        // was ignored would leave the card at the previous one and be noticed.
        h.drag.Move({300.0 + int(over), 200}, over);
        EXPECT_EQ(h.drag.PreviewX(), 240 + int(over));
        EXPECT_EQ(h.drag.PreviewY(), 170);
    }
}

TEST(SortDrag, ReleaseOnAnotherSoundCellSwaps)
{
    DragHarness h;
    auto* first = h.Shown(0);
    auto* second = h.Shown(1);
    h.drag.Press(first, {10, 10});
    h.drag.Release(DragTargetKind::SoundCell, second);
    // The card and the dragged button are cleared as soon as the release returns. The new order is
    // checked only after the queue has run.
    EXPECT_FALSE(h.drag.PreviewVisible());
    EXPECT_EQ(h.vm->ActiveDraggedButton(), nullptr);
    h.Drain();
    EXPECT_EQ(h.Shown(0), second);
    EXPECT_EQ(h.Shown(1), first);
}

TEST(SortDrag, EveryOtherEndChangesNothing)
{
    struct Case {
        const char* Name;
        // Each way of ending is a function, so it can be applied to a new harness after the same
        // press.
        std::function<void(DragHarness&)> End;
    } cases[] = {
        {"release on itself", [](DragHarness& h) { h.drag.Release(DragTargetKind::SoundCell, h.Shown(0)); }},
        {"release on a super cell",
         [](DragHarness& h) { h.drag.Release(DragTargetKind::SuperCell, h.vm->SuperButtons().at(0)); }},
        {"release on a page entry", [](DragHarness& h) { h.drag.Release(DragTargetKind::PageEntry, nullptr); }},
        {"release elsewhere", [](DragHarness& h) { h.drag.Release(DragTargetKind::Nothing, nullptr); }},
        {"escape", [](DragHarness& h) { h.drag.Cancel(); }},
        {"sort mode ends first",
         [](DragHarness& h) {
             // The target that follows would be a valid one for a swap; leaving sort mode
             // beforehand is what prevents it.
             h.vm->SetIsSortMode(false);
             h.drag.Release(DragTargetKind::SoundCell, h.Shown(1));
         }},
    };
    for (const Case& c : cases) {
        // The checks are made inside a shared helper, so a failure there would not tell which case
        // it belongs to without this.
        SCOPED_TRACE(c.Name);
        DragHarness h;
        auto* first = h.Shown(0);
        auto* second = h.Shown(1);
        h.drag.Press(first, {10, 10});
        c.End(h);
        h.ExpectIdle(first, second);
    }
}

TEST(SortDrag, NothingOutsideSortMode)
{
    DragHarness h;
    h.vm->SetIsSortMode(false);
    EXPECT_FALSE(h.drag.Press(h.Shown(0), {10, 10}));
    EXPECT_FALSE(h.drag.PreviewVisible());
    EXPECT_EQ(h.vm->ActiveDraggedButton(), nullptr);
    // A move without an accepted press must not bring up the card, even over a valid target.
    h.drag.Move({50, 50}, DragTargetKind::SoundCell);
    EXPECT_FALSE(h.drag.PreviewVisible());
}

namespace {
kv::Ticks Seconds(double s) { return kv::TicksFromSeconds(s); }
} // namespace

TEST(LoadSound, FileAtOnceLengthMeasuredOffTheUiThread)
{
    MainWindowHarness h;
    h.engine.durations["/music/intro.wav"] = 12.5;
    auto* button = h.Shown(3);
    // An old length is put in so that the reset to 0 can be seen.
    button->Model().Duration = Seconds(30);

    h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/music/intro.wav"));
    EXPECT_EQ(button->FilePath(), QStringLiteral("/music/intro.wav"));
    EXPECT_TRUE(button->HasFile());
    EXPECT_EQ(button->Model().Duration, 0) << "the old length goes at once";
    // Searching backwards from position 0 tests whether the call begins with "Create". No stream
    // may have been opened by the time loading returns.
    EXPECT_TRUE(std::none_of(h.engine.calls.begin(), h.engine.calls.end(),
                             [](const std::string& call) { return call.rfind("Create", 0) == 0; }))
        << "measured on a worker, not here";

    h.Drain();
    EXPECT_EQ(button->Model().Duration, Seconds(12.5));
    // The record keeps the full 12.5 seconds; only the text drops the fraction.
    EXPECT_EQ(button->DurationText(), QStringLiteral("00:12"));
}

TEST(LoadSound, StaleLengthsAreDropped)
{
    MainWindowHarness h;
    h.engine.durations["/music/a.wav"] = 12;
    h.engine.durations["/music/b.wav"] = 3;
    auto* button = h.Shown(0);
    h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/music/a.wav"));
    h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/music/b.wav"));
    // Runs the measurement of the second file before that of the first, so the 12 seconds of a.wav
    // arrive last. They must not replace the 3 seconds of the file the button now holds.
    h.runtime.RunQueuedWorkNewestFirst();
    h.Drain();
    EXPECT_EQ(button->Model().Duration, Seconds(3));

    auto* other = h.Shown(1);
    h.vm->LoadSoundIntoViewModel(other, QStringLiteral("/music/a.wav"));
    // The measurement is still waiting at this point. Its result must not be written once the view
    // model has been shut down.
    h.vm->Shutdown();
    h.Drain();
    EXPECT_EQ(other->Model().Duration, 0) << "the show has ended";
}

TEST(LoadSound, UnreadableFileGetsNoLengthAndAConsoleLine)
{
    MainWindowHarness h;
    h.engine.unopenable.insert("/music/broken.mp3");
    auto* button = h.Shown(0);
    button->Model().Duration = Seconds(30);
    const std::string out = kvtest::Console([&] {
        h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/music/broken.mp3"));
        // The queue is run inside the capture because the file is measured there and not during
        // the load call, so the message would otherwise be missed.
        h.Drain();
    });
    EXPECT_NE(out.find("Error loading sound: "), std::string::npos) << out;
    // The assignment stays even though the file cannot be opened; only the length is absent.
    EXPECT_EQ(button->FilePath(), QStringLiteral("/music/broken.mp3"));
    EXPECT_EQ(button->Model().Duration, 0);
    EXPECT_EQ(button->DurationText(), QString());
}

TEST(LoadSound, AnotherFileShowsItsOwnNameAndAPlayingButtonKeepsItsFile)
{
    MainWindowHarness h;
    h.engine.Initialize(2, 3, 44100, 0);
    kv::SoundButtonViewModel* button = h.Cue(2, QStringLiteral("Curtain Down"));
    button->SetTitle(QStringLiteral("G Curtain Down"));
    h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/audio/Alarm Clock.ogg"));
    // A title given for the previous sound would be wrong for the new one, so it is cleared and
    // the file name shows instead.
    EXPECT_TRUE(button->Title().isEmpty());
    EXPECT_EQ(button->DisplayTitle(), QStringLiteral("Alarm Clock"));

    // The same file again keeps the title given to it.
    button->SetTitle(QStringLiteral("Wake Up"));
    h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/audio/Alarm Clock.ogg"));
    EXPECT_EQ(button->DisplayTitle(), QStringLiteral("Wake Up"));

    // A playing button (from a picker or the search window) keeps its file, and the status line says why.
    h.vm->PlayButton(button);
    // The refusal checked below depends on this, so the test stops here if playback did not start.
    ASSERT_TRUE(button->IsPlaying());
    h.vm->LoadSoundIntoViewModel(button, QStringLiteral("/audio/Fanfare.wav"));
    EXPECT_EQ(button->FilePath(), QStringLiteral("/audio/Alarm Clock.ogg"));
    EXPECT_EQ(button->DisplayTitle(), QStringLiteral("Wake Up"));
    EXPECT_TRUE(button->IsPlaying());
    // The message names the button by the title it shows, not by its file.
    EXPECT_EQ(h.vm->NowPlayingText(), QStringLiteral("\"Wake Up\" is playing: stop it before loading another file."));
}
