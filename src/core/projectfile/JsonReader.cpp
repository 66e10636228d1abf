#include "core/projectfile/JsonReader.h"

#include "core/projectfile/JsonError.h"
#include "core/util/Utf8.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <locale.h>
#include <system_error>

namespace kv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

JsonValue make(JsonValue::Kind kind)
{
    JsonValue v;
    v.kind = kind;
    return v;
}

// A stretch of the document the parser is not to see: a foreign member's value, already checked,
// which the parser reads as the single character "0" instead.
struct Detour {
    const char* from = nullptr;
    const char* to = nullptr;
};

constexpr char kStandIn = '0';

// Walks the document for the parser and remembers how far it has read, so that the text of a
// number the parser hands over without its spelling ("-0") can be looked at, and where a member's
// name ends. Takes the detour when it reaches it.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* p, const char** cursor, Detour* detour = nullptr) : p_(p), cursor_(cursor), detour_(detour) {}
    reference operator*() const { return *p_; }
    TrackingIterator& operator++()
    {
        if (p_ == &kStandIn) {
            p_ = detour_->to;
            *detour_ = Detour{};
        } else {
            ++p_;
            if (detour_ && p_ == detour_->from) {
                p_ = &kStandIn;
                return *this;
            }
        }
        if (cursor_) *cursor_ = p_;
        return *this;
    }
    TrackingIterator operator++(int)
    {
        TrackingIterator old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.p_ == b.p_; }

private:
    const char* p_;
    const char** cursor_;
    Detour* detour_;
};

// Checks the syntax of JSON text without keeping anything of it. Each function takes the position of
// the thing it checks and gives the position after it, or nullptr when the text is not valid there
// (or nests deeper than allowed): the parser then reads it itself and says what is wrong.
class SyntaxScan {
public:
    SyntaxScan(const char* end, int depthLeft) : end_(end), depthLeft_(depthLeft) {}

    const char* whiteSpace(const char* p) const
    {
        while (p < end_ && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
        return p;
    }

    const char* value(const char* p)
    {
        if (p >= end_) return nullptr;
        switch (*p) {
        case '"': return string(p);
        case '{': return object(p);
        case '[': return array(p);
        case 't': return literal(p, "true");
        case 'f': return literal(p, "false");
        case 'n': return literal(p, "null");
        default: return number(p);
        }
    }

private:
    const char* literal(const char* p, std::string_view word) const
    {
        if (static_cast<std::size_t>(end_ - p) < word.size() || std::string_view(p, word.size()) != word) return nullptr;
        return p + word.size();
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    const char* digits(const char* p) const
    {
        if (p >= end_ || !digit(*p)) return nullptr;
        while (p < end_ && digit(*p)) ++p;
        return p;
    }

    const char* number(const char* p) const
    {
        if (p < end_ && *p == '-') ++p;
        if (p >= end_) return nullptr;
        if (*p == '0') ++p;
        else if (!(p = digits(p))) return nullptr;
        if (p < end_ && *p == '.' && !(p = digits(p + 1))) return nullptr;
        if (p < end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end_ && (*p == '+' || *p == '-')) ++p;
            if (!(p = digits(p))) return nullptr;
        }
        return p;
    }

    static int hex(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // "\uXXXX" at p: the code unit, or -1.
    int codeUnit(const char* p) const
    {
        if (end_ - p < 6 || p[0] != '\\' || p[1] != 'u') return -1;
        int unit = 0;
        for (int i = 2; i < 6; ++i) {
            const int h = hex(p[i]);
            if (h < 0) return -1;
            unit = unit * 16 + h;
        }
        return unit;
    }

    // Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), control characters
    // escaped, escapes as JSON has them, surrogate escapes in pairs.
    const char* string(const char* p) const
    {
        ++p;
        while (p < end_) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') return p + 1;
            if (c < 0x20) return nullptr;
            if (c == '\\') {
                if (p + 1 >= end_) return nullptr;
                switch (p[1]) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': p += 2; continue;
                case 'u': break;
                default: return nullptr;
                }
                const int unit = codeUnit(p);
                if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return nullptr;
                p += 6;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    const int low = codeUnit(p);
                    if (low < 0xDC00 || low > 0xDFFF) return nullptr;
                    p += 6;
                }
                continue;
            }
            if (c < 0x80) {
                ++p;
                continue;
            }
            int length = 0;
            unsigned char low = 0x80, high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) length = 2;
            else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                if (c == 0xE0) low = 0xA0;
                if (c == 0xED) high = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                if (c == 0xF0) low = 0x90;
                if (c == 0xF4) high = 0x8F;
            } else {
                return nullptr;
            }
            if (end_ - p < length) return nullptr;
            for (int i = 1; i < length; ++i) {
                const auto b = static_cast<unsigned char>(p[i]);
                if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return nullptr;
            }
            p += length;
        }
        return nullptr;
    }

    const char* array(const char* p)
    {
        if (--depthLeft_ < 0) return nullptr;
        p = whiteSpace(p + 1);
        if (p < end_ && *p == ']') return ++depthLeft_, p + 1;
        for (;;) {
            if (!(p = value(p))) return nullptr;
            p = whiteSpace(p);
            if (p >= end_) return nullptr;
            if (*p == ']') return ++depthLeft_, p + 1;
            if (*p != ',') return nullptr;
            p = whiteSpace(p + 1);
        }
    }

    const char* object(const char* p)
    {
        if (--depthLeft_ < 0) return nullptr;
        p = whiteSpace(p + 1);
        if (p < end_ && *p == '}') return ++depthLeft_, p + 1;
        for (;;) {
            if (p >= end_ || *p != '"' || !(p = string(p))) return nullptr;
            p = whiteSpace(p);
            if (p >= end_ || *p != ':') return nullptr;
            if (!(p = value(whiteSpace(p + 1)))) return nullptr;
            p = whiteSpace(p);
            if (p >= end_) return nullptr;
            if (*p == '}') return ++depthLeft_, p + 1;
            if (*p != ',') return nullptr;
            p = whiteSpace(p + 1);
        }
    }

    const char* end_;
    int depthLeft_;
};

