/*
 * Builds a JSON text by appending to one string. A stack of frames, one per open container, holds
 * the count of entries so far and the current member name, which give the commas, the indentation
 * and the path in error messages. Inside an object, Name must come before each value; it writes
 * the separator itself and sets a flag telling beforeValue to add none. Strings and names go
 * through the same escaping.
 */
#include "core/projectfile/JsonWriter.h"

#include "core/projectfile/JsonError.h"
#include "core/util/NumberText.h"
#include "core/util/Utf8.h"

#include <charconv>
#include <cmath>

namespace kv {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendUnitEscape(std::string& out, unsigned unit)
{
    out += "\\u";
    out.push_back(hexDigits[(unit >> 12) & 0xF]);
    out.push_back(hexDigits[(unit >> 8) & 0xF]);
    out.push_back(hexDigits[(unit >> 4) & 0xF]);
    out.push_back(hexDigits[unit & 0xF]);
}

void appendCodePoint(std::string& out, char32_t cp)
{
    switch (cp) {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '"': case '\'': case '&': case '+': case '<': case '>': case '`':
        appendUnitEscape(out, cp);
        return;
    default: break;
    }
    if (cp >= 0x20 && cp <= 0x7E) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x10000) {
        appendUnitEscape(out, cp);
    } else {
        const char32_t v = cp - 0x10000;
        appendUnitEscape(out, 0xD800 + (v >> 10));
        appendUnitEscape(out, 0xDC00 + (v & 0x3FF));
    }
}

} // namespace

void JsonWriter::AppendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (std::size_t pos = 0; pos < text.size();) {
        // Plain runs are copied whole; they are nearly all of a project file's text.
        const std::size_t start = pos;
        while (pos < text.size()) {
            const auto c = static_cast<unsigned char>(text[pos]);
            // This test must stop at everything appendCodePoint escapes; a character added there
            // but not here would be copied raw as part of a run.
            if (c < 0x20 || c > 0x7E || c == '\\' || c == '"' || c == '\'' || c == '&' || c == '+' || c == '<'
                || c == '>' || c == '`')
                break;
            ++pos;
        }
        out.append(text, start, pos - start);
        if (pos < text.size()) appendCodePoint(out, utf8::Next(text, pos));
    }
    out.push_back('"');
}

void JsonWriter::newLine(std::size_t depth)
{
    if (!indented_) return;
    out_ += "\r\n";
    out_.append(depth * 2, ' ');
}

// After Name the comma, line break and count are already done, so only the flag is cleared. An
// array element gets them here, and a root value needs none.
void JsonWriter::beforeValue()
{
    if (afterName_) {
        afterName_ = false;
        return;
    }
    if (stack_.empty()) return;
    Frame& f = stack_.back();
    if (f.count++ > 0) out_.push_back(',');
    newLine(stack_.size());
}

// Needs an open object on the stack. The frame keeps only a view of the name, which path() reads
// if the value is refused.
void JsonWriter::Name(std::string_view name)
{
    Frame& f = stack_.back();
    if (f.count++ > 0) out_.push_back(',');
    f.name = name;
    newLine(stack_.size());
    AppendQuoted(out_, name);
    out_ += indented_ ? ": " : ":";
    afterName_ = true;
}

void JsonWriter::BeginObject()
{
    beforeValue();
    out_.push_back('{');
    stack_.push_back(Frame{false, 0, {}});
}

void JsonWriter::EndObject()
{
    // Read before the pop discards the frame. An empty container closes on its opening line;
    // otherwise the bracket goes on a new line at the parent's depth.
    const bool empty = stack_.back().count == 0;
    stack_.pop_back();
    if (!empty) newLine(stack_.size());
    out_.push_back('}');
}

void JsonWriter::BeginArray()
{
    beforeValue();
    out_.push_back('[');
    stack_.push_back(Frame{true, 0, {}});
}

void JsonWriter::EndArray()
{
    const bool empty = stack_.back().count == 0;
    stack_.pop_back();
    if (!empty) newLine(stack_.size());
    out_.push_back(']');
}

void JsonWriter::Null()
{
    beforeValue();
    out_ += "null";
}

void JsonWriter::Bool(bool value)
{
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value)
{
    beforeValue();
    // The longest 64-bit value, -9223372036854775808, has 20 characters, so the conversion cannot
    // run out of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, res.ptr);
}

void JsonWriter::Number(double value)
{
    beforeValue();
    if (!std::isfinite(value))
        throw JsonError("The value of " + path() + " is " + (std::isnan(value) ? "NaN" : "infinite")
                        + ", which JSON cannot hold.");
    AppendRoundTrip(out_, value);
}

void JsonWriter::Number(float value)
{
    beforeValue();
    if (!std::isfinite(value))
        throw JsonError("The value of " + path() + " is " + (std::isnan(value) ? "NaN" : "infinite")
                        + ", which JSON cannot hold.");
    AppendRoundTrip(out_, value);
}

void JsonWriter::String(std::string_view value)
{
    beforeValue();
    AppendQuoted(out_, value);
}

void JsonWriter::Char(char16_t value)
{
    beforeValue();
    out_.push_back('"');
    if (value >= 0xD800 && value <= 0xDFFF) appendUnitEscape(out_, value); // a lone surrogate stays one unit
    else appendCodePoint(out_, value);
    out_.push_back('"');
}

// The count already includes the value being written, so the third element of an array has count 3
// and prints as [2].
std::string JsonWriter::path() const
{
    std::string p = "$";
    for (const Frame& f : stack_) {
        if (f.isArray) {
            p += '[' + std::to_string(f.count == 0 ? 0 : f.count - 1) + ']';
        } else {
            p += '.';
            p += f.name;
        }
    }
    return p;
}

} // namespace kv
