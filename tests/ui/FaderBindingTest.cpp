// The volume faders of the offscreen main window keep following their view model: whatever input moves a
// fader (its keys, the wheel, a drag), a later change of the volume made elsewhere still shows on it.
#include "SoundGridSupport.h"
#include "UiTestSupport.h"

#include <QTest>
#include <QWheelEvent>

#include <functional>

using kvtest::GridWindow;
using kv::MainWindowViewModel;

// Each case checks both directions: the input must change the view model, and a later change of
// the view model must move the fader. The second part matters because assigning a bound property
// in QML script removes its binding, so a fader could work once and then stop following.
TEST(FaderBinding, EveryInputMovesTheViewModelAndTheFaderFollowsLaterChanges)
{
    struct Kind {
        const char* fader;
        // Member pointers let one loop body drive three different volumes.
        double (MainWindowViewModel::*get)() const;
        void (MainWindowViewModel::*set)(const double&);
        bool wheel; // only the master fader answers the wheel
    };
    const Kind kinds[] = {
        {"BroadcastFader", &MainWindowViewModel::BroadcastVolume, &MainWindowViewModel::SetBroadcastVolume, true},
        {"MonitorVolumeFader", &MainWindowViewModel::MonitorVolume, &MainWindowViewModel::SetMonitorVolume, false},
        {"SuperKeysFader", &MainWindowViewModel::SuperKeysVolume, &MainWindowViewModel::SetSuperKeysVolume, false},
    };
    enum class Input { Right, Left, PageUp, PageDown, Wheel, Drag };
    const std::pair<Input, const char*> inputs[] = {{Input::Right, "Right"},     {Input::Left, "Left"},
                                                    {Input::PageUp, "Page Up"},  {Input::PageDown, "Page Down"},
                                                    {Input::Wheel, "wheel"},     {Input::Drag, "drag"}};
    GridWindow g;
    ASSERT_TRUE(g.vm && g.window);
    g.window->resize(1600, 900);
    g.vm->SetIsVuVisible(true);
    g.Settle();
    for (const Kind& kind : kinds) {
        QQuickItem* fader = g.Item(kind.fader);
        ASSERT_TRUE(fader) << kind.fader;
        QQuickItem* thumb = kvtest::Named<QQuickItem>(fader, "FaderThumb");
        ASSERT_TRUE(thumb);
        for (const auto& [input, name] : inputs) {
            SCOPED_TRACE(std::string(kind.fader) + ", " + name);
            (g.vm->*kind.set)(50);
            // The cap's place depends on the value, so the layout must settle at 50 before its
            // centre is read.
            g.Settle();
            ASSERT_DOUBLE_EQ(fader->property("value").toDouble(), 50);
            const QPoint cap = GridWindow::Centre(thumb);
            switch (input) {
            case Input::Right: case Input::Left: case Input::PageUp: case Input::PageDown: {
                // Key events go to the item with focus, so the fader must hold it before the
                // click.
                fader->forceActiveFocus();
                const Qt::Key key = input == Input::Right ? Qt::Key_Right : input == Input::Left ? Qt::Key_Left
                                  : input == Input::PageUp ? Qt::Key_PageUp : Qt::Key_PageDown;
                QTest::keyClick(g.window, key);
                break;
            }
            case Input::Wheel: {
                // An angle delta of 120 is one notch of an ordinary mouse wheel.
                QWheelEvent wheel(cap, g.window->mapToGlobal(QPointF(cap)), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(g.window, &wheel);
                break;
            }
            case Input::Drag:
                QTest::mousePress(g.window, Qt::LeftButton, {}, cap);
                // The pointer moves in two steps because a drag begins only after the pointer has
                // passed a threshold; the second step then carries the cap along.
                QTest::mouseMove(g.window, cap + QPoint(10, 0));
                QTest::mouseMove(g.window, cap + QPoint(30, 0));
                QTest::mouseRelease(g.window, Qt::LeftButton, {}, cap + QPoint(30, 0));
                break;
            }
            kvtest::ProcessEvents();
            const double moved = (g.vm->*kind.get)();
            // This is false just for the wheel on a fader that does not take it. There the volume
            // must still be 50, and the fader must agree.
            const bool answers = input != Input::Wheel || kind.wheel;
            EXPECT_EQ(moved != 50, answers) << "the input reaches the view model";
            EXPECT_DOUBLE_EQ(fader->property("value").toDouble(), moved);

            (g.vm->*kind.set)(23);
            // 23 differs from the starting 50, so a fader whose binding was lost would still show
            // its old value.
            EXPECT_DOUBLE_EQ(fader->property("value").toDouble(), 23) << "the fader still follows its view model";
            // Focus is taken off the fader so that the next case begins without it.
            g.window->contentItem()->forceActiveFocus();
        }
    }
}
