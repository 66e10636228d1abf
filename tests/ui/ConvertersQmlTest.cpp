// The converters and number texts as QML sees them: bindings follow a theme or language switch.
#include "UiTestSupport.h"
#include "app/LocObject.h"
#include "viewmodels/seams/Culture.h"

#include <QColor>

using namespace kv;

namespace {

// Reads a colour out of a QML value as #AARRGGBB. QColor writes lower-case digits, so they are
// raised to match the expected texts.
QString ColorName(const QVariant& v) { return v.value<QColor>().name(QColor::HexArgb).toUpper(); }

} // namespace

TEST(ConvertersInQml, BindingsFollowTheThemeVariantAndTheLanguage)
{
    kvtest::TestApp t;
    // Language and theme are both fixed before the item exists, because its bindings are evaluated
    // on creation and the first checks read those results.
    t.app.Loc()->SetCurrentLanguage(QStringLiteral("en"));
    ThemeService::Apply(QStringLiteral("Default Dark"), &t.app, nullptr);
    // The theme variant and the current language are passed as arguments so that the bindings
    // depend on them. QML then evaluates a binding again when either changes, although the level
    // or the text stays the same.
    auto item = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            property string variant: Converters.RequestedThemeVariant
            property var dimSegment: Converters.LevelSegmentColorConverter(0.0, "0,30", Converters.RequestedThemeVariant)
            property var litSegment: Converters.LevelSegmentColorConverter(0.61, "18,30", Converters.RequestedThemeVariant)
            property bool peak: Converters.LevelPeakSegmentConverter(1.0, "29,30")
            property string title: Converters.NowPlayingTitleConverter("Now Playing: None", Loc.CurrentLanguage)
            property string header: Converters.NowPlayingHeaderConverter("Cued: Intro", Loc.CurrentLanguage)
            property string display: Converters.NowPlayingDisplayConverter("Cued: Intro", Loc.CurrentLanguage)
            property string page: Converters.LocalizedPageNameConverter(["page 012", Loc.CurrentLanguage])
            property string translated: Converters.TranslationConverter(["btn_ok", Loc.CurrentLanguage])
            property string icon: Converters.IconNameToGeometryConverter(null, "tune")
            property string noIcon: Converters.IconNameToGeometryConverter("no_such_icon")
            property bool equal: Converters.EqualsConverter("B", "B")
            property int cursor: Converters.SortModeCursorConverter(true)
            property color monitor: Converters.MonitorModeColorConverter(true)
            property real percent: Converters.FloatToPercentageConverter(0.5)
            property var rows: Converters.LevelToRowDefinitionsConverter(0.25)
            property var columns: Converters.PlayProgressToColumnDefinitionsConverter(100)
        }
    )");
    ASSERT_TRUE(item);
    // Reads the property afresh at each call, so the same name gives the new value after a theme
    // or language switch.
    const auto get = [&](const char* name) { return item->property(name); };

    EXPECT_EQ(get("variant").toString(), "Dark");
    EXPECT_EQ(ColorName(get("dimSegment")), "#FF0D261C");
    const QVariantMap lit = get("litSegment").toMap();
    // Segment 18 of 30 begins at 18 / 30 = 0.6, so a level of 0.61 lights it. A lit segment is a
    // gradient map with three stops, while an unlit one is a plain colour.
    ASSERT_EQ(lit.value("stops").toList().size(), 3);
    EXPECT_EQ(ColorName(lit.value("stops").toList()[1].toMap().value("color")), "#FFFBBF24");
    // The top segment runs from 29 / 30 to 1.0 and must include its upper end, or a full-scale
    // peak would show nowhere.
    EXPECT_TRUE(get("peak").toBool());
    EXPECT_EQ(get("title").toString(), "None");
    EXPECT_EQ(get("header").toString(), "CUED");
    EXPECT_EQ(get("display").toString(), "Cued: Intro");
    // The page number is read as a number, so "page 012" loses its leading zero.
    EXPECT_EQ(get("page").toString(), "Page 12");
    EXPECT_EQ(get("translated").toString(), "OK");
    EXPECT_TRUE(get("icon").toString().startsWith(QLatin1Char('M')));
    // An unknown icon name gives an empty path and no error.
    EXPECT_EQ(get("noIcon").toString(), QString());
    EXPECT_TRUE(get("equal").toBool());
    EXPECT_EQ(get("cursor").toInt(), int(Qt::PointingHandCursor));
    EXPECT_EQ(ColorName(get("monitor")), "#FFEA580C");
    EXPECT_DOUBLE_EQ(get("percent").toDouble(), 50.0);
    // The first row is the rest and the second the level: 0.25 gives 0.75 above 0.25.
    EXPECT_EQ(get("rows").toList(), (QVariantList{0.75, 0.25}));
    // At 100 percent the remaining column would be 0, so it is held at 0.001.
    EXPECT_EQ(get("columns").toList(), (QVariantList{100.0, 0.001}));

    // A light theme recolours the unlit segments at once, without a level change.
    ThemeService::Apply(QStringLiteral("Retro Gray"), &t.app, nullptr);
    EXPECT_EQ(get("variant").toString(), "Light");
    EXPECT_EQ(ColorName(get("dimSegment")), "#FFD1FAE5");
    // A different dark theme brings back the same colour as the first, which shows that the
    // variant decides it and not the single theme.
    ThemeService::Apply(QStringLiteral("Dark Mecha"), &t.app, nullptr);
    EXPECT_EQ(ColorName(get("dimSegment")), "#FF0D261C");

    // A language switch re-reads every text in place.
    t.app.Loc()->SetCurrentLanguage(QStringLiteral("zh-CN"));
    EXPECT_EQ(get("title").toString(), QStringLiteral("无"));
    EXPECT_EQ(get("header").toString(), QStringLiteral("已就绪"));
    EXPECT_EQ(get("display").toString(), QStringLiteral("准备就绪：Intro"));
    EXPECT_EQ(get("page").toString(), QStringLiteral("页面 12"));
    EXPECT_EQ(get("translated").toString(), QStringLiteral("确定"));
    // Returning to English shows that the texts are made from the original input each time, and it
    // leaves the shared service as later tests expect it.
    t.app.Loc()->SetCurrentLanguage(QStringLiteral("en"));
    EXPECT_EQ(get("page").toString(), "Page 12");
}

