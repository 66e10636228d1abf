/*
 * Turns typed text into numbers and steps the value of a number box. ParseCultureNumber does the
 * reading: it rewrites the culture's spelling into a plain one with '.' as the decimal point,
 * refuses text it cannot use up completely, and hands the result to ParseInvariantDouble. The
 * other parsers add a range rule each: greater than zero, clamped to bounds, or refused outside
 * them. StepNumberBox takes no text, but rounds through decimal digits so that repeated steps do
 * not gather binary error.
 */
#include "viewmodels/main/NumberInput.h"

#include "core/util/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kv {

namespace {

// A space or one of the control characters from tab to carriage return. A no-break space is not a
// blank here.
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}

// Length of the group separator at i (a no-break space separator is often typed as a plain one), or 0.
qsizetype GroupSeparatorAt(const QString& text, qsizetype i, const QString& group)
{
    if (group.isEmpty()) return 0;
    if (text.mid(i, group.size()) == group) return group.size();
    const bool noBreak = group == QStringLiteral("\u00A0") || group == QStringLiteral("\u202F");
    return noBreak && text.at(i) == u' ' ? 1 : 0;
}

} // namespace

std::optional<double> ParseCultureNumber(const QString& rawText, const QLocale& culture)
{
    qsizetype begin = 0, end = rawText.size();
    while (begin < end && IsBlank(rawText.at(begin))) ++begin;
    while (end > begin && IsBlank(rawText.at(end - 1))) --end;
    const QString text = rawText.mid(begin, end - begin);
    const QString decimal = culture.decimalPoint();
    const QString group = culture.groupSeparator();
    const QString minus = culture.negativeSign();
    const QString plus = culture.positiveSign();

    // The number respelt: with ',' as decimal and '.' as group separator, "-1.234,5" becomes
    // "-1234.5".
    std::string invariant;
    qsizetype i = 0;
    // The culture's own sign is tried first, as it may differ from the ASCII one or be longer; the
    // ASCII sign works in every culture. A plus is skipped and not copied.
    if (text.startsWith(minus) || text.startsWith(u'-')) {
        invariant += '-';
        i += text.startsWith(minus) ? minus.size() : 1;
    } else if (text.startsWith(plus) || text.startsWith(u'+')) {
        i += text.startsWith(plus) ? plus.size() : 1;
    }

    int digits = 0;
    bool inFraction = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // isDigit also accepts digits of other scripts, which would not survive the cast to char,
        // so only ASCII ones pass.
        if (c.isDigit() && c.unicode() < 128) {
            invariant += static_cast<char>(c.unicode());
            ++digits;
            ++i;
        } else if (!inFraction && text.mid(i, decimal.size()) == decimal) {
            // Only the first decimal point is taken; a second one ends the loop, and "1.2.3" then
            // fails as unread text.
            invariant += '.';
            inFraction = true;
            i += decimal.size();
        } else if (const qsizetype n = !inFraction && digits > 0 ? GroupSeparatorAt(text, i, group) : 0; n > 0) {
            // Separators are skipped between the first digit and the decimal point without
            // checking group sizes, so with ',' as separator "1,2,3" reads as 123.
            i += n;
        } else {
            break;
        }
    }
    // A lone sign or decimal point is not a number.
    if (digits == 0) return std::nullopt;

    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        invariant += 'e';
        ++i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) invariant += static_cast<char>(text.at(i++).unicode());
        int exponentDigits = 0;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            invariant += static_cast<char>(text.at(i++).unicode());
            ++exponentDigits;
        }
        // "2e3" is 2000, but "2e" and "2e+" are refused.
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over refuses the whole text: "5s" gives nothing, not 5.
    if (i != text.size()) return std::nullopt;
    return ParseInvariantDouble(invariant);
}

std::optional<double> ParseTimedStartSeconds(const QString& text, const QLocale& culture)
{
    const std::optional<double> seconds = ParseCultureNumber(text, culture);
    // Written as a negated comparison so that a NaN would be refused too.
    if (!seconds || !(*seconds > 0)) return std::nullopt;
    return seconds;
}

std::optional<double> ParseNumberBox(const QString& text, double minimum, double maximum, const QLocale& culture)
{
    const std::optional<double> value = ParseCultureNumber(text, culture);
    if (!value) return std::nullopt;
    // std::clamp requires that minimum is not above maximum.
    return std::clamp(*value, minimum, maximum);
}

std::optional<double> ParseNumberWithin(const QString& text, double minimum, double maximum, const QLocale& culture)
{
    const std::optional<double> value = ParseCultureNumber(text, culture);
    if (!value || *value < minimum || *value > maximum) return std::nullopt;
    return value;
}

namespace {

// The double nearest to the value written with 15 significant digits.
double Decimal15(double value)
{
    // Infinity and NaN have no decimal digits to round and pass through unchanged.
    if (!std::isfinite(value)) return value;
    // Ample for a sign, 15 digits, a point and an exponent.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ParseInvariantDouble(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer))).value_or(value);
}

} // namespace

double StepNumberBox(double value, double step, double minimum, double maximum)
{
    // Rounding the sum as well removes the error of the addition: 0.1 + 0.2 is 0.30000000000000004
    // in binary and becomes 0.3.
    const double next = Decimal15(Decimal15(value) + Decimal15(step));
    // A lower bound above the upper one holds the lower.
    return std::max(minimum, std::min(next, maximum));
}

} // namespace kv
