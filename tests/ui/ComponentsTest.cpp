// The shared button styles, the two text animations, the analog meter's backlight and the light or dark
// base of the controls.
#include "UiTestSupport.h"
#include "controls/AnalogVuMeter.h"

#include <QAnimationDriver>
#include <QColor>
#include <QGuiApplication>
#include <QTest>

using namespace kv;

namespace {


// HexArgb puts alpha first and the upper-casing matches the literals in the tables, so opaque
// white reads "#FFFFFFFF". An invalid variant gives a default QColor, which prints as opaque
// black, so a missing property shows up as a colour mismatch.
QString ColorName(const QVariant& v) { return v.value<QColor>().name(QColor::HexArgb).toUpper(); }

} // namespace

// Each button is checked first at rest and then hovered, with real mouse moves sent to an exposed
// window. Colours are read straight after the move, with no wait in between, so a hover transition
// that takes time would fail here.
TEST(SharedStyles, ButtonsHaveTheirColoursAndHoverColours)
{
    kvtest::TestApp t;
    auto window = t.Create(R"(
        import QtQuick
        import Korvalinde
        Window {
            width: 400; height: 300; visible: true
            Column {
                ActionButton { objectName: "action"; text: "Go" }
                SecondaryButton { objectName: "secondary"; text: "Later" }
                DangerButton { objectName: "danger"; text: "Delete" }
            }
        }
    )");
    ASSERT_TRUE(window);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickWindow));

    struct Case {
        const char* name;
        const char* background;
        const char* hover;
        const char* foreground;
        // Left, top, right, bottom: the order in which the checks below index it.
        int padding[4];
        int fontPixels;
        int weight;
    };
    const Case cases[] = {
        {"action", "#FF2563EB", "#FF1D4ED8", "#FFFFFFFF", {16, 10, 16, 10}, 13, 600},
        {"secondary", "#FF334155", "#FF475569", "#FFE2E8F0", {16, 8, 16, 8}, 12, 600},
        {"danger", "#FFEF4444", "#FFDC2626", "#FFFFFFFF", {12, 8, 12, 8}, 12, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = kvtest::Named<QQuickItem>(window.get(), c.name);
        ASSERT_TRUE(button);
        auto* background = button->property("background").value<QQuickItem*>();
        auto* content = button->property("contentItem").value<QQuickItem*>();
        // The point lies near the bottom right corner of the 400 x 300 window, away from the
        // column at the top left. Without this move the pointer would stay where the previous
        // round left it, and the resting colours would depend on that position.
        QTest::mouseMove(quickWindow, QPoint(390, 290));
        EXPECT_EQ(ColorName(background->property("color")), c.background);
        EXPECT_EQ(ColorName(content->property("color")), c.foreground);
        EXPECT_EQ(background->property("radius").toDouble(), 6);
        EXPECT_EQ(button->property("leftPadding").toInt(), c.padding[0]);
        EXPECT_EQ(button->property("topPadding").toInt(), c.padding[1]);
        EXPECT_EQ(button->property("rightPadding").toInt(), c.padding[2]);
        EXPECT_EQ(button->property("bottomPadding").toInt(), c.padding[3]);
        const QFont font = button->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), c.fontPixels);
        // Qt 6 weights follow the 100 to 900 scale, where 600 is DemiBold and 700 is Bold.
        EXPECT_EQ(font.weight(), c.weight);

        // Mouse positions are window coordinates, so a point 5 pixels inside the button is mapped
        // to the scene first.
        QTest::mouseMove(quickWindow, button->mapToScene(QPointF(5, 5)).toPoint());
        EXPECT_TRUE(button->property("hovered").toBool());
        EXPECT_EQ(ColorName(background->property("color")), c.hover);
        // White is expected under the pointer for all three; only the secondary button changes its
        // text for it, from #FFE2E8F0.
        EXPECT_EQ(ColorName(content->property("color")), "#FFFFFFFF");
    }
}

TEST(SharedStyles, BlinkingAndBreathingTextsCycleTheirOpacity)
{
    kvtest::TestApp t;
    // What earlier tests left to delete goes first, so their animations leave the timer before the clock.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Created before the QML root, and therefore destroyed after it, so the animations under test
    // live entirely within this clock's lifetime.
    kvtest::ManualAnimationDriver clock;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            BlinkingText { objectName: "blinking"; text: "ON AIR" }
            BreathingText { objectName: "breathing"; text: "Cued" }
        }
    )");
    ASSERT_TRUE(root);
    QObject* blinking = kvtest::Named(root.get(), "blinking");
    QObject* breathing = kvtest::Named(root.get(), "breathing");
    // The animations join the timer through queued calls. The clock may already run for an animation
    // an earlier test left behind, so its running does not say these have joined: deliver the calls.
    for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(clock.isRunning());
    clock.AdvanceBy(0);

    // (time in ms, blinking opacity, breathing opacity)
    const std::tuple<qint64, double, double> samples[] = {
        {0, 0.2, 0.58},   {200, 0.6, 0.6325}, {400, 1.0, 0.685}, {600, 0.6, 0.7375},
        {800, 0.2, 0.79}, {1600, 0.2, 1.0},   {2400, 0.2, 0.79}, {3200, 0.2, 0.58},
    };
    // Both curves in the table are linear. Blinking climbs from 0.2 to 1.0 in 400 ms and falls
    // back by 800; breathing climbs from 0.58 to 1.0 in 1600 ms and falls back by 3200. At 200 ms
    // that gives 0.2 + 0.8 / 2 = 0.6 and 0.58 + 0.42 / 8 = 0.6325.
    qint64 now = 0;
    for (const auto& [at, blink, breathe] : samples) {
        // The table holds absolute times but the clock takes steps, so the sample at 1600 after
        // the one at 800 advances by 800. Rows must stay in ascending order.
        clock.AdvanceBy(at - now);
        now = at;
        EXPECT_NEAR(blinking->property("opacity").toDouble(), blink, 1e-3) << at;
        EXPECT_NEAR(breathing->property("opacity").toDouble(), breathe, 1e-3) << at;
    }
}

