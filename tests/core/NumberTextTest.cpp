/*
 * Checks how numbers become text and how setting texts become numbers, each as a table of cases
 * run in a loop. Two rounding rules are kept apart: fixed and standard formats round the exact
 * binary value, while custom patterns first reduce it to fifteen significant digits, or seven for
 * a float. That is why 0.15 reads 0.1 with "F1" but 0.2 with "0.0". Most tables are run with the
 * default symbols and again with the German ones, to show that symbols change and digits do not.
 */
#include "core/util/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kv;

namespace {
// Symbols with the comma as decimal point and the dot for grouping, the reverse of the default, so
// a mix-up of the two would be seen.
NumberSymbols German()
{
    // Whole strings moved in, not literals assigned: GCC 12 at -O3 sees a false overlap in a short
    // string's assignment once this file is compiled in a batch.
    NumberSymbols s;
    s.DecimalPoint = std::string(",");
    s.GroupSeparator = std::string(".");
    s.PercentSpace = true;
    return s;
}
} // namespace

// A tie exists only if the binary value is exactly halfway: 0.25 is, and gives 0.3; 0.35 lies
// slightly below and gives 0.3 as well. A negative value that rounds to zero loses its sign, so
// -0.04 gives 0.0.
TEST(NumberText, FixedDecimalsRoundTheExactBinaryValueTiesAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (const auto& c : {Case{0.15, 1, "0.1"} /* 0.1499999... in binary */, Case{50.555, 2, "50.55"}, Case{2.5, 0, "3"},
                          Case{0.04, 1, "0.0"}, Case{0.25, 1, "0.3"}, Case{0.125, 2, "0.13"}, Case{0.35, 1, "0.3"},
                          Case{-0.25, 1, "-0.3"}, Case{-2.5, 0, "-3"}, Case{9.96, 1, "10.0"},
                          Case{99.95, 1, "100.0"} /* 99.950000000000003 */, Case{-0.04, 1, "0.0"}, Case{-16, 1, "-16.0"},
                          Case{1234567.891, 2, "1234567.89"}, Case{0, 3, "0.000"}, Case{1e21, 0, "1000000000000000000000"},
                          Case{5e-324, 2, "0.00"}, Case{0.5, 0, "1"}, Case{0.49999999999999994, 0, "0"},
                          Case{std::numeric_limits<double>::infinity(), 1, "Infinity"}}) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
    }
}

// Letters work in either case, "F" alone means two decimals, and an empty format gives the
// shortest text. "P" multiplies by 100 before rounding, so 0.255 becomes 25.5 and a little more,
// hence 26 %.
TEST(NumberText, StandardSpecifiers)
{
    struct Case {
        double value;
        const char* format;
        const char* invariant;
        const char* german;
    };
    for (const auto& c : {Case{0.15, "F1", "0.1", "0,1"}, Case{50.555, "F2", "50.55", "50,55"}, Case{2.5, "F0", "3", "3"},
                          Case{0.04, "F1", "0.0", "0,0"}, Case{1.5, "F", "1.50", "1,50"}, Case{1.5, "f3", "1.500", "1,500"},
                          Case{1234567.891, "N2", "1,234,567.89", "1.234.567,89"}, Case{-1234.5, "N0", "-1,235", "-1.235"},
                          Case{999.5, "N0", "1,000", "1.000"}, Case{0.255, "P0", "26 %", "26 %"} /* 0.2550000000000000044 */,
                          Case{0.125, "P1", "12.5 %", "12,5 %"}, Case{1, "P0", "100 %", "100 %"},
                          Case{0.15, "", "0.15", "0,15"}, Case{-1e-5, "G", "-1E-05", "-1E-05"}, Case{2.5, "R", "2.5", "2,5"}}) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.invariant) << c.value << " " << c.format;
        EXPECT_EQ(FormatNumber(c.value, c.format, German()), c.german) << c.value << " " << c.format;
    }
    // A single-precision value is formatted by its own exact value.
    EXPECT_EQ(FormatNumber(0.35f, "F1"), "0.3"); // 0.3499999940...
    // Widened to double, 0.15f lies above the half and rounds up, whereas the double 0.15 lies
    // below it and gives 0.1.
    EXPECT_EQ(FormatNumber(0.15f, "F1"), "0.2"); // 0.1500000059...
}

