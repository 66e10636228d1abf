/*
 * Checks the built-in icon table: its names and order, its lookup, and the SVG path text behind
 * each icon. The geometry test parses every path, samples points along it and measures their
 * bounds, so it is only as good as the path reader. The last test therefore checks that reader on
 * shapes whose coordinates can be worked out by hand.
 */
#include "core/icons/IconRepository.h"

#include "core/util/SvgPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(IconRepository, HoldsTheSixtyFourNamesInTableOrder)
{
    const std::vector<std::string_view> expected = {
        "baseball", "basketball", "soccer", "football", "hockey", "volleyball", "softball", "ping_pong", "badminton",
        "tennis", "boxing", "cycling", "running", "swimming", "rodeo", "golf", "bowling", "skating", "skiing", "archery",
        "racing", "theater", "microphone", "music", "music_filled", "dance", "radio", "megaphone", "stopwatch", "bell",
        "saxophone", "guitar", "keyboard", "trumpet", "violin", "headphones", "movie", "circus", "magic", "camera",
        "video", "fire", "lightning", "star", "trophy", "medal", "crown", "announcement", "voice", "sound", "heart",
        "celebration", "sparkles", "add", "tune", "question", "refresh", "folder", "delete", "arrow_right", "play",
        "edit", "backup", "open_lock"};
    std::vector<std::string_view> names;
    // The names are views that stay in use after the loop, so the text behind the table must
    // outlive the call.
    for (const auto& e : kv::IconRepository::Geometries()) names.push_back(e.Name);
    EXPECT_EQ(names, expected);
    std::set<std::string_view> distinct(names.begin(), names.end());
    // Order is settled by the comparison above; this also catches a name entered twice in both the
    // table and the expected list.
    EXPECT_EQ(distinct.size(), 64u);
}

TEST(IconRepository, LooksNamesUpIgnoringCase)
{
    auto play = kv::IconRepository::Find("play");
    // Without this, the comparisons below could pass with every lookup failing alike.
    ASSERT_TRUE(play);
    for (const char* name : {"Play", "PLAY", "pLaY"}) EXPECT_EQ(kv::IconRepository::Find(name), play) << name;
    EXPECT_EQ(kv::IconRepository::Find("Arrow_Right"), kv::IconRepository::Find("arrow_right"));
    // Apart from case the match is exact: no prefixes, no trimming, and a hyphen does not stand
    // for an underscore.
    for (const char* name : {"", "pla", "plays", " play", "play ", "arrow-right", "unknown"})
        EXPECT_FALSE(kv::IconRepository::Find(name)) << "[" << name << "]";
}

TEST(IconRepository, KeepsTheGivenPathsVerbatim)
{
    const std::pair<const char*, const char*> given[] = {
        {"play", "M8 5v14l11-7z"},
        {"add", "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z"},
        {"lightning", "M14 2L5 13h6v9l9-11h-6v-9z"},
        {"star", "M12 2l3 6.5 7 .5-5.5 5 2 7-6.5-4-6.5 4 2-7-5.5-5 7-.5L12 2z"},
        {"crown", "M3 16l2-10 4 4 3-6 3 6 4-4 2 10H3z M3 18h18v2H3v-2z"},
        {"racing", "M3 3h18v18H3V3zm6 0v18M15 3v18M3 9h18M3 15h18"},
        {"circus", "M12 2l9 8H3l9-8zm-9 8h18v10H3V10zm5 10c0-4 8-4 8 0H8z"},
        {"sound", "M4 14V10h3l4-4v12l-4-4H4zm11-5c1.5 1 1.5 5 0 6"},
        {"question", "M9 8a3 3 0 0 1 6 0c0 2-3 3-3 5 M12 18h.01"},
    };
    // Compared as text, so even a rewrite that draws the same shape fails.
    for (auto [name, path] : given) EXPECT_EQ(kv::IconRepository::Find(name), std::string_view(path)) << name;
}

TEST(IconRepository, EveryPathDrawsSomethingInsideTheBox)
{
    for (const auto& e : kv::IconRepository::Geometries()) {
        SCOPED_TRACE(std::string(e.Name));
        auto parsed = kv::svg::Parse(e.PathData);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        auto points = kv::svg::Sample(parsed);
        ASSERT_GE(points.size(), 2u);
        // The bounds start inverted and far outside any icon, so the first sampled point replaces
        // all four.
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (auto p : points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // The box is 24 by 24 with its origin at a corner. The curve itself is sampled, since an
        // arc can bulge past its end points.
        EXPECT_GE(minX, 0.0);
        EXPECT_GE(minY, 0.0);
        EXPECT_LE(maxX, 24.0);
        EXPECT_LE(maxY, 24.0);
        // An extent above 1 both ways rejects paths that collapse to a dot or a straight
        // horizontal or vertical line.
        EXPECT_GT(maxX - minX, 1.0);
        EXPECT_GT(maxY - minY, 1.0);
    }
}

// The reader the check above relies on: arcs land on their circle, shorthand numbers split correctly.
TEST(IconRepository, PathReaderFollowsArcsAndCompactNumbers)
{
    // Two half circles from (2,12) to (22,12) and back, so every sampled point lies 10 from the
    // centre (12,12).
    auto circle = kv::svg::Parse("M2 12A10 10 0 1 1 22 12A10 10 0 1 1 2 12Z");
    ASSERT_TRUE(circle.ok());
    for (auto p : kv::svg::Sample(circle)) EXPECT_NEAR(std::hypot(p.x - 12, p.y - 12), 10.0, 0.01);

    auto star = kv::svg::Parse("M12 2l3 6.5 7 .5-5.5 5");
    ASSERT_TRUE(star.ok());
    // One move and three lines: the pairs after the first repeat the relative line command without
    // its letter.
    ASSERT_EQ(star.steps.size(), 4u);
    // From (12,2) the offsets lead to (15,8.5), (22,9) and (16.5,14). This holds only if ".5-5.5"
    // splits into .5 and -5.5.
    EXPECT_DOUBLE_EQ(star.steps[3].to.x, 16.5);
    EXPECT_DOUBLE_EQ(star.steps[3].to.y, 14.0);

    // A path must open with a move, use known command letters and give each command all its
    // numbers.
    EXPECT_FALSE(kv::svg::Parse("L1 2").ok());
    EXPECT_FALSE(kv::svg::Parse("M1 2 X3 4").ok());
    EXPECT_FALSE(kv::svg::Parse("M1").ok());
}

} // namespace
