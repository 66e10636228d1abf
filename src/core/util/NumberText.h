#pragma once
// Locale-independent number texts. The process locale may be anything once the UI toolkit has
// set it from the environment, so every text the program defines goes through these.
#include <cstdint>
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

// Fixed number of decimals, halves rounded away from zero ("0.3" for 0.25 with one decimal).
std::string FormatFixed(double value, int decimals);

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
