#pragma once
// Small UTF-8 helpers for the texts the core handles (no locale, no Qt).
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::utf8 {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and advances past it. Ill-formed input (overlong forms,
// surrogates, truncated sequences) yields U+FFFD for one byte, so every byte string decodes.
char32_t Next(std::string_view text, std::size_t& pos);

void Append(std::string& out, char32_t codePoint);

// Whether every byte sequence of the text is well-formed UTF-8 (a U+FFFD written as such is).
bool IsWellFormed(std::string_view text);

// Number of UTF-16 code units the text takes.
std::size_t Utf16Length(std::string_view text);

// White space as the Unicode White_Space property defines it (blank, tab, line breaks,
// no-break and ideographic spaces, ...).
bool IsWhiteSpace(char32_t codePoint);
bool IsEmptyOrWhiteSpace(std::string_view text);

// Simple upper-case mapping of one code point (locale-independent).
char32_t ToUpper(char32_t codePoint);

// Equality of two texts after mapping every code point to upper case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace kv::utf8

namespace kv::utf8 {

// A piece of outside text made safe to quote in a message: ill-formed UTF-8 becomes U+FFFD and
// the text is cut, at a character boundary, to at most `maxBytes` bytes followed by "...".
std::string ClipForMessage(std::string_view text, std::size_t maxBytes = 200);

} // namespace kv::utf8
