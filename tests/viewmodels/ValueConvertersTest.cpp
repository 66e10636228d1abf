// The value converters of the views and the culture's number texts.
#include "core/icons/IconRepository.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/converters/ValueConverters.h"
#include "viewmodels/seams/Culture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kv;

namespace {

// A fixed interface culture for one test.
struct CultureScope {
    // The culture is process-wide state, so a test that needs a particular one holds this object
    // for as long as it formats or parses.
    explicit CultureScope(QLocale culture) { InstallUiCulture(culture); }
    // The destructor clears the culture and does not bring back an earlier one. When an inner
    // scope ends, an outer one therefore loses its culture too.
    ~CultureScope() { InstallUiCulture(std::nullopt); }
};

// The type inside the variant matters: some converters accept a float and treat a double as no
// value, so the tests choose between this helper and the next on purpose.
QVariant Single(float v) { return QVariant(v); }
QVariant Double(double v) { return QVariant(v); }
// The literals hold Chinese text in UTF-8, which has to be decoded as such.
QVariant Text(const char* s) { return QVariant(QString::fromUtf8(s)); }

} // namespace

TEST(ValueConverters, EqualsComparesTextForms)
{
    struct Case {
        QVariant value, parameter;
        bool equal;
    };
    // The comparison is by text and exact: 2 equals "2" but not "02", and case counts. True is
    // written with a capital, unlike Qt's own text for it. A null equals nothing, not even another
    // null, whereas two empty texts are equal.
    const Case cases[] = {
        {QVariant(2), Text("2"), true},  {QVariant(2), Text("02"), false}, {Text("A"), Text("A"), true},
        {Text("A"), Text("a"), false},   {QVariant(), Text("A"), false},   {Text("A"), QVariant(), false},
        {QVariant::fromValue(nullptr), QVariant::fromValue(nullptr), false}, {QVariant(true), Text("True"), true},
        {Double(2.5), Text("2.5"), true}, {Text(""), Text(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ConverterText(c.value).toStdString() + " / " + ConverterText(c.parameter).toStdString());
        EXPECT_EQ(EqualsConverter(c.value, c.parameter), c.equal);
    }
}

TEST(ValueConverters, FloatToPercentageTakesOnlySinglePrecision)
{
    EXPECT_EQ(FloatToPercentageConverter(Single(0.5f)), 50.0);
    // A double, a whole number and a text give 0 and are not converted, even where their value
    // would make sense.
    EXPECT_EQ(FloatToPercentageConverter(Double(0.5)), 0.0);
    EXPECT_EQ(FloatToPercentageConverter(QVariant(1)), 0.0);
    EXPECT_EQ(FloatToPercentageConverter(Text("0.5")), 0.0);
    // The expected product is taken in single precision and widened afterwards. Multiplying in
    // double would keep digits that float rounds away, and the exact comparison would fail.
    EXPECT_EQ(FloatToPercentageConverter(Single(0.3f)), static_cast<double>(0.3f * 100.0f));
}

TEST(ValueConverters, IconNameFromTheValueElseTheParameter)
{
    const QString tune = QString::fromUtf8(IconRepository::Find("tune").value().data(),
                                           static_cast<qsizetype>(IconRepository::Find("tune")->size()));
    // With an empty geometry, the comparisons below could pass for an icon that was not found.
    ASSERT_FALSE(tune.isEmpty());
    EXPECT_EQ(IconNameToGeometryConverter(Text("tune"), QVariant()), tune);
    EXPECT_EQ(IconNameToGeometryConverter(QVariant(), Text("tune")), tune);
    EXPECT_EQ(IconNameToGeometryConverter(QVariant(3), Text("tune")), tune) << "a value that is not text";
    EXPECT_NE(IconNameToGeometryConverter(Text("music_filled"), Text("tune")), tune) << "the value wins";
    // The parameter is used only when the value is not text. Text naming an unknown icon still
    // counts as the value, so there is no fallback to the parameter.
    EXPECT_EQ(IconNameToGeometryConverter(Text("no_such_icon"), Text("tune")), QString()) << "an unknown name is no icon";
    EXPECT_EQ(IconNameToGeometryConverter(Text(""), QVariant()), QString());
    EXPECT_EQ(IconNameToGeometryConverter(QVariant(), QVariant()), QString());
}

TEST(ValueConverters, SegmentParameters)
{
    struct Case {
        QVariant parameter;
        SegmentSlot slot;
    };
    // The parameter reads "index,count". Blanks around the numbers and any further part are
    // ignored. The default count 20 applies only if there is no second part: an unreadable or
    // empty part becomes 0, so "3," gives count 0. A parameter that is not text counts as empty.
    const Case cases[] = {
        {Text("18,30"), {18, 30}}, {Text(" 7 , 30 ,99"), {7, 30}}, {Text("7"), {7, 20}}, {Text("x,30"), {0, 30}},
        {Text("3,"), {3, 0}},      {Text("+2,-5"), {2, -5}},     {Text(""), {0, 20}},  {QVariant(5), {0, 20}},
        {QVariant(), {0, 20}},     {Text("1.000,30"), {0, 30}} /* no group separators */,
        {Text("99999999999,4"), {0, 4}} /* too large */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ConverterText(c.parameter).toStdString());
        EXPECT_EQ(ParseSegmentParameter(c.parameter, kColorSegmentDefaultCount), c.slot);
    }
    // Whole numbers are read in the interface culture; plain digits read the same in any culture.
    CultureScope german(QLocale(QLocale::German, QLocale::Germany));
    // The comma is the decimal separator in German, but it must still split the two numbers here
    // and not turn them into 18.3.
    EXPECT_EQ(ParseSegmentParameter(Text("18,30"), 20), (SegmentSlot{18, 30}));
    EXPECT_EQ(ParseSegmentParameter(Text("-1,30"), 20), (SegmentSlot{-1, 30}));
}

