// The committed theme data: the key catalogue, the start-up values and the ten themes.
#include "ThemeTestSupport.h"
#include "viewmodels/themes/ThemeDictionary.h"
#include "viewmodels/themes/ThemeService.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kv;

namespace {
// Loads the theme data from the application's resources and pins its counts, keys and sample
// values, so that an entry added, dropped or changed in kind shows up as a failure. Themes are
// partial: several tests assert that a key is absent, because a switch then leaves the value the
// store already holds. The last tests turn to the code that handles the data: the parser, the
// colour and shadow text formats, and the store that announces changed values.
ThemeDictionary LoadTheme(const QString& file) { return ThemeDictionary::Load(QStringLiteral("qrc:/Themes/") + file); }

std::string Argb(const ThemeDictionary& d, const char* key)
{
    const ThemeValue* v = d.Find(QString::fromLatin1(key));
    return v ? FormatArgb(v->Color).toStdString() : "<none>";
}
} // namespace

TEST(ThemeCatalogue, Has104KeysOfSevenKinds)
{
    const ThemeCatalogue& c = ThemeCatalogue::Get();
    ASSERT_EQ(c.Keys().size(), 104);
    std::map<ThemeKind, int> perKind;
    for (const QString& key : c.Keys()) ++perKind[c.KindOf(key)];
    // The seven counts add up to the 104 keys above (89 + 4 + 1 + 2 + 3 + 1 + 4), so a key of an
    // eighth kind cannot slip in. A new key needs both the total and its kind's count raised.
    EXPECT_EQ(perKind[ThemeKind::SolidColorBrush], 89);
    EXPECT_EQ(perKind[ThemeKind::LinearGradientBrush], 4);
    EXPECT_EQ(perKind[ThemeKind::Color], 1);
    EXPECT_EQ(perKind[ThemeKind::Double], 2);
    EXPECT_EQ(perKind[ThemeKind::Bool], 3);
    EXPECT_EQ(perKind[ThemeKind::String], 1);
    EXPECT_EQ(perKind[ThemeKind::BoxShadows], 4);

    const std::pair<const char*, ThemeKind> samples[] = {
        {"ThemeVuIsMechaDark", ThemeKind::Bool},
        {"ThemeDefaultCellBackground", ThemeKind::String},
        {"ThemeAcrylicTintColor", ThemeKind::Color},
        {"ThemeAcrylicMaterialOpacity", ThemeKind::Double},
        {"ThemeSuperVuBoxShadow", ThemeKind::BoxShadows},
        {"MechaSteelOuterBorderBrush", ThemeKind::LinearGradientBrush},
        {"ThemePlayedCellPressedForeground", ThemeKind::SolidColorBrush},
    };
    for (const auto& [key, kind] : samples) EXPECT_EQ(c.KindOf(QString::fromLatin1(key)), kind) << key;
    // The lookup is case-sensitive, and an unknown key throws instead of yielding a default kind.
    EXPECT_THROW(c.KindOf(QStringLiteral("themeBackgroundBrush")), ThemeLoadError);
}

TEST(ThemeStartupValues, Holds73KeysWithTheirValues)
{
    const ThemeDictionary startup = ThemeDictionary::Load(ThemeResources::StartupValuesAddress());
    // 73 of the 104 catalogue keys have a start-up value. The other 31 stay unset until a theme
    // brings them.
    EXPECT_EQ(startup.Count(), 73);
    EXPECT_EQ(Argb(startup, "ThemeBackgroundBrush"), "#FF121214");
    EXPECT_EQ(Argb(startup, "ThemeMenuBackgroundBrush"), "#FF1E1E24");
    EXPECT_EQ(Argb(startup, "ThemeDisplayParamOffBrush"), "#FF64748B");
    EXPECT_EQ(Argb(startup, "ThemeUnplayedCellBackground"), "#FFB91C1C");
    EXPECT_EQ(Argb(startup, "ThemeConsoleScrewFill"), "#FF6B5A3A");
    EXPECT_EQ(startup.Find(QStringLiteral("ThemeAcrylicMaterialOpacity"))->Number, 0.45);
    EXPECT_FALSE(startup.Find(QStringLiteral("ThemeVuIsModern"))->Flag);

    const ThemeValue* console = startup.Find(QStringLiteral("ThemeConsoleBoxShadow"));
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->Text, QStringLiteral("0 4 24 0 #70000000, inset 0 1 0 0 #50C4A97A"));
    // A comma separates shadows, and a leading "inset" sets the flag. The numbers keep their
    // order, the third being the blur (24 in the first shadow), and the colour comes last.
    const QList<BoxShadow> expected{{false, 0, 4, 24, 0, 0x70000000u}, {true, 0, 1, 0, 0, 0x50C4A97Au}};
    EXPECT_EQ(console->Shadows, expected);

    // These keys belong to the catalogue but not to the start-up values, so a reader of the store
    // must cope with finding nothing for them.
    for (const char* key : {"ThemeDefaultCellBackground", "ThemeGlassHighlightBrush", "ThemeConsolePanelBrush",
                            "ThemeFaderThumbHoverBorderBrush", "ThemeVuIsCyberHud", "ThemeVuIsMechaDark",
                            "MechaInnerCavityBrush"})
        EXPECT_EQ(startup.Find(QString::fromLatin1(key)), nullptr) << key;
}

