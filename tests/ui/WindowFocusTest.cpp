// The keyboard focus on the offscreen main window: a press on any surface that no control takes (the
// sound grid between and below cells, between cards, the dashboard) releases a cue group's title, so
// the keys reach the show again; a press on the title itself, or on an open drop-down, keeps it.
#include "SoundGridSupport.h"
#include "UiTestSupport.h"
#include "viewmodels/grid/SoundButtonViewModel.h"

#include <QTest>

using kvtest::GridWindow;

namespace {

// Clicks and types into the main window like a user and watches where the keyboard focus goes.
// Positions are measured from the laid-out items in scene coordinates, so the window has to be
// resized and settled before they are read. The first test gives a group title the focus, presses
// somewhere else and then sends keys: either the title takes them or the show does. The second
// checks that taking the focus from the title does not swallow a choice in a drop-down.
QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

} // namespace

TEST(WindowFocus, APressNoControlTakesReleasesTheGroupTitle)
{
    GridWindow g;
    ASSERT_TRUE(g.vm && g.window && g.List());
    // A fixed size makes the layout predictable, and settling lets it finish before the rectangles
    // are taken.
    g.window->resize(1600, 900);
    g.Settle();
    const QList<QQuickItem*> cards = g.Cards();
    const QList<QQuickItem*> cells = g.Cells();
    ASSERT_GE(cards.size(), 2);
    ASSERT_GE(cells.size(), 2);
    QQuickItem* title = GridWindow::Part(cards[0], "GroupTitleBox");
    QQuickItem* body = GridWindow::Part(cards[0], "CueGroupBody");
    QQuickItem* dashboard = g.Item("Dashboard");
    ASSERT_TRUE(title && body && dashboard);

    // The cells of the first card: the first two side by side, and the lowest of them.
    const QRectF first = SceneRect(cells[0]);
    const QRectF second = SceneRect(cells[1]);
    double lowest = first.bottom();
    // Cells that share a parent with the first one belong to the same card; those of other cards
    // must not push the lowest edge down.
    for (QQuickItem* cell : cells)
        if (cell->parentItem() == cells[0]->parentItem()) lowest = std::max(lowest, SceneRect(cell).bottom());
    const double bodyBottom = SceneRect(body).bottom();
    const QRectF nextCard = SceneRect(cards[1]);
    // The three gaps have to be wider than a pixel. Otherwise a midpoint could round onto a cell
    // or a card and the case would test a different surface than its name says.
    ASSERT_LT(first.right() + 1, second.left());
    ASSERT_LT(lowest + 1, bodyBottom);
    ASSERT_LT(bodyBottom + 1, nextCard.top());

    struct Case {
        const char* where;
        QPointF at;
        bool keepsFocus;
    };
    const Case cases[] = {
        {"between two cells", {(first.right() + second.left()) / 2, first.center().y()}, false},
        {"on the card below its cells", {first.center().x(), (lowest + bodyBottom) / 2}, false},
        {"between two cards", {first.center().x(), (bodyBottom + nextCard.top()) / 2}, false},
        {"on the dashboard", dashboard->mapToScene(QPointF(3, 3)), false},
        {"on the title itself", SceneRect(title).center() + QPointF(20, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Cleared in each round, so a later dirty flag can only come from the clicks and keys of
        // this case.
        g.vm->SetIsDirty(false);
        // Each case starts with the title focused, whatever the case before it left behind.
        QTest::mouseClick(g.window, Qt::LeftButton, {}, SceneRect(title).center().toPoint());
        ASSERT_TRUE(title->hasActiveFocus());
        const QString text = title->property("text").toString();
        const double volume = g.vm->BroadcastVolume();

        QTest::mouseClick(g.window, Qt::LeftButton, {}, c.at.toPoint());
        kvtest::ProcessEvents();
        EXPECT_EQ(title->hasActiveFocus(), c.keepsFocus);
        // The same key serves both outcomes: it is appended to a focused title, and otherwise it
        // must leave both the title and the show alone.
        QTest::keyClick(g.window, Qt::Key_X);
        if (c.keepsFocus) {
            EXPECT_EQ(title->property("text").toString(), text + QStringLiteral("x"));
            // While the title is being edited the Up key belongs to it, so the volume stays put.
            QTest::keyClick(g.window, Qt::Key_Up);
            EXPECT_EQ(g.vm->BroadcastVolume(), volume);
            QTest::keyClick(g.window, Qt::Key_Escape);
            EXPECT_FALSE(title->hasActiveFocus()) << "Escape ends the editing";
            // Takes the typed x out again.
            title->setProperty("text", text);
        } else {
            EXPECT_EQ(title->property("text").toString(), text) << "nothing typed into the title";
            EXPECT_FALSE(g.vm->IsDirty()) << "the show is not changed by the key";
            // Once the title is released the same key raises the broadcast volume by one step.
            QTest::keyClick(g.window, Qt::Key_Up);
            EXPECT_EQ(g.vm->BroadcastVolume(), volume + 1) << "the volume key reaches the show";
        }
    }
}

TEST(WindowFocus, AChoiceInAnOpenDropDownIsTaken)
{
    GridWindow g;
    ASSERT_TRUE(g.vm && g.window && !g.Cards().isEmpty());
    g.window->resize(1600, 900);
    g.Settle();
    QQuickItem* title = GridWindow::Part(g.Cards().first(), "GroupTitleBox");
    QQuickItem* picker = g.Item("MonitorDevicePicker");
    ASSERT_TRUE(title && picker);
    ASSERT_GE(g.vm->MonitorDevices()->rowCount(), 2);
    // Starting from entry 0 makes the later choice of entry 1 a real change, which is why at least
    // two devices are required.
    picker->setProperty("currentIndex", 0);
    QTest::mouseClick(g.window, Qt::LeftButton, {}, SceneRect(title).center().toPoint());
    ASSERT_TRUE(title->hasActiveFocus());

    QTest::mouseClick(g.window, Qt::LeftButton, {}, GridWindow::Centre(picker));
    kvtest::ProcessEvents();
    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_TRUE(popup && popup->property("visible").toBool());
    // Opening the drop-down already takes the focus from the title, before anything is chosen.
    EXPECT_FALSE(title->hasActiveFocus());
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(list);
    // The entries need their final positions before the centre of one is clicked.
    g.Settle();
    QQuickItem* entry = nullptr;
    // The list creates its entries itself, so the item is asked for by index; it stays null if
    // that entry does not exist yet.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, 1));
    ASSERT_TRUE(entry);
    QTest::mouseClick(g.window, Qt::LeftButton, {}, GridWindow::Centre(entry));
    kvtest::ProcessEvents();
    EXPECT_EQ(picker->property("currentIndex").toInt(), 1);
    // The picker's index alone would not prove that the choice arrived, so the view model's
    // selected device is compared with the one in row 1.
    EXPECT_EQ(g.vm->SelectedMonitorDevice(), g.vm->MonitorDevices()->get(1));
}
