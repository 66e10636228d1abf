#pragma once
// The project file's JSON form of a `SetDto`: indented writing and strict reading.
#include "core/projectfile/Dtos.h"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

class SetSerializationContext {
public:
    // The whole document in memory. Throws JsonError for a value JSON cannot hold (NaN, infinity).
    static std::string Serialize(const SetDto& set);

    // A document whose root is `null` gives no set. Throws JsonError for bad syntax, nesting deeper
    // than 64, or a member value of the wrong kind; unknown members are skipped, the later of two
    // equal member names wins, names match with regard to case.
    static std::optional<SetDto> Deserialize(std::string_view text);
};

} // namespace kv
