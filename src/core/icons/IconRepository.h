#pragma once
// Vector outlines of the group and button icons: SVG path data on a 24 x 24 box, looked up by name.
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

class IconRepository {
public:
    struct Entry {
        std::string_view Name;
        std::string_view PathData;
    };

    IconRepository() = delete;

    // Every icon, in table order. The views point into static data and stay valid for the whole process.
    static const std::vector<Entry>& Geometries();

    // Path data of the named icon, ignoring case; nothing for an empty or unknown name.
    static std::optional<std::string_view> Find(std::string_view name);
};

} // namespace kv