// The first rounding turns 50.555 back into an exact half, so "0.00" gives 50.56 where "F2" gives
// 50.55. Digits past the fifteenth become zeros: 123456789012345678 ends in 346000. A comma after
// the last digit place divides by 1000, so 1234567 reads 1,235.
TEST(NumberText, CustomPatternsRoundFifteenDigitsThenHalvesAwayFromZero)
{
    struct Case {
        double value;
        const char* pattern;
        const char* invariant;
        const char* german;
    };
    for (const auto& c : {
             Case{0.15, "0.0", "0.2", "0,2"}, Case{1.45, "0.0", "1.5", "1,5"}, Case{99.5, "0", "100", "100"},
             Case{50.555, "0.00", "50.56", "50,56"}, Case{-0.1, "0", "-0", "-0"}, Case{0.35, "0.0", "0.4", "0,4"},
             Case{0.05, "0", "0", "0"}, Case{0.5, "0", "1", "1"}, Case{-2.5, "0", "-3", "-3"}, Case{3, "00", "03", "03"},
             Case{123, "00", "123", "123"}, Case{0.5, "#.##", ".5", ",5"}, Case{0, "#.##", "", ""},
             Case{1.0, "0.##", "1", "1"}, Case{1.25, "0.0#", "1.25", "1,25"}, Case{1.2, "0.0#", "1.2", "1,2"},
             Case{1234567.5, "#,##0", "1,234,568", "1.234.568"}, Case{1234567, "#,##0,", "1,235", "1.235"},
             Case{12.5, ".00", "12.50", "12,50"}, Case{0.256, "0%", "26%", "26%"}, Case{-0.0, "0", "-0", "-0"},
             Case{123456789012345678.0, "0", "123456789012346000", "123456789012346000"},
             Case{1.5, "0 'dB'", "2 dB", "2 dB"}, Case{1.5, "0\\%", "2%", "2%"},
             Case{std::numeric_limits<double>::quiet_NaN(), "0.0", "NaN", "NaN"}}) {
        EXPECT_EQ(FormatCustom(c.value, c.pattern), c.invariant) << c.value << " " << c.pattern;
        EXPECT_EQ(FormatCustom(c.value, c.pattern, German()), c.german) << c.value << " " << c.pattern;
        // FormatNumber has to recognise that the text is a pattern and not a standard specifier,
        // and then agree with FormatCustom.
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.invariant) << c.value << " " << c.pattern;
    }
}

