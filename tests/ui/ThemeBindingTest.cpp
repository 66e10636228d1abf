// QML reads the theme through the `Theme` object and texts through `Loc`; both follow changes live.
#include "UiTestSupport.h"
#include "app/LocObject.h"
#include "app/ThemeObject.h"
#include "controls/BrushRectangle.h"
#include "core/localisation/LocalizationService.h"

#include <QColor>
#include <QJSValue>
#include <QLinearGradient>

using namespace kv;

namespace {
// The alpha is kept, so opaque colours begin with FF, and upper case matches the way the expected
// values are written.
QString ColorName(const QVariant& v) { return v.value<QColor>().name(QColor::HexArgb).toUpper(); }

// How often the snippet's text binding has been evaluated.
int Reads(QObject* root)
{
    return root->property("counter").value<QJSValue>().property(QStringLiteral("reads")).toInt();
}
} // namespace

TEST(ThemeBinding, RectangleRecoloursAndLaterKeysArrive)
{
    kvtest::TestApp t;
    // The console brush has no value at start, so one rectangle falls back to transparent and the
    // plain property stays undefined. Both bindings are made before the key has a value and must
    // still pick it up when a theme brings one.
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            Rectangle { objectName: "background"; color: Theme.ThemeBackgroundBrush }
            Rectangle { objectName: "console"; color: Theme.ThemeConsolePanelBrush ?? "transparent" }
            property var consolePanel: Theme.ThemeConsolePanelBrush
            property bool cyberHud: Theme.ThemeVuIsCyberHud === true
            BrushRectangle { objectName: "glass"; brush: Theme.ThemeGlassHighlightBrush }
        }
    )");
    ASSERT_TRUE(root);
    QObject* background = kvtest::Named(root.get(), "background");
    QObject* console = kvtest::Named(root.get(), "console");
    auto* glass = kvtest::Named<BrushRectangle>(root.get(), "glass");

    EXPECT_EQ(ColorName(background->property("color")), "#FF121214"); // start-up value
    EXPECT_FALSE(root->property("consolePanel").isValid());

    ThemeService::Apply(QStringLiteral("Ice Cube"), &t.app, nullptr);
    EXPECT_EQ(ColorName(background->property("color")), "#FF003082");
    EXPECT_EQ(ColorName(root->property("consolePanel")), "#FF003082");
    EXPECT_EQ(ColorName(console->property("color")), "#FF003082");

    ThemeService::Apply(QStringLiteral("Cyber HUD"), &t.app, nullptr);
    EXPECT_EQ(ColorName(background->property("color")), "#FF02030A");
    EXPECT_EQ(ColorName(console->property("color")), "#FF020612");
    EXPECT_TRUE(root->property("cyberHud").toBool());

    // Gradients reach painted items as the points and stops of the theme.
    const QBrush brush = BrushRectangle::ToBrush(glass->brush(), QSizeF(100, 40));
    // The cast below is valid only for a linear gradient, so any other style has to end the test
    // here.
    ASSERT_EQ(brush.style(), Qt::LinearGradientPattern);
    const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
    EXPECT_EQ(gradient->finalStop(), QPointF(0, 40));
    ASSERT_EQ(gradient->stops().size(), 4);
    EXPECT_EQ(gradient->stops()[1].first, 0.3);
    // The value is laid out as alpha, red, green, blue: alpha 0x0A is 10 of 255, a faint tint.
    // fromRgba keeps that alpha, while building a QColor straight from the number would ignore it.
    EXPECT_EQ(gradient->stops()[1].second, QColor::fromRgba(0x0A00CCFFu));

    ThemeService::Apply(QStringLiteral("Default Dark"), &t.app, nullptr);
    // A flag set by the previous theme must not survive the switch, unlike the console brush
    // checked next, which keeps its last value.
    EXPECT_FALSE(root->property("cyberHud").toBool());
    EXPECT_EQ(ColorName(console->property("color")), "#FF020612"); // Default Dark does not define it
}