TEST(ConvertersInQml, NumberTextsInTheInterfaceCulture)
{
    kvtest::TestApp t;
    // The culture must be in place before the item is created, since the texts are formatted then.
    InstallUiCulture(QLocale(QLocale::German, QLocale::Germany));
    auto item = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            property string standard: NumberText.Format("F1", 0.15)
            property string custom: NumberText.Format("0.0", 0.15)
            property string composite: NumberText.Format("{0:+0.0;-0.0;0.0} dB", -0.04)
            property string single: NumberText.FormatSingle("{0:0.0} dB", 0.35)
            property string whole: NumberText.Format("{0:0}%", 100)
            property string list: NumberText.Format("{0}: {1:0.0}s", ["Fade", 2.25])
            property string fixed: NumberText.FormatFixed(50.555, 2)
        }
    )");
    // Reset before the first assertion, so a failure cannot leave the German culture to later
    // tests. The texts already made keep their decimal commas.
    InstallUiCulture(std::nullopt);
    ASSERT_TRUE(item);
    // The double nearest to 0.15 lies slightly below it. "F1" rounds that exact value down to 0,1,
    // while the custom pattern in the next check rounds the decimal digits up to 0,2.
    EXPECT_EQ(item->property("standard").toString(), "0,1");
    EXPECT_EQ(item->property("custom").toString(), "0,2");
    // A value of -0.04 rounds to zero at one decimal, so the third section of the pattern applies
    // and no minus sign appears.
    EXPECT_EQ(item->property("composite").toString(), "0,0 dB");
    EXPECT_EQ(item->property("single").toString(), "0,4 dB");
    EXPECT_EQ(item->property("whole").toString(), "100%");
    // 2.25 is exact in binary, so this is a true tie, and it goes away from zero to 2,3.
    EXPECT_EQ(item->property("list").toString(), "Fade: 2,3s");
    EXPECT_EQ(item->property("fixed").toString(), "50,55");
}

TEST(ConvertersInQml, LevelSegmentElementsFollowLevelPeakAndVariant)
{
    kvtest::TestApp t;
    ThemeService::Apply(QStringLiteral("Default Dark"), &t.app, nullptr);
    auto item = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            id: root
            width: 40; height: 20
            property real level: 0
            property real peak: 0
            property int brushChanges: 0
            LevelSegment {
                id: segment
                objectName: "segment"
                level: root.level
                peakLevel: root.peak
                parameter: "18,30"
                variant: Converters.RequestedThemeVariant
                onBrushChanged: root.brushChanges++
            }
            BrushRectangle { objectName: "face"; anchors.fill: parent; brush: segment.brush }
        }
    )");
    ASSERT_TRUE(item);
    auto* segment = kvtest::Named(item.get(), "segment");
    auto* face = kvtest::Named(item.get(), "face");
    ASSERT_TRUE(segment && face);
    EXPECT_EQ(ColorName(face->property("brush")), "#FF26200B");
    EXPECT_FALSE(segment->property("peakVisible").toBool());

    // Bindings run inside setProperty, so the face can be checked at once without an event loop.
    item->setProperty("level", 0.61);
    EXPECT_EQ(face->property("brush").toMap().value("stops").toList().size(), 3);
    // Counted after the segment has lit. The step from 0.61 to 0.9 stays above the threshold of
    // 0.6 and must not announce a new brush.
    const int changes = item->property("brushChanges").toInt();
    item->setProperty("level", 0.9);
    EXPECT_EQ(item->property("brushChanges").toInt(), changes) << "still lit yellow: no change announced";
    // A level exactly at the threshold, 18 / 30 = 0.6, leaves the segment unlit.
    item->setProperty("level", 0.6);
    EXPECT_EQ(ColorName(face->property("brush")), "#FF26200B");

    // 18.5 / 30 is about 0.617, between this segment's bounds of 0.6 and 0.633, so the peak shows
    // here although the level leaves the segment unlit.
    item->setProperty("peak", 18.5 / 30);
    EXPECT_TRUE(segment->property("peakVisible").toBool());
    item->setProperty("peak", 0.005);
    EXPECT_FALSE(segment->property("peakVisible").toBool());

    ThemeService::Apply(QStringLiteral("Vintage Parchment"), &t.app, nullptr);
    EXPECT_EQ(ColorName(face->property("brush")), "#FFFEF9C3") << "a light theme recolours the unlit segment at once";
}
