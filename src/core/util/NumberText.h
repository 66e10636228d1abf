#pragma once
// Locale-independent number texts. The process locale may be anything once the UI toolkit has
// set it from the environment, so every text the program defines goes through these.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Shortest text that reads back to the same value in its own precision: "0.15" for 0.15f,
// "1", "83500", exponent form with sign and two or more digits below 1e-4 ("1E-05") and from 1e15 on.
// The value must be finite.
void AppendRoundTrip(std::string& out, double value);
void AppendRoundTrip(std::string& out, float value);
std::string FormatRoundTrip(double value);
std::string FormatRoundTrip(float value);

// The symbols a number text takes from a culture. The defaults are the invariant culture's.
struct NumberSymbols {
    std::string DecimalPoint = ".";
    std::string GroupSeparator = ",";
    std::string NegativeSign = "-";
    std::string PercentSymbol = "%";
    std::string PerMilleSymbol = "\u2030";
    // "25 %" rather than "25%" for the standard percent form.
    bool PercentSpace = true;
    std::string PositiveInfinity = "Infinity";
    std::string NegativeInfinity = "-Infinity";
    std::string NaN = "NaN";

    static const NumberSymbols& Invariant();
};

// Two rules for display numbers, as the format strings the texts are defined with behave:
//
// Standard form, a letter and a precision ("F1", "N2", "P0"): the exact binary value is rounded, an exact
// tie away from zero (0.15 "F1" -> "0.1", as 0.15 is 0.1499999... in binary; 2.5 "F0" -> "3"). A negative
// value that rounds to zero shows no sign. F: fixed decimals (default 2); N: with group separators; P: times
// 100 with the percent sign. G, R or nothing: the shortest round-trip text.
//
// Custom form, a pattern ("0.0", "00", "#,##0", "+0.0;-0.0;0.0"): the value is first rounded to 15
// significant digits (7 for a single-precision value), then halves go away from zero (0.15 "0.0" -> "0.2",
// 50.555 "0.00" -> "50.56"). A negative value that rounds to zero keeps its minus ("-0") unless the pattern
// has sections: positive;negative;zero, a value that rounds to zero taking the zero section. '0' and '#'
// place digits, '.' the decimal point, ',' groups (or divides by 1000 before the point), '%' and '\u2030'
// scale and show their sign; quoted text and backslash-escaped characters are copied as they stand.

// Standard F, invariant ("0.3" for 0.25 with one decimal).
std::string FormatFixed(double value, int decimals);

// A standard specifier when the format is a letter with at most two digits after it, else a custom pattern.
std::string FormatNumber(double value, std::string_view format, const NumberSymbols& symbols = NumberSymbols::Invariant());
std::string FormatNumber(float value, std::string_view format, const NumberSymbols& symbols = NumberSymbols::Invariant());

// The custom form only, whatever the pattern looks like.
std::string FormatCustom(double value, std::string_view pattern, const NumberSymbols& symbols = NumberSymbols::Invariant());
std::string FormatCustom(float value, std::string_view pattern, const NumberSymbols& symbols = NumberSymbols::Invariant());

// An argument of a composite format: a text is placed as it stands, a number by its item's format.
struct FormatArgument {
    enum class Kind { Text, Double, Single } Type;
    std::string_view Text;
    double Double = 0;
    float Single = 0;

    FormatArgument(std::string_view text) : Type(Kind::Text), Text(text) {}
    FormatArgument(const char* text) : Type(Kind::Text), Text(text) {}
    FormatArgument(double value) : Type(Kind::Double), Double(value) {}
    FormatArgument(float value) : Type(Kind::Single), Single(value) {}
};

// Composite format: "{0:0.0} dB", "{0}: {1:0.0}s", "{0,6:F1}" (width: right-aligned, negative left-aligned);
// "{{" and "}}" stand for braces. An item whose index has no argument stays as written.
std::string FormatComposite(std::string_view format, std::initializer_list<FormatArgument> arguments,
                            const NumberSymbols& symbols = NumberSymbols::Invariant());
std::string FormatComposite(std::string_view format, const FormatArgument* arguments, std::size_t count,
                            const NumberSymbols& symbols = NumberSymbols::Invariant());

// The invariant form only: optional blanks around, optional sign, digits with "." as decimal point,
// optional exponent. Non-finite results are refused.
std::optional<double> ParseInvariantDouble(std::string_view text);
std::optional<std::int64_t> ParseInvariantInteger(std::string_view text);

// Settings readers: the invariant form first; when that fails, the form of the process's current
// numeric locale (its decimal point, grouping separators dropped), for values written by older versions.
std::optional<double> ParseSettingDouble(std::string_view text);
std::optional<std::int64_t> ParseSettingInteger(std::string_view text);

// The same with a given locale's decimal point and grouping separator.
std::optional<double> ParseSettingDouble(std::string_view text, std::string_view decimalPoint,
                                         std::string_view groupSeparator);
std::optional<std::int64_t> ParseSettingInteger(std::string_view text, std::string_view decimalPoint,
                                                std::string_view groupSeparator);

} // namespace kv
