// The main window's frame: its size and chrome, where each region sits and how the space is shared, the
// dashboard's compact flags, the title bar, the caption buttons, the drag overlay letting clicks through,
// and the program's own unsaved-changes dialog.
#include "UiTestSupport.h"
#include "app/VisualTree.h"
#include "app/WindowChrome.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/grid/PlayheadWeights.h"
#include "viewmodels/themes/ThemeService.h"

#include <QTest>

using namespace kv;

namespace {

// Opens the main window offscreen and checks it from outside: items are looked up by object name,
// their geometry is read in scene coordinates, and the results are compared with fixed numbers or
// with the view model. Most tests get the window, the MainWindow object and the view model from
// kvtest::OpenShow; decisions such as DashboardCompactnessAt and DecideTitleBarPress are also
// checked as plain functions before the window is seen to follow them. Tests that click wait until
// the window is exposed. The view model's dirty flag decides whether closing ends the show or asks
// first, so tests set it before they close.
QQuickItem* Region(QQuickWindow* window, const char* name) { return kvtest::Named<QQuickItem>(window, name); }

// An item's x and y are relative to its parent, so its own rectangle is mapped to the scene. Items
// at different depths can then be compared with each other and with the window's edges.
QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The resize is followed by events, a zero wait and events again, so work posted while the first
// batch ran is also done before a test reads the new layout.
void ResizeTo(QQuickWindow* window, int width, int height)
{
    window->resize(width, height);
    kvtest::ProcessEvents();
    QTest::qWait(0);
    kvtest::ProcessEvents();
}

// Sends a real mouse click to the window at the item's centre, so an item lying above can still
// take it. Invoking "clicked" on the item would skip that hit test.
void Click(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

TEST(MainWindowFrame, OpensFramelessAtItsSizeWithTheTitleOfTheShow)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window && s.vm);
    EXPECT_EQ(s.window->width(), 1280);
    EXPECT_EQ(s.window->height(), 760);
    EXPECT_EQ(s.window->minimumWidth(), 980);
    // Only the width has a lower bound; the height is left free.
    EXPECT_EQ(s.window->minimumHeight(), 0);
    EXPECT_TRUE(s.window->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(s.window->title(), s.vm->WindowTitle());
    // Changing the column count marks the show as changed. The title was equal to the view model's
    // before and must now follow it to the version ending in an asterisk.
    s.vm->SetGridColumns(s.vm->GridColumns() + 1);
    EXPECT_TRUE(s.window->title().endsWith(QLatin1Char('*')));
    EXPECT_FALSE(s.window->icon().isNull());
}

TEST(MainWindowFrame, RegionsTakeTheirPlacesAndOnlyTheSoundGridGrows)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window));
    // These checks don't stop the test, so one run reports each missing name. The assertion
    // further down then ends it before a null region is read.
    for (const char* name : {"TitleBar", "LeftPanel", "Dashboard", "ParameterBar", "SoundGridContainer", "Footer",
                             "DragPreviewCanvas", "DragPreviewBorder", "WaveformGrid", "CueGroupsControl"})
        EXPECT_TRUE(Region(s.window, name)) << name;
    QQuickItem* title = Region(s.window, "TitleBar");
    QQuickItem* left = Region(s.window, "LeftPanel");
    QQuickItem* dashboard = Region(s.window, "Dashboard");
    QQuickItem* parameters = Region(s.window, "ParameterBar");
    QQuickItem* grid = Region(s.window, "SoundGridContainer");
    QQuickItem* footer = Region(s.window, "Footer");
    QQuickItem* overlay = Region(s.window, "DragPreviewCanvas");
    ASSERT_TRUE(title && left && dashboard && parameters && grid && footer && overlay);

    EXPECT_EQ(SceneRect(title), QRectF(0, 0, 1280, 30));
    EXPECT_EQ(left->width(), 260);
    // Measured against the view model's height, so the expected value moves along when that
    // setting changes.
    EXPECT_EQ(dashboard->height(), s.vm->TopDashboardHeight() + 21);
    EXPECT_EQ(parameters->height(), 49);
    EXPECT_EQ(SceneRect(footer).bottom(), 760);
    // The drag overlay spans the whole window, title bar included. That is why a later test has to
    // show that clicks pass through it.
    EXPECT_EQ(SceneRect(overlay), QRectF(0, 0, 1280, 760));

    // 980 is the minimum width. The left panel keeps its 260, so the grid gets 980 - 260 = 720 and
    // starts at x = 260.
    ResizeTo(s.window, 980, 760);
    EXPECT_EQ(left->width(), 260);
    EXPECT_EQ(grid->width(), 720);
    EXPECT_EQ(SceneRect(grid).left(), 260);

    const double before[] = {title->height(), dashboard->height(), parameters->height(), footer->height()};
    const double gridBefore = grid->height();
    // Only the height changes, from 760 to 900. The four bars must keep their heights, and the
    // grid must take the whole 140 gained.
    ResizeTo(s.window, 980, 900);
    const double after[] = {title->height(), dashboard->height(), parameters->height(), footer->height()};
    // The printed index names the bar that moved: 0 title, 1 dashboard, 2 parameters, 3 footer.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(grid->height(), gridBefore + 140);
    EXPECT_EQ(SceneRect(footer).bottom(), 900);
}

