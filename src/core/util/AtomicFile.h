#pragma once
// Replaces a file's content so that a crash, a full disk or any other failure leaves either the
// old file or the new one, never a cut-short mix: the bytes go to a temporary file in the same
// folder, reach the disk, and the temporary file is then renamed over the target.
#include <filesystem>
#include <string_view>

namespace kv {

// Throws std::system_error (or std::invalid_argument for an empty path); on any failure the target
// is untouched and no temporary file is left behind. A symbolic link is followed, not replaced;
// an existing file's permission bits are kept.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace kv
