// The shared component families: each loads without a QML warning, takes its face from the style rules
// and the theme, and follows a theme or language switch in place.
#include "UiTestSupport.h"
#include "core/localisation/LocalizationService.h"

#include <QColor>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

using namespace kv;

namespace {

// Gives a colour as upper-case #AARRGGBB, such as #FF991B1B. With the alpha included, a
// half-transparent red does not pass for the solid one.
QString ColorName(const QVariant& v) { return v.value<QColor>().name(QColor::HexArgb).toUpper(); }

// One window with the families and their variants, looked up by objectName, so renaming an entry
// breaks the tests that ask for it. The text of "plain" comes from Loc.Item and not from a
// literal: the language test needs a label that can change.
const QByteArray kGallery = R"(
    import QtQuick
    import QtQuick.Layouts
    import Korvalinde
    Window {
        width: 900; height: 400; visible: true
        ColumnLayout {
            RowLayout {
                ControlButton { objectName: "plain"; text: Loc.Item["btn_stop"] }
                ControlButton { objectName: "toggle"; text: "Loop"; checkable: true }
                ControlButton { objectName: "stop"; text: "STOP"; accent: "red" }
                ControlButton { objectName: "talk"; text: "Talk"; checkable: true; accent: "amber" }
                GroupToggle { objectName: "group"; text: "A" }
                PlainToggle { objectName: "vu"; text: "VU" }
            }
            RowLayout {
                Fader { objectName: "fader"; from: 0; to: 1; value: 0.5 }
                Fader { objectName: "master"; master: true; from: 0; to: 1; value: 0.8 }
                ParamToggle { objectName: "param"; text: "Autofade" }
                ParamToggle { objectName: "duck"; text: "Duck"; duck: true; checked: true }
                ParamButton { objectName: "eq"; text: "EQ" }
                TimerModeButton { objectName: "timer"; text: "Timer"; active: true }
                FlatSwitch { objectName: "flat"; text: "Switch" }
            }
            ListEntry { objectName: "entry"; text: "Page 1"; selected: true; Layout.preferredWidth: 200 }
            IconPath { objectName: "icon"; icon: "play"; width: 18; height: 18; fill: Theme.ThemeForegroundBrush }
        }
        Menu {
            objectName: "menu"
            MenuItem { text: "Open"; gestureText: "Ctrl+O" }
            MenuSeparator {}
            MenuItem { text: "Check"; checkable: true; checked: true }
        }
        Item {
            id: anchorItem
            Flyout { objectName: "flyout"; target: anchorItem; width: 290; Text { text: "Content" } }
        }
    }
)";

} // namespace

TEST(ComponentFamilies, EveryFamilyLoadsWithoutWarnings)
{
    kvtest::TestApp t;
    auto root = t.Create(kGallery);
    ASSERT_TRUE(root);
    for (const char* name : {"plain", "toggle", "stop", "talk", "group", "vu", "fader", "master", "param", "duck", "eq",
                             "timer", "flat", "entry", "icon"})
        EXPECT_TRUE(kvtest::Named(root.get(), name)) << name;
}

TEST(ComponentFamilies, ControlButtonTakesTheStyleSizesAndFaces)
{
    kvtest::TestApp t;
    auto root = t.Create(kGallery);
    auto* plain = kvtest::Named<QQuickItem>(root.get(), "plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->height(), 30);
    // A lower bound, because the label may widen the button beyond its minimum, while the height
    // is fixed.
    EXPECT_GE(plain->width(), 68);
    auto* stop = kvtest::Named<QQuickItem>(root.get(), "stop");
    // The background is reached through the control's property, so it needs no objectName of its
    // own.
    auto* stopBackground = stop->property("background").value<QQuickItem*>();
    EXPECT_EQ(ColorName(stopBackground->property("color")), QStringLiteral("#FF991B1B"));
    EXPECT_EQ(ColorName(stop->property("textColor")), QStringLiteral("#FFFFFFFF"));
}

TEST(ComponentFamilies, ALanguageSwitchRelabelsAControlButtonInPlace)
{
    kvtest::TestApp t;
    auto root = t.Create(kGallery);
    auto* plain = kvtest::Named<QQuickItem>(root.get(), "plain");
    ASSERT_TRUE(plain);
    LocalizationService::Instance().SetCurrentLanguage("en-US");
    // Copied as a string before the switch, so the later comparison is between two real texts and
    // not two reads of the current one. The test ends on English again because the language
    // outlives it.
    const QString english = plain->property("text").toString();
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    const QString chinese = plain->property("text").toString();
    LocalizationService::Instance().SetCurrentLanguage("en-US");
    EXPECT_FALSE(english.isEmpty());
    EXPECT_NE(english, chinese);
    // Finding the same object again shows that the label changed in place and the button was not
    // built anew.
    EXPECT_EQ(kvtest::Named<QQuickItem>(root.get(), "plain"), plain);
}

TEST(ComponentFamilies, TheGalleryOfEveryFamilyLoads)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Window { width: 960; height: 560; visible: true; ComponentGallery { anchors.fill: parent } }
    )");
    ASSERT_TRUE(root);
    auto* flyout = kvtest::Named(root.get(), "GalleryFlyout");
    ASSERT_TRUE(flyout);
    // Nothing in this test opens the flyout, so the gallery itself must show it on loading.
    EXPECT_TRUE(flyout->property("visible").toBool());
}

