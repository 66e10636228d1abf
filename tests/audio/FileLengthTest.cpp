// Lengths, ends and loop wraps of compressed files: the length a stream reports is the number of
// frames a full decode delivers, the end sync fires at that frame and a loop wraps there without
// a gap. Checked against the ffmpeg command-line tool's own decode of each file (Vorbis: against
// the reference decoder's).
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/FileDecoder.h"
#include "audio/lib/TestHooks.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

struct Case {
    const char* name;     // file name, its extension giving the container
    const char* options;  // ffmpeg encoder options
    double seconds;
    bool truncated = false; // cut to a third of its size after encoding
    // The container says where the encoder's padding at the end begins; the command-line tool
    // decodes a little of it, the library's decode stops there.
    bool containerTrimsEnd = false;
};

const Case kCases[] = {
    {"vorbis_0_10.ogg", "-c:a libvorbis -q:a 5", 0.10},
    {"vorbis_0_50.ogg", "-c:a libvorbis -q:a 5", 0.50},
    {"vorbis_0_95.ogg", "-c:a libvorbis -q:a 5", 0.95},
    {"vorbis_1_00.ogg", "-c:a libvorbis -q:a 5", 1.00},
    {"vorbis_2_345.ogg", "-c:a libvorbis -q:a 5", 2.345},
    {"vorbis_30.ogg", "-c:a libvorbis -q:a 5", 30.0},
    {"opus_0_05.opus", "-c:a libopus -b:a 128k", 0.05},
    {"opus_0_10.opus", "-c:a libopus -b:a 128k", 0.10},
    {"opus_0_50.opus", "-c:a libopus -b:a 128k", 0.50},
    {"opus_1_00.ogg", "-c:a libopus -b:a 128k", 1.00},
    {"opus_2_345.opus", "-c:a libopus -b:a 128k", 2.345},
    {"opus_30.opus", "-c:a libopus -b:a 128k", 30.0},
    {"aac_2_345.m4a", "-c:a aac -b:a 192k", 2.345, false, true},
    {"aac_2_345.aac", "-c:a aac -b:a 192k", 2.345},
    {"alac_2_345.m4a", "-c:a alac", 2.345},
    {"mp3_2_345.mp3", "-c:a libmp3lame -b:a 192k", 2.345},
    {"flac_cut.flac", "-c:a flac", 30.0, true},
    {"flac_cut_small_blocks.flac", "-c:a flac -frame_size 1152", 12.0, true},
};

// Each file of the table, made once for the suite when a test first needs it, with its reference
// decode.
class FileLengths : public ::testing::TestWithParam<Case> {
protected:
    static void make(const Case& c)
    {
        if (!dir_) dir_ = new kvtest::TempDir();
        if (references_.count(c.name)) return;
        auto& ref = references_[c.name];
        const auto file = path(c);
        const auto wav = (*dir_) / (std::string(c.name) + ".src.wav");
        kvtest::writeWav(wav, kvtest::ramp(44100, 2, static_cast<std::size_t>(std::llround(c.seconds * 44100))));
        const bool encoded = kvtest::encode(wav, file, c.options);
        std::filesystem::remove(wav);
        if (!encoded) return;
        if (c.truncated) std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
        // Vorbis against its reference decoder: FFmpeg's own keeps a stream's lead-in and may end
        // short of the last granule.
        ref = vorbis(c) ? kvtest::referenceDecodeVorbis(file) : kvtest::referenceDecode(file);
        auto& frames = frames_[c.name];
        frames = static_cast<std::int64_t>(ref.size() / 2);
        int err = -2;
        if (auto d = c.containerTrimsEnd ? FileDecoder::open(file, err, false) : nullptr)
            frames = static_cast<std::int64_t>(kvtest::readAll(*d).size() / 2);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
        references_.clear();
        frames_.clear();
    }

    void SetUp() override
    {
        make(GetParam());
        ASSERT_TRUE(std::filesystem::exists(path(GetParam()))) << "encoding failed";
        t::replaceDevices({{"Test 44.1k", "test", kDeviceEnabled, 44100}, {"Test 48k", "test", kDeviceEnabled, 48000}});
    }
    void TearDown() override { t::restoreDevices(); }

    static std::filesystem::path path(const Case& c) { return (*dir_) / c.name; }
    static bool vorbis(const Case& c) { return std::string(c.options).find("libvorbis") != std::string::npos; }
    static const std::vector<float>& reference(const Case& c) { return references_[c.name]; }
    // Frames a full decode delivers.
    static std::int64_t frames(const Case& c) { return frames_[c.name]; }

