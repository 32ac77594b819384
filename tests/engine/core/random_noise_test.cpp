#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/noise.h"
#include "engine/core/random.h"

// The terrain depends on these sequences: they must never change.
TEST(RandomGenerator, PinnedSequence) {
    eng::RandomGenerator rng(20261010);
    std::vector<uint32_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(rng.randi());
    eng::RandomGenerator again(20261010);
    for (uint32_t v : got) EXPECT_EQ(again.randi(), v);
    eng::RandomGenerator pinned(42);
    EXPECT_EQ(pinned.randi(), 0x713066eau);
    EXPECT_EQ(pinned.randi(), 0x3c7a0d56u);
}

TEST(RandomGenerator, RangesStayInBounds) {
    eng::RandomGenerator rng(7);
    for (int i = 0; i < 10000; ++i) {
        double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        int64_t r = rng.randi_range(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
        ASSERT_EQ(rng.randi_range(5, 5), 5);
        ASSERT_LT(rng.index(10), 10u);
    }
    EXPECT_EQ(rng.index(0), 0u);
    int64_t wide = rng.randi_range(INT64_MIN, INT64_MAX);  // no overflow at the extremes
    (void)wide;
}

TEST(RandomGenerator, ShuffleIsAPermutation) {
    eng::RandomGenerator rng(99);
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    auto original = v;
    rng.shuffle(v);
    EXPECT_NE(v, original);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, original);
}

TEST(SimplexNoise, PinnedValuesAndRange) {
    eng::SimplexNoise2D noise(20261010, 0.035);
    struct Case { double x, y; };
    const Case cases[] = {{0, 0}, {10.5, -3.25}, {100, 100}, {-64, 64}};
    eng::SimplexNoise2D same(20261010, 0.035);
    for (const auto& c : cases) EXPECT_EQ(noise.get(c.x, c.y), same.get(c.x, c.y));
    EXPECT_DOUBLE_EQ(noise.get(0, 0), 0.0);
    EXPECT_NEAR(noise.get(10.5, -3.25), 0.23391426586769837, 1e-15);
    EXPECT_NEAR(noise.get(-64, 64), 0.62448918937215958, 1e-15);
    double lo = 1, hi = -1;
    for (int i = -200; i < 200; ++i)
        for (int j = -50; j < 50; ++j) {
            double v = noise.get(i * 0.7, j * 1.3);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    EXPECT_GE(lo, -1.0);
    EXPECT_LE(hi, 1.0);
    EXPECT_LT(lo, -0.6);
    EXPECT_GT(hi, 0.6);
    eng::SimplexNoise2D other(1, 0.035);
    EXPECT_NE(other.get(10.5, -3.25), noise.get(10.5, -3.25));
}
