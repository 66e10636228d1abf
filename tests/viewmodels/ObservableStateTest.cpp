// Change order of observable properties, dependents, equality and the show-changed rule.
#include "MainWindowFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kvtest::MainWindowHarness;

namespace {

// Builds the log for one change: the "changing" entries for all names come first, then the
// "changed" entries in the same order. For A with dependent B that is changing:A, changing:B,
// changed:A, changed:B.
QStringList Expected(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) out << QStringLiteral("changing:") + QLatin1String(n);
    for (const char* n : names) out << QStringLiteral("changed:") + QLatin1String(n);
    return out;
}

} // namespace

TEST(ObservableState, DependentsAreAnnouncedAroundTheStoreInOrder)
{
    struct Case {
        const char* property;
        QVariant value;
        std::initializer_list<const char*> names;
    };
    // The first name in a row is the property being set, the others are its dependents in the
    // order they must be announced. Each value has to differ from the initial one, since an equal
    // value announces nothing; TopDashboardHeight, for example, starts at 245 and is set to 300.
    const Case cases[] = {
        {"IsCompactDashboard", true,
         {"IsCompactDashboard", "IsCenterClockVisible", "ShowDiagnosticMeters", "LeftVuAlignment", "RightVuAlignment"}},
        {"IsRetroSkin", true, {"IsRetroSkin", "IsCenterClockVisible"}},
        {"IsUltraCompactDashboard", true, {"IsUltraCompactDashboard", "ShowSideVuMeters"}},
        {"GlobalPlayProgress", 25.0, {"GlobalPlayProgress", "PlayheadColumnWidths"}},
        {"CurrentFilePath", QStringLiteral("/shows/Gala.kvs"), {"CurrentFilePath", "WindowTitle"}},
        {"TopDashboardHeight", 300.0, {"TopDashboardHeight"}},
        {"IsMasterBacklightOn", false, {"IsMasterBacklightOn"}},
    };
    for (const Case& c : cases) {
        // A new harness per row keeps values set by an earlier row from turning a later change
        // into a no-op.
        MainWindowHarness h(false);
        h.vm->SetIsDirty(true); // keep the show-changed mark out of the log
        // setProperty finds the property by its name in Qt's meta-object. A name that is not
        // declared would merely create a dynamic property and leave the log without the expected
        // entries.
        QStringList log = MainWindowHarness::Announcements(h.vm.get(), [&] { h.vm->setProperty(c.property, c.value); });
        EXPECT_EQ(log, Expected(c.names)) << c.property;
    }
}

TEST(ObservableState, NotifySignalsFollowForDependents)
{
    MainWindowHarness h(false);
    // These are the typed notify signals that Qt bindings listen to, separate from the generic
    // propertyChanged signal. Dependents need theirs emitted as well, or bound views would keep
    // showing old values.
    QSignalSpy compact(h.vm.get(), &kv::MainWindowViewModel::isCompactDashboardChanged);
    QSignalSpy clock(h.vm.get(), &kv::MainWindowViewModel::isCenterClockVisibleChanged);
    QSignalSpy left(h.vm.get(), &kv::MainWindowViewModel::leftVuAlignmentChanged);
    h.vm->SetIsCompactDashboard(true);
    EXPECT_EQ(compact.count(), 1);
    EXPECT_EQ(clock.count(), 1);
    EXPECT_EQ(left.count(), 1);
    // In compact mode the meters' alignment turns inwards: the left one aligns right and the right
    // one aligns left.
    EXPECT_EQ(h.vm->LeftVuAlignment(), Qt::AlignRight);
    EXPECT_EQ(h.vm->RightVuAlignment(), Qt::AlignLeft);
    EXPECT_FALSE(h.vm->ShowDiagnosticMeters());
}

