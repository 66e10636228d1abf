#pragma once
// Writes JSON texts byte for byte as the project file and the hotkey map require: CR LF and
// two-blank indentation (or compact), empty containers inline, no final line break, and an
// escaping that leaves only plain ASCII in the output.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class JsonWriter {
public:
    explicit JsonWriter(bool indented) : indented_(indented) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Member name of the next value; the name must outlive the member's value.
    void Name(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    // Non-finite values throw JsonError naming the member's path.
    void Number(double value);
    void Number(float value);
    void String(std::string_view value);
    // One UTF-16 code unit as a one-character string.
    void Char(char16_t value);

    void Reserve(std::size_t bytes) { out_.reserve(bytes); }
    std::string Take() { return std::move(out_); }

    // Appends the text as a JSON string: quotes, and escapes for the backslash, for " ' & + < > `,
    // for control characters and for everything beyond ASCII (\uXXXX, upper-case hex, per UTF-16 unit).
    static void AppendQuoted(std::string& out, std::string_view text);

private:
    struct Frame {
        bool isArray;
        std::size_t count = 0;
        std::string_view name;
    };
    void beforeValue();
    void newLine(std::size_t depth);
    std::string path() const;

    std::string out_;
    std::vector<Frame> stack_;
    bool indented_;
    bool afterName_ = false;
};

} // namespace kv
