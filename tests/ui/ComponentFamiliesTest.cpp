// The shared component families: each loads without a QML warning, takes its face from the style rules
// and the theme, and follows a theme or language switch in place.
#include "UiTestSupport.h"
#include "core/localisation/LocalizationService.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

using namespace kv;

namespace {

QString ColorName(const QVariant& v) { return v.value<QColor>().name(QColor::HexArgb).toUpper(); }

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
    EXPECT_GE(plain->width(), 68);
    auto* stop = kvtest::Named<QQuickItem>(root.get(), "stop");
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
    const QString english = plain->property("text").toString();
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    const QString chinese = plain->property("text").toString();
    LocalizationService::Instance().SetCurrentLanguage("en-US");
    EXPECT_FALSE(english.isEmpty());
    EXPECT_NE(english, chinese);
    EXPECT_EQ(kvtest::Named<QQuickItem>(root.get(), "plain"), plain);
}
