/*
 * Converts the hotkey map to one flat JSON object and back, keeping entry order both ways and an
 * absent value, written as null, distinct from an empty string.
 */
#include "core/projectfile/HotkeysSerializationContext.h"

#include "core/projectfile/JsonError.h"
#include "core/projectfile/JsonReader.h"
#include "core/projectfile/JsonWriter.h"

namespace kv {

std::string HotkeysSerializationContext::Serialize(const HotkeyMap& map)
{
    JsonWriter writer(false);
    writer.BeginObject();
    for (const auto& [name, value] : map) {
        writer.Name(name);
        if (value) writer.String(*value);
        else writer.Null();
    }
    writer.EndObject();
    return writer.Take();
}

std::optional<HotkeyMap> HotkeysSerializationContext::Deserialize(std::string_view text)
{
    const JsonValue root = ParseJson(text);
    // An empty object passes this test and yields an empty map, not nullopt.
    if (root.kind == JsonValue::Kind::Null) return std::nullopt;
    if (root.kind != JsonValue::Kind::Object) throw JsonError("The hotkey map must be a JSON object.");
    HotkeyMap map;
    // A name that occurs twice keeps its first position but takes the later value, since Set
    // replaces in place: {"a":"x","b":"y","a":"z"} gives a=z, b=y.
    for (const auto& [name, value] : root.members) {
        if (value.kind == JsonValue::Kind::Null) map.Set(name, std::nullopt);
        else if (value.kind == JsonValue::Kind::String) map.Set(name, value.text);
        else {
            std::string quoted;
            JsonWriter::AppendQuoted(quoted, name);
            throw JsonError("Cannot read the hotkey " + quoted + ": its value must be a string or null.");
        }
    }
    return map;
}

} // namespace kv