TEST(MainWindowFrame, TheDashboardIsCompactByTheWindowWidth)
{
    struct Case {
        int width;
        bool compact, ultra;
    };
    // Widths on both sides of each limit: 1580 is still roomy and 1579 compact, 1200 is only
    // compact and 1199 ultra-compact as well. Where ultra is set, compact stays set too.
    const Case cases[] = {{1580, false, false}, {1579, true, false}, {1200, true, false}, {1199, true, true}, {980, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(DashboardCompactnessAt(c.width).Compact, c.compact) << c.width;
        EXPECT_EQ(DashboardCompactnessAt(c.width).UltraCompact, c.ultra) << c.width;
    }
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window && s.vm);
    EXPECT_TRUE(s.vm->IsCompactDashboard()); // 1280 at opening
    EXPECT_FALSE(s.vm->IsUltraCompactDashboard());
    // The same table again through real resizes, which shows that the window passes its width on
    // to the view model.
    for (const Case& c : cases) {
        ResizeTo(s.window, c.width, 760);
        EXPECT_EQ(s.vm->IsCompactDashboard(), c.compact) << c.width;
        EXPECT_EQ(s.vm->IsUltraCompactDashboard(), c.ultra) << c.width;
    }
    // The window's size is no change of the show.
    for (const Case& c : cases) {
        s.vm->SetIsDirty(false);
        // The first call, one pixel wider, makes the second a change of width. For 1579 the pair
        // runs 1580, 1579 and so turns the compact flag on; for 1199 it does the same with the
        // ultra flag. Even such a flip must leave the show unmarked.
        s.main->OnWindowSizeChanged(c.width + 1);
        s.main->OnWindowSizeChanged(c.width);
        EXPECT_FALSE(s.vm->IsDirty()) << c.width;
    }
}

TEST(MainWindowFrame, TitleBarPressesMoveMaximiseOrLeaveTheMenu)
{
    struct Case {
        bool menu, left;
        int clicks;
        TitleBarPress expected;
    };
    // A press on the menu wins whatever the click count. Outside it only a left double click
    // toggles the maximised state; a right double click and a single left press both count as a
    // move.
    const Case cases[] = {
        {true, true, 2, TitleBarPress::LeaveToMenu},  {true, true, 1, TitleBarPress::LeaveToMenu},
        {false, true, 2, TitleBarPress::ToggleMaximized}, {false, false, 2, TitleBarPress::Move},
        {false, true, 1, TitleBarPress::Move},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideTitleBarPress(c.menu, c.left, c.clicks), c.expected) << c.menu << c.left << c.clicks;

    kvtest::OpenShow s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window));
    QQuickItem* title = Region(s.window, "TitleBar");
    // The handler is called directly, with the left button and two clicks. The same call made
    // twice maximises and then restores, so the outcome depends on the window's present state.
    s.main->OnTitleBarPointerPressed(title, true, 2);
    EXPECT_TRUE(s.window->windowStates().testFlag(Qt::WindowMaximized));
    s.main->OnTitleBarPointerPressed(title, true, 2);
    EXPECT_FALSE(s.window->windowStates().testFlag(Qt::WindowMaximized));
    s.main->OnTitleBarPointerPressed(title, true, 1); // a move: nothing to see offscreen
    EXPECT_FALSE(s.window->windowStates().testFlag(Qt::WindowMaximized));
}

