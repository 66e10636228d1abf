#include "core/projectfile/JsonReader.h"

#include "core/projectfile/JsonError.h"

#include <nlohmann/json.hpp>

namespace kv {

namespace {

JsonValue make(JsonValue::Kind kind)
{
    JsonValue v;
    v.kind = kind;
    return v;
}

class TreeBuilder {
public:
    using json = nlohmann::json;

    explicit TreeBuilder(JsonValue& root) : root_(root) {}

    bool null() { return place(JsonValue{}) != nullptr; }
    bool boolean(bool v)
    {
        JsonValue* p = place(make(JsonValue::Kind::Bool));
        p->boolean = v;
        return true;
    }
    bool number_integer(json::number_integer_t v)
    {
        JsonValue* p = place(make(JsonValue::Kind::Integer));
        p->integer = v;
        return true;
    }
    bool number_unsigned(json::number_unsigned_t v)
    {
        JsonValue* p = place(make(JsonValue::Kind::Unsigned));
        p->unsignedInteger = v;
        return true;
    }
    bool number_float(json::number_float_t v, const std::string& text)
    {
        JsonValue* p = place(make(JsonValue::Kind::Float));
        p->number = v;
        p->text = text;
        // The lexer spells the decimal point as the process locale does; keep the JSON spelling.
        for (char& c : p->text)
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) c = '.';
        return true;
    }
    bool string(std::string& v)
    {
        JsonValue* p = place(make(JsonValue::Kind::String));
        p->text = std::move(v);
        return true;
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_array() { return close(); }
    bool key(std::string& name)
    {
        stack_.back()->members.emplace_back(std::move(name), JsonValue{});
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex)
    {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its description.
        std::string message = ex.what();
        if (auto end = message.find("] "); message.starts_with("[json.exception.") && end != std::string::npos)
            message.erase(0, end + 2);
        error_ = message;
        return false;
    }

    const std::string& error() const { return error_; }

private:
    JsonValue* place(JsonValue&& v)
    {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        JsonValue* top = stack_.back();
        if (top->kind == JsonValue::Kind::Array) {
            top->elements.push_back(std::move(v));
            return &top->elements.back();
        }
        top->members.back().second = std::move(v);
        return &top->members.back().second;
    }
    bool open(JsonValue::Kind kind)
    {
        if (stack_.size() >= static_cast<std::size_t>(MaxJsonDepth)) {
            error_ = "The document nests arrays and objects deeper than " + std::to_string(MaxJsonDepth)
                + " levels.";
            return false;
        }
        stack_.push_back(place(make(kind)));
        return true;
    }
    bool close()
    {
        stack_.pop_back();
        return true;
    }

    JsonValue& root_;
    std::vector<JsonValue*> stack_;
    std::string error_;
};

} // namespace

JsonValue ParseJson(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    JsonValue root;
    TreeBuilder builder(root);
    const bool ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) throw JsonError(builder.error().empty() ? std::string("The document is not valid JSON.") : builder.error());
    return root;
}

} // namespace kv
