#pragma once
// Ogg streams changed by hand: the pages of an encoded file with the granule positions, serial
// numbers and flags a test chooses (a first page that is not where the packet sizes say, a last
// page that trims its last packet, links chained one after another). Each page's checksum is made
// again, so a demuxer takes the page as it stands.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kvtest::ogg {

struct Page {
    std::vector<std::uint8_t> bytes; // the whole page

    std::uint8_t flags() const { return bytes[5]; }
    std::int64_t granule() const
    {
        std::uint64_t g = 0;
        for (int i = 7; i >= 0; --i) g = (g << 8) | bytes[static_cast<std::size_t>(6 + i)];
        return static_cast<std::int64_t>(g);
    }
    void setGranule(std::int64_t granule)
    {
        for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(6 + i)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i));
    }
    void setSerial(std::uint32_t serial)
    {
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(14 + i)] = static_cast<std::uint8_t>(serial >> (8 * i));
    }
    void sealChecksum()
    {
        static const auto table = [] {
            std::vector<std::uint32_t> t(256);
            for (std::uint32_t i = 0; i < 256; ++i) {
                std::uint32_t r = i << 24;
                for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
                t[i] = r;
            }
            return t;
        }();
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(22 + i)] = 0;
        std::uint32_t c = 0;
        for (std::uint8_t b : bytes) c = (c << 8) ^ table[((c >> 24) ^ b) & 0xFF];
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(22 + i)] = static_cast<std::uint8_t>(c >> (8 * i));
    }
};

inline std::vector<Page> readPages(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Page> pages;
    std::size_t at = 0;
    while (at + 27 <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0) {
        const int segments = bytes[at + 26];
        std::size_t size = 27 + static_cast<std::size_t>(segments);
        for (int i = 0; i < segments; ++i) size += bytes[at + 27 + static_cast<std::size_t>(i)];
        if (at + size > bytes.size()) break;
        pages.push_back(Page{std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size))});
        at += size;
    }
    return pages;
}

inline void writePages(const std::filesystem::path& file, std::vector<Page> pages)
{
    std::ofstream out(file, std::ios::binary);
    for (Page& p : pages) {
        p.sealChecksum();
        out.write(reinterpret_cast<const char*>(p.bytes.data()), static_cast<std::streamsize>(p.bytes.size()));
    }
}

} // namespace kvtest::ogg
