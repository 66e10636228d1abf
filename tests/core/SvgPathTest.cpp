// The path reader behind icon outlines and path texts: every command absolute and relative, arcs on their
// circle, compact numbers, and broken data refused with where it broke.
#include "core/util/SvgPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kv::svg::Parse;
using kv::svg::Step;

TEST(SvgPath, RelativeCommandsContinueFromTheCurrentPoint)
{
    const auto p = Parse("m1 2 l3 4 h5 v-6 c1 1 2 2 3 3 s1 1 2 2 q1 0 2 2 t2 2 z");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.steps.size(), 9u);
    EXPECT_EQ(p.steps[0].kind, Step::Move);
    EXPECT_DOUBLE_EQ(p.steps[1].to.x, 4);
    EXPECT_DOUBLE_EQ(p.steps[1].to.y, 6);
    EXPECT_DOUBLE_EQ(p.steps[2].to.x, 9); // h5
    EXPECT_DOUBLE_EQ(p.steps[3].to.y, 0); // v-6
    EXPECT_DOUBLE_EQ(p.steps[4].to.x, 12);
    EXPECT_DOUBLE_EQ(p.steps[4].to.y, 3);
    // The smooth cubic mirrors the previous control point.
    EXPECT_DOUBLE_EQ(p.steps[5].c1.x, 13);
    EXPECT_DOUBLE_EQ(p.steps[5].c1.y, 4);
    EXPECT_DOUBLE_EQ(p.steps[7].to.x, 18);
    EXPECT_EQ(p.steps[8].kind, Step::Close);
    EXPECT_DOUBLE_EQ(p.steps[8].to.x, 1);
}

TEST(SvgPath, NumbersAfterAMoveAreLinesAndCompactNumbersSplit)
{
    const auto p = Parse("M0,0 10,0 10-5.5.5.5e1");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.steps.size(), 4u);
    EXPECT_EQ(p.steps[1].kind, Step::Line);
    EXPECT_DOUBLE_EQ(p.steps[2].to.y, -5.5);
    EXPECT_DOUBLE_EQ(p.steps[3].to.x, 0.5);
    EXPECT_DOUBLE_EQ(p.steps[3].to.y, 5);
}

TEST(SvgPath, ArcsLandOnTheirEllipse)
{
    const auto circle = Parse("M2 12a10 10 0 1 1 20 0a10 10 0 1 1-20 0z");
    ASSERT_TRUE(circle.ok()) << circle.error;
    for (auto q : kv::svg::Sample(circle)) EXPECT_NEAR(std::hypot(q.x - 12, q.y - 12), 10.0, 0.01);
    // Radii too small for the chord are scaled up; a zero radius is a straight line.
    const auto small = Parse("M0 0A1 1 0 0 1 10 0");
    ASSERT_TRUE(small.ok());
    EXPECT_NEAR(kv::svg::Sample(small).back().x, 10, 1e-9);
    const auto flat = Parse("M0 0A0 5 0 0 1 10 0");
    ASSERT_TRUE(flat.ok());
    ASSERT_EQ(flat.steps.size(), 2u);
    EXPECT_EQ(flat.steps[1].kind, Step::Line);
    // Flags may touch the numbers after them.
    EXPECT_TRUE(Parse("M9 8a3 3 0 016 0").ok());
}

TEST(SvgPath, BrokenDataIsRefused)
{
    for (const char* text : {"", "   ", "L1 2", "M1", "M1 2 X3 4", "M1 2 L3", "M1 2 C1 2 3 4", "M1 2 A1 1 0 2 1 3 3", "M1 2 -"})
        EXPECT_FALSE(Parse(text).ok()) << "[" << text << "]";
}

} // namespace
