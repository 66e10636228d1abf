/*
 * Turns numbers into text and back without depending on the locale, unless symbols or separators
 * are passed in or a setting is parsed. Formatting runs through DecimalDigits: a value becomes
 * decimal digits with a scale, is rounded there, and is then laid out either by a standard
 * specifier or by a custom pattern. Composite strings cut out their items and hand each number to
 * the same formatter. Parsing first checks the text's shape and then lets from_chars convert it;
 * the setting parsers retry with locale separators. No state is shared except the constant
 * invariant symbols.
 */
#include "core/util/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <langinfo.h>
#include <system_error>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Writes the fewest digits that read back as the same T. They are taken apart into digits and an
// exponent, so that the choice between plain and exponent notation is made here and not by
// to_chars.
template <class T>
void appendRoundTrip(std::string& out, T value)
{
    // Zero is answered early, and its sign is kept, so that -0.0 survives a round trip.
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
    // Exponents from -4 to 14 are written plainly: 0.0001 stays "0.0001", while 0.00001 becomes
    // "1E-05" and 1e15 becomes "1E+15".
    if (exponent < -4 || exponent >= 15) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits.
        if (magnitude < 10) out.push_back('0');
        out += std::to_string(magnitude);
    } else if (exponent >= 0) {
        // An exponent of 3 means four integer digits: "12345" becomes "1234.5", and "15" is filled
        // up to "1500".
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
        // For 0.00015 the digits are "15" and the exponent is -4, so three zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
}

// Strips ASCII blanks only; the result is a view into the caller's text.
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
    // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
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
    // Leftover characters refuse the text, so "1,5" and "12px" are not numbers here.
    return i == t.size();
}

// Rewrites locale text for the invariant parsers: with "," as decimal and "." as grouping,
// "1.234,5" becomes "1234.5". Group separators are dropped wherever they stand; group sizes are
// not checked.
std::string localeToInvariant(std::string_view text, std::string_view decimal, std::string_view grouping)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // The decimal separator is tested first, so it wins if both separators are the same. An
        // empty separator must be skipped, as it would match everywhere without advancing.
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
// The float overload matters: 0.1f gives "0.1", whereas widening it to double first would give
// "0.10000000149011612".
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

// Built once on the first call from the default member values; the reference stays valid for later
// callers.
const NumberSymbols& NumberSymbols::Invariant()
{
    static const NumberSymbols invariant;
    return invariant;
}

namespace {

// A decimal number as 0.<digits> x 10^scale; no leading or trailing zeros in the digits, none for zero.
struct DecimalDigits {
    std::string digits;
    // 123.45 is "12345" with scale 3, and 0.05 is "5" with scale -1.
    int scale = 0;
    // Kept even when the digits are empty, so each formatter decides whether a zero shows a sign.
    bool negative = false;