    // A stream of the file on the test device of its own rate, so nothing is resampled.
    static Handle playable(const Case& c, int rate)
    {
        const int device = rate == 48000 ? 2 : 1;
        if (!t::setManualClock(device, true) || !initDevice(device, rate)) return 0;
        t::setCapture(device, true);
        return streamCreateFile(path(c), 0);
    }
    static int deviceOf(int rate) { return rate == 48000 ? 2 : 1; }

    static inline kvtest::TempDir* dir_ = nullptr;
    static inline std::map<std::string, std::vector<float>> references_;
    static inline std::map<std::string, std::int64_t> frames_;
};

} // namespace

TEST_P(FileLengths, TheLengthIsWhatAFullDecodeDelivers)
{
    const Case& c = GetParam();
    const auto& ref = reference(c);
    ASSERT_FALSE(ref.empty());
    int err = -2;
    auto d = FileDecoder::open(path(c), err);
    ASSERT_TRUE(d) << err;
    ASSERT_EQ(d->channels(), 2);
    const std::int64_t expected = frames(c);
    if (c.containerTrimsEnd) {
        EXPECT_GE(static_cast<std::int64_t>(ref.size() / 2), expected);
        EXPECT_LT(static_cast<std::int64_t>(ref.size() / 2), expected + 2048);
    } else {
        EXPECT_EQ(static_cast<std::int64_t>(ref.size() / 2), expected);
    }
    // A file cut short has its real length from the open on, whatever its header says.
    EXPECT_EQ(d->length(), expected);
    const auto all = kvtest::readAll(*d);
    EXPECT_EQ(d->length(), expected);
    ASSERT_EQ(static_cast<std::int64_t>(all.size() / 2), expected);
    // (The Vorbis reference comes in 16 bits.)
    const float tolerance = vorbis(c) ? 2e-4f : 1e-4f;
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_NEAR(all[i], ref[i], tolerance) << "sample " << i;
}