TEST(ObservableState, HookRunsAfterTheStoreAndBeforeTheChangeIsAnnounced)
{
    MainWindowHarness h;
    auto* a = h.Shown(0);
    auto* b = h.Shown(1);
    // Button a is cued before the log is connected, so the log holds just the switch from a to b.
    h.vm->SetCuedButton(a);
    QStringList log;
    QObject::connect(h.vm.get(), &kv::ObservableObject::propertyChanging, [&](const QString& n) {
        // stored=0 means that the getter still returned the old button when the signal came,
        // stored=1 that the new one was already in place.
        if (n == QLatin1String("CuedButton")) log << QStringLiteral("changing, stored=%1").arg(h.vm->CuedButton() == b);
    });
    QObject::connect(h.vm.get(), &kv::ObservableObject::propertyChanged, [&](const QString& n) {
        if (n == QLatin1String("CuedButton")) log << QStringLiteral("changed");
    });
    QObject::connect(a, &kv::ObservableObject::propertyChanged, [&](const QString& n) {
        if (n == QLatin1String("IsCued")) log << QStringLiteral("hook A, stored=%1").arg(h.vm->CuedButton() == b);
    });
    QObject::connect(b, &kv::ObservableObject::propertyChanged, [&](const QString& n) {
        if (n == QLatin1String("IsCued")) log << QStringLiteral("hook B");
    });
    h.vm->SetCuedButton(b);
    // The old value is still readable during "changing". After the store the hook takes the cue
    // from a before giving it to b, so the two buttons are not cued together, and listeners to
    // "changed" find both flags settled.
    EXPECT_EQ(log, (QStringList{"changing, stored=0", "hook A, stored=1", "hook B", "changed"}));
    EXPECT_FALSE(a->IsCued());
    EXPECT_TRUE(b->IsCued());

    // Setting null has to clear the flag on the last cued button too, without a new one to take it
    // over.
    h.vm->SetCuedButton(nullptr);
    EXPECT_FALSE(b->IsCued());
    EXPECT_FALSE(a->IsCued());
}

TEST(ObservableState, EqualValueAnnouncesNothingAndRunsNoHook)
{
    MainWindowHarness h;
    // Catches a rebuild of the button grid, which the announcement log alone would not show.
    QSignalSpy reset(&h.vm->SoundButtons(), &kv::ObjectListModel::collectionChanged);
    // These are the values the view model already holds, so the setters must return before
    // announcing, storing or running a hook.
    QStringList log = MainWindowHarness::Announcements(h.vm.get(), [&] {
        h.vm->SetGridRows(6);
        h.vm->SetNowPlayingText(QStringLiteral("Now Playing: None"));
        h.vm->SetSelectedPage(QStringLiteral("Page 1"));
    });
    EXPECT_TRUE(log.isEmpty()) << log.join(',').toStdString();
    EXPECT_EQ(reset.count(), 0);
}

TEST(ObservableState, NaNEqualsNaN)
{
    // NaN is unequal to itself in C++, so a plain comparison in the setter would announce a change
    // each time NaN is set again.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    MainWindowHarness h;
    h.vm->SetGlobalPlayProgress(nan);
    EXPECT_TRUE(std::isnan(h.vm->GlobalPlayProgress()));
    EXPECT_TRUE(MainWindowHarness::Announcements(h.vm.get(), [&] { h.vm->SetGlobalPlayProgress(nan); }).isEmpty());

    auto* button = h.Shown(0);
    button->SetPlayProgress(nan);
    EXPECT_TRUE(MainWindowHarness::Announcements(button, [&] { button->SetPlayProgress(nan); }).isEmpty());
    // Going from NaN to a real number must still count as a change; an equality rule that matched
    // NaN with everything would fail here.
    EXPECT_FALSE(MainWindowHarness::Announcements(button, [&] { button->SetPlayProgress(0.0); }).isEmpty());
}

