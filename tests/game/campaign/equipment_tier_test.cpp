// Reinforcement tiers: level clamps, growth, step prices, recommended and legacy levels, and
// the arithmetic of a tower hit.
#include <gtest/gtest.h>

#include "game/campaign/varnhold_equipment_tier.h"

using namespace varnhold;

namespace {

using E = VarnholdEquipmentTier;
using K = ResourceKind;

// Checks the level arithmetic of reinforcement and the hit rules that follow from the tier. A
// level is clamped and mapped to one of five tiers, 0 to 4; the tier decides sound, splitting,
// slowing, explosions and splash reach, while multipliers and prices grow with the level. The
// functions are called on the class itself and keep no state between calls, so the tests can run
// in any order.
TEST(EquipmentTier, TierOfLevel) {
    // Tiers are four levels wide: 4 is the last of tier 0 and 5 the first of tier 1, then 9 and 17
    // start tiers 2 and 4. The integer extremes guard against overflow if a level is shifted
    // before it is clamped.
    const std::pair<int, int> cases[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {16, 3}, {17, 4},
                                         {20, 4}, {25, 4}, {0, 0}, {-3, 0}, {INT_MAX, 4}, {INT_MIN, 0}};
    for (auto [level, tier] : cases) EXPECT_EQ(E::tier_of(level), tier) << level;
    EXPECT_EQ(E::tier_name(13), "鎏金");
    EXPECT_EQ(E::tier_color(20), 0x4fd6c4u);
}

TEST(EquipmentTier, Multipliers) {
    EXPECT_NEAR(E::damage_multiplier(20), 19.75, 0.01);
    EXPECT_NEAR(E::health_multiplier(20), 10.20, 0.01);
    EXPECT_NEAR(E::support_effect_multiplier(20), 2.107, 0.001);
    EXPECT_NEAR(E::damage_multiplier(5), 1.874, 0.001);
    EXPECT_NEAR(E::health_multiplier(5), 1.630, 0.001);
    // The interval drops on reaching tier 1, with level 4 still at full length and level 5 at 0.87
    // of it.
    EXPECT_FLOAT_EQ(E::attack_interval_scale(5), 0.87f);
    EXPECT_FLOAT_EQ(E::attack_interval_scale(4), 1.0f);
    EXPECT_DOUBLE_EQ(E::damage_multiplier(1), 1.0);
    EXPECT_DOUBLE_EQ(E::damage_multiplier(-10), 1.0);
    // Levels above 20 give exactly the level 20 value, and those below 1 behave like level 1.
    EXPECT_DOUBLE_EQ(E::damage_multiplier(99), E::damage_multiplier(20));
}

TEST(EquipmentTier, LevelCosts) {
    struct Case {
        int level;
        ResourceBundle cost;  // kinds in showing order
    };
    // Levels 1 and 2 cost the same; after that wood is the level plus 2. Iron starts at level 4
    // with the level minus 3. Stone is the level minus 5 up to 12 and twice that from 13, so 7 is
    // followed by 16. Crystal is charged at 13 and 17 but not at 14 or 20.
    const Case cases[] = {
        {1, {{K::wood, 4}, {K::coin, 4}}},
        {2, {{K::wood, 4}, {K::coin, 4}}},
        {3, {{K::wood, 5}, {K::coin, 6}}},
        {4, {{K::wood, 6}, {K::coin, 8}, {K::iron, 1}}},
        {6, {{K::wood, 8}, {K::coin, 12}, {K::iron, 3}, {K::stone, 1}}},
        {11, {{K::wood, 13}, {K::coin, 25}, {K::iron, 8}, {K::stone, 6}}},
        {12, {{K::wood, 14}, {K::coin, 30}, {K::iron, 9}, {K::stone, 7}}},
        {13, {{K::wood, 15}, {K::coin, 35}, {K::iron, 10}, {K::stone, 16}, {K::crystal, 1}}},
        {14, {{K::wood, 16}, {K::coin, 40}, {K::iron, 11}, {K::stone, 18}}},
        {17, {{K::wood, 19}, {K::coin, 55}, {K::iron, 14}, {K::stone, 24}, {K::crystal, 1}, {K::xuantie, 1}}},
        {20, {{K::wood, 22}, {K::coin, 70}, {K::iron, 17}, {K::stone, 30}, {K::xuantie, 4}}},
        {500, {{K::wood, 22}, {K::coin, 70}, {K::iron, 17}, {K::stone, 30}, {K::xuantie, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(E::level_cost(c.level), c.cost) << c.level;
}

TEST(EquipmentTier, RecommendedLevels) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 4}, {10, 8}, {80, 18}, {105, 20},
                                         {400, 20}, {0, 1}, {-50, 1}};
    for (auto [stage, level] : cases) EXPECT_EQ(E::recommended_level(stage), level) << stage;
    // The recommendation jumps from 2 at stage 3 to 4 at stage 4, so level 3 is skipped for good.
    for (int s = 1; s <= 200; ++s) EXPECT_NE(E::recommended_level(s), 3) << s;
}

TEST(EquipmentTier, LegacyLevels) {
    // Old level 3 becomes 4, so from there the new level is one higher. Old levels past 5 stop at
    // 6.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {0, 1}, {-2, 1}, {9, 6}};
    for (auto [old_level, level] : cases) EXPECT_EQ(E::level_from_legacy(old_level), level) << old_level;
}

TEST(EquipmentTier, HitRulesByTier) {
    EXPECT_EQ(E::impact_sound(0), "arrow_hit");
    EXPECT_EQ(E::impact_sound(3), "enhanced_explosive_arrow");
    EXPECT_FALSE(E::hit_splits(1, true));
    // Splitting needs both tier 2 or higher and a true flag.
    EXPECT_TRUE(E::hit_splits(2, true));
    EXPECT_FALSE(E::hit_splits(4, false));  // a split bolt never splits again
    EXPECT_FALSE(E::hit_slows(3));
    EXPECT_TRUE(E::hit_slows(4));
    EXPECT_FALSE(E::hit_explodes(2));
    EXPECT_TRUE(E::hit_explodes(3));
    EXPECT_NEAR(E::explosion_radius(), 1.21f, 1e-6);
    EXPECT_FLOAT_EQ(E::slow_factor(true), 0.85f);
    // A lower factor means a stronger slow, so passing true gives the milder effect.
    EXPECT_FLOAT_EQ(E::slow_factor(false), 0.7f);
}

TEST(EquipmentTier, SplashIsHorizontalAndInclusive) {
    const glm::vec3 at(0, 0.85f, 0);
    // Heights do not count; 1.9 m and exactly 2.0 m are in at tiers 0..2, 2.1 m only from tier 3.
    const std::vector<glm::vec3> others = {{1.9f, 0, 0}, {0, 5, 2.1f}, {0, 0, 2.0f}, {3, 0, 3}};
    // Victims come back as indices into the given list. The last enemy is about 4.24 m away on the
    // ground, out of reach at both tiers.
    EXPECT_EQ(E::splash_victims(others, at, 0), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(E::splash_victims(others, at, 3), (std::vector<size_t>{0, 1, 2}));
    EXPECT_TRUE(E::splash_victims({}, at, 4).empty());
}

TEST(EquipmentTier, SplitTargetIsNearestStrictlyInRange) {
    const glm::vec3 at(0, 0, 0);
    // 3D distance: the high enemy at 3 m up is farther than the one 3.5 m away on the ground.
    const std::vector<glm::vec3> others = {{0, 4.0f, 0}, {3.5f, 0, 0}, {0, 0, 3.5f}, {4.5f, 0, 0}};
    EXPECT_EQ(E::nearest_within(others, at, E::SPLIT_RANGE), 1u);  // ties go to the first
    // Alone in the list at 4.5 m, this enemy is out of range, and the result is no value rather
    // than an index.
    EXPECT_EQ(E::nearest_within({{4.5f, 0, 0}}, at, E::SPLIT_RANGE), std::nullopt);
    EXPECT_EQ(E::nearest_within({}, at, E::SPLIT_RANGE), std::nullopt);
    EXPECT_EQ(E::nearest_within(others, at, -1.0f), std::nullopt);
}

}  // namespace