    bool isZero() const { return digits.empty(); }
};

// Expects to_chars output of a non-negative value, as the sign is passed separately. "1.50e+02"
// gives the digits "15" and scale 3.
DecimalDigits fromScientific(std::string_view sci, bool negative)
{
    DecimalDigits d;
    d.negative = negative;
    const auto ePos = sci.find('e');
    for (char c : sci.substr(0, ePos))
        if (c != '.') d.digits.push_back(c);
    int exponent = 0;
    auto expText = sci.substr(ePos + 1);
    if (expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // One more than the scientific exponent, because the point moves from behind the first digit
    // to before it.
    d.scale = d.digits.empty() ? 0 : exponent + 1;
    return d;
}

// Every digit of the binary value: a double m * 2^e with m odd has exactly -e decimals when e < 0.
DecimalDigits exactDigits(double value)
{
    const bool negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0) return {{}, 0, negative};
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    // The fraction lies in [0.5, 1) and a double has 53 significant bits, so this product is a
    // whole number and the cast loses nothing.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while ((mantissa & 1) == 0) mantissa >>= 1, ++exponent;
    // 0.375 is 0.75 * 2^-1, which reduces to 3 * 2^-3 and so needs three decimals. Asking to_chars
    // for exactly that many means it has nothing to round.
    const int decimals = exponent < 0 ? -exponent : 0;
    char buf[1500]; // 309 integer digits or 1074 decimals at most
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string_view fixed(buf, static_cast<std::size_t>(res.ptr - buf));
    DecimalDigits d;
    d.negative = negative;
    const auto point = fixed.find('.');
    std::string_view integer = fixed.substr(0, point);
    std::string_view fractional = point == std::string_view::npos ? std::string_view() : fixed.substr(point + 1);
    // 12.5 gives "125" with scale 2. Below one, the leading zeros move into the scale: 0.03125
    // gives "3125" with scale -1. A nonzero digit is certain to be found there, since zero
    // returned earlier.
    if (integer != "0") {
        d.digits.assign(integer);
        d.scale = static_cast<int>(integer.size());
        d.digits.append(fractional);
    } else {
        const auto first = fractional.find_first_not_of('0');
        d.scale = -static_cast<int>(first);
        d.digits.assign(fractional.substr(first));
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds to a number of significant digits, unlike exactDigits. The scientific form already has
// one digit before the point, hence precision - 1.
template <class T>
DecimalDigits significantDigits(T value, int precision)
{
    const bool negative = std::signbit(value);
    if (value == 0) return {{}, 0, negative};
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    return fromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), negative);
}

// Keeps `pos` digits from the first, the dropped part going up from a half away from zero.
void roundDigits(DecimalDigits& d, int pos)
{
    // Ends at pos or at the last digit, whichever comes first. A negative pos leaves 0, which
    // differs from pos, so nothing rounds up and the number becomes zero.
    int i = 0;
    const int size = static_cast<int>(d.digits.size());
    while (i < pos && i < size) ++i;
    // Only the first dropped digit decides, which is enough for a half away from zero.
    if (i == pos && i < size && d.digits[static_cast<std::size_t>(i)] >= '5') {
        while (i > 0 && d.digits[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            // Nines passed on the way would become trailing zeros, so they are cut off: "196" kept
            // to two digits becomes "2".
            ++d.digits[static_cast<std::size_t>(i - 1)];
        } else {
            // All kept digits were nines, or none were kept. 9.99 to one decimal goes from "999"
            // with scale 1 to "1" with scale 2, which is 10; 0.005 to two decimals becomes 0.01 in
            // the same way.
            ++d.scale;
            d.digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && d.digits[static_cast<std::size_t>(i - 1)] == '0') --i;
    }
    d.digits.resize(static_cast<std::size_t>(std::max(i, 0)));
    // Restores the form that zero has everywhere else, with scale 0, so integerPart and
    // fractionPart return empty text for it.
    if (d.digits.empty()) d.scale = 0;
}

// Integer digits with a separator between groups of three.
void appendInteger(std::string& out, std::string_view digits, const std::string* groupSeparator)
{
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        // Counting the digits still to come places the separators from the right: 1234567 gets
        // them after the 1 and the 4. A null separator turns grouping off.
        const std::size_t left = digits.size() - 1 - i;
        if (groupSeparator && left > 0 && left % 3 == 0) out += *groupSeparator;
    }
}

// Returns empty text, not "0", for values below one; the caller decides whether a zero is shown.
std::string integerPart(const DecimalDigits& d)
{
    if (d.scale <= 0) return {};
    std::string integer = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), static_cast<std::size_t>(d.scale)));
    // Trailing zeros were stripped from the digits, so they are put back here: "15" with scale 4
    // is "1500".
    integer.append(static_cast<std::size_t>(d.scale) - integer.size(), '0');
    return integer;
}

// The digits behind the point, without padding at the end: "12345" with scale 3 gives "45", and
// "5" with scale -1 gives "05".
std::string fractionPart(const DecimalDigits& d)
{
    if (d.scale >= 0)
        return static_cast<std::size_t>(d.scale) < d.digits.size() ? d.digits.substr(static_cast<std::size_t>(d.scale))
                                                                    : std::string();
    return std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
}

// An empty optional tells the caller that the value is finite and has to be formatted digit by
// digit.
std::optional<std::string> nonFinite(double value, const NumberSymbols& symbols)
{
    if (std::isnan(value)) return symbols.NaN;
    if (std::isinf(value)) return value < 0 ? symbols.NegativeInfinity : symbols.PositiveInfinity;
    return std::nullopt;
}