TEST(AnalogVuMeterItem, ClickOnTheLampTogglesTheBacklight)
{
    kvtest::TestApp t;
    auto window = t.Create(R"(
        import QtQuick
        import Korvalinde
        Window {
            width: 420; height: 300; visible: true
            AnalogVuMeter { objectName: "meter"; x: 10; y: 10; width: 400; height: 200 }
        }
    )");
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    // The null test comes first, so a failed cast ends the test before the wait uses the pointer.
    ASSERT_TRUE(quickWindow && QTest::qWaitForWindowExposed(quickWindow));
    auto* meter = kvtest::Named<AnalogVuMeter>(window.get(), "meter");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(meter->IsBacklightOn());

    // Lamp centre (0.94 * 400 - 2.5, 0.09 * 200 + 2.5) = (373.5, 20.5), radius 17.5.
    EXPECT_TRUE(meter->IsOnLampSwitch({373.5 + 17, 20.5}));
    // The hit test takes the meter's own coordinates: 17 from the centre is within the radius of
    // 17.5, 18 is outside it.
    EXPECT_FALSE(meter->IsOnLampSwitch({373.5 + 18, 20.5}));
    // Clicks use window coordinates, hence the meter's offset of 10 on both axes. This one lands
    // in the middle of the meter, far from the lamp, and must leave the backlight alone.
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, QPoint(10 + 200, 10 + 100));
    EXPECT_TRUE(meter->IsBacklightOn());
    // QPoint holds whole pixels, so the centre (373.5, 20.5) becomes (373, 21), still well within
    // the lamp.
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, QPoint(10 + 373, 10 + 21));
    EXPECT_FALSE(meter->IsBacklightOn());
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, QPoint(10 + 373, 10 + 21));
    EXPECT_TRUE(meter->IsBacklightOn());
}

TEST(ThemeVariant, LightAndDarkThemesSetTheControlsPalette)
{
    kvtest::TestApp t;
    // The window re-exports the button's palette colours as properties of its own. They are
    // bindings, so they follow each theme applied in the loop and can be read by name from C++.
    auto window = t.Create(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        Window {
            property color buttonColor: button.palette.button
            property color buttonText: button.palette.buttonText
            Button { id: button; text: "x" }
        }
    )");
    ASSERT_TRUE(window);
    EXPECT_EQ(t.app.RequestedThemeVariant(), ThemeVariant::Default);

    // The last entry differs from "Retro Gray" only in case and expects dark: light themes are
    // matched by exact name, and a name that matches none of them ends up dark.
    const std::pair<const char*, bool> cases[] = {
        {"Silver Hi-Fi", true}, {"Dark Mecha", false}, {"Retro Gray", true}, {"Vintage Parchment", true},
        {"Sunset Amber", false}, {"retro gray", false},
    };
    for (const auto& [name, light] : cases) {
        SCOPED_TRACE(name);
        ThemeService::Apply(QString::fromUtf8(name), &t.app, nullptr);
        EXPECT_EQ(t.app.RequestedThemeVariant(), light ? ThemeVariant::Light : ThemeVariant::Dark);
        // Lightness runs from 0 to 255. Comparing each test with the flag covers both variants: a
        // light theme needs a button above 128 with text below it, while a dark theme needs both
        // tests to be false.
        EXPECT_EQ(window->property("buttonColor").value<QColor>().lightness() > 128, light);
        EXPECT_EQ(window->property("buttonText").value<QColor>().lightness() < 128, light);
    }
}

TEST(ThemeVariant, WindowsOpenedLaterStartWithTheVariant)
{
    kvtest::TestApp t;
    t.app.OnFrameworkInitializationCompleted();
    // The theme is applied before the window is requested, so the window has to pick the variant
    // up as it opens rather than through a later change.
    ThemeService::Apply(QStringLiteral("Dark Mecha"), &t.app, nullptr);
    t.app.ShowWelcomeWindow();
    // A QML palette is itself an object, so its colours are read as properties of that object.
    auto* palette = t.app.MainWindow()->property("palette").value<QObject*>();
    ASSERT_TRUE(palette);
    EXPECT_LT(palette->property("window").value<QColor>().lightness(), 128);
    EXPECT_GT(palette->property("buttonText").value<QColor>().lightness(), 128);
}

