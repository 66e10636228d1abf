/*
 * Converts a SetDto to JSON and back, driven by tables that pair each member name with a pointer
 * to the member. Writing walks a record's table and picks a writeValue overload by member type,
 * recursing through lists of records. Reading first derives a JsonShape from the same tables, so
 * the parser builds only known members, then readRecord matches names to table entries and
 * readValue checks and stores each value. A Path follows the descent so that an error can say
 * where it arose.
 */
#include "core/projectfile/SetSerializationContext.h"

#include "core/projectfile/JsonError.h"
#include "core/projectfile/JsonReader.h"
#include "core/projectfile/JsonWriter.h"
#include "core/util/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

namespace kv {

namespace {

// Member tables, fixed at build time: name, order and type of every member of every record.
template <class R>
using FieldPtr = std::variant<int R::*, bool R::*, double R::*, float R::*, char16_t R::*, NullableString R::*,
                              NullableFloats R::*, NullableRecordList<ButtonDto> R::*,
                              NullableRecordList<CueGroupDto> R::*, NullableRecordList<PageDto> R::*,
                              NullableRecordList<GroupDto> R::*>;

// The name serves as the JSON key, as the shape's member name and as a step in error paths. Those
// keep only views of it, so it must refer to storage that lasts, as the literals below do.
template <class R>
struct Field {
    std::string_view name;
    FieldPtr<R> ptr;
};

// Table order is the order in the written file. The array size must match the entries: too many
// fail to compile, but too few leave a trailing entry with an empty name and a null member
// pointer, which writeRecord would then dereference. A member of a new type also needs an
// alternative in FieldPtr and overloads of writeValue and readValue.
const std::array<Field<ButtonDto>, 29> buttonFields{{
    {"Index", &ButtonDto::Index},
    {"FilePath", &ButtonDto::FilePath},
    {"BackupFilePath", &ButtonDto::BackupFilePath},
    {"Title", &ButtonDto::Title},
    {"DurationMs", &ButtonDto::DurationMs},
    {"Volume", &ButtonDto::Volume},
    {"VolumeEnabled", &ButtonDto::VolumeEnabled},
    {"ColorHex", &ButtonDto::ColorHex},
    {"IsLoop", &ButtonDto::IsLoop},
    {"IsSelectedForPlaylist", &ButtonDto::IsSelectedForPlaylist},
    {"IsLocked", &ButtonDto::IsLocked},
    {"IsHighlighted", &ButtonDto::IsHighlighted},
    {"CueStart", &ButtonDto::CueStart},
    {"CueEnd", &ButtonDto::CueEnd},
    {"Hotkey", &ButtonDto::Hotkey},
    {"IsPlaceMarker", &ButtonDto::IsPlaceMarker},
    {"CustomTrim", &ButtonDto::CustomTrim},
    {"FadeIn", &ButtonDto::FadeIn},
    {"FadeOut", &ButtonDto::FadeOut},
    {"EqEnabled", &ButtonDto::EqEnabled},
    {"EqGains", &ButtonDto::EqGains},
    {"ReverbEnabled", &ButtonDto::ReverbEnabled},
    {"ReverbValue", &ButtonDto::ReverbValue},
    {"TempoEnabled", &ButtonDto::TempoEnabled},
    {"TempoValue", &ButtonDto::TempoValue},
    {"PitchEnabled", &ButtonDto::PitchEnabled},
    {"PitchValue", &ButtonDto::PitchValue},
    {"DuckEnabled", &ButtonDto::DuckEnabled},
    {"DuckValue", &ButtonDto::DuckValue},
}};

const std::array<Field<CueGroupDto>, 3> cueGroupFields{{
    {"Title", &CueGroupDto::Title},
    {"Note", &CueGroupDto::Note},
    {"IsCollapsed", &CueGroupDto::IsCollapsed},
}};

const std::array<Field<PageDto>, 3> pageFields{{
    {"Name", &PageDto::Name},
    {"Buttons", &PageDto::Buttons},
    {"GroupsMetadata", &PageDto::GroupsMetadata},
}};

const std::array<Field<GroupDto>, 3> groupFields{{
    {"Letter", &GroupDto::Letter},
    {"IconName", &GroupDto::IconName},
    {"Pages", &GroupDto::Pages},
}};

const std::array<Field<SetDto>, 3> setFields{{
    {"Name", &SetDto::Name},
    {"Groups", &SetDto::Groups},
    {"SuperButtons", &SetDto::SuperButtons},
}};

// Maps a record type to its table. The generic code below works for a record only if it has a
// specialization here.
template <class R> const auto& fieldsOf();
template <> const auto& fieldsOf<ButtonDto>() { return buttonFields; }
template <> const auto& fieldsOf<CueGroupDto>() { return cueGroupFields; }
template <> const auto& fieldsOf<PageDto>() { return pageFields; }
template <> const auto& fieldsOf<GroupDto>() { return groupFields; }
template <> const auto& fieldsOf<SetDto>() { return setFields; }

// Used in error messages only; the names do not appear in the JSON.
template <class R> constexpr std::string_view recordName();
template <> constexpr std::string_view recordName<ButtonDto>() { return "ButtonDto"; }
template <> constexpr std::string_view recordName<CueGroupDto>() { return "CueGroupDto"; }
template <> constexpr std::string_view recordName<PageDto>() { return "PageDto"; }
template <> constexpr std::string_view recordName<GroupDto>() { return "GroupDto"; }
template <> constexpr std::string_view recordName<SetDto>() { return "SetDto"; }

// What the reader keeps of a document: exactly the members of the tables above.
const JsonShape* leafShape()
{
    // The shape points to itself for its elements, so the numbers of a float array are kept. It
    // names no members, so an object found where a simple value belongs is built without its
    // contents, yet still has the kind that the error message reports.
    static const JsonShape shape{{}, &shape};
    return &shape;
}

template <class R> const JsonShape* recordShape();

template <class R>
const JsonShape* listShape()
{
    static const JsonShape shape{{}, recordShape<R>()};
    return &shape;
}

// Gives the record type of a list member and void for anything else, which lets recordShape tell
// lists from leaves at compile time.
template <class T> struct ListElement { using type = void; };
template <class R> struct ListElement<NullableRecordList<R>> { using type = R; };

template <class R>
const JsonShape* recordShape()
{
    // Built once, on first use, and building it builds the shapes of nested records: set, group,
    // page, then button and cue group. The record types must not form a cycle, since a record that
    // contained itself would re-enter the initialization of this static.
    static const JsonShape shape = [] {
        JsonShape s;
        for (const auto& field : fieldsOf<R>()) {
            const JsonShape* member = std::visit(
                [](auto ptr) -> const JsonShape* {
                    using Member = std::remove_cvref_t<decltype(std::declval<R>().*ptr)>;
                    using Element = typename ListElement<Member>::type;
                    if constexpr (std::is_void_v<Element>) return leafShape();
                    else return listShape<Element>();
                },
                field.ptr);
            s.members.push_back({field.name, member});
        }
        return s;
    }();
    return &shape;
}

// ---- writing ----

template <class R> void writeRecord(JsonWriter& w, const R& record);

void writeValue(JsonWriter& w, int v) { w.Int(v); }
void writeValue(JsonWriter& w, bool v) { w.Bool(v); }
void writeValue(JsonWriter& w, double v) { w.Number(v); }
void writeValue(JsonWriter& w, float v) { w.Number(v); }
void writeValue(JsonWriter& w, char16_t v) { w.Char(v); }

// An absent string is written as null and an empty one as "", so the two stay distinct when read
// back.
void writeValue(JsonWriter& w, const NullableString& v)
{
    if (v) w.String(*v);
    else w.Null();
}

void writeValue(JsonWriter& w, const NullableFloats& v)
{
    if (!v) return w.Null();
    w.BeginArray();
    for (float f : *v) w.Number(f);
    w.EndArray();
}

template <class R>
void writeValue(JsonWriter& w, const NullableRecordList<R>& list)
{
    if (!list) return w.Null();
    w.BeginArray();
    // An empty slot is written as null instead of being dropped, so the elements after it keep
    // their positions.
    for (const auto& element : *list) {
        if (element) writeRecord(w, *element);
        else w.Null();
    }
    w.EndArray();
}

template <class R>
void writeRecord(JsonWriter& w, const R& record)
{
    w.BeginObject();
    for (const auto& field : fieldsOf<R>()) {
        w.Name(field.name);
        // The variant holds a member pointer, and the type of the member it selects decides the
        // overload.
        std::visit([&](auto ptr) { writeValue(w, record.*ptr); }, field.ptr);
    }
    w.EndObject();
}

// ---- reading ----

// Where the reader is, kept cheaply and spelled out only for an error message.
class Path {
public:
    void PushName(std::string_view name) { segments_.push_back({name, 0}); }
    // Stored one higher so that zero can mark a name segment: index 0 is kept as 1 and printed as
    // [0].
    void PushIndex(std::size_t index) { segments_.push_back({{}, index + 1}); }
    void Pop() { segments_.pop_back(); }
    // Gives texts such as $.Groups[0].Pages[2].Name, or a bare $ for the root.
    std::string Text() const
    {
        std::string p = "$";
        for (const auto& s : segments_) {
            if (s.indexPlusOne) p += '[' + std::to_string(s.indexPlusOne - 1) + ']';
            else p += '.', p += s.name;
        }
        return p;
    }

private:
    struct Segment {
        std::string_view name;
        std::size_t indexPlusOne;
    };
    std::vector<Segment> segments_;
};

std::string describe(const JsonValue& v)
{
    switch (v.kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return v.boolean ? "true" : "false";
    case JsonValue::Kind::Integer: return "the number " + std::to_string(v.integer);
    case JsonValue::Kind::Unsigned: return "the number " + std::to_string(v.unsignedInteger);
    case JsonValue::Kind::Float: return "the number " + utf8::ClipForMessage(v.text);
    case JsonValue::Kind::String: {
        std::string quoted;
        JsonWriter::AppendQuoted(quoted, v.text.size() > 40 ? v.text.substr(0, 40) + "..." : v.text);
        return "the string " + quoted;
    }
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
    }
    return "a value";
}

// Runs before the caller's Pop, so the path still leads to the value at fault. The exception
// leaves those segments in place, which is harmless because the Path belongs to a single
// Deserialize call.
[[noreturn]] void fail(const Path& path, std::string_view expected, const JsonValue& found)
{
    throw JsonError("Cannot read " + path.Text() + " as " + std::string(expected) + ": found " + describe(found)
                    + ".");
}

template <class R> R readRecord(const JsonValue& object, Path& path);

// The range is checked before the cast, so 2147483648 is refused instead of wrapping. A Float is
// refused too, even if its value is whole.
void readValue(const JsonValue& v, int& out, Path& path)
{
    constexpr auto expected = "a 32-bit integer without fraction or exponent";
    if (v.kind == JsonValue::Kind::Integer && v.integer >= std::numeric_limits<int>::min()
        && v.integer <= std::numeric_limits<int>::max())
        out = static_cast<int>(v.integer);
    else if (v.kind == JsonValue::Kind::Unsigned && v.unsignedInteger <= std::numeric_limits<int>::max())
        out = static_cast<int>(v.unsignedInteger);
    else fail(path, expected, v);
}

void readValue(const JsonValue& v, bool& out, Path& path)
{
    if (v.kind != JsonValue::Kind::Bool) fail(path, "true or false", v);
    out = v.boolean;
}

void readValue(const JsonValue& v, double& out, Path& path)
{
    switch (v.kind) {
    // An integer zero has no sign, so the text "-0" is what brings the negative zero back.
    case JsonValue::Kind::Integer: out = v.text == "-0" ? -0.0 : static_cast<double>(v.integer); break;
    case JsonValue::Kind::Unsigned: out = static_cast<double>(v.unsignedInteger); break;
    case JsonValue::Kind::Float: out = v.number; break;
    default: fail(path, "a number", v);
    }
}

void readValue(const JsonValue& v, float& out, Path& path)
{
    switch (v.kind) {
    case JsonValue::Kind::Integer: out = v.text == "-0" ? -0.0f : static_cast<float>(v.integer); return;
    case JsonValue::Kind::Unsigned: out = static_cast<float>(v.unsignedInteger); return;
    case JsonValue::Kind::Float: {
        // Straight from the text: rounding through a double first could miss the nearest float.
        float f = 0;
        const auto res = std::from_chars(v.text.data(), v.text.data() + v.text.size(), f);
        if (res.ec == std::errc{} && std::isfinite(f)) {
            out = f;
            return;
        }
        // from_chars reports the same error for too large and too small, and the double tells them
        // apart: 1e-50 is below 1 and becomes zero, while 1e39 is above the float range and fails.
        if (res.ec == std::errc::result_out_of_range && std::fabs(v.number) < 1.0) {
            out = static_cast<float>(v.number); // underflow: the nearest float is zero or subnormal
            return;
        }
        fail(path, "a number within the single-precision range", v);
    }
    default: fail(path, "a number", v);
    }
}

void readValue(const JsonValue& v, char16_t& out, Path& path)
{
    // One UTF-16 unit makes the cast below lossless. An empty string is refused, and so is a
    // character above U+FFFF, which takes two units.
    if (v.kind != JsonValue::Kind::String || utf8::Utf16Length(v.text) != 1)
        fail(path, "a string of exactly one character", v);
    std::size_t pos = 0;
    out = static_cast<char16_t>(utf8::Next(v.text, pos));
}

void readValue(const JsonValue& v, NullableString& out, Path& path)
{
    if (v.kind == JsonValue::Kind::Null) out.reset();
    else if (v.kind == JsonValue::Kind::String) out = v.text;
    else fail(path, "a string or null", v);
}

// Null clears the list, while an empty array gives a list with no values. A null among the
// elements is an error, unlike in a list of records. The result is assigned only after every
// element has been read.
void readValue(const JsonValue& v, NullableFloats& out, Path& path)
{
    if (v.kind == JsonValue::Kind::Null) return out.reset();
    if (v.kind != JsonValue::Kind::Array) fail(path, "an array of numbers or null", v);
    std::vector<float> values(v.elements.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        path.PushIndex(i);
        readValue(v.elements[i], values[i], path);
        path.Pop();
    }
    out = std::move(values);
}

// A null element becomes an empty slot, the counterpart of what writeValue does, and an object is
// read by readRecord, which calls back here for nested lists.
template <class R>
void readValue(const JsonValue& v, NullableRecordList<R>& out, Path& path)
{
    if (v.kind == JsonValue::Kind::Null) return out.reset();
    if (v.kind != JsonValue::Kind::Array) fail(path, "an array of " + std::string(recordName<R>()) + " objects or null", v);
    std::vector<std::optional<R>> list;
    list.reserve(v.elements.size());
    for (std::size_t i = 0; i < v.elements.size(); ++i) {
        const JsonValue& element = v.elements[i];
        path.PushIndex(i);
        if (element.kind == JsonValue::Kind::Null) list.emplace_back();
        else if (element.kind == JsonValue::Kind::Object) list.emplace_back(readRecord<R>(element, path));
        else fail(path, std::string(recordName<R>()) + " object or null", element);
        path.Pop();
    }
    out = std::move(list);
}

// Walks the members of the document, not the table, so a member that is missing keeps the value a
// default-made R has, and a repeated one overwrites the earlier value.
template <class R>
R readRecord(const JsonValue& object, Path& path)
{
    R record;
    const auto& fields = fieldsOf<R>();
    std::size_t next = 0; // members usually come in table order: look there first
    for (const auto& [name, value] : object.members) {
        const typename std::remove_reference_t<decltype(fields)>::value_type* field = nullptr;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The search starts after the last match and wraps round, so members in table order
            // take one comparison each. After the last of three page fields next is 3, and 3 % 3
            // starts again at 0.
            const std::size_t k = (next + i) % fields.size();
            if (fields[k].name == name) {
                field = &fields[k];
                next = k + 1;
                break;
            }
        }
        if (!field) continue; // foreign member: skipped with its whole value
        // The path gets the table's name, not the document's; both are equal here because names
        // match exactly.
        path.PushName(field->name);
        std::visit([&](auto ptr) { readValue(value, record.*ptr, path); }, field->ptr);
        path.Pop();
    }
    return record;
}

} // namespace

std::string SetSerializationContext::Serialize(const SetDto& set)
{
    JsonWriter writer(true);
    // Buttons are counted only to size the buffer: 100 of them reserve 1024 + 140000 = 141024
    // bytes. A low estimate costs a reallocation, not correctness.
    std::size_t buttons = set.SuperButtons ? set.SuperButtons->size() : 0;
    if (set.Groups)
        for (const auto& g : *set.Groups)
            if (g && g->Pages)
                for (const auto& p : *g->Pages)
                    if (p && p->Buttons) buttons += p->Buttons->size();
    writer.Reserve(1024 + buttons * 1400);
    writeRecord(writer, set);
    return writer.Take();
}

std::optional<SetDto> SetSerializationContext::Deserialize(std::string_view text)
{
    const JsonValue root = ParseJson(text, recordShape<SetDto>());
    Path path;
    // A null root is a valid document without a set, so it is told apart from the wrong kinds,
    // which throw.
    if (root.kind == JsonValue::Kind::Null) return std::nullopt;
    if (root.kind != JsonValue::Kind::Object) fail(path, "a SetDto object", root);
    return readRecord<SetDto>(root, path);
}

} // namespace kv