// Standard F, N and P of the exact binary value.
std::string formatStandard(double value, char letter, int precision, const NumberSymbols& symbols)
{
    if (auto text = nonFinite(value, symbols)) return *text;
    DecimalDigits d = exactDigits(value);
    const bool percent = letter == 'P';
    // Moving the scale multiplies by 100 without a binary rounding error. With no decimals, 0.125
    // becomes "125" with scale 2 and rounds to 13.
    if (percent && !d.isZero()) d.scale += 2;
    roundDigits(d, d.scale + precision);
    std::string number;
    const std::string integer = integerPart(d);
    appendInteger(number, integer.empty() ? std::string_view("0") : std::string_view(integer),
                  letter == 'F' ? nullptr : &symbols.GroupSeparator);
    if (precision > 0) {
        std::string fraction = fractionPart(d);
        // This only pads, because the rounding above left at most `precision` decimals.
        fraction.resize(static_cast<std::size_t>(precision), '0');
        number += symbols.DecimalPoint;
        number += fraction;
    }
    std::string out;
    // Tested after rounding, so -0.004 with two decimals reads "0.00" without a sign.
    if (d.negative && !d.isZero()) out += symbols.NegativeSign;
    out += number;
    if (percent) {
        if (symbols.PercentSpace) out.push_back(' ');
        out += symbols.PercentSymbol;
    }
    return out;
}

// Expects `out` to be empty on entry: that is how the leading minus is told from the one in an
// exponent. In "-1.5E-05" only the first is replaced by the symbol.
void appendRoundTripText(std::string& out, std::string_view invariant, const NumberSymbols& symbols)
{
    for (char c : invariant) {
        if (c == '.') out += symbols.DecimalPoint;
        else if (c == '-' && out.empty()) out += symbols.NegativeSign;
        else out.push_back(c);
    }
}

// A standard specifier: a letter and at most two digits. Letter in upper case and precision (-1: none).
std::optional<std::pair<char, int>> standardSpecifier(std::string_view format)
{
    // An empty format means general formatting.
    if (format.empty()) return std::pair{'G', -1};
    const char letter = format[0];
    // Anything longer, such as "F100", or with a non-digit after the letter, is no standard
    // specifier and is treated as a custom pattern by formatNumber.
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) || format.size() > 3) return std::nullopt;
    int precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            precision = precision * 10 + (c - '0');
        }
    }
    // Clearing this bit turns an ASCII lower-case letter into upper case and leaves an upper-case
    // one alone.
    return std::pair{static_cast<char>(letter & ~0x20), precision};
}

// The parts of one pattern section.
struct SectionLayout {
    // For "#,##0.0#" the fields are: 4 integer placeholders, first zero at index 3, 2 fraction
    // placeholders, last zero at 1, with point and grouping set.
    int integerPlaceholders = 0;
    int firstIntegerZero = -1; // placeholder index of the first '0' before the point
    int fractionPlaceholders = 0;
    int lastFractionZero = 0;  // fraction placeholders up to and with the last '0'
    bool hasPoint = false;
    bool grouping = false;
    int scaleAdjust = 0;       // powers of ten: +2 per '%', +3 per per-mille sign, -3 per scaling comma
};

// Takes several bytes in UTF-8, so walkSection compares a substring and not a single char.
constexpr std::string_view kPerMille = "\u2030";

// Calls f(kind, text) for each element of the section: 'q' literal text, '0'/'#' placeholder, '.', ',', '%',
// 'm' per mille, 'c' other literal character.
template <class F>
void walkSection(std::string_view section, F&& f)
{
    // layoutOf and formatCustom both read a section through this walk, so they agree on which
    // characters are placeholders and how many there are.
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        if (c == '\'' || c == '"') {
            const auto close = section.find(c, i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            const auto end = close == std::string_view::npos ? section.size() : close;
            f('q', section.substr(i + 1, end - i - 1));
            i = end == section.size() ? end : end + 1;
        } else if (c == '\\') {
            if (i + 1 < section.size()) {
                // One character, which may be a multi-byte UTF-8 sequence.
                std::size_t len = 1;
                while (i + 1 + len < section.size() && (static_cast<unsigned char>(section[i + 1 + len]) & 0xC0) == 0x80) ++len;
                f('q', section.substr(i + 1, len));
                i += 1 + len;
            } else {
                // A backslash at the very end has nothing to escape and is dropped.
                ++i;
            }
        } else if (c == '0' || c == '#' || c == '.' || c == ',' || c == '%') {
            f(c, section.substr(i, 1));
            ++i;
        } else if (section.substr(i, kPerMille.size()) == kPerMille) {
            f('m', section.substr(i, kPerMille.size()));
            i += kPerMille.size();
        } else {
            // Bytes of a multi-byte character arrive here one at a time and are joined again in
            // the output, since each is appended unchanged.
            f('c', section.substr(i, 1));
            ++i;
        }
    }
}

