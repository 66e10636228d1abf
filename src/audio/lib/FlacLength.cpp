#include "audio/lib/FlacLength.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace kv::audio {

namespace {

// Enough for the largest frames of ordinary streams (a few seconds of 24-bit stereo at worst).
constexpr std::int64_t kTail = 256 * 1024;

std::uint8_t crc8(const std::uint8_t* p, std::size_t n)
{
    std::uint8_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = static_cast<std::uint8_t>((c & 0x80) ? (c << 1) ^ 0x07 : c << 1);
    }
    return c;
}

std::uint16_t crc16(const std::uint8_t* p, std::size_t n)
{
    std::uint16_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= static_cast<std::uint16_t>(p[i] << 8);
        for (int k = 0; k < 8; ++k) c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ 0x8005 : c << 1);
    }
    return c;
}

struct Frame {
    std::int64_t first = 0; // sample
    int blockSize = 0;
};

// A frame header at p (n bytes on), checked by its own checksum.
std::optional<Frame> frameAt(const std::uint8_t* p, std::size_t n, int fixedBlockSize)
{
    if (n < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8) return std::nullopt;
    const bool variable = p[1] & 1;
    const int sizeCode = p[2] >> 4, rateCode = p[2] & 0x0F;
    if (sizeCode == 0 || rateCode == 15 || (p[3] >> 4) > 10 || ((p[3] >> 1) & 7) == 3 || ((p[3] >> 1) & 7) == 7 || (p[3] & 1))
        return std::nullopt;
    // The frame or sample number, coded as UTF-8 is (up to 36 bits).
    std::size_t at = 4;
    std::uint64_t number = p[at];
    int more = 0;
    if (!(number & 0x80)) more = 0;
    else if ((number & 0xE0) == 0xC0) more = 1, number &= 0x1F;
    else if ((number & 0xF0) == 0xE0) more = 2, number &= 0x0F;
    else if ((number & 0xF8) == 0xF0) more = 3, number &= 0x07;
    else if ((number & 0xFC) == 0xF8) more = 4, number &= 0x03;
    else if ((number & 0xFE) == 0xFC) more = 5, number &= 0x01;
    else if (number == 0xFE) more = 6, number = 0;
    else return std::nullopt;
    ++at;
    for (int i = 0; i < more; ++i, ++at) {
        if (at >= n || (p[at] & 0xC0) != 0x80) return std::nullopt;
        number = (number << 6) | (p[at] & 0x3F);
    }
    int blockSize = 0;
    if (sizeCode == 1) blockSize = 192;
    else if (sizeCode <= 5) blockSize = 576 << (sizeCode - 2);
    else if (sizeCode == 6) {
        if (at + 1 > n) return std::nullopt;
        blockSize = p[at++] + 1;
    } else if (sizeCode == 7) {
        if (at + 2 > n) return std::nullopt;
        blockSize = ((p[at] << 8) | p[at + 1]) + 1;
        at += 2;
    } else {
        blockSize = 256 << (sizeCode - 8);
    }
    if (rateCode == 12) at += 1;
    else if (rateCode == 13 || rateCode == 14) at += 2;
    if (at >= n || crc8(p, at) != p[at]) return std::nullopt;
    if (!variable && fixedBlockSize <= 0) return std::nullopt;
    Frame f;
    f.first = variable ? static_cast<std::int64_t>(number) : static_cast<std::int64_t>(number) * fixedBlockSize;
    f.blockSize = blockSize;
    return f;
}

} // namespace

std::optional<std::int64_t> flacDataEnd(const std::filesystem::path& path, int fixedBlockSize)
{
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    if (ec || size <= 0) return std::nullopt;
    const std::int64_t from = std::max<std::int64_t>(0, size - kTail);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - from));
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()))) return std::nullopt;
    // The last frame header, found from the end. A false sync in the data may pass the header's
    // checksum by chance: a header counts when the one before it ends where it begins.
    const auto previousEnd = [&](std::size_t before) -> std::optional<std::int64_t> {
        for (std::size_t j = before; j-- > 0;)
            if (tail[j] == 0xFF && (tail[j + 1] & 0xFE) == 0xF8)
                if (const auto f = frameAt(tail.data() + j, tail.size() - j, fixedBlockSize)) return f->first + f->blockSize;
        return std::nullopt;
    };
    for (std::size_t i = tail.size() - 1; i-- > 0;) {
        if (tail[i] != 0xFF || (tail[i + 1] & 0xFE) != 0xF8) continue;
        const auto frame = frameAt(tail.data() + i, tail.size() - i, fixedBlockSize);
        if (!frame) continue;
        if (const auto end = previousEnd(i); end && *end != frame->first) continue;
        // Whole when its checksum, the last two bytes of the file, covers everything before them.
        const std::size_t length = tail.size() - i;
        const bool whole = length > 2
            && crc16(tail.data() + i, length - 2) == static_cast<std::uint16_t>((tail[tail.size() - 2] << 8) | tail.back());
        return whole ? frame->first + frame->blockSize : frame->first;
    }
    return std::nullopt;
}

} // namespace kv::audio
