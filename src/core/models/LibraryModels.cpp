/*
 * Turns the byte counts, milliseconds and seconds of the library records into short display text,
 * with both size texts sharing one helper.
 */
#include "core/models/LibraryFile.h"
#include "core/models/MediaLibrary.h"
#include "core/util/NumberText.h"

#include <cmath>

namespace kv {

namespace {

std::string megabytes(std::int64_t bytes)
{
    return FormatFixed(static_cast<double>(bytes) / 1024.0 / 1024.0, 1) + " MB";
}

std::string twoDigits(std::int64_t v)
{
    // Holds only for 0 to 99; the remainders by 60 passed in stay within 0 to 59.
    const char text[2] = {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    return std::string(text, 2);
}

} // namespace

std::string MediaLibrary::SizeFriendly() const
{
    return megabytes(TotalSizeBytes);
}

std::string MediaLibrary::DurationFriendly() const
{
    return "Indexed in: " + FormatFixed(IndexDurationSeconds(), 1) + " seconds";
}

std::string LibraryFile::SizeFriendly() const
{
    return megabytes(FileSize);
}

std::string LibraryFile::DurationFriendly() const
{
    // Minutes and seconds components only, both without sign; beyond any time span: 00:00.
    const double whole = std::trunc(std::fabs(DurationSeconds));
    // NaN and infinity must go before the integer cast, which is undefined for them. -125.9
    // becomes 125, giving "02:05".
    if (!std::isfinite(whole) || whole > 9.2e14) return "00:00";
    const auto seconds = static_cast<std::int64_t>(whole);
    return twoDigits((seconds / 60) % 60) + ":" + twoDigits(seconds % 60);
}

} // namespace kv