TEST(ComponentFamilies, AGroupToggleIsSetOnlyByItsBinding)
{
    kvtest::TestApp t;
    // The click handler counts and leaves "selected" alone. That separates the two effects of a
    // click: the signal must arrive, while the checked state must wait for the bound property.
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Window {
            id: root
            width: 200; height: 100; visible: true
            property bool selected: false
            property int clicks: 0
            GroupToggle { objectName: "group"; text: "A"; checked: root.selected; onClicked: root.clicks++ }
        }
    )");
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* group = kvtest::Named<QQuickItem>(root.get(), "group");
    ASSERT_TRUE(window && group);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window, Qt::LeftButton, {}, group->mapToScene(QPointF(20, 20)).toPoint());
    EXPECT_EQ(root->property("clicks").toInt(), 1);
    EXPECT_FALSE(group->property("checked").toBool());
    // Changing the property after the click also shows that the click did not break the binding.
    root->setProperty("selected", true);
    EXPECT_TRUE(group->property("checked").toBool());
}

TEST(ComponentFamilies, AFaderStepsByItsSmallAndLargeChangeAndReportsMoves)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Window {
            id: root
            width: 300; height: 100; visible: true
            property real written: -1
            Fader {
                objectName: "fader"; width: 200; focus: true
                from: 0; to: 5; value: 2; smallChange: 0.1; largeChange: 0.5
                onMoved: root.written = value
            }
        }
    )");
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* fader = kvtest::Named<QQuickItem>(root.get(), "fader");
    ASSERT_TRUE(window && fader);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Key events go to the item with active focus; without it the arrow and page keys would not
    // reach the fader.
    fader->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_NEAR(fader->property("value").toDouble(), 2.1, 1e-9);
    EXPECT_NEAR(root->property("written").toDouble(), 2.1, 1e-9);
    QTest::keyClick(window, Qt::Key_PageUp);
    // A page key moves by largeChange, from 2.1 to 2.6. The two PageDown presses below take it to
    // 1.6. The tolerance is there because steps of 0.1 are not exact in binary.
    EXPECT_NEAR(fader->property("value").toDouble(), 2.6, 1e-9);
    QTest::keyClick(window, Qt::Key_PageDown);
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_NEAR(root->property("written").toDouble(), 1.6, 1e-9);
    auto* thumb = kvtest::Named<QQuickItem>(root.get(), "FaderThumb");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 18);
    EXPECT_EQ(thumb->height(), 10);
    // Switched on the live fader, so the same thumb has to grow from 18 to 26 without being
    // created again.
    fader->setProperty("master", true);
    EXPECT_EQ(thumb->width(), 26);
    EXPECT_EQ(fader->height(), 36);
}

