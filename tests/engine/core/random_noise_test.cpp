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

// Every value of a range comes up about equally often, and nothing falls outside it.
TEST(RandomGenerator, RangesStayInBoundsAndCoverThem) {
    eng::RandomGenerator rng(7);
    constexpr int DRAWS = 14000;
    int counts[7] = {};
    int index_counts[10] = {};
    double lo_f = 1, hi_f = 0, sum_f = 0;
    for (int i = 0; i < DRAWS; ++i) {
        double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        lo_f = std::min(lo_f, f);
        hi_f = std::max(hi_f, f);
        sum_f += f;
        int64_t r = rng.randi_range(3, -3);  // either order
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
        ++counts[r + 3];
        ASSERT_EQ(rng.randi_range(5, 5), 5);
        size_t k = rng.index(10);
        ASSERT_LT(k, 10u);
        ++index_counts[k];
    }
    for (int c : counts) EXPECT_NEAR(c, DRAWS / 7, DRAWS / 7 / 5);
    for (int c : index_counts) EXPECT_NEAR(c, DRAWS / 10, DRAWS / 10 / 5);
    EXPECT_LT(lo_f, 0.001);
    EXPECT_GT(hi_f, 0.999);
    EXPECT_NEAR(sum_f / DRAWS, 0.5, 0.02);
    EXPECT_EQ(rng.index(0), 0u);
    // The full 64-bit range neither overflows nor sticks to one half.
    int negative = 0;
    for (int i = 0; i < 64; ++i) negative += rng.randi_range(INT64_MIN, INT64_MAX) < 0;
    EXPECT_GT(negative, 16);
    EXPECT_LT(negative, 48);
    int64_t big = rng.randi_range(0, int64_t(1) << 40);
    EXPECT_GE(big, 0);
    EXPECT_LE(big, int64_t(1) << 40);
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
    // The origin itself is a lattice corner (always 0); around it, each quadrant reads its own
    // lattice cells, so a wrong wrap of negative cells or a seed that does not reach the table
    // shows here.
    EXPECT_EQ(noise.get(0, 0), 0.0);
    struct Near { double x, y, seeded, other; };
    const Near near_origin[] = {{0.3, 0.2, -0.15571216023305665, -0.69488905413103152},
                                {-0.3, 0.2, -0.67536761335636375, -0.012877216759776844},
                                {-0.3, -0.2, -0.17670236285733446, 0.81539120524466713},
                                {0.3, -0.2, 0.51278091572873186, 0.012877216759776756}};
    eng::SimplexNoise2D seed_one(1, 0.035);
    for (const Near& c : near_origin) {
        EXPECT_NEAR(noise.raw(c.x, c.y), c.seeded, 1e-15) << c.x << "," << c.y;
        EXPECT_NEAR(seed_one.raw(c.x, c.y), c.other, 1e-15) << c.x << "," << c.y;
    }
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
