#pragma once
// Strict JSON reading into a small tree that keeps what the record readers need: every member in
// document order (duplicates included, so the later one can win), integers apart from other
// numbers, and the text of each number so a float member gets the float nearest to that text.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

struct JsonValue {
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0.0;
    std::string text; // a string's value, or a non-integer number's text
    std::vector<JsonValue> elements;
    std::vector<std::pair<std::string, JsonValue>> members;
};

inline constexpr int MaxJsonDepth = 64;

// RFC 8259 and nothing more: no comments, no trailing commas, nothing but white space after the
// root value, at most 64 nested arrays and objects. A UTF-8 byte-order mark at the start is skipped.
// Throws JsonError with a description of the first fault.
JsonValue ParseJson(std::string_view text);

} // namespace kv
