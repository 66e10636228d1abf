#pragma once
// The length of an Ogg Vorbis file by its granule positions, read from page headers (no decoding,
// and the bodies of all but the first pages are skipped).
//
// A Vorbis page's granule position counts the samples decoded up to the end of its last complete
// packet. The first audio page's granule less the samples its packets decode to is the stream's
// starting offset: above zero, the stream starts that late; below zero, the samples decoded
// before zero are not part of it (an encoder's lead-in). The last page's granule may end inside
// the last packet's block: the stream ends there. The length is the last granule less the
// starting offset when that is positive, summed over the links of a chained file.
//
// Any thread; reads the file with its own handle.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kv::audio {

struct OggVorbisLength {
    std::int64_t frames = 0; // at the stream's own rate, summed over the links
    int links = 0;           // logical streams one after another (a chained file has several)
};

// Nothing when the file is not an Ogg file of Vorbis streams only, or its pages are damaged.
std::optional<OggVorbisLength> oggVorbisLength(const std::filesystem::path& path);

} // namespace kv::audio
