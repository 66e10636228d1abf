/*
 * Compares a file name's ending with each listed extension, lowercasing only the name's side, so
 * the list itself must stay in lower case.
 */
#include "core/util/AudioFileTypes.h"

#include <algorithm>
#include <cctype>

namespace kv {

bool HasAudioFileExtension(std::string_view fileName)
{
    return std::any_of(kAudioFileExtensions.begin(), kAudioFileExtensions.end(), [fileName](std::string_view ext) {
        // A bare ".mp3" has no stem and fails.
        if (fileName.size() <= ext.size()) return false;
        const std::string_view tail = fileName.substr(fileName.size() - ext.size());
        return std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        });
    });
}

} // namespace kv
