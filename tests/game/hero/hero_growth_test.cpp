// Levels and growth: the record's migration and caps, the stats they give, the upgrade tests.
#include <cmath>

#include "engine/core/translate.h"
#include "game/hero/hero_growth.h"
#include "hero_fixture.h"

namespace vh_test {
namespace {

using varnhold::HeroGrowth;
using varnhold::Player;
using V = eng::Value;

TEST(HeroGrowthRecord, OldBowSkillsMigrate) {
    struct Case {
        HeroGrowth in;
        // The counts expected after migration, 64 bits wide because one case holds the largest
        // int64 as its power.
        int64_t multi, explosive, power;
    };
    // Old split ranks lift multi_arrow to 3, even a single one as in the last case. Where split
    // and multi are both 3, six ranks meet a cap of 3, and the three left over go to power: 4
    // becomes 7.
    const std::vector<Case> cases = {
        {{{"split_arrow", V(2)}, {"multi_arrow", V(1)}}, 3, 0, 0},
        {{{"split_arrow", V(3)}, {"multi_arrow", V(3)}, {"power", V(4)}}, 3, 0, 7},
        {{{"arrow_rain", V(1)}, {"explosive_arrow", V(2)}}, 0, 3, 0},
        {{{"split_arrow", V(1.0)}, {"arrow_rain", V(3.5)}, {"power", V(9223372036854775807LL)}}, 3, 3,
         9223372036854775807LL},
    };
    for (const Case& c : cases) {
        const HeroGrowth out = varnhold::migrate_bow_growth(c.in);
        EXPECT_EQ(varnhold::read_growth_count(out, "multi_arrow"), c.multi);
        EXPECT_EQ(varnhold::read_growth_count(out, "explosive_arrow"), c.explosive);
        EXPECT_EQ(varnhold::read_growth_count(out, "power"), c.power);
        EXPECT_FALSE(out.count("split_arrow") || out.count("arrow_rain"));
        EXPECT_EQ(varnhold::read_growth_count(out, "bow_skills_version"), 2);
    }
    // A record already marked version 2 is left alone, old key included, so migrating twice cannot
    // pay out ranks again.
    const HeroGrowth current = {{"bow_skills_version", V(2)}, {"split_arrow", V(3)}};
    EXPECT_EQ(varnhold::migrate_bow_growth(current).count("split_arrow"), 1u);
}

TEST_F(HeroTest, GrowthLoadsWithinItsCaps) {
    Player& p = spawn();
    // The version entry keeps the bow migration out of this test, which is about caps and odd
    // values only.
    p.load_growth({{"haste", V(9.0)}, {"power", V(2.7)}, {"speed", V(-3)}, {"vitality", V("lots")},
                   {"sword_guard", V(std::nan(""))}, {"pierce_arrow", V(8)}, {"bogus", V(4)},
                   {"bow_skills_version", V(2)}});
    // Too high a count is cut to its cap, 9 to 5 here. Fractions are dropped, 2.7 to 2, and
    // negative, text or NaN values read as 0.
    EXPECT_EQ(p.growth_count("haste"), 5);
    EXPECT_NEAR(p.attack_speed_multiplier, std::pow(1.1, 5), 1e-9);
    EXPECT_EQ(p.growth_count("power"), 2);
    // 8 at level 1 plus 3 for each of the two power ranks.
    EXPECT_EQ(p.base_attack, 14.0);
    EXPECT_EQ(p.growth_count("speed"), 0);
    EXPECT_EQ(p.growth_count("vitality"), 0);
    EXPECT_EQ(p.growth_count("sword_guard"), 0);
    EXPECT_EQ(p.growth_count("pierce_arrow"), 3);
    EXPECT_FALSE(p.growth_counts.count("bogus"));
    const HeroGrowth saved = p.save_growth();
    EXPECT_EQ(saved.size(), 11u);

    p.load_growth({});
    EXPECT_EQ(p.max_health, 130.0);
    EXPECT_EQ(p.health, 130.0);
}

TEST_F(HeroTest, LevelsMoveHealthAndAttackByTheCurve) {
    Player& p = spawn();
    EXPECT_EQ(Player::level_attack_bonus(0), 0.0);
    EXPECT_EQ(Player::level_health_bonus(-5), 0.0);
    EXPECT_EQ(Player::level_attack_bonus(21), 15.75);
    // Level 20 gives 76 health and level 30 gives 136: 6 a level over those ten, against 4 a level
    // before.
    EXPECT_EQ(Player::level_health_bonus(30), 136.0);
    p.set_hero_level(20);
    EXPECT_EQ(p.max_health, 206.0);
    EXPECT_EQ(p.health, 206.0);
    EXPECT_EQ(p.base_attack, 8.0 + 14.25);
    p.take_damage(100);
    p.set_hero_level(1);
    EXPECT_EQ(p.max_health, 130.0);
    // Current health moves by the same 76 as the maximum: 206 - 100 = 106, then 30. Merely capping
    // it at 130 would have left 106.
    EXPECT_EQ(p.health, 30.0);
    p.set_hero_level(20);
    // Back at level 20 the hero has 106 health, so this hit empties it, and taking off another 76
    // must not push it negative.
    p.take_damage(150);
    p.set_hero_level(1);
    EXPECT_EQ(p.health, 0.0);  // never below 0
}

TEST_F(HeroTest, UpgradesStopAtTheirCaps) {
    Player& p = spawn();
    for (int i = 0; i < 7; ++i) p.apply_upgrade("haste");
    EXPECT_EQ(p.growth_count("haste"), 5);
    EXPECT_FALSE(p.can_grow("haste"));
    EXPECT_TRUE(p.can_grow("power"));
    EXPECT_FALSE(p.can_grow("split_arrow"));
    // A retired skill is ignored without leaving an entry in the counts.
    p.apply_upgrade("split_arrow");
    EXPECT_FALSE(p.growth_counts.count("split_arrow"));
    p.apply_upgrade("vitality");
    // Vitality raises the maximum and current health together, by 20 a rank.
    EXPECT_EQ(p.max_health, 150.0);
    EXPECT_EQ(p.health, 150.0);
    p.equip(2);
    EXPECT_TRUE(p.upgrade_matches_weapon("sword_sweep"));
    EXPECT_FALSE(p.upgrade_matches_weapon("multi_arrow"));
    EXPECT_TRUE(p.upgrade_matches_weapon("power"));
    EXPECT_FALSE(p.upgrade_matches_weapon("bogus"));
}

TEST(HeroSkillTexts, RanksFillTheFormats) {
    EXPECT_EQ(Player::sword_skill_description("sword_sweep", 1), "前方 100° / 2.4 米，副目标受伤 60%");
    // Rank 9 is described with the numbers of rank 3, the highest.
    EXPECT_EQ(Player::sword_skill_description("sword_guard", 9), "出刀后 0.45 秒减伤 30%，重复触发刷新");
    EXPECT_EQ(Player::bow_skill_description("multi_arrow", 1), "每次射出 2 支箭，优先攻击不同目标");
    EXPECT_EQ(Player::bow_skill_description("multi_arrow", 3), "每次射出 3 支箭；主箭首次命中再分裂 2 支追击箭");
    // Asking the bow's texts for a saber skill gives an empty string.
    EXPECT_EQ(Player::bow_skill_description("sword_sweep", 1), "");
}

}  // namespace
}  // namespace vh_test
