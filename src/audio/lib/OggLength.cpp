#include "audio/lib/OggLength.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/vorbis_parser.h>
}

namespace kv::audio {

namespace {

constexpr std::uint8_t kContinued = 0x01;
constexpr std::uint8_t kFirstPage = 0x02;

struct Page {
    std::uint8_t flags = 0;
    std::int64_t granule = -1;
    std::uint32_t serial = 0;
    std::array<std::uint8_t, 255> lacing{};
    int segments = 0;
    std::int64_t bodySize = 0;
};

std::uint64_t le(const std::uint8_t* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// False at the end of the file; damaged is set when what follows is not a page.
bool readPage(std::ifstream& in, Page& page, bool& damaged)
{
    std::uint8_t head[27];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
        damaged = in.gcount() != 0;
        return false;
    }
    if (std::memcmp(head, "OggS", 4) != 0 || head[4] != 0) {
        damaged = true;
        return false;
    }
    page.flags = head[5];
    page.granule = static_cast<std::int64_t>(le(head + 6, 8));
    page.serial = static_cast<std::uint32_t>(le(head + 14, 4));
    page.segments = head[26];
    if (!in.read(reinterpret_cast<char*>(page.lacing.data()), page.segments)) {
        damaged = true;
        return false;
    }
    page.bodySize = 0;
    for (int i = 0; i < page.segments; ++i) page.bodySize += page.lacing[static_cast<std::size_t>(i)];
    return true;
}

struct ParserFree {
    void operator()(AVVorbisParseContext* p) const { av_vorbis_parse_free(&p); }
};

// One logical Vorbis stream of the file (a link of a chain).
struct Link {
    std::uint32_t serial = 0;
    std::vector<std::vector<std::uint8_t>> headers;
    std::vector<std::uint8_t> partial;
    std::unique_ptr<AVVorbisParseContext, ParserFree> parser;
    int audioPackets = 0;
    std::int64_t decoded = 0; // samples the audio packets so far decode to
    bool started = false;     // the starting offset is known
    std::int64_t start = 0;
    std::int64_t lastGranule = 0;

    // A complete packet of the stream's first pages. False when the stream is not Vorbis.
    bool packet(const std::vector<std::uint8_t>& p)
    {
        if (headers.size() < 3) {
            static const std::uint8_t kinds[3] = {1, 3, 5};
            if (p.size() < 7 || p[0] != kinds[headers.size()] || std::memcmp(p.data() + 1, "vorbis", 6) != 0) return false;
            headers.push_back(p);
            if (headers.size() == 3) {
                // Headers as FFmpeg keeps them: each after its size, 16 bits big-endian.
                std::vector<std::uint8_t> extradata;
                for (const auto& h : headers) {
                    if (h.size() > 0xFFFF) return false;
                    extradata.push_back(static_cast<std::uint8_t>(h.size() >> 8));
                    extradata.push_back(static_cast<std::uint8_t>(h.size() & 0xFF));
                    extradata.insert(extradata.end(), h.begin(), h.end());
                }
                parser.reset(av_vorbis_parse_init(extradata.data(), static_cast<int>(extradata.size())));
                if (!parser) return false;
            }
            return true;
        }
        if (p.empty()) return true;
        const int duration = av_vorbis_parse_frame(parser.get(), p.data(), static_cast<int>(p.size()));
        // The first audio packet only primes the decoder's overlap: it decodes to nothing.
        if (audioPackets++ > 0 && duration > 0) decoded += duration;
        return true;
    }
};

} // namespace

std::optional<OggVorbisLength> oggVorbisLength(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return std::nullopt;
    std::vector<Link> links;
    Page page;
    bool damaged = false;
    std::vector<std::uint8_t> body;
    while (readPage(in, page, damaged)) {
        if (page.flags & kFirstPage) {
            // A stream begins: a new link of a chain, or a second stream beside the first (not
            // Vorbis alone: left to the demuxer).
            if (!links.empty() && !links.back().started) return std::nullopt;
            links.emplace_back().serial = page.serial;
        }
        if (links.empty() || links.back().serial != page.serial) return std::nullopt;
        Link& link = links.back();
        if (link.started) {
            if (page.granule != -1) link.lastGranule = page.granule;
            in.seekg(page.bodySize, std::ios::cur);
            // A last page cut short holds no complete packet its granule could count.
            if (!in || static_cast<std::int64_t>(in.tellg()) > size) return std::nullopt;
            continue;
        }
        body.resize(static_cast<std::size_t>(page.bodySize));
        if (!in.read(reinterpret_cast<char*>(body.data()), page.bodySize)) return std::nullopt;
        if (!(page.flags & kContinued)) link.partial.clear();
        std::size_t at = 0;
        const int before = link.audioPackets;
        for (int i = 0; i < page.segments; ++i) {
            const std::uint8_t n = page.lacing[static_cast<std::size_t>(i)];
            link.partial.insert(link.partial.end(), body.begin() + static_cast<std::ptrdiff_t>(at),
                                body.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
            if (n < 255) {
                if (!link.packet(link.partial)) return std::nullopt;
                link.partial.clear();
            }
        }
        // The first page to complete an audio packet places the stream in time.
        if (page.granule != -1 && link.audioPackets > before) {
            link.started = true;
            link.start = page.granule - link.decoded;
            link.lastGranule = page.granule;
            link.partial.clear();
            link.partial.shrink_to_fit();
        }
    }
    if (damaged || links.empty()) return std::nullopt;
    OggVorbisLength total;
    for (const Link& link : links) {
        if (!link.started) return std::nullopt;
        total.frames += std::max<std::int64_t>(0, link.lastGranule - std::max<std::int64_t>(0, link.start));
        ++total.links;
    }
    return total;
}

} // namespace kv::audio