SectionLayout layoutOf(std::string_view section)
{
    SectionLayout l;
    int digitCount = 0;
    // Number of placeholders seen before the latest run of commas, or -1 without one;
    // thousandCount is the length of that run. Whether the run groups or divides is known only
    // once a later digit, the point or the end is reached.
    int thousandPos = -1;
    int thousandCount = 0;
    walkSection(section, [&](char kind, std::string_view) {
        switch (kind) {
        case '0':
        case '#':
            if (l.hasPoint) {
                ++l.fractionPlaceholders;
                if (kind == '0') l.lastFractionZero = l.fractionPlaceholders;
            } else {
                if (kind == '0' && l.firstIntegerZero < 0) l.firstIntegerZero = l.integerPlaceholders;
                ++l.integerPlaceholders;
            }
            ++digitCount;
            break;
        case '.': l.hasPoint = true; break;
        case ',':
            // Commas straight before the point (or the end of the digits) divide; others group.
            if (digitCount > 0 && !l.hasPoint) {
                if (thousandPos >= 0) {
                    if (thousandPos == digitCount) {
                        ++thousandCount;
                        break;
                    }
                    // A new run begins further on, so the previous one stood between digits and
                    // was for grouping.
                    l.grouping = true;
                }
                thousandPos = digitCount;
                thousandCount = 1;
            }
            break;
        case '%': l.scaleAdjust += 2; break;
        case 'm': l.scaleAdjust += 3; break;
        default: break;
        }
    });
    if (thousandPos >= 0) {
        // No integer placeholder followed the last run, so each of its commas divides by a
        // thousand. "0,," turns 1234567 into "1", and "#,##0," both groups and divides, giving
        // "1,235".
        if (thousandPos == l.integerPlaceholders) l.scaleAdjust -= thousandCount * 3;
        else l.grouping = true;
    }
    return l;
}

// Sections split at ';' outside quotes; at most three.
std::vector<std::string_view> sectionsOf(std::string_view pattern)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const auto close = pattern.find(c, i + 1);
            // Jumps to the closing quote, or past the end when there is none, so a ';' inside
            // quotes does not split.
            i = close == std::string_view::npos ? pattern.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
            // The remainder becomes the third section, and any further ';' in it is literal text.
            if (sections.size() == 2) break;
        }
    }
    sections.push_back(pattern.substr(std::min(start, pattern.size())));
    return sections;
}

