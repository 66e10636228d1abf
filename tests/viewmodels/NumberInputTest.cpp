// Numbers as operators type them: culture separators, timed-start delays, number boxes.
#include "viewmodels/main/NumberInput.h"
#include "viewmodels/seams/Culture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using NumberBox = ::testing::Test;

} // namespace

// The bounds clamp rather than refuse here: 500 in a 30 to 150 box comes back as 150, and 2 in an
// 8 to 24 box as 8. Surrounding spaces are ignored. Text that holds no number yields an empty
// optional, so callers must check for a value before using it.
TEST_F(NumberBox, NumberBoxTakesTypedNumbersWithinBounds)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(kv::ParseNumberBox(QStringLiteral("76.4"), 30, 150, english), 76.4);
    EXPECT_EQ(kv::ParseNumberBox(QStringLiteral(" 90 "), 30, 150, english), 90.0);
    EXPECT_EQ(kv::ParseNumberBox(QStringLiteral("500"), 30, 150, english), 150.0);
    EXPECT_EQ(kv::ParseNumberBox(QStringLiteral("2"), 8, 24, english), 8.0);
    EXPECT_FALSE(kv::ParseNumberBox(QStringLiteral("tall"), 30, 150, english));
    EXPECT_FALSE(kv::ParseNumberBox(QString(), 30, 150, english));
}

// The strict counterpart of ParseNumberBox: a number beyond a bound gives no value instead of the
// nearest bound. Both ends are inclusive, which is why 500 passes once as the maximum and once as
// the minimum.
TEST(NumberInput, WithinBoundsRefusesWhatLiesOutside)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(kv::ParseNumberWithin(QStringLiteral("500"), 20, 500, english), 500.0);
    EXPECT_EQ(kv::ParseNumberWithin(QStringLiteral("500"), 500, 5000, english), 500.0);
    EXPECT_EQ(kv::ParseNumberWithin(QStringLiteral("0.1"), 0.1, 10, english), 0.1);
    EXPECT_FALSE(kv::ParseNumberWithin(QStringLiteral("10"), 20, 500, english));
    EXPECT_FALSE(kv::ParseNumberWithin(QStringLiteral("10.01"), 0.1, 10, english));
    EXPECT_FALSE(kv::ParseNumberWithin(QStringLiteral("low"), 20, 500, english));
}

TEST(CultureNumbers, FollowTheCulturesSeparators)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const QLocale* culture;
        const char* text;
        std::optional<double> value;
    };
    // Group separators after a digit are dropped without checking that they split off thousands,
    // so a German "2.5" and an English "2,5" both read as 25. A leading separator, an inner space
    // or a percent sign refuses the whole text, and so does 1e999, which overflows a double.
    const Case cases[] = {
        {&german, "2,5", 2.5},       {&german, "1.000,5", 1000.5}, {&german, "2.5", 25.0},
        {&english, "2.5", 2.5},      {&english, "2,5", 25.0},      {&english, "1,234.5", 1234.5},
        {&english, " -3 ", -3.0},    {&english, "+.5", 0.5},       {&english, "1E-1", 0.1},
        {&english, "1e+2", 100.0},   {&english, "", std::nullopt}, {&english, "e5", std::nullopt},
        {&english, "1 2", std::nullopt}, {&english, ",5", std::nullopt}, {&english, "5%", std::nullopt},
        {&english, "1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kv::ParseCultureNumber(QString::fromUtf8(c.text), *c.culture), c.value);
    }
    // A delay must be above zero, so both 0 and -1 are refused although they parse as numbers.
    EXPECT_FALSE(kv::ParseTimedStartSeconds(QStringLiteral("0"), english));
    EXPECT_FALSE(kv::ParseTimedStartSeconds(QStringLiteral("-1"), english));
    EXPECT_EQ(kv::ParseTimedStartSeconds(QStringLiteral("1e1"), english), 10.0);
}

TEST(NumberBoxSteps, SpinStepsCountInDecimalWithinTheBounds)
{
    struct Case {
        double value, step, minimum, maximum, expected;
    };
    // The step is added first and the sum is then held to the bounds: 9.95 + 0.1 is 10.05 and
    // becomes 10. The last row shows the result rounded to 15 significant digits.
    const Case cases[] = {
        {0, 0.1, 0, 10, 0.1},
        {0.2, 0.1, 0, 10, 0.3}, // not 0.30000000000000004
        {2.3, 0.1, 0, 10, 2.4},
        {0.7, -0.1, 0, 10, 0.6},
        {9.95, 0.1, 0, 10, 10},
        {0.05, -0.1, 0, 10, 0},
        {12, 0.1, 0, 10, 10}, // a show file's value beyond the box comes back within it
        {1.0 / 3, 0.1, 0, 10, 0.433333333333333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(kv::StepNumberBox(c.value, c.step, c.minimum, c.maximum), c.expected);
    }
    // The comparisons are exact on purpose. Adding 0.1 a hundred times in plain binary arithmetic
    // drifts away from 10, so this holds only if every step is rounded to decimal.
    double v = 0;
    for (int i = 0; i < 100; ++i) v = kv::StepNumberBox(v, 0.1, 0, 10);
    EXPECT_EQ(v, 10.0);
    for (int i = 0; i < 37; ++i) v = kv::StepNumberBox(v, -0.1, 0, 10);
    EXPECT_EQ(v, 6.3);
}
