// The repaint area: with it, a frame that changes many small items at once shows exactly what a whole
// redraw of the window shows, and the area itself draws nothing. The window's real contents are read from
// the screen, where each frame adds only its changed part to the one before.
#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// A grid of small rounded boxes with text over a gradient, each changed by `state`, under a repaint area.
const char* kScene = R"(
    import QtQuick
    import Korvalinde
    Window {
        id: window
        property int state: 0
        property bool withArea: true
        width: 240
        height: 160
        visible: true
        BrushRectangle {
            anchors.fill: parent
            brush: ({ start: Qt.point(0, 0), end: Qt.point(1, 1),
                      stops: [{ position: 0, color: "#FF203040" }, { position: 1, color: "#FF604020" }] })
        }
        Grid {
            x: 3.5
            y: 2.5
            columns: 8
            spacing: 3
            Repeater {
                model: 40
                Rectangle {
                    required property int index
                    width: 25
                    height: 28
                    radius: 4
                    color: (index + window.state) % 3 === 0 ? "#80FFFFFF" : "#FF2563EB"
                    border.color: (index + window.state) % 2 ? "#FFD97706" : "#40000000"
                    Text {
                        anchors.centerIn: parent
                        text: (index + window.state) % 4 === 1 ? "" : index + window.state * 7
                        font.pixelSize: 9 + (index + window.state) % 3
                        color: "#FFFFFFFF"
                    }
                    Rectangle {
                        visible: (index + window.state) % 5 === 2
                        width: 6
                        height: 6
                        radius: 3
                        color: "#FF10B981"
                    }
                }
            }
        }
        RepaintArea {
            objectName: "area"
            visible: window.withArea
            anchors.fill: parent
            anchors.margins: 10
        }
    }
)";

// What the window shows now, as the frames drawn so far left it.
QImage Shown(QQuickWindow* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The window drawn whole from its items.
QImage Redrawn(QQuickWindow* window) { return window->grabWindow().convertToFormat(QImage::Format_ARGB32); }

bool NextFrame(QQuickWindow* window)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(5000);
}

} // namespace

TEST(RepaintArea, AFrameThatChangesManyItemsShowsWhatAWholeRedrawShows)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP() << "reads the offscreen screen";
    kvtest::TestApp t;
    auto object = t.Create(kScene);
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(NextFrame(window));
    QObject* area = kvtest::Named(window, "area");
    ASSERT_TRUE(area);

    QImage previous = Shown(window);
    for (int state = 1; state <= 4; ++state) {
        SCOPED_TRACE("state " + std::to_string(state));
        window->setProperty("state", state);
        // Until a frame is drawn the screen shows the last one: what is read is the window's real contents.
        EXPECT_TRUE(Shown(window) == previous);
        // Every other change comes with a whole repaint, and the last without a change of the items.
        if (state % 2) QMetaObject::invokeMethod(area, "repaint");
        if (state == 4) {
            ASSERT_TRUE(NextFrame(window));
            QMetaObject::invokeMethod(area, "repaint");
        }
        ASSERT_TRUE(NextFrame(window));
        const QImage shown = Shown(window);
        ASSERT_FALSE(shown.isNull());
        EXPECT_FALSE(shown == previous);
        EXPECT_TRUE(shown == Redrawn(window));
        previous = shown;
    }
}

TEST(RepaintArea, DrawsNothing)
{
    kvtest::TestApp t;
    auto object = t.Create(kScene);
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage with = Redrawn(window);
    window->setProperty("withArea", false);
    const QImage without = Redrawn(window);
    ASSERT_FALSE(with.isNull());
    EXPECT_TRUE(with == without);
    // The scene is not blank, so an equal pair means something.
    EXPECT_NE(with.pixel(20, 20), with.pixel(200, 140));
}
