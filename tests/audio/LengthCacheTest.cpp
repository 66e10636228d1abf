/*
 * Checks that a file's length, once found by a scan, is kept under its path, size and modification
 * time and is found again only while all three match. The first tests drive a small cache of their
 * own with made-up stamps. The later ones go through FileDecoder::open, which fills the shared
 * cache, and then look there for the result.
 */
#include "audio/lib/FileDecoder.h"
#include "audio/lib/LengthCache.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kv::audio;

namespace {

// Touches no disk, so the path need not exist; the defaults let a test change one part of the
// stamp at a time.
FileStamp stamp(const std::string& path, std::uintmax_t size = 10, std::int64_t modified = 1)
{
    return FileStamp{path, size, modified};
}

// Looks without opening the file, so the check itself can't cause a scan. Empty both for a file
// that can't be stamped and for one with no stored length.
std::optional<std::int64_t> cached(const std::filesystem::path& file)
{
    const auto s = stampFile(file);
    return s ? LengthCache::shared().find(*s) : std::nullopt;
}

class CachedLengthFormats : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST(LengthCache, AFileChangedInSizeOrTimeIsNotFound)
{
    LengthCache cache(8);
    cache.store(stamp("/a"), 1234);
    EXPECT_EQ(cache.find(stamp("/a")), 1234);
    EXPECT_FALSE(cache.find(stamp("/a", 11, 1)));
    EXPECT_FALSE(cache.find(stamp("/a", 10, 2)));
    EXPECT_FALSE(cache.find(stamp("/b")));
    // A new stamp for a known path replaces the old entry: size 11, time 2 now gives 99, and size
    // 10, time 1 finds nothing.
    cache.store(stamp("/a", 11, 2), 99);
    EXPECT_EQ(cache.find(stamp("/a", 11, 2)), 99);
    EXPECT_FALSE(cache.find(stamp("/a")));
}

TEST(LengthCache, TheLeastRecentlyUsedMakesRoom)
{
    LengthCache cache(3);
    cache.store(stamp("/a"), 1);
    cache.store(stamp("/b"), 2);
    cache.store(stamp("/c"), 3);
    // This lookup counts as a use. The order from oldest is then /b, /c, /a, so storing /d drops
    // /b; without it /a would go.
    EXPECT_EQ(cache.find(stamp("/a")), 1);
    cache.store(stamp("/d"), 4);
    EXPECT_FALSE(cache.find(stamp("/b")));
    EXPECT_EQ(cache.find(stamp("/a")), 1);
    EXPECT_EQ(cache.find(stamp("/c")), 3);
    EXPECT_EQ(cache.find(stamp("/d")), 4);
}

TEST(LengthCache, AFileIsStampedByItsCanonicalPath)
{
    kvtest::TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    kvtest::writeWav(dir / "a.wav", kvtest::sine(8000, 1, 0.1, 440, 0.5));
    const auto direct = stampFile(dir / "a.wav");
    ASSERT_TRUE(direct);
    EXPECT_EQ(stampFile(dir / "sub/../a.wav"), direct);
    EXPECT_EQ(direct->size, std::filesystem::file_size(dir / "a.wav"));
    EXPECT_FALSE(stampFile(dir / "missing.wav"));
}

// A second open of a file takes its length from the cache and decodes exactly what the open
// that scanned it decodes, from the start and after seeks.
TEST_P(CachedLengthFormats, AnOpenWithoutTheScanDecodesAsOneWithIt)
{
    kvtest::TempDir dir;
    const auto file = dir / (std::string("tone") + GetParam());
    ASSERT_TRUE(kvtest::writeAudio(file, kvtest::ramp(44100, 2, 44100 * 3 + 123)));
    ASSERT_FALSE(cached(file));
    int err = -2;
    auto scanned = FileDecoder::open(file, err);
    ASSERT_TRUE(scanned) << err;
    // Must hold before the second open, or that one would scan too and the comparison would prove
    // nothing.
    ASSERT_EQ(cached(file), scanned->length());
    auto fromCache = FileDecoder::open(file, err);
    ASSERT_TRUE(fromCache) << err;
    EXPECT_EQ(fromCache->length(), scanned->length());

    const auto expected = kvtest::readAll(*scanned);
    const auto got = kvtest::readAll(*fromCache);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "sample " << i;

    // Jumps forwards and backwards; starting 3000 frames before the end leaves room for the 2000
    // read.
    for (std::int64_t target : {std::int64_t{100000}, std::int64_t{5}, scanned->length() - 3000, std::int64_t{44100}}) {
        ASSERT_TRUE(scanned->seek(target)) << target;
        ASSERT_TRUE(fromCache->seek(target)) << target;
        std::vector<float> a(2 * 2000), b(2 * 2000);
        ASSERT_EQ(scanned->read(a.data(), 2000), fromCache->read(b.data(), 2000)) << target;
        ASSERT_EQ(a, b) << target;
    }
}

// Test names can't contain a dot, so the first character is skipped: ".mp3" becomes "mp3".
INSTANTIATE_TEST_SUITE_P(Formats, CachedLengthFormats, ::testing::Values(".mp3", ".ogg", ".m4a", ".aac"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(CachedLength, AFileRewrittenIsScannedAgain)
{
    kvtest::TempDir dir;
    const auto file = dir / "tone.mp3";
    ASSERT_TRUE(kvtest::writeAudio(file, kvtest::ramp(44100, 2, 44100)));
    int err = -2;
    auto first = FileDecoder::open(file, err);
    ASSERT_TRUE(first) << err;
    EXPECT_EQ(first->length(), 44100);
    first.reset();

    // Twice the duration gives a file of another size, so the stamp differs even if both writes
    // get the same time.
    const auto longer = kvtest::ramp(44100, 2, 44100 * 2 + 17);
    ASSERT_TRUE(kvtest::writeAudio(file, longer));
    auto second = FileDecoder::open(file, err);
    ASSERT_TRUE(second) << err;
    EXPECT_EQ(second->length(), 44100 * 2 + 17);
    EXPECT_EQ(static_cast<std::int64_t>(kvtest::readAll(*second).size()), second->length() * 2);
    EXPECT_EQ(cached(file), 44100 * 2 + 17);
}

TEST(CachedLength, OpensOnSeveralThreadsAgree)
{
    kvtest::TempDir dir;
    const auto file = dir / "tone.ogg";
    ASSERT_TRUE(kvtest::writeAudio(file, kvtest::ramp(44100, 2, 44100)));
    std::array<std::int64_t, 4> lengths{};
    {
        // Leaving this block joins the threads, so the lengths are complete when read below. Each
        // thread writes only its own slot and needs no lock.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < lengths.size(); ++i)
            threads.emplace_back([&, i] {
                for (int round = 0; round < 3; ++round) {
                    int err = -2;
                    auto d = FileDecoder::open(file, err);
                    const std::int64_t n = d ? d->length() : -1;
                    // A failed open counts as -1. A later round that disagrees leaves -2, which no
                    // further round can match, so the mismatch lasts until the checks.
                    if (round == 0) lengths[i] = n;
                    else if (n != lengths[i]) lengths[i] = -2;
                }
            });
    }
    ASSERT_GT(lengths[0], 0);
    for (auto n : lengths) EXPECT_EQ(n, lengths[0]);
    EXPECT_EQ(cached(file), lengths[0]);
}