TEST(ObservableState, NoneAndEmptyTextDiffer)
{
    // QString's == treats null and empty text as equal, so the setters need a comparison that also
    // looks at isNull. Null stands for "none" here, and moving from none to empty text has to be
    // announced.
    MainWindowHarness h(false);
    EXPECT_TRUE(h.vm->SelectedBroadcastDevice().isNull());
    QStringList log = MainWindowHarness::Announcements(h.vm.get(), [&] { h.vm->SetActiveDraggedPage(QStringLiteral("")); });
    EXPECT_TRUE(log.contains(QStringLiteral("changed:ActiveDraggedPage")));
}

TEST(ObservableState, InitialValues)
{
    // Built with false, the harness leaves the view model without a selected page or a file path,
    // as the isNull checks below show. Tests that need a page and its buttons use the default
    // instead.
    MainWindowHarness h(false);
    auto& vm = *h.vm;
    EXPECT_EQ(vm.BroadcastVolume(), 38);
    EXPECT_EQ(vm.MonitorVolume(), 50);
    EXPECT_EQ(vm.MainButtonsVolume(), 100);
    EXPECT_EQ(vm.SuperKeysVolume(), 100);
    EXPECT_EQ(vm.GlobalDuckingDepth(), 70);
    EXPECT_EQ(vm.GlobalFadeInTime(), 1.5);
    EXPECT_EQ(vm.GlobalFadeOutTime(), 2);
    EXPECT_EQ(vm.GlobalAutofadeTime(), 1);
    EXPECT_EQ(vm.GlobalCrossfadeTime(), 1);
    EXPECT_EQ(vm.GridRows(), 6);
    EXPECT_EQ(vm.GridColumns(), 8);
    EXPECT_EQ(vm.CellHeight(), 76);
    EXPECT_TRUE(vm.AutoCellHeight());
    EXPECT_EQ(vm.CellFontSize(), 11);
    EXPECT_EQ(vm.PageFontSize(), 13);
    EXPECT_TRUE(vm.IsVuVisible());
    EXPECT_EQ(vm.TopDashboardHeight(), 245);
    EXPECT_EQ(vm.NowPlayingText(), "Now Playing: None");
    EXPECT_EQ(vm.PageDurationText(), "00:00:00");
    EXPECT_EQ(vm.WaveformPathData(), "M 0,18 L 300,18");
    EXPECT_EQ(vm.LeftDbText(), QString::fromUtf8("-\xE2\x88\x9E"));
    EXPECT_EQ(vm.RightOutputDbColor(), "#10B981");
    EXPECT_EQ(vm.TimelineLabel4(), "00:00");
    EXPECT_EQ(vm.TimerDisplayText(), "00:00:00");
    EXPECT_EQ(vm.TimerButtonText(), "Start");
    EXPECT_EQ(vm.ModeToggleButtonText(), "Clock");
    EXPECT_TRUE(vm.IsTimerModeActive());
    EXPECT_FALSE(vm.IsDirty());
    EXPECT_TRUE(vm.SelectedPage().isNull());
    EXPECT_TRUE(vm.CurrentFilePath().isNull());

    // An assertion that ends the test, because the at() calls below would index past the end of a
    // shorter list.
    ASSERT_EQ(vm.PlaybackModes().size(), 3);
    EXPECT_EQ(vm.PlaybackModes().at(0)->Mode(), kv::PlaybackMode::SpeakersOnly);
    EXPECT_EQ(vm.PlaybackModes().at(1)->Mode(), kv::PlaybackMode::HeadphonesOnly);
    EXPECT_EQ(vm.PlaybackModes().at(2)->Mode(), kv::PlaybackMode::Both);
    EXPECT_EQ(vm.PlaybackModes().at(1)->DisplayName(), "Headphones Only");
    // Compares pointers: the selected mode is the very entry in the list, not an equal copy, which
    // is also how the setter is given its value below.
    EXPECT_EQ(vm.SelectedPlaybackMode(), vm.PlaybackModes().at(0));
    EXPECT_FALSE(vm.IsMonitorMode());
    vm.SetSelectedPlaybackMode(vm.PlaybackModes().at(1));
    EXPECT_TRUE(vm.IsMonitorMode());

    ASSERT_EQ(vm.SuperButtons().size(), 4);
    // Super buttons are numbered from 100, so the four carry the indexes 100 to 103 rather than
    // their positions in the list.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vm.SuperButtons().at(i)->Index(), 100 + i);
}

