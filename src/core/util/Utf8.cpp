/*
 * Walks UTF-8 text one code point at a time; the measuring, checking, comparing and clipping
 * helpers are built on that walk. Next is the one decoder: the caller passes a position below the
 * text's size, and each call moves it forward by at least one byte, so a loop up to the size ends.
 * A bad byte comes back as U+FFFD and the walk goes on. Append goes the other way, from code point
 * to bytes.
 */
#include "core/util/Utf8.h"

#include <algorithm>
#include <locale.h>
#include <wctype.h>

namespace kv::utf8 {

char32_t Next(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms, F5 and above would pass U+10FFFF, and 80 to BF
    // are continuation bytes; for these the length stays 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, cp = b0 & 0x1F, minimum = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, cp = b0 & 0x0F, minimum = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, cp = b0 & 0x07, minimum = 0x10000;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return ReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so a good character right behind it survives: E2 41
            // gives U+FFFD, then 'A'.
            ++pos;
            return ReplacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return ReplacementCharacter;
    }
    pos += length;
    return cp;
}

bool IsWellFormed(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // Ill-formed input decodes to U+FFFD for one byte; the character itself takes three.
        if (Next(text, pos) == ReplacementCharacter && pos - start == 1) return false;
    }
    return true;
}

void Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t Utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) units += Next(text, pos) >= 0x10000 ? 2 : 1;
    return units;
}

bool IsWhiteSpace(char32_t cp)
{
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680
        || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F
        || cp == 0x3000;
}

bool IsEmptyOrWhiteSpace(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();)
        if (!IsWhiteSpace(Next(text, pos))) return false;
    return true;
}

char32_t ToUpper(char32_t cp)
{
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 0x20 : cp;
    // The C.UTF-8 locale carries the Unicode case mappings whatever the user's locale is.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    // Without that locale, characters beyond ASCII stay as they are and so match only themselves.
    if (unicode == locale_t{}) return cp;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), unicode));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (ToUpper(Next(a, i)) != ToUpper(Next(b, j))) return false;
    return i == a.size() && j == b.size();
}

} // namespace kv::utf8

namespace kv::utf8 {

std::string ClipForMessage(std::string_view text, std::size_t maxBytes)
{
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 3);
    for (std::size_t pos = 0; pos < text.size();) {
        std::string piece;
        Append(piece, Next(text, pos));
        // The limit counts bytes after re-encoding, where one bad byte has grown to three. With a
        // limit of 4, "aé€" fills 1 + 2 bytes, the next 3 do not fit, and the result is "aé...".
        if (out.size() + piece.size() > maxBytes) {
            out += "...";
            break;
        }
        out += piece;
    }
    return out;
}

} // namespace kv::utf8
