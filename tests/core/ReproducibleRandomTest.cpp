// Seeded sequences drive drawn textures, so they must not change between standard libraries.
#include "core/util/ReproducibleRandom.h"

#include <gtest/gtest.h>

namespace {

using kv::util::ReproducibleRandom;

TEST(ReproducibleRandom, FollowsTheStandardEngineSequence)
{
    ReproducibleRandom r(42);
    // The first output of the standard 32-bit Mersenne twister seeded with 42 is 1608637542.
    EXPECT_DOUBLE_EQ(r.NextDouble(), 1608637542.0 / 4294967296.0);
    ReproducibleRandom a(789), b(789);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(ReproducibleRandom, StaysInsideItsRanges)
{
    ReproducibleRandom r(1337);
    for (int i = 0; i < 10000; ++i) {
        const double u = r.NextDouble();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const double d = r.NextDouble(-2.5, 4.0);
        ASSERT_GE(d, -2.5);
        ASSERT_LT(d, 4.0);
        const int n = r.NextInt(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
    }
    EXPECT_EQ(r.NextInt(5, 5), 5);
    EXPECT_EQ(r.NextInt(5, 2), 5);
}

} // namespace
