#include "core/util/NumberText.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(NumberText, FixedDecimalsRoundHalvesAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (const auto& c : {Case{0.25, 1, "0.3"}, Case{0.35, 1, "0.3"} /* 0.34999... in binary */, Case{-0.25, 1, "-0.3"},
                          Case{2.5, 0, "3"}, Case{9.96, 1, "10.0"}, Case{99.95, 1, "100.0"} /* 99.950000000000003 */,
                          Case{-0.04, 1, "0.0"}, Case{-16, 1, "-16.0"}, Case{1234567.891, 2, "1234567.89"}}) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    }
}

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
    EXPECT_EQ(ParseSettingInteger("1.024", ",", "."), 1024);
    EXPECT_EQ(ParseSettingInteger(" 9090 ", ",", "."), 9090);
    EXPECT_EQ(ParseSettingInteger("+-1", ".", ","), std::nullopt);
    EXPECT_EQ(ParseSettingInteger("6.5", ".", ","), std::nullopt);
}