TEST(ObservableState, CenterClockHiddenOnlyForCompactRetro)
{
    // Runs all four combinations; the clock disappears in just one, when retro and compact are
    // both on.
    for (bool retro : {false, true}) {
        for (bool compact : {false, true}) {
            MainWindowHarness h(false);
            h.vm->SetIsRetroSkin(retro);
            h.vm->SetIsCompactDashboard(compact);
            EXPECT_EQ(h.vm->IsCenterClockVisible(), !(retro && compact)) << retro << compact;
        }
    }
}

TEST(ObservableState, ShowChangedMarkFollowsTheExemptList)
{
    struct Case {
        const char* property;
        QVariant value;
        bool marks;
    };
    // Rows with false are exempt because they change as sound plays or time passes. The list goes
    // by property name, not by kind: IsTimeRunningOut and WaveformPathData do mark the show
    // although they sound like display state. A property that should not mark the show must be on
    // the exempt list.
    const Case cases[] = {
        {"IsTalkMode", true, true},
        {"TopDashboardHeight", 100.0, true},
        {"IsTimeRunningOut", true, true},
        {"WaveformPathData", QStringLiteral("M 0,1"), true},
        {"MainOutVolume", 0.5, true},
        {"TimerDisplayText", QStringLiteral("00:00:00.0"), false},
        {"NowPlayingText", QStringLiteral("Now Playing: X"), false},
        {"LeftLevel", 0.5f, false},
        {"RightOutputDbColor", QStringLiteral("#FF0000"), false},
        {"ActiveAudioHandle", 7, false},
        {"GlobalPlayProgress", 10.0, false},
        {"TimelineLabel3", QStringLiteral("01:00"), false},
        {"ElapsedTimeText", QStringLiteral("00:01"), false},
        {"IsAnyAudioPlaying", true, false},
    };
    for (const Case& c : cases) {
        MainWindowHarness h(false);
        // The show has to start unmarked, or a row that expects a mark would pass without the
        // setter doing anything.
        ASSERT_FALSE(h.vm->IsDirty());
        h.vm->setProperty(c.property, c.value);
        EXPECT_EQ(h.vm->IsDirty(), c.marks) << c.property;
    }
}

TEST(ObservableState, ButtonPlayStateDoesNotMarkTheShow)
{
    MainWindowHarness h;
    // Clears the mark so that whatever appears afterwards comes from the button. The view model
    // follows its buttons' changes and has to tell playing state from edits such as a title.
    h.vm->SetIsDirty(false);
    auto* button = h.Shown(3);
    button->SetIsPlaying(true);
    button->SetPlayProgress(40);
    button->SetIsCued(true);
    EXPECT_FALSE(h.vm->IsDirty());
    button->SetTitle(QStringLiteral("Fanfare"));
    EXPECT_TRUE(h.vm->IsDirty());

    // Cleared again because the title change has already set the mark. The super buttons are
    // separate from the page's grid and must be followed as well.
    h.vm->SetIsDirty(false);
    h.vm->SuperButtons().at(2)->SetIsLocked(true);
    EXPECT_TRUE(h.vm->IsDirty());
}

TEST(ObservableState, WindowTitle)
{
    MainWindowHarness h(false);
    EXPECT_EQ(h.vm->WindowTitle(), QStringLiteral("Korvalinde - [未命名项目]"));
    h.vm->SetCurrentFilePath(QStringLiteral("/shows/Gala.kvs"));
    // Setting the path marks the show as changed, which is where the trailing star comes from. The
    // title uses the file name without its folder.
    EXPECT_EQ(h.vm->WindowTitle(), QStringLiteral("Korvalinde - Gala.kvs *"));
    h.vm->SetIsDirty(false);
    EXPECT_EQ(h.vm->WindowTitle(), QStringLiteral("Korvalinde - Gala.kvs"));
}

