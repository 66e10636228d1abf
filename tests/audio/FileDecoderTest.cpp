#include "audio/lib/AudioLibrary.h"
#include "audio/lib/FileDecoder.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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

} // namespace

TEST_P(DecoderFormats, ExactLengthAndSeekThenReadEqualsContinuousRead)
{
    kvtest::TempDir dir;
    const auto file = dir / (std::string("tone") + GetParam());
    const auto pcm = kvtest::ramp(44100, 2, 44100 * 3 + 123);
    ASSERT_TRUE(kvtest::writeAudio(file, pcm));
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

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats, ::testing::Values(".wav", ".flac", ".mp3", ".ogg", ".m4a", ".aac", ".wma"),
                         [](const auto& info) { return std::string(info.param + 1); });
