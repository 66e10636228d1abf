#pragma once
// Where the data of a FLAC file really ends, read from the frame headers at its tail (no decoding):
// a file cut short keeps the header that says how long it was meant to be.
//
// The last frame header of the file gives the frame's first sample and its block size. If the
// frame's checksum holds up to the end of the file, the data ends after its last sample; if not,
// the frame was cut and the data ends before its first. Any thread; reads with its own handle.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kv::audio {

// fixedBlockSize: the stream's block size when its frames are numbered (min = max block size in
// its stream info), else 0. Nothing when no valid frame header is found in the tail.
std::optional<std::int64_t> flacDataEnd(const std::filesystem::path& path, int fixedBlockSize);

} // namespace kv::audio
