#pragma once
// Reads the compiled-in tab-separated tables: a header line, then one record per line.
#include <cstddef>
#include <string_view>

namespace kv {

// Calls onRecord(line) for every line after the header; the line has no line break.
template <typename F>
void ForEachTsvRecord(std::string_view data, F&& onRecord)
{
    bool header = true;
    while (!data.empty()) {
        std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        if (header) {
            header = false;
            continue;
        }
        onRecord(line);
    }
}

} // namespace kv
