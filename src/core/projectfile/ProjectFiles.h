#pragma once
// Moving and copying whole project files without losing one: a rename never replaces an existing
// file, and a copy onto an existing file replaces it in one step, never truncating it first.
#include <filesystem>

namespace kv {

enum class RenameOutcome { Renamed, TargetExists };

// Renames `from` to `to` unless a file of that name exists, decided atomically by the file system
// (renameat2 with RENAME_NOREPLACE; a hard link and an unlink where the file system refuses that).
// Throws std::system_error on any other failure.
RenameOutcome RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

enum class CopyOutcome { Copied, SameFile };

// Copies `from` over `to` through a temporary file beside `to` renamed over it. When both name one
// file (std::filesystem::equivalent) nothing is written: a truncating copy would destroy it. Throws
// std::system_error (or std::filesystem::filesystem_error) on a failure, leaving `to` as it was.
CopyOutcome CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace kv