// Refuses a number spelt longer than any double needs, before the parser would gather all of it.
void refuseLongNumbers(std::string_view text)
{
    bool inString = false;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            run = 0;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
            if (++run > MaxJsonNumberLength)
                throw JsonError("A number at offset " + std::to_string(i + 1 - run) + " is longer than "
                                + std::to_string(MaxJsonNumberLength) + " characters.");
        } else {
            run = 0;
        }
    }
}

// A decimal text in JSON's spelling to the nearest double, whatever the process locale.
double parseDouble(const std::string& text)
{
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc{}) return value;
    // Out of range: infinity for an overflow, zero or a subnormal for an underflow.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return ::strtod_l(text.c_str(), nullptr, cLocale);
}

class TreeBuilder {
public:
    using json = nlohmann::json;

    TreeBuilder(JsonValue& root, const JsonShape* shape, std::string_view text, const char** cursor, Detour* detour)
        : root_(root), rootShape_(shape), text_(text), cursor_(cursor), detour_(detour)
    {
    }

    bool null()
    {
        place(JsonValue{});
        return true;
    }
    bool boolean(bool v)
    {
        if (JsonValue* p = place(make(JsonValue::Kind::Bool))) p->boolean = v;
        return true;
    }
    bool number_integer(json::number_integer_t v)
    {
        if (JsonValue* p = place(make(JsonValue::Kind::Integer))) {
            p->integer = v;
            if (v == 0 && isNegativeZero()) p->text = "-0";
        }
        return true;
    }
    bool number_unsigned(json::number_unsigned_t v)
    {
        if (JsonValue* p = place(make(JsonValue::Kind::Unsigned))) p->unsignedInteger = v;
        return true;
    }
    bool number_float(json::number_float_t, const std::string& token)
    {
        if (skipping_) return skipScalar();
        // The lexer spells the decimal point as the process locale does (possibly as the first
        // byte of a longer one) and reads the value with it: keep the JSON spelling and read the
        // value from that text alone.
        std::string text = token;
        for (char& c : text)
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) c = '.';
        const double value = parseDouble(text);
        if (!std::isfinite(value)) {
            error_ = "number overflow parsing '" + utf8::ClipForMessage(text) + "'";
            return false;
        }
        JsonValue* p = place(make(JsonValue::Kind::Float));
        p->number = value;
        p->text = std::move(text);
        return true;
    }
    bool string(std::string& v)
    {
        if (JsonValue* p = place(make(JsonValue::Kind::String))) p->text = std::move(v);
        return true;
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_array() { return close(); }
    bool key(std::string& name)
    {
        if (skipping_) return true;
        Frame& top = stack_.back();
        if (top.shape) {
            nextShape_ = top.shape->Find(name);
            if (!nextShape_) {
                skipping_ = true; // a foreign member: its value is read but not kept
                bypass();
                return true;
            }
        } else {
            nextShape_ = nullptr;
        }
        top.value->members.emplace_back(std::move(name), JsonValue{});
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex)
    {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its description, with
        // the document text it quotes cut short.
        std::string message = ex.what();
        if (auto end = message.find("] "); message.starts_with("[json.exception.") && end != std::string::npos)
            message.erase(0, end + 2);
        const auto open = message.find('\'');
        const auto close = message.rfind('\'');
        if (open != std::string::npos && close > open)
            message = message.substr(0, open + 1) + utf8::ClipForMessage(message.substr(open + 1, close - open - 1))
                + message.substr(close);
        else message = utf8::ClipForMessage(message, 400);
        if (error_.empty()) error_ = message;
        return false;
    }

    const std::string& error() const { return error_; }

private:
    struct Frame {
        JsonValue* value;
        const JsonShape* shape; // nullptr: keep everything below
    };

    // The lexer has read the number and, unless the text ended, the one character after it.
    bool isNegativeZero() const
    {
        std::size_t end = static_cast<std::size_t>(*cursor_ - text_.data());
        if (end < text_.size() || !text_.ends_with("-0")) --end;
        return end >= 2 && end <= text_.size() && text_.substr(end - 2, 2) == "-0";
    }

    // The foreign member whose name was just read: when its value is valid, the parser is led past
    // it, seeing a stand-in "0" in its place; otherwise the parser reads it and reports the fault.
    void bypass()
    {
        const char* end = text_.data() + text_.size();
        SyntaxScan scan(end, MaxJsonDepth - static_cast<int>(stack_.size()));
        const char* p = scan.whiteSpace(*cursor_);
        if (p >= end || *p != ':') return;
        const char* from = scan.whiteSpace(p + 1);
        const char* to = scan.value(from);
        if (!to) return;
        detour_->from = from;
        detour_->to = to;
    }

    bool skipScalar()
    {
        if (skipDepth_ == 0) skipping_ = false;
        return true;
    }

    // Where a new value goes, or nullptr when it belongs to a skipped member.
    JsonValue* place(JsonValue&& v)
    {
        if (skipping_) {
            skipScalar();
            return nullptr;
        }
        if (stack_.empty()) {
            root_ = std::move(v);
            nextShape_ = rootShape_;
            return &root_;
        }
        Frame& top = stack_.back();
        if (top.value->kind == JsonValue::Kind::Array) {
            top.value->elements.push_back(std::move(v));
            nextShape_ = top.shape ? top.shape->elements : nullptr;
            return &top.value->elements.back();
        }
        top.value->members.back().second = std::move(v);
        return &top.value->members.back().second;
    }
    bool open(JsonValue::Kind kind)
    {
        if (stack_.size() + skipDepth_ >= static_cast<std::size_t>(MaxJsonDepth)) {
            error_ = "The document nests arrays and objects deeper than " + std::to_string(MaxJsonDepth)
                + " levels.";
            return false;
        }
        if (skipping_) {
            ++skipDepth_;
            return true;
        }
        JsonValue* value = place(make(kind));
        stack_.push_back({value, nextShape_});
        return true;
    }
    bool close()
    {
        if (skipping_) {
            if (--skipDepth_ == 0) skipping_ = false;
            return true;
        }
        stack_.pop_back();
        return true;
    }

    JsonValue& root_;
    const JsonShape* rootShape_;
    std::string_view text_;
    const char** cursor_;
    Detour* detour_;
    std::vector<Frame> stack_;
    const JsonShape* nextShape_ = nullptr; // shape of the member whose name was read last
    bool skipping_ = false;
    std::size_t skipDepth_ = 0;
    std::string error_;
};

} // namespace

JsonValue ParseJson(std::string_view text, const JsonShape* shape)
{
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The parser would skip a second mark too, and stop at a NUL byte as if the text ended there.
    if (text.starts_with(kByteOrderMark))
        throw JsonError("The document begins with more than one byte-order mark.");
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw JsonError("The document contains a NUL byte at offset " + std::to_string(nul) + ".");
    refuseLongNumbers(text);
    JsonValue root;
    const char* cursor = text.data();
    Detour detour;
    TreeBuilder builder(root, shape, text, &cursor, &detour);
    const bool ok = nlohmann::json::sax_parse(TrackingIterator(text.data(), &cursor, &detour),
                                              TrackingIterator(text.data() + text.size(), nullptr), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) throw JsonError(builder.error().empty() ? std::string("The document is not valid JSON.") : builder.error());
    return root;
}

} // namespace kv