TEST(ThemePalettes, EachThemeHasItsEntriesAndSampleValues)
{
    struct Case {
        const char* name;
        int entries;
        const char* key;
        const char* value;
        // Compared as plain text, because this key is of the String kind: no alpha is added, so
        // Black Gold's stays "#141417" and does not become "#FF141417".
        const char* defaultCell;
    };
    const Case cases[] = {
        {"Black Gold", 75, "ThemeDisplayAccentBrush", "#FFD4A027", "#141417"},
        {"Cyber HUD", 92, "ThemeMenuBackgroundBrush", "#CC050A12", "#08152A"},
        {"Default Dark", 70, "ThemeDisplayParamOffBrush", "#FF8E9AA8", "#2D3748"},
        {"Ice Cube", 75, "ThemeBackgroundBrush", "#FF003082", "#014DB1"},
        {"Dark Mecha", 102, "MechaShadowBrush", "#66000000", "#14141A"},
        {"Retro Gray", 84, "ThemeUnplayedCellHoverForeground", "#FF1E293B", "#E2E8F0"},
        {"Silver Hi-Fi", 75, "ThemeVuBorderBrush", "#FFA2AAB5", "#D1D6DC"},
        {"Sunset Amber", 75, "ThemeTotalTimeBrush", "#FFFFB703", "#3D2727"},
        {"Synthwave 80s", 75, "ThemeAcrylicTintColor", "#FF130D22", "#4A154B"},
        {"Vintage Parchment", 89, "ThemePlayedCellPressedForeground", "#FFFFFDF5", "#EADFC9"},
    };
    // Ten differently named cases against ten table entries: with the name check in the loop, no
    // theme goes untested. An eleventh theme fails here until it gets a case.
    ASSERT_EQ(ThemeTable::Themes().size(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThemeInfo& info = ThemeTable::Find(QString::fromLatin1(c.name));
        // Find returns a reference and so has no null to signal a miss. The name is checked before
        // the file name is used.
        ASSERT_EQ(info.DisplayName, QString::fromLatin1(c.name));
        const ThemeDictionary theme = LoadTheme(info.FileName);
        EXPECT_EQ(theme.Count(), c.entries);
        EXPECT_EQ(Argb(theme, c.key), c.value);
        EXPECT_EQ(theme.Find(QStringLiteral("ThemeDefaultCellBackground"))->Text, QString::fromLatin1(c.defaultCell));
        // Translucent menus in every theme.
        const quint32 menuAlpha = theme.Find(QStringLiteral("ThemeMenuBackgroundBrush"))->Color >> 24;
        // The alpha is the top byte of the colour: "#CC050A12" shifted right by 24 bits gives
        // 0xCC, about 80 percent opaque, and 0xB3 is about 70 percent.
        EXPECT_TRUE(menuAlpha == 0xB3 || menuAlpha == 0xCC);
    }
}

TEST(ThemePalettes, SecondHalfHasItsKindsAndLacksItsKeys)
{
    for (const char* file : {"RetroGrayTheme", "SilverHiFiTheme", "SunsetAmberTheme", "Synthwave80sTheme",
                             "VintageParchmentTheme"}) {
        SCOPED_TRACE(file);
        const ThemeDictionary theme = LoadTheme(QString::fromLatin1(file));
        std::map<ThemeKind, int> perKind;
        for (const auto& [key, value] : theme.Entries()) ++perKind[value.Kind];
        // The five kinds below take 3 + 1 + 2 + 1 + 1 = 8 entries and the solid brushes are all
        // the rest, 76 of Retro Gray's 84. That leaves no room for a BoxShadows entry in these
        // themes.
        EXPECT_EQ(perKind[ThemeKind::SolidColorBrush], theme.Count() - 8);
        EXPECT_EQ(perKind[ThemeKind::LinearGradientBrush], 3);
        EXPECT_EQ(perKind[ThemeKind::Color], 1);
        EXPECT_EQ(perKind[ThemeKind::Double], 2);
        EXPECT_EQ(perKind[ThemeKind::Bool], 1);
        EXPECT_EQ(perKind[ThemeKind::String], 1);
        EXPECT_FALSE(theme.Find(QStringLiteral("ThemeVuIsModern"))->Flag);
        for (const char* absent : {"ThemeVuIsCyberHud", "ThemeConsoleScrewFill", "ThemeMainVuBoxShadow", "MechaShadowBrush"})
            EXPECT_EQ(theme.Find(QString::fromLatin1(absent)), nullptr) << absent;
    }
    const ThemeDictionary retro = LoadTheme(QStringLiteral("RetroGrayTheme"));
    for (const char* absent : {"ThemeConsolePanelBrush", "ThemeConsoleBrassBrush", "ThemeConsoleBrassAccentBrush",
                               "ThemeConsoleDividerBrush", "ThemeScrewCapBrush", "ThemeEmptyCellPressedBackground"})
        EXPECT_EQ(retro.Find(QString::fromLatin1(absent)), nullptr) << absent;
    const ThemeDictionary silver = LoadTheme(QStringLiteral("SilverHiFiTheme"));
    // Walking the catalogue covers the hover and pressed variants too, including keys added later.
    // Both prefixes are needed, as "ThemePlayedCell" does not match "ThemeUnplayedCell".
    for (const QString& key : ThemeCatalogue::Get().Keys()) {
        if (key.startsWith(QLatin1String("ThemeUnplayedCell")) || key.startsWith(QLatin1String("ThemePlayedCell"))) {
            EXPECT_EQ(silver.Find(key), nullptr) << key.toStdString();
        }
    }
}

TEST(ThemePalettes, GradientsKeepTheirPointsAndStops)
{
    const ThemeDictionary mecha = LoadTheme(QStringLiteral("MechaDarkTheme"));
    // The reference points into the loaded dictionary, so the dictionary must be a named local
    // that outlives it.
    const ThemeGradient& steel = mecha.Find(QStringLiteral("MechaSteelOuterBorderBrush"))->Gradient;
    EXPECT_TRUE(steel.IsAbsolute);
    EXPECT_EQ(steel.EndY, 1);
    // Stops the test on a mismatch, since index 8 below is the last of the nine stops.
    ASSERT_EQ(steel.Stops.size(), 9);
    EXPECT_EQ(steel.Stops[1], (ThemeGradientStop{0.06, 0xFF787A84u}));
    EXPECT_EQ(steel.Stops[8], (ThemeGradientStop{1, 0xFF181A20u}));

    const ThemeGradient& glass = mecha.Find(QStringLiteral("ThemeGlassHighlightBrush"))->Gradient;
    EXPECT_FALSE(glass.IsAbsolute);
    EXPECT_EQ(glass.Stops[0], (ThemeGradientStop{0, 0x22FF7700u}));

    const ThemeDictionary cyber = LoadTheme(QStringLiteral("CyberHudTheme"));
    const ThemeGradient& stroke = cyber.Find(QStringLiteral("ThemeWaveformPlayedStrokeBrush"))->Gradient;
    // Built as a whole value, so the comparison covers both points, the absolute flag and the two
    // stops at once.
    const ThemeGradient expected{0, 0, 1, 0, false, {{0, 0xFFA855F7u}, {1, 0xFF3B82F6u}}};
    EXPECT_EQ(stroke, expected);
}

TEST(ThemePalettes, OnlyDarkMechaDefinesTheBoxShadowsAndTheLookFlagsAreItsOwn)
{
    for (const ThemeInfo& info : ThemeTable::Themes()) {
        SCOPED_TRACE(info.FileName.toStdString());
        const ThemeDictionary theme = LoadTheme(info.FileName);
        const bool mecha = info.DisplayName == QLatin1String("Dark Mecha");
        const bool cyber = info.DisplayName == QLatin1String("Cyber HUD");
        // Comparing presence with the theme's identity checks both directions in one line: the key
        // must exist in Dark Mecha and must be missing from the other nine.
        EXPECT_EQ(theme.Find(QStringLiteral("ThemeConsoleBoxShadow")) != nullptr, mecha);
        EXPECT_EQ(theme.Find(QStringLiteral("ThemeVuIsMechaDark")) != nullptr, mecha);
        EXPECT_EQ(theme.Find(QStringLiteral("ThemeVuIsCyberHud")) != nullptr, cyber);
        // Unlike the two flags above, this key is in all ten themes, so it is read without a null
        // check. It is true for Dark Mecha and Cyber HUD only.
        EXPECT_EQ(theme.Find(QStringLiteral("ThemeVuIsModern"))->Flag, mecha || cyber);
    }
}

TEST(ThemeDictionaryParse, RejectsMalformedEntries)
{
    // One fault per entry: seven colour digits, a number for a colour, an unknown key, a quoted
    // bool, a shadow colour before its last number, no gradient stops, a start point with one
    // coordinate, an array at the root, and JSON that breaks off.
    const char* bad[] = {
        R"({"ThemeBackgroundBrush": "#FF12121"})",
        R"({"ThemeBackgroundBrush": 12})",
        R"({"NotAThemeKey": "#FF121212"})",
        R"({"ThemeVuIsModern": "false"})",
        R"({"ThemeConsoleBoxShadow": "0 4 #70000000 24"})",
        R"({"ThemeGlassHighlightBrush": {"start": [0, 0], "end": [0, 1], "stops": []}})",
        R"({"ThemeGlassHighlightBrush": {"start": [0], "end": [0, 1], "stops": [[0, "#FF000000"]]}})",
        R"(["ThemeBackgroundBrush"])",
        R"({"ThemeBackgroundBrush": )",
    };
    for (const char* json : bad) EXPECT_THROW(ThemeDictionary::Parse(json), ThemeLoadError) << json;
    // A missing resource throws the same type as malformed text, so a caller can handle both with
    // one catch.
    EXPECT_THROW(ThemeDictionary::Load(QStringLiteral("qrc:/Themes/NoSuchTheme")), ThemeLoadError);
}

TEST(ThemeValues, ColoursAndShadowsReadAndFormat)
{
    // Lower-case digits are accepted, and the six-digit form on the next line gets a full alpha:
    // "#2D3748" becomes 0xFF2D3748.
    EXPECT_EQ(ParseArgb(u"#b31e1e24"), 0xB31E1E24u);
    EXPECT_EQ(ParseArgb(u"#2D3748"), 0xFF2D3748u);
    EXPECT_FALSE(ParseArgb(u"2D3748"));
    EXPECT_FALSE(ParseArgb(u"#2D374G"));
    // The leading zero of the alpha must survive, or the text would have seven digits and no
    // longer parse.
    EXPECT_EQ(FormatArgb(0x0AFF7700u), QStringLiteral("#0AFF7700"));
    // FormatRgb drops the alpha, so 0xB31E1E24 cannot be restored from this text.
    EXPECT_EQ(FormatRgb(0xB31E1E24u), QStringLiteral("#1E1E24"));

    const auto shadows = ParseBoxShadows(u"inset 0 3 8 0 #C0000000, 0 1 1 0 #15FFFFFF");
    ASSERT_TRUE(shadows);
    ASSERT_EQ(shadows->size(), 2);
    EXPECT_TRUE((*shadows)[0].IsInset);
    EXPECT_EQ((*shadows)[0].Blur, 8);
    EXPECT_EQ((*shadows)[1].Color, 0x15FFFFFFu);
    EXPECT_FALSE(ParseBoxShadows(u""));
    // A shadow needs its numbers: "inset" and a colour alone give no value.
    EXPECT_FALSE(ParseBoxShadows(u"inset #C0000000"));
}

TEST(ThemeResourcesStore, AddsAndReplacesButNeverRemoves)
{
    ThemeResources resources;
    QStringList changes;
    QObject::connect(&resources, &ThemeResources::valueChanged, [&](const QString& key) { changes.append(key); });

    resources.Set(QStringLiteral("ThemeBorderBrush"), ThemeValue::FromBrush(0xFF111111u));
    resources.Set(QStringLiteral("ThemeVuIsModern"), ThemeValue::FromBool(false));
    resources.Set(QStringLiteral("ThemeBorderBrush"), ThemeValue::FromBrush(0xFF111111u)); // same value: quiet
    resources.Set(QStringLiteral("ThemeBorderBrush"), ThemeValue::FromBrush(0xFF222222u));

    // Four calls give three announcements, in call order: the repeated #FF111111 is left out, and
    // the change to #FF222222 is announced.
    EXPECT_EQ(changes, (QStringList{"ThemeBorderBrush", "ThemeVuIsModern", "ThemeBorderBrush"}));
    EXPECT_EQ(resources.Count(), 2);
    EXPECT_EQ(kvtest::ColorOf(resources, "ThemeBorderBrush"), "#FF222222");
    EXPECT_EQ(kvtest::ColorOf(resources, "ThemeForegroundBrush"), "<none>");

    resources.LoadStartupValues();
    // The two keys set above are among the 73, so the total is 73 and not 75. The start-up brush
    // replaces the #FF222222 set before.
    EXPECT_EQ(resources.Count(), 73);
    EXPECT_EQ(kvtest::ColorOf(resources, "ThemeBorderBrush"), "#FF2E2E33");
}