TEST(ValueConverters, SegmentColours)
{
    using B = SegmentBrush;
    struct Case {
        const char* parameter;
        float level;
        B dark, light;
    };
    // A segment sits at index / count and is lit if the level is above that position, not equal to
    // it. Segment 18 of 30 sits at 0.6, so 0.61 lights it and 0.6 does not; segment 7 of the
    // default 20 sits at 0.35. The same position picks the colour: yellow from 0.6, red from 0.8.
    const Case cases[] = {
        {"18,30", 0.61f, B::YellowLit, B::YellowLit},         {"18,30", 0.6f, B::YellowDimDark, B::YellowDimLight},
        {"0,30", 0.0f, B::GreenDimDark, B::GreenDimLight},     {"0,30", 0.01f, B::GreenLit, B::GreenLit},
        {"17,30", 1.0f, B::GreenLit, B::GreenLit},             {"23,30", 1.0f, B::YellowLit, B::YellowLit},
        {"24,30", 0.5f, B::RedDimDark, B::RedDimLight},        {"29,30", 1.0f, B::RedLit, B::RedLit},
        {"7", 0.36f, B::GreenLit, B::GreenLit},                {"7", 0.35f, B::GreenDimDark, B::GreenDimLight},
        {"1,0", 1.0f, B::RedDimDark, B::RedDimLight} /* count 0: infinite position, never lit */,
        {"0,0", 1.0f, B::GreenDimDark, B::GreenDimLight} /* 0/0 */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " at " + std::to_string(c.level));
        EXPECT_EQ(LevelSegmentColorConverter(Single(c.level), Text(c.parameter), ThemeVariant::Dark), c.dark);
        // The default theme variant shares the dark colours; only the light one has its own dim
        // brushes.
        EXPECT_EQ(LevelSegmentColorConverter(Single(c.level), Text(c.parameter), ThemeVariant::Default), c.dark);
        EXPECT_EQ(LevelSegmentColorConverter(Single(c.level), Text(c.parameter), ThemeVariant::Light), c.light);
    }
    // A double is narrowed first; text is no level.
    EXPECT_EQ(LevelSegmentColorConverter(Double(0.6), Text("18,30"), ThemeVariant::Dark), B::YellowDimDark);
    // Text counts as level 0, so even the first segment, which lights at any level above 0, stays
    // dim.
    EXPECT_EQ(LevelSegmentColorConverter(Text("0.9"), Text("0,30"), ThemeVariant::Dark), B::GreenDimDark);
    // With 30 segments: 0..17 green, 18..23 yellow, 24..29 red.
    for (int i = 0; i < 30; ++i) {
        // A level of 1 is above the highest position, 29 / 30, so all segments are lit and only
        // their colour can differ.
        const B lit = LevelSegmentColorConverter(1.0f, SegmentSlot{i, 30}, ThemeVariant::Dark);
        EXPECT_EQ(lit, i < 18 ? B::GreenLit : i < 24 ? B::YellowLit : B::RedLit) << i;
    }
}

