#include "audio/lib/AudioLibrary.h"
#include "audio/lib/FileDecoder.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace kv::audio;

namespace {

std::vector<float> readAll(FileDecoder& d, std::int64_t chunk = 1000)
{
    std::vector<float> out;
    std::vector<float> buf(static_cast<std::size_t>(chunk * d.channels()));
    for (;;) {
        const auto n = d.read(buf.data(), chunk);
        if (n <= 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + n * d.channels());
    }
    return out;
}

class DecoderFormats : public ::testing::TestWithParam<const char*> {};

// The three-second ramp of the format tests, encoded once per format for all of them.
const std::filesystem::path* SharedTone(const std::string& extension)
{
    return kvtest::sharedAudio("ramp-44100-2-132423" + extension, [] { return kvtest::ramp(44100, 2, 44100 * 3 + 123); });
}

} // namespace

TEST_P(DecoderFormats, ExactLengthAndSeekThenReadEqualsContinuousRead)
{
    const auto pcm = kvtest::ramp(44100, 2, 44100 * 3 + 123);
    const std::filesystem::path* shared = SharedTone(GetParam());
    ASSERT_TRUE(shared);
    const std::filesystem::path& file = *shared;
    int err = -2;
    auto d = FileDecoder::open(file, err);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(d->sampleRate(), 44100);
    EXPECT_EQ(d->channels(), 2);
    const auto all = readAll(*d, 777);
    ASSERT_EQ(static_cast<std::int64_t>(all.size()), d->length() * 2);
    // Lossless files and MP3 (its encoder delay is recorded) keep the exact frame count; the
    // other lossy coders may add or drop a little at the ends.
    const std::string ext = GetParam();
    if (ext == ".wav" || ext == ".flac" || ext == ".mp3") EXPECT_EQ(d->length(), static_cast<std::int64_t>(pcm.frames()));
    else EXPECT_NEAR(static_cast<double>(d->length()), static_cast<double>(pcm.frames()), 2048.0);
    if (ext == ".wma") return; // its container stamps packets in whole milliseconds
    EXPECT_EQ(d->paddedFrames(), 0);
    // AAC decoders differ by a hair (far below -60 dB) right after a flush.
    const float tolerance = (ext == ".m4a" || ext == ".aac") ? 1e-3f : 0.0f;

    for (std::int64_t target : {std::int64_t{100000}, std::int64_t{5}, std::int64_t{70001}, d->length() - 3000, std::int64_t{44100}}) {
        ASSERT_TRUE(d->seek(target)) << target;
        std::vector<float> got(2 * 2000);
        const auto n = d->read(got.data(), 2000);
        const auto expect = std::min<std::int64_t>(2000, d->length() - target);
        ASSERT_EQ(n, expect) << target;
        for (std::int64_t i = 0; i < n * 2; ++i)
            ASSERT_NEAR(got[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(target * 2 + i)], tolerance) << "target " << target << " sample " << i;
    }
}

// Without an exact length the decoder opens on the container's estimate and delivers what the
// decoder gives, in whole requests up to its end, where the length becomes what was delivered.
// Lossless files and MP3 give exactly what an exact open gives; the other lossy coders may differ
// from the exact length at the end by a little (what the decoder gives is not cut or padded).
TEST_P(DecoderFormats, AnEstimatedLengthReadsWhatTheDecoderGivesToTheEnd)
{
    const auto pcm = kvtest::ramp(44100, 2, 44100 * 3 + 123);
    const std::filesystem::path* shared = SharedTone(GetParam());
    ASSERT_TRUE(shared);
    const std::filesystem::path& file = *shared;
    int err = -2;
    auto exact = FileDecoder::open(file, err);
    ASSERT_TRUE(exact) << err;
    const auto expected = readAll(*exact, 777);
    auto estimated = FileDecoder::open(file, err, false);
    ASSERT_TRUE(estimated) << err;
    std::vector<float> all;
    std::vector<float> buf(777 * 2);
    for (;;) {
        const auto n = estimated->read(buf.data(), 777);
        if (n <= 0) break;
        all.insert(all.end(), buf.begin(), buf.begin() + n * 2);
        if (n < 777) {
            EXPECT_EQ(estimated->read(buf.data(), 777), 0); // a short read only at the end
            break;
        }
    }
    const auto frames = static_cast<std::int64_t>(all.size() / 2);
    EXPECT_EQ(estimated->length(), frames);
    EXPECT_EQ(estimated->paddedFrames(), 0);
    const std::string ext = GetParam();
    if (ext == ".wav" || ext == ".flac" || ext == ".mp3") EXPECT_EQ(frames, exact->length());
    else EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(pcm.frames()), 2048.0);
    // An exact open has run through the file and started again: AAC differs a hair after that.
    const float tolerance = (ext == ".m4a" || ext == ".aac") ? 1e-3f : 0.0f;
    const std::size_t common = std::min(all.size(), expected.size()) - (ext == ".wma" ? 4096 : 0);
    for (std::size_t i = 0; i < common; ++i) ASSERT_NEAR(all[i], expected[i], tolerance) << "sample " << i;
    // Back from the end, as after an exact open.
    if (ext == ".wma") return; // its container stamps packets in whole milliseconds
    ASSERT_TRUE(estimated->seek(44100));
    ASSERT_EQ(estimated->read(buf.data(), 777), 777);
    for (std::size_t i = 0; i < buf.size(); ++i) ASSERT_NEAR(buf[i], all[44100 * 2 + i], tolerance) << "sample " << i;
}

