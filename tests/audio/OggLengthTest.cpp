// Lengths of Ogg files by their granule positions, and of files from the encoders Debian ships:
// each against a reference decode (Vorbis: the reference decoder, oggdec; the rest: the ffmpeg
// command-line tool), and against the frames our own decoder delivers to its end.
#include "audio/lib/FileDecoder.h"
#include "audio/lib/OggLength.h"

#include "AudioFixtures.h"
#include "OggPages.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace kv::audio;

namespace {

// The length a decoder of the file reports, what it then delivers, and the reference decode.
std::vector<float> reference(const std::filesystem::path& file)
{
    return file.extension() == ".ogg" ? kvtest::referenceDecodeVorbis(file) : kvtest::referenceDecode(file);
}

// samples: what the decoded frames must equal where that is not the reference decode's.
void expectLength(const std::filesystem::path& file, std::int64_t expected, const std::vector<float>* samples = nullptr)
{
    const auto ref = reference(file);
    ASSERT_FALSE(ref.empty()) << "the reference decode failed";
    int err = -2;
    auto d = FileDecoder::open(file, err);
    ASSERT_TRUE(d) << err;
    const auto channels = static_cast<std::size_t>(d->channels());
    EXPECT_EQ(static_cast<std::int64_t>(ref.size() / channels), expected) << "the reference decode";
    EXPECT_EQ(d->length(), expected) << "the length at open";
    const auto all = kvtest::readAll(*d);
    ASSERT_EQ(static_cast<std::int64_t>(all.size() / channels), expected) << "what the decoder delivers";
    const std::vector<float>& want = samples ? *samples : ref;
    ASSERT_GE(want.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_NEAR(all[i], want[i], 2e-4f) << "sample " << i;
}

// ------------------------------------------------------------------ streams changed by hand

class OggGranules : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new kvtest::TempDir();
        const auto wav = *dir_ / "src.wav";
        kvtest::writeWav(wav, kvtest::ramp(44100, 2, 66150)); // 1.5 s
        if (!kvtest::encodeWith("oggenc -Q -q 3 -o {out} {in}", wav, *dir_ / "a.ogg")) return;
        if (!kvtest::encode(wav, *dir_ / "b.ogg", "-c:a libvorbis -q:a 5")) return;
        made_ = true;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(made_) << "encoding failed (are vorbis-tools and ffmpeg installed?)"; }

    static std::filesystem::path source(const char* name) { return *dir_ / name; }
    // The file as its encoder wrote it: the frames a decode delivers.
    static std::int64_t frames(const std::filesystem::path& file)
    {
        int err = -2;
        auto d = FileDecoder::open(file, err);
        return d ? static_cast<std::int64_t>(kvtest::readAll(*d).size() / 2) : -1;
    }
    // Audio pages: past the headers, with a granule position.
    static bool audio(const kvtest::ogg::Page& p) { return p.granule() > 0; }

    static inline kvtest::TempDir* dir_ = nullptr;
    static inline bool made_ = false;
};

TEST_F(OggGranules, TheLastGranuleTrimsTheLastPacket)
{
    for (const char* name : {"a.ogg", "b.ogg"}) {
        // One frame off the end, then more: the last page ends inside its last block, before the
        // end of the encoder's own trim of it.
        for (const std::int64_t trim : {1, 20}) {
            SCOPED_TRACE(std::string(name) + " less " + std::to_string(trim));
            auto pages = kvtest::ogg::readPages(source(name));
            ASSERT_GT(pages.size(), 2u);
            pages.back().setGranule(pages.back().granule() - trim);
            const auto file = *dir_ / ("trimmed" + std::to_string(trim) + name);
            kvtest::ogg::writePages(file, pages);
            expectLength(file, frames(source(name)) - trim);
            EXPECT_EQ(oggVorbisLength(file)->frames, frames(source(name)) - trim);
        }
    }
}

