#pragma once
// Every file below a folder, sub-folders included, for library scans. Any thread.
//
// A folder reached twice (a link back up the tree, two links to one folder) is entered once, so the
// walk always ends. An unreadable sub-folder or entry is skipped with a console line; an unreadable
// root fails the whole listing, and so does a sub-folder or entry that vanishes while it is walked
// (a tree removed or moved mid-walk would otherwise give a part of itself as the whole). FIFOs, sockets and devices are left out: opening one
// would block its reader for ever. A link whose target is gone is listed as a file (reading it
// then fails like any unreadable file).
#include <filesystem>
#include <functional>
#include <vector>

namespace kv {

// Files of each folder before those of its sub-folders, each folder in the order the file system
// returns its entries. Throws std::filesystem::filesystem_error when the root cannot be listed or
// something vanished. `beforeFolder` runs before each folder is opened (tests change the tree there).
std::vector<std::filesystem::path> ListFilesRecursively(
    const std::filesystem::path& root, const std::function<void(const std::filesystem::path&)>& beforeFolder = {});

} // namespace kv
