#include "core/util/NumberText.h"

#include <charconv>
#include <cmath>
#include <langinfo.h>
#include <system_error>

namespace kv {

namespace {

template <class T>
void appendRoundTrip(std::string& out, T value)
{
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    // Shortest round-trip digits in scientific form, e.g. "-1.5e-05".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    {
        auto expText = sci.substr(ePos + 1);
        if (expText.front() == '+') expText.remove_prefix(1);
        std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    }
    if (negative) out.push_back('-');
    if (exponent < -4 || exponent >= 15) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out.push_back('0');
        out += std::to_string(magnitude);
    } else if (exponent >= 0) {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out.push_back('.');
            out.append(digits, intDigits);
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
}

std::string_view trim(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Only "[+-]digits[.digits][(e|E)[+-]digits]" - from_chars alone would also take "inf" and "nan".
bool isPlainNumber(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissaDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

std::string localeToInvariant(std::string_view text, std::string_view decimal, std::string_view grouping)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (!decimal.empty() && text.substr(i, decimal.size()) == decimal) {
            out.push_back('.');
            i += decimal.size();
        } else if (!grouping.empty() && grouping != decimal && text.substr(i, grouping.size()) == grouping) {
            i += grouping.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace

void AppendRoundTrip(std::string& out, double value) { appendRoundTrip(out, value); }
void AppendRoundTrip(std::string& out, float value) { appendRoundTrip(out, value); }

std::string FormatRoundTrip(double value)
{
    std::string s;
    appendRoundTrip(s, value);
    return s;
}

std::string FormatRoundTrip(float value)
{
    std::string s;
    appendRoundTrip(s, value);
    return s;
}

std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    // Twenty extra exact digits decide the rounding: a double that is not exactly halfway differs
    // from the halfway point long before that.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals + 20);
    if (res.ec != std::errc{}) return std::to_string(value);
    std::string digits(buf, res.ptr);
    const auto point = digits.find('.');
    std::string kept = digits.substr(0, point + 1 + static_cast<std::size_t>(decimals));
    if (decimals == 0) kept.pop_back(); // no decimal point
    if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        // Add one unit in the last kept place, carrying leftwards.
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<std::size_t>(i)] == '.') continue;
            if (kept[static_cast<std::size_t>(i)] == '9') {
                kept[static_cast<std::size_t>(i)] = '0';
            } else {
                ++kept[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) kept.insert(kept.begin(), '1');
    }
    const bool isZero = kept.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !isZero) kept.insert(kept.begin(), '-');
    return kept;
}

std::optional<double> ParseInvariantDouble(std::string_view text)
{
    text = trim(text);
    if (!isPlainNumber(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is refused below.
        const bool tiny = text.find_first_of("eE") != std::string_view::npos
            && text.substr(text.find_first_of("eE") + 1).starts_with('-');
        if (!tiny) return std::nullopt;
        return text.front() == '-' ? -0.0 : 0.0;
    }
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInvariantInteger(std::string_view text)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseSettingDouble(std::string_view text)
{
    return ParseSettingDouble(text, nl_langinfo(RADIXCHAR), nl_langinfo(THOUSEP));
}

std::optional<std::int64_t> ParseSettingInteger(std::string_view text)
{
    return ParseSettingInteger(text, nl_langinfo(RADIXCHAR), nl_langinfo(THOUSEP));
}

std::optional<double> ParseSettingDouble(std::string_view text, std::string_view decimalPoint,
                                         std::string_view groupSeparator)
{
    if (auto v = ParseInvariantDouble(text)) return v;
    return ParseInvariantDouble(localeToInvariant(trim(text), decimalPoint, groupSeparator));
}

std::optional<std::int64_t> ParseSettingInteger(std::string_view text, std::string_view decimalPoint,
                                                std::string_view groupSeparator)
{
    if (auto v = ParseInvariantInteger(text)) return v;
    return ParseInvariantInteger(localeToInvariant(trim(text), decimalPoint, groupSeparator));
}

} // namespace kv