TEST_F(OggGranules, AFirstGranuleLaterThanThePacketsSayStartsTheStreamLate)
{
    // Every granule shifted on: the stream starts 3000 frames into its time line, and is as long
    // as before.
    auto pages = kvtest::ogg::readPages(source("a.ogg"));
    for (auto& p : pages)
        if (audio(p)) p.setGranule(p.granule() + 3000);
    const auto file = *dir_ / "late.ogg";
    kvtest::ogg::writePages(file, pages);
    expectLength(file, frames(source("a.ogg")));
}

TEST_F(OggGranules, AFirstGranuleEarlierThanThePacketsSayDropsTheLeadIn)
{
    // Shifted back: 300 of the frames decoded are not the stream's. (The reference decoder drops
    // them at the end of the first audio page, FFmpeg's at the end: the frames are FFmpeg's.)
    auto pages = kvtest::ogg::readPages(source("a.ogg"));
    for (auto& p : pages)
        if (audio(p)) p.setGranule(p.granule() - 300);
    const auto file = *dir_ / "early.ogg";
    kvtest::ogg::writePages(file, pages);
    EXPECT_EQ(oggVorbisLength(file)->frames, frames(source("a.ogg")) - 300);
    const auto ffmpeg = kvtest::referenceDecode(file);
    expectLength(file, frames(source("a.ogg")) - 300, &ffmpeg);
}

TEST_F(OggGranules, AChainedFileIsAsLongAsItsLinks)
{
    auto pages = kvtest::ogg::readPages(source("a.ogg"));
    auto second = kvtest::ogg::readPages(source("b.ogg"));
    for (auto& p : second) p.setSerial(0x5EC0AD);
    std::int64_t trim = 700; // and the second link's end trimmed
    second.back().setGranule(second.back().granule() - trim);
    pages.insert(pages.end(), second.begin(), second.end());
    const auto file = *dir_ / "chained.ogg";
    kvtest::ogg::writePages(file, pages);
    const auto granules = oggVorbisLength(file);
    ASSERT_TRUE(granules);
    EXPECT_EQ(granules->links, 2);
    EXPECT_EQ(granules->frames, frames(source("a.ogg")) + frames(source("b.ogg")) - trim);
    // FFmpeg's decoder runs the links together (the second's first block overlaps the first's
    // last, and only the first link's end is trimmed): the length is what it delivers, none of it
    // cut off.
    int err = -2;
    auto d = FileDecoder::open(file, err);
    ASSERT_TRUE(d);
    const std::int64_t length = d->length();
    EXPECT_EQ(static_cast<std::int64_t>(kvtest::readAll(*d).size() / 2), length);
    EXPECT_EQ(static_cast<std::int64_t>(kvtest::referenceDecode(file).size() / 2), length);
}

TEST_F(OggGranules, WhatIsNotOggVorbisHasNoGranuleLength)
{
    const auto wav = *dir_ / "plain.wav";
    kvtest::writeWav(wav, kvtest::ramp(44100, 2, 1000));
    EXPECT_FALSE(oggVorbisLength(wav));
    EXPECT_FALSE(oggVorbisLength(*dir_ / "missing.ogg"));
    // Cut inside its last page: the granule there counts packets the file no longer holds.
    auto bytes = std::filesystem::file_size(source("a.ogg"));
    const auto cut = *dir_ / "cut.ogg";
    std::filesystem::copy_file(source("a.ogg"), cut);
    std::filesystem::resize_file(cut, bytes - 100);
    EXPECT_FALSE(oggVorbisLength(cut));
}

// ------------------------------------------------------------------ encoders Debian ships

struct Encoded {
    const char* name;    // file name; its extension gives the container
    const char* command; // "{in}" and "{out}" stand for the paths; empty: ffmpeg with options
    const char* options;
    double seconds;
    // The container says where the encoder's padding at the end begins; the command-line tool
    // decodes a little of it, the library's decode stops there.
    bool containerTrimsEnd = false;
};

