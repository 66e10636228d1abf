#pragma once
// The audio file types the program takes in: pickers, library scans and files dropped from outside.
#include <array>
#include <string_view>

namespace kv {

inline constexpr std::array<std::string_view, 7> kAudioFileExtensions{".mp3", ".wav", ".wma", ".flac", ".ogg", ".aac", ".m4a"};

// Whether the name ends in one of the audio extensions, compared without regard to ASCII case.
bool HasAudioFileExtension(std::string_view fileName);

} // namespace kv
