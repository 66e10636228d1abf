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

// Walks the document for the parser and remembers how far it has read, so that the text of a
// number the parser hands over without its spelling ("-0") can be looked at.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* p, const char** cursor) : p_(p), cursor_(cursor) {}
    reference operator*() const { return *p_; }
    TrackingIterator& operator++()
    {
        ++p_;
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
};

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

    TreeBuilder(JsonValue& root, const JsonShape* shape, std::string_view text, const char** cursor)
        : root_(root), rootShape_(shape), text_(text), cursor_(cursor)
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
    JsonValue root;
    const char* cursor = text.data();
    TreeBuilder builder(root, shape, text, &cursor);
    const bool ok = nlohmann::json::sax_parse(TrackingIterator(text.data(), &cursor),
                                              TrackingIterator(text.data() + text.size(), nullptr), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) throw JsonError(builder.error().empty() ? std::string("The document is not valid JSON.") : builder.error());
    return root;
}

} // namespace kv