// A lit brush looks the same in both themes, so three are enough, while the dim ones exist once
// per theme. That makes three and six.
TEST(ValueConverters, SegmentBrushesAreTheNineSharedOnes)
{
    const ThemeValue& green = SegmentBrushValue(SegmentBrush::GreenLit);
    ASSERT_EQ(green.Kind, ThemeKind::LinearGradientBrush);
    // Colours are written as alpha, red, green and blue; the leading FF makes them opaque.
    EXPECT_EQ(green.Gradient.Stops, (QList<ThemeGradientStop>{{0, 0xFF34D399}, {0.5, 0xFF10B981}, {1, 0xFF047857}}));
    EXPECT_EQ(green.Gradient.EndX, 1.0);
    EXPECT_EQ(green.Gradient.EndY, 0.0);
    EXPECT_EQ(SegmentBrushValue(SegmentBrush::RedLit).Gradient.Stops[1].Color, 0xFFEF4444u);
    EXPECT_EQ(SegmentBrushValue(SegmentBrush::YellowLit).Gradient.Stops[2].Color, 0xFFD97706u);
    const std::pair<SegmentBrush, quint32> dim[] = {
        {SegmentBrush::GreenDimDark, 0xFF0D261C},   {SegmentBrush::YellowDimDark, 0xFF26200B},
        {SegmentBrush::RedDimDark, 0xFF2D0A0A},     {SegmentBrush::GreenDimLight, 0xFFD1FAE5},
        {SegmentBrush::YellowDimLight, 0xFFFEF9C3}, {SegmentBrush::RedDimLight, 0xFFFEE2E2},
    };
    for (const auto& [brush, color] : dim) {
        EXPECT_EQ(SegmentBrushValue(brush).Kind, ThemeKind::SolidColorBrush);
        EXPECT_EQ(SegmentBrushValue(brush).Color, color);
    }
    // Comparing addresses shows that the same object comes back each time. Callers may hold the
    // reference, as this test does from its first line on.
    EXPECT_EQ(&SegmentBrushValue(SegmentBrush::GreenLit), &green) << "no brush is built per call";
}

TEST(ValueConverters, PeakSegments)
{
    struct Case {
        const char* parameter;
        float level;
        bool lit;
    };
    // Just one segment marks the peak: the one whose range from index / count up to the next
    // position holds the level. The lower end belongs to it and the upper does not, so 29/30
    // lights segment 29 and not 28. Level 1 is the exception and lights the last segment, while
    // anything above 1 lights none. Levels up to 0.01 count as silence, and a count of 0 never
    // lights.
    const Case cases[] = {
        {"29,30", 1.0f, true},         {"28,30", 29.0f / 30.0f, false}, {"29,30", 29.0f / 30.0f, true},
        {"0,30", 0.005f, false},       {"0,30", 0.01f, false},          {"0,30", 0.02f, true},
        {"29,30", 1.01f, false},       {"3", 0.4f, true} /* default count 8: 0.375..0.5 */,
        {"0,0", 0.5f, false},          {"-1,0", 0.5f, false},           {"0,1", 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " at " + std::to_string(c.level));
        EXPECT_EQ(LevelPeakSegmentConverter(Single(c.level), Text(c.parameter)), c.lit);
    }
    // Exactly one of 30 segments holds any level within (0.01, 1].
    for (float level : {0.011f, 0.1f, 0.5f, 0.6f, 0.9999f, 1.0f}) {
        int lit = 0;
        // The levels 0.1, 0.5 and 0.6 fall on borders between segments (3, 15 and 18 of 30), where
        // rounding could light two neighbours or neither. Adding up the lit ones catches both.
        for (int i = 0; i < 30; ++i) lit += LevelPeakSegmentConverter(level, SegmentSlot{i, 30}) ? 1 : 0;
        EXPECT_EQ(lit, 1) << level;
    }
}