// The section is chosen with rounding in mind: -0.04 at one decimal becomes zero and takes the
// third section. With two sections there is none for zero, so the first is used and the minus sign
// stays, giving -0.0.
TEST(NumberText, CustomSectionsPickPositiveNegativeAndZero)
{
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    for (const auto& c : {Case{3.25, "+0.0;-0.0;0.0", "+3.3"}, Case{-3.25, "+0.0;-0.0;0.0", "-3.3"},
                          Case{0, "+0.0;-0.0;0.0", "0.0"}, Case{0.04, "+0.0;-0.0;0.0", "0.0"},
                          Case{-0.04, "+0.0;-0.0;0.0", "0.0"} /* rounds to zero: the zero section */,
                          Case{-2, "0;(0)", "(2)"}, Case{-2, "0;", "-2"} /* empty section: the first, with a sign */,
                          Case{-0.04, "0.0;(0.0)", "-0.0"}, Case{0, "0;(0);'zero'", "zero"}}) {
        EXPECT_EQ(FormatCustom(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    }
}

TEST(NumberText, SinglePrecisionCustomPatternsRoundSevenDigits)
{
    // 0.35f is 0.3499999940...: seven digits make it 0.3500000, so the half goes up.
    EXPECT_EQ(FormatCustom(0.35f, "0.0"), "0.4");
    // Cast to double, the value gets fifteen digits, 0.349999994039536, which is below the half.
    // The overload chosen by the argument's type thus decides the result.
    EXPECT_EQ(FormatCustom(static_cast<double>(0.35f), "0.0"), "0.3");
    EXPECT_EQ(FormatCustom(-6.05f, "0.0"), "-6.1");
    EXPECT_EQ(FormatComposite("{0:0.0} dB", {2.45f}), "2.5 dB");
}

// Covers the braces, alignment and argument order around the number formats tested above.
TEST(NumberText, CompositeFormatsPlaceTheirArguments)
{
    // 12.0625 and 87.9375 are exact in binary, so both are true halves at three decimals and go
    // up.
    EXPECT_EQ(FormatComposite("{0:0.000}*, {1:0.000}*", {12.0625, 87.9375}), "12.063*, 87.938*");
    EXPECT_EQ(FormatComposite("{0}: {1:0.0}s", {"Autofade", 2.25}), "Autofade: 2.3s");
    // The percent sign stands outside the braces and is plain text, so 37.6 is rounded to 38 and
    // not multiplied by 100.
    EXPECT_EQ(FormatComposite("{0}: {1:0}%", {"Duck", 37.6}, German()), "Duck: 38%");
    EXPECT_EQ(FormatComposite("{0:F2}", {1.005}, German()), "1,00"); // 1.00499999999999989...
    EXPECT_EQ(FormatComposite("{0:P0}", {0.25}), "25 %");
    // Doubled braces are literal ones; the inner pair is the argument.
    EXPECT_EQ(FormatComposite("{{{0}}}", {1.5}), "{1.5}");
    // The width applies to the finished text: 6 pads on the left and -6 on the right, each filling
    // "1.3" to six characters.
    EXPECT_EQ(FormatComposite("[{0,6:F1}|{0,-6:F1}]", {1.25}), "[   1.3|1.3   ]");
    EXPECT_EQ(FormatComposite("{1} and {0", {1.0}), "{1} and {0") << "broken items stay as written";
    EXPECT_EQ(FormatComposite("{0:0.0} LUFS", {-14.05f}, German()), "-14,1 LUFS");
}

// A text that is valid in invariant form is never read by the locale's rules. Otherwise "-16.0"
// would become -160 where the dot is the grouping sign.
TEST(NumberText, SettingNumbersReadInvariantFirstThenTheLocaleForm)
{
    struct Case {
        const char* text;
        const char* decimalPoint;
        const char* groupSeparator;
        std::optional<double> expected;
    };
    for (const auto& c : {Case{"-16.0", ",", ".", -16.0},      // invariant wins whatever the locale
                          Case{"-16,0", ",", ".", -16.0},      // written under a comma locale
                          Case{"1.234,5", ",", ".", 1234.5},   // with grouping
                          Case{"1 234,5", ",", " ", 1234.5},
                          Case{"-16,0", ".", ",", -160.0},     // an English locale reads the comma as grouping
                          Case{"0.85", ".", ",", 0.85}, Case{"+2", ".", "", 2.0}, Case{"abc", ",", ".", std::nullopt},
                          Case{"inf", ".", ",", std::nullopt}, Case{"", ".", ",", std::nullopt}}) {
        EXPECT_EQ(ParseSettingDouble(c.text, c.decimalPoint, c.groupSeparator), c.expected) << c.text;
    }
    // Not an integer in invariant form, so the locale form applies and the dot is taken as
    // grouping.
    EXPECT_EQ(ParseSettingInteger("1.024", ",", "."), 1024);
    EXPECT_EQ(ParseSettingInteger(" 9090 ", ",", "."), 9090);
    EXPECT_EQ(ParseSettingInteger("+-1", ".", ","), std::nullopt);
    // With the dot as decimal point there is a real fraction, and the result is no value rather
    // than 6 or 7.
    EXPECT_EQ(ParseSettingInteger("6.5", ".", ","), std::nullopt);
}
