#pragma once
// Compact JSON text of the global hotkey map, as stored in the setting "GlobalHotkeysJson":
// {"PlayPause":"Space","StopAll":"Escape"}, escaped like the project file ("+" as \u002B).
#include "core/projectfile/HotkeyMap.h"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

class HotkeysSerializationContext {
public:
    static std::string Serialize(const HotkeyMap& map);

    // The literal `null` gives no map. Throws JsonError for anything but one object whose member
    // values are strings or null (bad syntax, comments, trailing commas, other value kinds).
    static std::optional<HotkeyMap> Deserialize(std::string_view text);
};

} // namespace kv