TEST(MainWindowFrame, CaptionButtonsMaximiseRestoreMinimiseAndClose)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window && s.vm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window));
    auto* maximize = Region(s.window, "MaximizeButton");
    auto* minimize = Region(s.window, "MinimizeButton");
    auto* close = Region(s.window, "CloseButton");
    ASSERT_TRUE(maximize && minimize && close);
    // The close button touches the right edge, and the minimise button starts no further left than
    // 1280 - 140 = 1140.
    EXPECT_EQ(SceneRect(close).right(), 1280);
    EXPECT_GE(SceneRect(minimize).left(), 1280 - 140);

    Click(s.window, maximize);
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.window->windowStates().testFlag(Qt::WindowMaximized));
    // Emitting the button's signal runs its handler without a mouse position, so it doesn't matter
    // where the button sits in the maximised window.
    QMetaObject::invokeMethod(maximize, "clicked");
    kvtest::ProcessEvents();
    EXPECT_FALSE(s.window->windowStates().testFlag(Qt::WindowMaximized));
    QMetaObject::invokeMethod(minimize, "clicked");
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.window->windowStates().testFlag(Qt::WindowMinimized));
    s.window->showNormal();

    // With nothing unsaved, closing asks no question: the window goes and the view model shuts
    // down within the same call.
    s.vm->SetIsDirty(false);
    QMetaObject::invokeMethod(close, "clicked");
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsShutDown());
}

TEST(MainWindowFrame, AClickUnderTheDragOverlayReachesTheRegionBelow)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window && s.vm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window));
    QQuickItem* second = Region(s.window, "GroupButton_B");
    ASSERT_TRUE(second);
    // Group B is entry 1 of the list. If the overlay accepted mouse presses, the selection would
    // not reach it and the button would stay unchecked.
    Click(s.window, second);
    ASSERT_TRUE(s.vm->SelectedGroup());
    EXPECT_EQ(s.vm->SelectedGroup(), s.vm->Groups().at(1));
    EXPECT_TRUE(second->property("checked").toBool());
}

TEST(MainWindowFrame, LoadsWithEveryThemeAppliedFirstAndUnderTheStartUpValuesAlone)
{
    {
        // This part builds MainWindow by hand on the registered view model and selects no theme.
        // Its braces end this TestApp before the loop below opens shows of its own.
        kvtest::TestApp t;
        auto vm = App::ServiceProvider()->GetRequiredService<MainWindowViewModel>();
        auto* main = new MainWindow(t.app, vm);
        ASSERT_TRUE(main->Window());
        main->Window()->show();
        kvtest::ProcessEvents();
        EXPECT_TRUE(Region(main->Window(), "SoundGridContainer"));
        // Without this, a show marked as changed would answer close() with the unsaved-changes
        // dialog.
        vm->SetIsDirty(false);
        main->Window()->close();
        kvtest::ProcessEvents();
    }
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        SCOPED_TRACE(theme.DisplayName.toStdString());
        // The theme's name goes in with the constructor, so each theme gets a newly opened window.
        // The trace above tells which one failed.
        kvtest::OpenShow s(QString(), theme.DisplayName.toStdString());
        ASSERT_TRUE(s.window);
        EXPECT_EQ(s.vm->IsRetroSkin(), theme.IsRetroSkin);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window));
        EXPECT_TRUE(Region(s.window, "Footer"));
    }
}

TEST(MainWindowFrame, TheWaveformColumnsKeepBothWeights)
{
    // The played column takes the percentage and the rest what is left of 100, as 37.5 gives 62.5.
    // At 100 the rest stays at 0.001, so that column never gets a weight of zero.
    EXPECT_EQ(PlayheadColumnWeights(0).Played, 0);
    EXPECT_EQ(PlayheadColumnWeights(0).Rest, 100);
    EXPECT_EQ(PlayheadColumnWeights(100).Played, 100);
    EXPECT_EQ(PlayheadColumnWeights(100).Rest, 0.001);
    EXPECT_EQ(PlayheadColumnWeights(37.5).Rest, 62.5);
}