TEST(ValueConverters, BarAndWaveformWeights)
{
    // The first row is the empty part above the bar and the second the bar itself, so a level of
    // 0.25 gives 0.75 and 0.25.
    EXPECT_EQ(LevelToRowDefinitionsConverter(0.25), (StarRows{0.75, 0.25}));
    // Neither weight falls below 0.001. Levels outside 0 to 1 are clamped first, and NaN counts as
    // 0.
    EXPECT_EQ(LevelToRowDefinitionsConverter(0), (StarRows{1, 0.001}));
    EXPECT_EQ(LevelToRowDefinitionsConverter(1), (StarRows{0.001, 1}));
    EXPECT_EQ(LevelToRowDefinitionsConverter(-3), (StarRows{1, 0.001}));
    EXPECT_EQ(LevelToRowDefinitionsConverter(7), (StarRows{0.001, 1}));
    EXPECT_EQ(LevelToRowDefinitionsConverter(std::numeric_limits<double>::quiet_NaN()), (StarRows{1, 0.001}));
    EXPECT_EQ(ConverterNumber(Single(0.5f)), 0.5);
    EXPECT_EQ(ConverterNumber(Double(0.25)), 0.25);
    // Text is not parsed as a number; it gives 0, as elsewhere in these converters.
    EXPECT_EQ(ConverterNumber(Text("1")), 0.0);

    // The waveform's columns and the main view model's widths share one rule.
    const auto columns = [](double progress) {
        const PlayheadWeights w = PlayProgressToColumnDefinitionsConverter(progress);
        return std::pair{w.Played, w.Rest};
    };
    // Only the rest has the lower limit of 0.001; the played part may be exactly 0. At 120 the
    // rest would be -20 and is raised to that limit, while the played part stays 120.
    EXPECT_EQ(columns(0), std::pair(0.0, 100.0));
    EXPECT_EQ(columns(100), std::pair(100.0, 0.001));
    EXPECT_EQ(columns(25), std::pair(25.0, 75.0));
    EXPECT_EQ(columns(120), std::pair(120.0, 0.001)) << "not clamped";
}