TEST(ComponentFamilies, AFlyoutOpensByItsButtonAndClosesOnEscape)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Window {
            width: 600; height: 400; visible: true
            ControlButton { id: button; objectName: "button"; x: 300; y: 300; text: "FX" }
            Flyout { objectName: "above"; target: button; width: 290; Item { implicitWidth: 10; implicitHeight: 50 } }
            Flyout { objectName: "below"; target: button; width: 200; placement: "BottomEdgeAlignedRight"
                     Item { implicitWidth: 10; implicitHeight: 20 } }
        }
    )");
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* button = kvtest::Named<QQuickItem>(root.get(), "button");
    QObject* above = kvtest::Named(root.get(), "above");
    QObject* below = kvtest::Named(root.get(), "below");
    ASSERT_TRUE(window && button && above && below);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QMetaObject::invokeMethod(above, "open");
    // Either property will do, so the check does not depend on an opening transition having
    // finished.
    EXPECT_TRUE(above->property("opened").toBool() || above->property("visible").toBool());
    EXPECT_EQ(above->property("x").toDouble(), 0);
    // The position is relative to the target button: x 0 lines up the left edges, and a negative y
    // puts the flyout above it.
    EXPECT_LT(above->property("y").toDouble(), 0);
    EXPECT_EQ(above->property("width").toDouble(), 290);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(above->property("visible").toBool());
    QMetaObject::invokeMethod(below, "open");
    // Right edges line up when x is the button's width less the flyout's 200, which is negative
    // for a narrower button. A y of at least the button's height keeps the flyout from covering
    // it.
    EXPECT_EQ(below->property("x").toDouble(), button->width() - 200);
    EXPECT_GE(below->property("y").toDouble(), button->height());
}

TEST(ComponentFamilies, TheToastHostKeepsTheNewestFive)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item { width: 800; height: 600; ToastHost { objectName: "toasts"; anchors.fill: parent } }
    )");
    QObject* toasts = kvtest::Named(root.get(), "toasts");
    ASSERT_TRUE(toasts);
    // Seven toasts are two more than the host keeps. The arguments are passed as QVariant because
    // that is how a QML function with untyped parameters appears to invokeMethod.
    for (int i = 0; i < 7; ++i)
        QMetaObject::invokeMethod(toasts, "show", Q_ARG(QVariant, QStringLiteral("Saved %1").arg(i)), Q_ARG(QVariant, QStringLiteral("Gala.kvs")),
                                  Q_ARG(QVariant, QStringLiteral("Success")), Q_ARG(QVariant, 0));
    EXPECT_EQ(toasts->property("count").toInt(), 5);
}

TEST(ComponentFamilies, TheWindowsMenusWinOverTheToolkitsWhenImportedLast)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import Korvalinde
        Item {
            Menu { objectName: "menu"; MenuItem { objectName: "item"; text: "Open" } }
        }
    )");
    ASSERT_TRUE(root);
    QObject* item = kvtest::Named(root.get(), "item");
    ASSERT_TRUE(item);
    // Both modules offer a MenuItem, and QML takes the type from the later import. gestureText
    // tells them apart: reading a property that an object lacks gives an invalid QVariant.
    EXPECT_TRUE(item->property("gestureText").isValid());
}

// Tab shows where the keyboard is: the control it reaches wears the accent ring of the theme, and a
// click gives no ring.
TEST(ComponentFamilies, KeyboardFocusShowsAFrameOnEveryFocusableFamily)
{
    kvtest::TestApp t;
    auto root = t.Create(kGallery);
    ASSERT_TRUE(root);
    // Looks at direct children alone, so a frame belonging to a nested control is not taken for
    // this one's.
    auto frameOf = [](QQuickItem* control) -> QQuickItem* {
        for (QQuickItem* child : control->childItems())
            if (child->objectName() == QLatin1String("FocusFrame")) return child;
        return nullptr;
    };
    // One control for each focusable type. The names left out are variants of these types, such as
    // "stop" and "master", and the icon, which is a plain drawing.
    for (const char* name : {"plain", "toggle", "group", "vu", "fader", "param", "eq", "timer", "flat", "entry"}) {
        SCOPED_TRACE(name);
        auto* control = kvtest::Named<QQuickItem>(root.get(), name);
        ASSERT_TRUE(control);
        QQuickItem* frame = frameOf(control);
        ASSERT_TRUE(frame);
        EXPECT_FALSE(frame->isVisible());
        control->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(frame->isVisible());
        // A frame can be visible and still draw nothing if its border is transparent, hence the
        // alpha check. QQmlProperty is used because QObject::property does not resolve a grouped
        // name such as border.color.
        EXPECT_GT(QQmlProperty::read(frame, QStringLiteral("border.color")).value<QColor>().alpha(), 0);
        // Focus taken again by a click: the reason changes only when focus arrives anew.
        control->setFocus(false);
        control->forceActiveFocus(Qt::MouseFocusReason);
        // Confirms that the control really has focus, so the hidden frame comes from the mouse
        // reason and not from focus being elsewhere.
        EXPECT_TRUE(control->hasActiveFocus());
        EXPECT_FALSE(frame->isVisible());
    }
}
