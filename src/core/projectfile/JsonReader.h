#pragma once
// Strict JSON reading into a small tree that keeps what the record readers need: every member in
// document order (duplicates included, so the later one can win), integers apart from other
// numbers, and the text of each number so a float member gets the float nearest to that text.
#include <cstddef>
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
    std::string text; // a string's value, a non-integer number's text, or "-0" for a negative zero
    std::vector<JsonValue> elements;
    std::vector<std::pair<std::string, JsonValue>> members;
};

inline constexpr int MaxJsonDepth = 64;
// No double needs a longer spelling (17 significant digits, a sign, a point, an exponent); a longer
// number is refused before anything of it is kept.
inline constexpr std::size_t MaxJsonNumberLength = 400;

// What a reader keeps of a value. For an object, only the members named here are built, each with
// its own shape; any other member is checked for syntax by a scan of its bytes and skipped without
// being built, so foreign data costs neither time nor memory. For an array, every element has the shape `elements`.
struct JsonShape {
    struct Member {
        std::string_view name;
        const JsonShape* shape;
    };
    std::vector<Member> members;
    const JsonShape* elements = nullptr;

    const JsonShape* Find(std::string_view name) const
    {
        for (const Member& m : members)
            if (m.name == name) return m.shape;
        return nullptr;
    }
};

// RFC 8259 and nothing more: no comments, no trailing commas, nothing but white space after the
// root value, no NUL byte, at most 64 nested arrays and objects (skipped members included), no number
// longer than MaxJsonNumberLength characters. One UTF-8 byte-order mark at the start is skipped. Without a shape every member is kept.
// Throws JsonError with a description of the first fault; quoted document text in it is cut short.
JsonValue ParseJson(std::string_view text, const JsonShape* shape = nullptr);

} // namespace kv