TEST(ValueConverters, LocalizedPageNames)
{
    struct Case {
        QVariantList values;
        const char* shown;
    };
    // Only "page", in any case, followed by blanks and a non-negative number that fits is
    // rewritten; the number loses its leading zeros, so "page 012" becomes "Page 12". Anything
    // else comes back unchanged, closing blank included, so that names chosen by the user survive.
    // The language may be left out and is then English, and only zh-CN translates. A missing name
    // gives an empty text.
    const Case cases[] = {
        {{Text("page 012"), Text("en")}, "Page 12"},  {{Text("page 012"), Text("zh-CN")}, "页面 12"},
        {{Text("page 2"), Text("zh-CN")}, "页面 2"},   {{Text("Page 2")}, "Page 2"},
        {{Text("PAGE  7 ")}, "Page 7"},                {{Text("Page X"), Text("zh-CN")}, "Page X"},
        {{Text("Pages 2"), Text("en")}, "Pages 2"},    {{Text("Page two")}, "Page two"},
        {{Text("Page "), Text("en")}, "Page "},        {{Text("Page")}, "Page"},
        {{Text("Intro"), Text("zh-CN")}, "Intro"},     {{Text("page 3"), Text("zh-TW")}, "Page 3"},
        {{Text("Page -4")}, "Page -4"},                {{Text("Page 99999999999")}, "Page 99999999999"},
        {{QVariant(), Text("en")}, ""},                {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(LocalizedPageNameConverter(c.values), QString::fromUtf8(c.shown));
    }
}

TEST(ValueConverters, NowPlayingTexts)
{
    struct Case {
        const char* text;
        const char* language;
        const char* display;
        const char* header;
        const char* title;
    };
    // One status text feeds three places: the whole line, a heading and the title after the
    // prefix. Prefixes are recognised in English in any case and in Chinese with either colon.
    // Outside zh-CN the line stays exactly as it came. A text without a known prefix gets the
    // playing heading and is itself the title, blanks included.
    const Case cases[] = {
        {"Now Playing: None", "en", "Now Playing: None", "NOW PLAYING", "None"},
        {"Now Playing: None", "zh-CN", "当前播放：无", "正在播放", "无"},
        {"Now Playing: Intro (Fade In)", "zh-CN", "当前播放：Intro (Fade In)", "正在播放", "Intro (Fade In)"},
        {"now playing:  Intro ", "zh-CN", "当前播放：Intro", "正在播放", "Intro"},
        {"Cued: Intro", "en", "Cued: Intro", "CUED", "Intro"},
        {"Cued: none", "zh-CN", "准备就绪：无", "已就绪", "无"},
        {"Cued: Intro", "zh-CN", "准备就绪：Intro", "已就绪", "Intro"},
        {"Scheduled: None", "zh-CN", "定时播放：None", "定时播放", "无"},
        {"Scheduled: Intro in 2.5s", "en", "Scheduled: Intro in 2.5s", "SCHEDULED", "Intro in 2.5s"},
        {"当前播放：Intro", "zh-CN", "当前播放：Intro", "正在播放", "Intro"},
        {"当前播放:Intro", "en", "当前播放:Intro", "NOW PLAYING", "Intro"},
        {"Loop on", "zh-CN", "Loop on", "正在播放", "Loop on"},
        {" None ", "en", " None ", "NOW PLAYING", " None "},
        {"Now Playing:", "en", "Now Playing:", "NOW PLAYING", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.language);
        const QVariant text = Text(c.text);
        const QString language = QString::fromLatin1(c.language);
        // The display converter returns a variant because a value that is not text passes through
        // it untouched, as the number 5 does below.
        EXPECT_EQ(NowPlayingDisplayConverter(text, language).toString(), QString::fromUtf8(c.display));
        EXPECT_EQ(NowPlayingHeaderConverter(text, language), QString::fromUtf8(c.header));
        EXPECT_EQ(NowPlayingTitleConverter(text, language), QString::fromUtf8(c.title));
    }
    // Values that are not text.
    EXPECT_EQ(NowPlayingDisplayConverter(QVariant(5), QStringLiteral("zh-CN")), QVariant(5));
    // Heading and title have to return text, so without a value they fall back on the playing
    // heading and the word for none.
    EXPECT_EQ(NowPlayingHeaderConverter(QVariant(), QStringLiteral("zh-CN")), QStringLiteral("正在播放"));
    EXPECT_EQ(NowPlayingTitleConverter(QVariant(), QStringLiteral("en")), QStringLiteral("None"));
    EXPECT_EQ(NowPlayingTitleConverter(QVariant(), QStringLiteral("zh-CN")), QStringLiteral("无"));
}

TEST(ValueConverters, TranslationReadsTheCurrentLanguage)
{
    LocalizationService localization;
    const QVariantList key{Text("btn_ok"), Text("en")};
    const QString english = TranslationConverter(localization, key);
    EXPECT_FALSE(english.isEmpty());
    // An unknown key comes back as itself, so a result that differs from the key proves that an
    // entry was found.
    EXPECT_NE(english, QStringLiteral("btn_ok"));
    localization.SetCurrentLanguage("zh-CN");
    // The list names the new language as well, in step with the service, as a view would pass it
    // after a switch.
    EXPECT_NE(TranslationConverter(localization, {Text("btn_ok"), Text("zh-CN")}), english);
    // A missing translation stays visible as its key, whereas a missing key gives an empty text.
    EXPECT_EQ(TranslationConverter(localization, {Text("no_such_key")}), QStringLiteral("no_such_key"));
    EXPECT_EQ(TranslationConverter(localization, {}), QString());
    EXPECT_EQ(TranslationConverter(localization, {QVariant()}), QString());
}

TEST(ValueConverters, Switches)
{
    EXPECT_EQ(MonitorModeColorConverter(QVariant(true)), 0xFFEA580Cu);
    EXPECT_EQ(MonitorModeColorConverter(QVariant(false)), 0xFF3F3F46u);
    // Only a real boolean true switches the colour. The word "true" is not converted, and neither
    // is the number 1 for the cursor below.
    EXPECT_EQ(MonitorModeColorConverter(Text("true")), 0xFF3F3F46u);
    EXPECT_EQ(MonitorModeColorConverter(QVariant()), 0xFF3F3F46u);
    EXPECT_EQ(SortModeCursorConverter(QVariant(true)), Qt::PointingHandCursor);
    EXPECT_EQ(SortModeCursorConverter(QVariant(false)), Qt::ArrowCursor);
    EXPECT_EQ(SortModeCursorConverter(QVariant(1)), Qt::ArrowCursor);
}

TEST(CultureNumbers, BothFormsWithTheCulturesSeparator)
{
    struct Case {
        double value;
        const char* format;
        const char* english;
        const char* german;
    };
    // The two kinds of format round differently. F and N work on the exact binary value: 0.15 is
    // stored slightly below 0.15, so F1 gives 0.1. Patterns such as 0.0 work on the short decimal
    // form and give 0.2. Halves go away from zero, and a negative that rounds to zero keeps its
    // sign. In a pattern with three sections, negatives use the second, which writes its own minus
    // sign.
    const Case cases[] = {
        {0.15, "F1", "0.1", "0,1"},          {50.555, "F2", "50.55", "50,55"},  {2.5, "F0", "3", "3"},
        {0.04, "F1", "0.0", "0,0"},          {0.15, "0.0", "0.2", "0,2"},       {1.45, "0.0", "1.5", "1,5"},
        {99.5, "0", "100", "100"},           {50.555, "0.00", "50.56", "50,56"}, {-0.1, "0", "-0", "-0"},
        {1234.5, "N1", "1,234.5", "1.234,5"}, {-3.25, "{0:+0.0;-0.0;0.0} dB", "-3.3 dB", "-3,3 dB"},
        {0.25, "{0:P0}", "25%", "25%"},       {37.6, "{0:0}%", "38%", "38%"},    {-14.05, "{0:0.0} LUFS", "-14.1 LUFS", "-14,1 LUFS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        {
            // The English culture lives in a block of its own, so its destructor, which clears the
            // culture, has run before the German one is installed.
            CultureScope english(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(CultureNumberText(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.english));
        }
        CultureScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(CultureNumberText(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.german));
    }
    // The scope inside the loop cleared the culture at the end of each pass, so it has to be
    // installed again for the remaining checks.
    CultureScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CultureFixedDecimal(-6.05, 1), QStringLiteral("-6,0")); // -6.04999999999999982...
    // A float is rounded by its own short digits, 0.35, and so gives 0,4. Widened to double it
    // would be about 0.349999994 and round down.
    EXPECT_EQ(CultureNumberText(0.35f, u"0.0"), QStringLiteral("0,4"));
    EXPECT_EQ(CultureFormat(u"{0}: {1:0.0}s", {Text("Autofade"), QVariant(2.25)}, false), QStringLiteral("Autofade: 2,3s"));
    // Here the float has already been widened. The last argument, true, still brings out 0,4,
    // which the digits of the double alone would not give.
    EXPECT_EQ(CultureFormat(u"0.0", {QVariant(static_cast<double>(0.35f))}, true), QStringLiteral("0,4"));
    // Whole numbers inside the variant accept the same patterns as doubles.
    EXPECT_EQ(CultureFormat(u"{0:0}", {QVariant(7)}, false), QStringLiteral("7"));
    // Infinity has no digits to round and is shown as its symbol.
    EXPECT_EQ(CultureFixedDecimal(std::numeric_limits<double>::infinity(), 1), QStringLiteral("∞"));
}
