#pragma once
// Every file below a folder, sub-folders included, for library scans. Any thread.
//
// A folder reached twice (a link back up the tree, two links to one folder) is entered once, so the
// walk always ends. An unreadable sub-folder or entry is skipped with a console line; only an
// unreadable root fails the whole listing. FIFOs, sockets and devices are left out: opening one
// would block its reader for ever. A link whose target is gone is listed as a file (reading it
// then fails like any unreadable file).
#include <filesystem>
#include <vector>

namespace kv {

// Files of each folder before those of its sub-folders, each folder in the order the file system
// returns its entries. Throws std::filesystem::filesystem_error when the root cannot be listed.
std::vector<std::filesystem::path> ListFilesRecursively(const std::filesystem::path& root);

} // namespace kv