TEST_P(FileLengths, TheEndSyncFiresAtTheLastFrame)
{
    const Case& c = GetParam();
    int err = -2;
    const auto rate = FileDecoder::open(path(c), err)->sampleRate();
    const std::int64_t frames = FileLengths::frames(c);
    const Handle h = playable(c, rate);
    ASSERT_NE(h, 0u) << errorCode();
    const std::int64_t start = std::max<std::int64_t>(0, frames - 3000);
    ASSERT_TRUE(channelSetPosition(h, static_cast<std::uint64_t>(start) * 8));
    int ends = 0;
    channelSetSync(h, kSyncEnd, 0, [&](Handle, Handle, std::uint32_t) { ++ends; });
    ASSERT_TRUE(channelPlay(h));
    t::advance(deviceOf(rate), frames - start - 1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(channelIsActive(h), kActivePlaying);
    t::advance(deviceOf(rate), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
    EXPECT_EQ(channelGetLength(h), static_cast<std::uint64_t>(frames) * 8);
    EXPECT_EQ(channelGetPosition(h), static_cast<std::uint64_t>(frames) * 8);
}

TEST_P(FileLengths, ALoopWrapsAtTheEndWithoutAGap)
{
    const Case& c = GetParam();
    int err = -2;
    auto d = FileDecoder::open(path(c), err);
    ASSERT_TRUE(d) << err;
    const int rate = d->sampleRate();
    const auto decoded = kvtest::readAll(*d); // what the stream plays, pass after pass
    const auto frames = static_cast<std::int64_t>(decoded.size() / 2);
    const Handle h = playable(c, rate);
    ASSERT_NE(h, 0u) << errorCode();
    // Long files from near their end; the rest from the start, whole (AAC's decoder started
    // again at a seek into the file gives a hair off a continuous decode up to the end).
    const std::int64_t start = frames > 10 * rate ? frames - 3000 : 0;
    ASSERT_TRUE(channelSetPosition(h, static_cast<std::uint64_t>(start) * 8));
    ASSERT_NE(channelFlags(h, kSampleLoop, kSampleLoop), 0xFFFFFFFFu);
    ASSERT_TRUE(channelPlay(h));
    const std::int64_t n = frames - start + 3000;
    t::takeCaptured(deviceOf(rate));
    t::advance(deviceOf(rate), n);
    const auto out = t::takeCaptured(deviceOf(rate));
    ASSERT_EQ(out.size(), static_cast<std::size_t>(n) * 2);
    // AAC's decoder from the start gives the first decode again, within a hair.
    const bool aac = std::string(c.options).find("aac") != std::string::npos;
    for (std::int64_t k = 0; k < n; ++k) {
        const auto at = static_cast<std::size_t>((start + k) % frames) * 2;
        const float tolerance = aac ? 1e-4f : 0.0f;
        for (std::size_t ch = 0; ch < 2; ++ch)
            ASSERT_NEAR(out[static_cast<std::size_t>(k) * 2 + ch], decoded[at + ch], tolerance)
                << "frame " << k << " of the render, " << (start + k) % frames << " of the file";
    }
    EXPECT_EQ(channelIsActive(h), kActivePlaying);
    EXPECT_EQ(channelGetLength(h), static_cast<std::uint64_t>(frames) * 8);
}

INSTANTIATE_TEST_SUITE_P(Files, FileLengths, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The first frames of an M4A file are the file's, not the silence before the encoder's priming
// is dropped: from the first open, after a seek back to the start and after a loop wrap.
TEST(M4aStart, TheFirstFramesEqualTheReferenceDecode)
{
    kvtest::TempDir dir;
    const auto file = dir / "attack.m4a";
    ASSERT_TRUE(kvtest::writeAudio(file, kvtest::ramp(44100, 2, 44100 * 2)));
    const auto ref = kvtest::referenceDecode(file);
    ASSERT_GE(ref.size(), 2000u * 2);
    const auto check = [&](const float* got, const char* when) {
        for (std::size_t i = 0; i < 2000; ++i) ASSERT_NEAR(got[i], ref[i], 1e-4f) << when << ", sample " << i;
    };

    for (const bool exactLength : {true, false}) {
        int err = -2;
        auto d = FileDecoder::open(file, err, exactLength);
        ASSERT_TRUE(d) << err;
        std::vector<float> buf(2000);
        ASSERT_EQ(d->read(buf.data(), 1000), 1000);
        check(buf.data(), exactLength ? "first open" : "first open, estimated length");
        ASSERT_TRUE(d->seek(50000));
        ASSERT_TRUE(d->seek(0));
        ASSERT_EQ(d->read(buf.data(), 1000), 1000);
        check(buf.data(), "after a seek to 0");
    }

    t::replaceDevices({{"Test", "test", kDeviceEnabled, 44100}});
    struct Restore {
        ~Restore() { t::restoreDevices(); }
    } restore;
    ASSERT_TRUE(t::setManualClock(1, true));
    ASSERT_TRUE(initDevice(1, 44100));
    t::setCapture(1, true);
    const Handle h = streamCreateFile(file, kSampleLoop);
    ASSERT_NE(h, 0u) << errorCode();
    const std::int64_t frames = static_cast<std::int64_t>(channelGetLength(h) / 8);
    ASSERT_TRUE(channelPlay(h));
    t::advance(1, 1000);
    auto out = t::takeCaptured(1);
    check(out.data(), "played");
    ASSERT_TRUE(channelSetPosition(h, static_cast<std::uint64_t>(frames - 500) * 8));
    t::takeCaptured(1);
    t::advance(1, 1500);
    out = t::takeCaptured(1);
    check(out.data() + 1000, "after a loop wrap");
    freeAll();
}

// Headers that cannot be true are refused as a format error, at once.
TEST(ImplausibleHeaders, RatesAndChannelCountsOutOfBoundsAreRefused)
{
    kvtest::TempDir dir;
    struct Row {
        int rate;
        int channels;
        bool accepted;
    };
    const Row rows[] = {{1, 2, false},     {999, 2, false},    {1000, 2, true},   {768000, 2, true},
                        {768001, 2, false}, {44100, 32, true}, {44100, 33, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.rate) + " Hz, " + std::to_string(r.channels) + " channels");
        std::string name = "h";
        name += std::to_string(r.rate) + "_" + std::to_string(r.channels) + ".wav";
        const auto file = dir / name;
        kvtest::writeWav(file, kvtest::makePcm(r.rate, r.channels, 2000, [](std::size_t, int) { return 0.25f; }));
        int err = -2;
        auto d = FileDecoder::open(file, err);
        EXPECT_EQ(d != nullptr, r.accepted);
        if (!r.accepted) {
            EXPECT_EQ(err, kErrorFileFormat);
        }
    }
}