TEST(ThemeBinding, EveryKeyExistsFromStartAndQmlCannotWriteIt)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        QtObject {
            function keys() { return Object.keys(Theme) }
            function overwrite() { Theme.ThemeBackgroundBrush = "red" }
        }
    )");
    ASSERT_TRUE(root);
    auto* theme = t.app.Engine().singletonInstance<ThemeObject*>(qmlTypeId("Korvalinde", 1, 0, "Theme"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->keys().size(), 104);
    // The key is present without a value: it is declared from the start, so QML can bind to it
    // before any theme defines it.
    EXPECT_TRUE(theme->contains(QStringLiteral("MechaSteelOuterBorderBrush")));
    EXPECT_FALSE(theme->value(QStringLiteral("MechaSteelOuterBorderBrush")).isValid());

    // The assignment made in QML must change neither the object that QML reads nor the
    // application's resources behind it, so both are checked for the start-up colour.
    QMetaObject::invokeMethod(root.get(), "overwrite");
    EXPECT_EQ(ColorName(theme->value(QStringLiteral("ThemeBackgroundBrush"))), "#FF121214");
    EXPECT_EQ(kv::FormatArgb(t.app.Resources().Value(QStringLiteral("ThemeBackgroundBrush"))->Color),
              QStringLiteral("#FF121214"));
}

TEST(LocBinding, TextsFollowTheLanguage)
{
    kvtest::TestApp t;
    LocalizationService& loc = LocalizationService::Instance();
    // The service is one instance for the whole process, so the language is set at the start
    // whatever an earlier test left, and put back to English at the end.
    loc.SetCurrentLanguage("en");
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            readonly property var counter: ({ reads: 0 })
            Text { objectName: "file"; text: Loc.Item["menu_file"] }
            Text { objectName: "missing"; text: { parent.counter.reads++; return Loc.Item["no_such_key"] } }
            Text { objectName: "language"; text: Loc.CurrentLanguage }
        }
    )");
    ASSERT_TRUE(root);
    QObject* missing = kvtest::Named(root.get(), "missing");
    EXPECT_EQ(missing->property("text").toString(), QStringLiteral("no_such_key"));
    // Taken as a baseline because creation may evaluate the binding more than once; only the
    // increase after it matters.
    const int reads = Reads(root.get());

    loc.SetCurrentLanguage("zh-CN");
    // The missing key gives the same text in both languages, so the text alone can't show a
    // refresh. The counter proves that the binding ran again, exactly once.
    EXPECT_EQ(Reads(root.get()), reads + 1);
    EXPECT_EQ(kvtest::Named(root.get(), "language")->property("text").toString(), QStringLiteral("zh-CN"));
    EXPECT_EQ(missing->property("text").toString(), QStringLiteral("no_such_key"));
    loc.SetCurrentLanguage("zh-CN"); // unchanged: no re-read
    EXPECT_EQ(Reads(root.get()), reads + 1);
    loc.SetCurrentLanguage("en");
}

TEST(LocBinding, MenuFileReadsFileThenChinese)
{
    // Needs the text tables; until they are in, every key shows as itself.
    if (LocalizationService::KeyCount() == 0) GTEST_SKIP() << "localisation tables not filled yet";
    kvtest::TestApp t;
    LocalizationService& loc = LocalizationService::Instance();
    loc.SetCurrentLanguage("en");
    auto text = t.Create("import QtQuick\nimport Korvalinde\nText { text: Loc.Item[\"menu_file\"] }\n");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("File"));
    loc.SetCurrentLanguage("zh-CN");
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("文件"));
    loc.SetCurrentLanguage("en");
}

// The application, the QML engine and direct callers of the service must share one language state.
// Were QML given an object of its own, a language change made in C++ might not reach the texts on
// screen.
TEST(LocBinding, LocIsTheOneLocalizationService)
{
    kvtest::TestApp t;
    ASSERT_TRUE(t.app.Loc());
    EXPECT_EQ(&t.app.Loc()->Service(), &LocalizationService::Instance());
    auto* fromQml = t.app.Engine().singletonInstance<LocObject*>(qmlTypeId("Korvalinde", 1, 0, "Loc"));
    EXPECT_EQ(fromQml, t.app.Loc());
}