std::string formatCustom(DecimalDigits d, std::string_view pattern, const NumberSymbols& symbols)
{
    const std::vector<std::string_view> sections = sectionsOf(pattern);
    // A missing or empty section falls back to the first.
    const auto pick = [&](std::size_t n) { return n < sections.size() && !sections[n].empty() ? n : 0; };
    // The order is positive, negative, zero.
    std::size_t section = pick(d.isZero() ? 2 : d.negative ? 1 : 0);
    SectionLayout layout;
    for (;;) {
        layout = layoutOf(sections[section]);
        if (!d.isZero()) {
            d.scale += layout.scaleAdjust;
            // "0.0%" with 0.1234 raises the scale from 0 to 2 and keeps three digits, giving 12.3.
            roundDigits(d, d.scale + layout.fractionPlaceholders);
            if (d.isZero()) {
                // A value that rounds to nothing is shown by the zero section, whose layout must
                // then be read afresh. The second pass finds zero and skips scaling, so the loop
                // runs at most twice.
                const std::size_t zero = pick(2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        }
        break;
    }

    std::string integer = integerPart(d);
    // Every placeholder from the first '0' onward demands a digit: "#00" needs two, so 5 becomes
    // "05". With "#.0" nothing is demanded and 0.5 reads ".5".
    const int minInteger = layout.firstIntegerZero < 0 ? 0 : layout.integerPlaceholders - layout.firstIntegerZero;
    if (static_cast<int>(integer.size()) < minInteger) integer.insert(0, static_cast<std::size_t>(minInteger) - integer.size(), '0');
    std::string fraction = fractionPart(d);
    // Zeros are added only as far as the last '0' of the pattern: "0.0#" shows 3 as "3.0".
    if (static_cast<int>(fraction.size()) < layout.lastFractionZero) fraction.resize(static_cast<std::size_t>(layout.lastFractionZero), '0');

    std::string out;
    // Other sections carry their own marks: -5 with "0;(0)" is "(5)".
    if (d.negative && section == 0) out += symbols.NegativeSign;
    const std::string* group = layout.grouping ? &symbols.GroupSeparator : nullptr;
    const int integerSize = static_cast<int>(integer.size());
    // Grouping depends on the digit's place in the number and not on where the commas stood in the
    // pattern.
    const auto emitIntegerDigit = [&](int j) {
        out.push_back(integer[static_cast<std::size_t>(j)]);
        const int left = integerSize - 1 - j;
        if (group && left > 0 && left % 3 == 0) out += *group;
    };
    int integerIndex = 0;
    int fractionIndex = 0;
    bool inFraction = false;
    walkSection(sections[section], [&](char kind, std::string_view text) {
        switch (kind) {
        case '0':
        case '#':
            if (inFraction) {
                // When the fraction runs out, the remaining placeholders print nothing.
                if (fractionIndex < static_cast<int>(fraction.size())) out.push_back(fraction[static_cast<std::size_t>(fractionIndex)]);
                ++fractionIndex;
            } else {
                // Surplus digits all go out at the first placeholder: 12345 with "0-00" has an
                // excess of 2 and reads "123-45". A negative excess makes the leading placeholders
                // print nothing, so 7 with "##0" is just "7".
                const int excess = integerSize - layout.integerPlaceholders;
                if (integerIndex == 0)
                    for (int j = 0; j < excess; ++j) emitIntegerDigit(j);
                const int j = excess + integerIndex;
                if (j >= 0) emitIntegerDigit(j);
                ++integerIndex;
            }
            break;
        case '.':
            // Only the first point counts, in line with layoutOf.
            if (inFraction) break;
            inFraction = true;
            // Without a placeholder before the point, the integer digits would be lost; ".00"
            // shows 12.5 as "12.50".
            if (layout.integerPlaceholders == 0)
                for (int j = 0; j < integerSize; ++j) emitIntegerDigit(j);
            // "0.##" shows 3 as "3", without a dangling point.
            if (!fraction.empty()) out += symbols.DecimalPoint;
            break;
        // Commas took effect in layoutOf and leave no text of their own.
        case ',': break;
        case '%': out += symbols.PercentSymbol; break;
        case 'm': out += symbols.PerMilleSymbol; break;
        default: out.append(text); break;
        }
    });
    return out;
}

// Stays a template so that the overloads called for a custom pattern or round-trip text fit T's
// own precision.
template <class T>
std::string formatNumber(T value, std::string_view format, const NumberSymbols& symbols)
{
    const auto standard = standardSpecifier(format);
    if (!standard) return FormatCustom(value, format, symbols);
    const auto [letter, precision] = *standard;
    // Widening a float to double is exact, so these three can share one routine; the default is
    // two decimals.
    if (letter == 'F' || letter == 'N' || letter == 'P')
        return formatStandard(static_cast<double>(value), letter, precision < 0 ? 2 : precision, symbols);
    // General and round-trip; other letters have no meaning for these numbers and read the same way.
    if (auto text = nonFinite(static_cast<double>(value), symbols)) return *text;
    std::string out;
    appendRoundTripText(out, FormatRoundTrip(value), symbols);
    return out;
}

} // namespace

// A negative count of decimals is taken as 0.
std::string FormatFixed(double value, int decimals)
{
    return formatStandard(value, 'F', std::max(decimals, 0), NumberSymbols::Invariant());
}

std::string FormatNumber(double value, std::string_view format, const NumberSymbols& symbols)
{
    return formatNumber(value, format, symbols);
}

std::string FormatNumber(float value, std::string_view format, const NumberSymbols& symbols)
{
    return formatNumber(value, format, symbols);
}

std::string FormatCustom(double value, std::string_view pattern, const NumberSymbols& symbols)
{
    if (auto text = nonFinite(value, symbols)) return *text;
    // Limiting to 15 digits first hides binary noise: 2.675, stored slightly below that, gives
    // "2.68" with "0.00", while F2 rounds the exact value to "2.67".
    return formatCustom(significantDigits(value, 15), pattern, symbols);
}

std::string FormatCustom(float value, std::string_view pattern, const NumberSymbols& symbols)
{
    if (auto text = nonFinite(static_cast<double>(value), symbols)) return *text;
    // Seven digits suit a float, so 0.1f is treated as 0.1.
    return formatCustom(significantDigits(value, 7), pattern, symbols);
}

std::string FormatComposite(std::string_view format, std::initializer_list<FormatArgument> arguments,
                            const NumberSymbols& symbols)
{
    return FormatComposite(format, arguments.begin(), arguments.size(), symbols);
}

std::string FormatComposite(std::string_view format, const FormatArgument* arguments, std::size_t count,
                            const NumberSymbols& symbols)
{
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // A doubled brace stands for one literal brace.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        const auto close = format.find('}', i + 1);
        // An opening brace without a closing one copies the rest unchanged.
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        // "{0,8:F2}" splits into index 0, width 8 and format "F2". The comma is searched only
        // before the colon, so one in a format such as "#,##0" is not taken for a width.
        const std::string_view item = format.substr(i + 1, close - i - 1);
        const auto colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view itemFormat = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        const auto comma = head.find(',');
        const auto index = ParseInvariantInteger(head.substr(0, comma));
        std::optional<std::int64_t> width;
        if (comma != std::string_view::npos) width = ParseInvariantInteger(head.substr(comma + 1));
        // An item with a bad index or width is copied with its braces and does not raise an error.
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= count || (comma != std::string_view::npos && !width)) {
            out.append(format.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        const FormatArgument& a = arguments[*index];
        std::string text;
        switch (a.Type) {
        case FormatArgument::Kind::Text: text.assign(a.Text); break;
        case FormatArgument::Kind::Double: text = FormatNumber(a.Double, itemFormat, symbols); break;
        case FormatArgument::Kind::Single: text = FormatNumber(a.Single, itemFormat, symbols); break;
        }
        const std::size_t w = width ? static_cast<std::size_t>(*width < 0 ? -*width : *width) : 0;
        // Width counts characters, not UTF-8 bytes.
        std::size_t length = 0;
        // Continuation bytes are skipped, so a two-byte letter counts once.
        for (char ch : text)
            if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++length;
        const std::string padding(length < w ? w - length : 0, ' ');
        // A positive width aligns right and a negative one left; longer text is never cut.
        if (width && *width > 0) out += padding;
        out += text;
        if (width && *width < 0) out += padding;
        i = close + 1;
    }
    return out;
}

std::optional<double> ParseInvariantDouble(std::string_view text)
{
    text = trim(text);
    // Also guarantees that the text is not empty, which the front() calls below rely on.
    if (!isPlainNumber(text)) return std::nullopt;
    // from_chars does not accept a leading plus.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is refused below.
        const bool tiny = text.find_first_of("eE") != std::string_view::npos
            && text.substr(text.find_first_of("eE") + 1).starts_with('-');
        if (!tiny) return std::nullopt;
        // "-1e-400" keeps its sign and becomes -0.0, whereas "1e400" was refused above.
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
        // Without this, "+-5" would pass, as from_chars accepts the minus that is left.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses overflow as well as trailing text, so "1.5" is not read as 1.
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseSettingDouble(std::string_view text)
{
    // The separators come from the process locale at the time of the call; in the "C" locale the
    // group separator is empty and nothing is dropped.
    return ParseSettingDouble(text, nl_langinfo(RADIXCHAR), nl_langinfo(THOUSEP));
}

std::optional<std::int64_t> ParseSettingInteger(std::string_view text)
{
    return ParseSettingInteger(text, nl_langinfo(RADIXCHAR), nl_langinfo(THOUSEP));
}

std::optional<double> ParseSettingDouble(std::string_view text, std::string_view decimalPoint,
                                         std::string_view groupSeparator)
{
    // The invariant reading has priority, so "1.234" is 1.234 even where the point is the group
    // separator.
    if (auto v = ParseInvariantDouble(text)) return v;
    return ParseInvariantDouble(localeToInvariant(trim(text), decimalPoint, groupSeparator));
}

std::optional<std::int64_t> ParseSettingInteger(std::string_view text, std::string_view decimalPoint,
                                                std::string_view groupSeparator)
{
    if (auto v = ParseInvariantInteger(text)) return v;
    // Where the point groups, "1.234" fails as an invariant integer and is read here as 1234. A
    // decimal separator turns into a point, which the integer parser refuses.
    return ParseInvariantInteger(localeToInvariant(trim(text), decimalPoint, groupSeparator));
}

} // namespace kv