const Encoded kEncoded[] = {
    {"ffmpeg_vorbis_q0.ogg", "", "-c:a libvorbis -q:a 0", 1.00},
    {"ffmpeg_vorbis_q10.ogg", "", "-c:a libvorbis -q:a 10", 1.02},
    {"oggenc_q0.ogg", "oggenc -Q -q 0 -o {out} {in}", "", 1.00},
    {"oggenc_q8.ogg", "oggenc -Q -q 8 -o {out} {in}", "", 2.345},
    {"oggenc_managed.ogg", "oggenc -Q --managed -b 128 -m 96 -M 160 -o {out} {in}", "", 2.345},
    {"sox_vorbis.ogg", "sox {in} -C 3 {out}", "", 1.02},
    {"opusenc.opus", "opusenc --quiet {in} {out}", "", 1.00},
    {"opusenc_64k.opus", "opusenc --quiet --bitrate 64 {in} {out}", "", 2.345},
    {"ffmpeg_opus_vbr.opus", "", "-c:a libopus -b:a 96k -vbr on", 1.02},
    {"ffmpeg_flac.flac", "", "-c:a flac -compression_level 12", 2.345},
    {"flac_cli.flac", "flac -s -8 -o {out} {in}", "", 1.00},
    {"sox_flac.flac", "sox {in} {out}", "", 2.345},
    {"lame_vbr.mp3", "lame --quiet -V 2 {in} {out}", "", 2.345},
    {"lame_cbr.mp3", "lame --quiet -b 128 {in} {out}", "", 1.00},
    {"ffmpeg_mp3_vbr.mp3", "", "-c:a libmp3lame -q:a 4", 1.02},
    {"ffmpeg_aac_96k.m4a", "", "-c:a aac -b:a 96k", 1.00, true},
    {"ffmpeg_aac_lc_faststart.m4a", "", "-c:a aac -b:a 160k -movflags +faststart", 2.345, true},
    {"ffmpeg_alac.m4a", "", "-c:a alac", 1.02},
};

void PrintTo(const Encoded& e, std::ostream* os) { *os << e.name; }

class EncoderLengths : public ::testing::TestWithParam<Encoded> {};

TEST_P(EncoderLengths, TheLengthIsWhatAFullDecodeDelivers)
{
    const Encoded& e = GetParam();
    kvtest::TempDir dir;
    const auto wav = dir / "src.wav";
    kvtest::writeWav(wav, kvtest::ramp(44100, 2, static_cast<std::size_t>(std::llround(e.seconds * 44100))));
    const auto file = dir / e.name;
    const bool encoded = *e.command ? kvtest::encodeWith(e.command, wav, file) : kvtest::encode(wav, file, e.options);
    ASSERT_TRUE(encoded) << "encoding failed (is the encoder installed? scripts/install-deps)";
    if (!e.containerTrimsEnd) {
        expectLength(file, [&] {
            const auto ref = reference(file);
            int err = -2;
            auto d = FileDecoder::open(file, err);
            return d ? static_cast<std::int64_t>(ref.size() / static_cast<std::size_t>(d->channels())) : -1;
        }());
        return;
    }
    // The command-line tool decodes a little of the encoder's padding; the library stops where
    // the container says it begins.
    const auto ref = kvtest::referenceDecode(file);
    int err = -2;
    auto d = FileDecoder::open(file, err);
    ASSERT_TRUE(d) << err;
    const std::int64_t length = d->length();
    const auto all = kvtest::readAll(*d);
    EXPECT_EQ(static_cast<std::int64_t>(all.size() / 2), length);
    EXPECT_GE(static_cast<std::int64_t>(ref.size() / 2), length);
    EXPECT_LT(static_cast<std::int64_t>(ref.size() / 2), length + 2048);
    EXPECT_NEAR(static_cast<double>(length), e.seconds * 44100, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Debian, EncoderLengths, ::testing::ValuesIn(kEncoded), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == '.') c = '_';
    return n;
});

} // namespace