TEST(ObservableState, PlayheadColumnWidths)
{
    MainWindowHarness h(false);
    h.vm->SetGlobalPlayProgress(25);
    // Played and remaining parts are written as star widths with three decimals, so 25 gives 25 to
    // 75.
    EXPECT_EQ(h.vm->PlayheadColumnWidths(), "25.000*, 75.000*");
    h.vm->SetGlobalPlayProgress(100);
    // At 100 the remaining share would be 0; it is held at 0.001 so that the second column keeps a
    // width above zero.
    EXPECT_EQ(h.vm->PlayheadColumnWidths(), "100.000*, 0.001*");
}

TEST(ObservableState, DoubleClickSwitchIsStoredAtOnce)
{
    MainWindowHarness h(false);
    h.vm->SetIsDoubleClickToPlay(true);
    h.vm->SetIsDoubleClickToPlay(false);
    using W = std::pair<std::string, std::string>;
    // Both changes are written, in order and as the texts "True" and "False"; the second does not
    // replace the first.
    EXPECT_EQ(h.settings.writes, (std::vector<W>{{"IsDoubleClickToPlay", "True"}, {"IsDoubleClickToPlay", "False"}}));
}

TEST(ObservableState, SettingsAreNotWrittenBeforeTheyWereRead)
{
    // None of these four setters may write until the settings have been read, since an early write
    // could replace stored values with startup defaults.
    MainWindowHarness h;
    h.vm->SetIsMultiPlay(true);
    h.vm->SetGridColumns(4);
    h.vm->SetBroadcastVolume(20);
    h.vm->SetSelectedPlaybackMode(h.vm->PlaybackModes().at(2));
    EXPECT_TRUE(h.settings.writes.empty());
}

TEST(ObservableState, SortModeShowsItsStatusText)
{
    MainWindowHarness h(false);
    h.vm->SetIsSortMode(true);
    // The expected text comes from the same localization source the view model uses, so the
    // wording can change without touching this test.
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("status_sort_mode_on")));
    h.vm->SetIsSortMode(false);
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("status_sort_mode_off")));
}

TEST(ObservableState, CommandsRunTheirOperations)
{
    MainWindowHarness h;
    // Zooming moves the page font size by one, from 13 to 14, and stops at 24 and at 8. The sizes
    // are set directly to each limit to show that one more step changes nothing.
    h.vm->ZoomInCommand()->execute();
    EXPECT_EQ(h.vm->PageFontSize(), 14);
    h.vm->SetPageFontSize(24);
    h.vm->ZoomInCommand()->execute();
    EXPECT_EQ(h.vm->PageFontSize(), 24);
    h.vm->SetPageFontSize(8);
    h.vm->ZoomOutCommand()->execute();
    EXPECT_EQ(h.vm->PageFontSize(), 8);

    // The grid keeps at least one row. Adding a column to the default eight then gives 1 x 9
    // cells, and the button list must follow the new size.
    h.vm->SetGridRows(1);
    h.vm->RemoveRowCommand()->execute();
    EXPECT_EQ(h.vm->GridRows(), 1);
    h.vm->AddColumnCommand()->execute();
    EXPECT_EQ(h.vm->GridColumns(), 9);
    EXPECT_EQ(h.vm->SoundButtons().size(), 9);

    // Two calls must return the same command object, so that a view holding the pointer stays
    // connected to it.
    EXPECT_EQ(h.vm->SelectGroupCommand(), h.vm->SelectGroupCommand());
    h.vm->SelectGroupCommand()->execute(QStringLiteral("C"));
    EXPECT_EQ(h.vm->SelectedGroup()->LetterText(), "C");
    // The page is added to group C, which was just selected, and becomes the selected page.
    h.vm->AddPageCommand()->execute();
    EXPECT_EQ(h.vm->SelectedPage(), "Page 2");
}