// Reads convert each decoded block straight into the caller's buffer, a piece at a time: any mix
// of sizes, within a block or across several, gives the same samples, and a seek back into the
// last block finds them again.
TEST_P(DecoderFormats, ReadsOfAnySizeGiveTheSameSamples)
{
    const auto pcm = kvtest::ramp(44100, 2, 44100 * 3 + 123);
    const std::filesystem::path* shared = SharedTone(GetParam());
    ASSERT_TRUE(shared);
    const std::filesystem::path& file = *shared;
    const std::string ext = GetParam();
    const float tolerance = (ext == ".m4a" || ext == ".aac") ? 1e-3f : 0.0f;
    for (const bool exactLength : {true, false}) {
        int err = -2;
        auto small = FileDecoder::open(file, err, exactLength);
        ASSERT_TRUE(small) << err;
        const auto expected = readAll(*small, 777);
        auto d = FileDecoder::open(file, err, exactLength);
        ASSERT_TRUE(d) << err;
        std::vector<float> all;
        const std::int64_t sizes[] = {100, 20000, 3, 9000, 1, 4608, 1152, 65536};
        for (std::size_t k = 0;; ++k) {
            // Mixed sizes for the first half, then large reads to the end.
            const std::int64_t want = all.size() < expected.size() / 2 ? sizes[k % std::size(sizes)] : 65536;
            std::vector<float> buf(static_cast<std::size_t>(want) * 2);
            const auto n = d->read(buf.data(), want);
            if (n <= 0) break;
            all.insert(all.end(), buf.begin(), buf.begin() + n * 2);
        }
        EXPECT_EQ(d->length(), small->length()) << exactLength;
        EXPECT_EQ(d->paddedFrames(), small->paddedFrames()) << exactLength;
        ASSERT_EQ(all.size(), expected.size()) << exactLength;
        for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], expected[i]) << exactLength << " sample " << i;
        for (const std::int64_t back : {std::int64_t{1}, std::int64_t{20}}) {
            const std::int64_t at = d->length() - back;
            ASSERT_TRUE(d->seek(at)) << exactLength;
            std::vector<float> tail(static_cast<std::size_t>(back) * 2);
            ASSERT_EQ(d->read(tail.data(), back), back) << exactLength;
            for (std::size_t i = 0; i < tail.size(); ++i)
                ASSERT_NEAR(tail[i], all[static_cast<std::size_t>(at * 2) + i], tolerance) << exactLength << " back " << back;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats, ::testing::Values(".wav", ".flac", ".mp3", ".ogg", ".m4a", ".aac", ".wma"),
                         [](const auto& info) { return std::string(info.param + 1); });

namespace {

// The exact decode of a file, for comparison.
std::vector<float> decodeAll(const std::filesystem::path& file)
{
    int err = -2;
    auto d = FileDecoder::open(file, err);
    return d ? readAll(*d) : std::vector<float>{};
}

} // namespace

// A FLAC file cut short still says in its header how long it was meant to be.
TEST(FileDecoder, AnEstimateBeyondTheEndOfTheFileIsNeitherPaddedNorKept)
{
    kvtest::TempDir dir;
    const auto full = dir / "full.flac";
    ASSERT_TRUE(kvtest::writeAudio(full, kvtest::ramp(44100, 2, 44100 * 3)));
    const auto cut = dir / "cut.flac";
    std::filesystem::copy_file(full, cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(full) / 2);
    int err = -2;
    auto d = FileDecoder::open(cut, err, false);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(d->length(), 44100 * 3); // the header's word, until the end is read
    const auto got = readAll(*d);
    const auto frames = static_cast<std::int64_t>(got.size() / 2);
    EXPECT_GT(frames, 44100 / 2);
    EXPECT_LT(frames, 44100 * 5 / 2);
    EXPECT_EQ(d->paddedFrames(), 0);
    EXPECT_EQ(d->length(), frames);
    const auto whole = decodeAll(full);
    ASSERT_GE(whole.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], whole[i]) << "sample " << i;
}

// A FLAC header that counts fewer samples than its frames hold.
TEST(FileDecoder, AnEstimateShortOfTheEndOfTheFileReadsOnToTheEnd)
{
    kvtest::TempDir dir;
    const auto file = dir / "long.flac";
    ASSERT_TRUE(kvtest::writeAudio(file, kvtest::ramp(44100, 2, 44100 * 3)));
    const auto whole = decodeAll(file);
    ASSERT_EQ(whole.size(), 44100u * 3 * 2);
    {
        // "fLaC", the block header, then STREAMINFO: the 36-bit sample count starts in the low
        // half of its byte 13.
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        char head[26] = {};
        f.read(head, sizeof head);
        ASSERT_EQ(std::string(head, 4), "fLaC");
        ASSERT_EQ(head[4] & 0x7F, 0);
        const std::uint64_t samples = 44100;
        head[21] = static_cast<char>((head[21] & 0xF0) | static_cast<char>((samples >> 32) & 0x0F));
        for (int i = 0; i < 4; ++i) head[22 + i] = static_cast<char>((samples >> (24 - 8 * i)) & 0xFF);
        f.seekp(0);
        f.write(head, sizeof head);
    }
    int err = -2;
    auto d = FileDecoder::open(file, err, false);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(d->length(), 44100);
    const auto got = readAll(*d);
    EXPECT_EQ(got.size(), whole.size());
    EXPECT_EQ(d->length(), 44100 * 3);
    EXPECT_EQ(d->paddedFrames(), 0);
    for (std::size_t i = 0; i < std::min(got.size(), whole.size()); ++i) ASSERT_EQ(got[i], whole[i]) << "sample " << i;
}
