/*
 * Looks up icon path text by name in a table compiled into the program. The first call of
 * Geometries splits the embedded bytes into views without copying them, and Find scans that list
 * from the start, so of two names that differ only in case the earlier one wins.
 */
#include "core/icons/IconRepository.h"

#include "core/util/Tsv.h"

#include <cstddef>

namespace kv {

namespace embedded {
extern const unsigned char IconGeometries[];
extern const std::size_t IconGeometriesSize;
} // namespace embedded

namespace {

// The compiled-in data file: a header line, then "name<TAB>path data" per line.
std::vector<IconRepository::Entry> ReadTable()
{
    std::vector<IconRepository::Entry> entries;
    std::string_view data(reinterpret_cast<const char*>(embedded::IconGeometries), embedded::IconGeometriesSize);
    ForEachTsvRecord(data, [&entries](std::string_view line) {
        std::size_t tab = line.find('\t');
        // Only the first tab splits: "a<TAB>b<TAB>c" gives the name "a" and the path data
        // "b<TAB>c". A line without a tab gives no entry.
        if (tab != std::string_view::npos) entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    });
    return entries;
}

// Names are ASCII; other bytes compare as they are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

} // namespace

const std::vector<IconRepository::Entry>& IconRepository::Geometries()
{
    // Built on the first call; the language makes other threads calling meanwhile wait for that
    // one build.
    static const std::vector<Entry> entries = ReadTable();
    return entries;
}

std::optional<std::string_view> IconRepository::Find(std::string_view name)
{
    if (name.empty()) return std::nullopt;
    for (const Entry& e : Geometries())
        if (EqualsIgnoreCase(e.Name, name)) return e.PathData;
    return std::nullopt;
}

} // namespace kv