TEST(MainWindowFrame, TheUnsavedDialogAnswersCancelWhenClosedByItsFrame)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window && s.vm);
    s.vm->SetIsDirty(true);
    // On a changed show close() only brings up the question; the window stays until it is
    // answered.
    s.window->close();
    ASSERT_TRUE(s.DialogOpen());
    auto* dialog = qobject_cast<QWindow*>(s.Dialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width(), 420);
    EXPECT_EQ(dialog->height(), 160);
    // The dialog belongs to the main window and, being window-modal, blocks that window.
    EXPECT_EQ(dialog->transientParent(), s.window.data());
    EXPECT_EQ(dialog->modality(), Qt::WindowModal);
    auto* save = kvtest::Named<QQuickItem>(s.window, "UnsavedSaveButton");
    auto* cancel = kvtest::Named<QQuickItem>(s.window, "UnsavedCancelButton");
    ASSERT_TRUE(save && cancel);
    EXPECT_EQ(save->width(), 90);
    EXPECT_EQ(save->height(), 32);
    EXPECT_EQ(cancel->width(), 80);

    // Closing the dialog without choosing must count as Cancel: the main window stays, the changes
    // stay unsaved and nothing shuts down.
    dialog->close(); // by its frame
    kvtest::ProcessEvents();
    EXPECT_FALSE(s.DialogOpen());
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_TRUE(s.vm->IsDirty());
    EXPECT_FALSE(s.vm->IsShutDown());
}

TEST(MainWindowFrame, SaveFailedTextsFollowTheLanguage)
{
    kvtest::TestApp t;
    // The localisation service is one object shared by the tests, so English is set again as soon
    // as the Chinese texts are taken. The map must keep its Chinese after that switch, and its
    // message names Gala.kvs without the folder.
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    const QVariantMap chinese = MainWindow::SaveFailedTexts(QStringLiteral("/shows/Gala.kvs"));
    LocalizationService::Instance().SetCurrentLanguage("en-US");
    EXPECT_EQ(chinese.value(QStringLiteral("Title")).toString(), QString::fromUtf8("保存失败"));
    EXPECT_EQ(chinese.value(QStringLiteral("Message")).toString(), QString::fromUtf8("项目无法保存至：\nGala.kvs"));
}

TEST(MainWindowFrame, VisualSearchesGoDepthFirstAndMatchDataByIdentity)
{
    kvtest::TestApp t;
    // The two data objects are held in properties and are no visual children, so they stay out of
    // the search. "a1" and "c" share the object "second", which makes the order of the search
    // matter.
    auto root = t.Create(R"(
        import QtQuick
        Item {
            property var first: QtObject { objectName: "first" }
            property var second: QtObject { objectName: "second" }
            Item { objectName: "a"
                Rectangle { objectName: "a1"; property var modelData: parent.parent.second }
                Item { objectName: "a2" }
            }
            Rectangle { objectName: "b"; property var modelData: parent.first }
            Rectangle { objectName: "c"; property var modelData: parent.second }
        }
    )");
    auto* item = qobject_cast<QQuickItem*>(root.get());
    ASSERT_TRUE(item);
    QStringList order;
    // The root itself is not part of the result, and children come before the next sibling: "a",
    // then "a1" and "a2", then "b".
    for (QQuickItem* found : FindVisualChildren<QQuickItem>(item)) order << found->objectName();
    EXPECT_EQ(order, (QStringList{"a", "a1", "a2", "b", "c"}));
    EXPECT_EQ(FindVisualChildren<QQuickItem>(nullptr).size(), 0u);

    QObject* second = root->property("second").value<QObject*>();
    QObject* first = root->property("first").value<QObject*>();
    // Depth first reaches "a1" before "c". A search level by level would meet "c" first and return
    // the wrong one.
    auto* match = FindVisualChildByDataContext<QQuickItem>(item, second);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->objectName(), QStringLiteral("a1"));
    EXPECT_EQ(FindVisualChildByDataContext<QQuickItem>(item, first)->objectName(), QStringLiteral("b"));
    // A plain QObject that no item carries as its data: the comparison is by pointer, so nothing
    // matches.
    QObject stranger;
    EXPECT_EQ(FindVisualChildByDataContext<QQuickItem>(item, &stranger), nullptr);
    EXPECT_EQ(FindVisualChildByDataContext<QQuickItem>(nullptr, first), nullptr);
}

TEST(MainWindowFrame, AWarningOfTheShowAppearsInTheMessageDialog)
{
    kvtest::OpenShow s;
    ASSERT_TRUE(s.window);
    // The view model reports warnings through this shared hook, which has to be set once a window
    // is open. Checking it first keeps the test from calling an empty one.
    ASSERT_TRUE(MainWindowViewModel::ShowWarningMessage);
    MainWindowViewModel::ShowWarningMessage(QStringLiteral("The audio device is gone."));
    QObject* dialog = kvtest::Named(s.window, "WarningDialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("message").toString(), QStringLiteral("The audio device is gone."));
    // The button hides the dialog but leaves the object in place, so the pointer found before can
    // still be read.
    s.Press("WarningOkButton");
    EXPECT_FALSE(dialog->property("visible").toBool());
}
