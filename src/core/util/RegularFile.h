#pragma once
// Reading a whole file that comes from outside (a show, a theme): it must be a regular file of a
// bounded size, so that a FIFO, a device or a huge file named like one can neither stall the caller
// nor exhaust memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace kv {

// Opens without blocking and checks the opened file itself (fstat), so a link to a device or a file
// swapped in between is caught too. Throws std::system_error when the file cannot be opened or
// read, and std::runtime_error when it is not a regular file or holds more than `maxBytes` bytes.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace kv
