// The bow's release timeline, its arrows per skill rank, and the arrows' pierce, split, armour
// bonus and blast against stand-in enemies.
#include <cmath>
#include <limits>

#include "engine/animation/clip_player.h"
#include "game/hero/hero_animation.h"
#include "tests/game/line_of_fire/ridge_map.h"
#include "weapon_fixture.h"

namespace vh_test {
namespace {

using varnhold::Player;
using varnhold::VarnholdProjectile;

struct ReleaseCase {
    int weapon;
    int multi_rank;
    double attack_speed;
    double release_seconds;  // after the attack
    size_t arrows;
};

class BowReleaseTest : public WeaponTest, public ::testing::WithParamInterface<ReleaseCase> {};

// The clip is stretched over one cooldown: the release comes at (32/60) × cooldown ÷ 1 s clip.
TEST_P(BowReleaseTest, ReleasesOnTheClipTimelineWithTheRankArrows) {
    const ReleaseCase c = GetParam();
    hero->equip(c.weapon);
    hero->growth_counts["multi_arrow"] = c.multi_rank;
    hero->attack_speed_multiplier = c.attack_speed;
    enemy_at({0, 0, 8});
    hero->attack();
    ASSERT_TRUE(bow().pending());
    const int released = ticks_until_release(120);
    // The release check reads the clip as the last frame left it: one frame late at most.
    const int due = static_cast<int>(std::ceil(c.release_seconds * 60.0 - 1e-3));
    EXPECT_GE(released, due);
    EXPECT_LE(released, due + 1);
    EXPECT_EQ(bow().last_volley.size(), c.arrows);
    EXPECT_EQ(arrows_in_flight(), static_cast<int>(c.arrows));
}

INSTANTIATE_TEST_SUITE_P(Ranks, BowReleaseTest,
                         ::testing::Values(ReleaseCase{0, 0, 1.0, 0.2933, 1}, ReleaseCase{1, 0, 1.0, 0.48, 1},
                                           ReleaseCase{0, 1, 1.0, 0.2933, 2}, ReleaseCase{0, 2, 1.0, 0.2933, 3},
                                           ReleaseCase{1, 3, 1.0, 0.48, 3}, ReleaseCase{0, 0, 1.1, 0.2667, 1}));

TEST_F(WeaponTest, WithoutTheClipOrItsPlayerTheShotStillReleasesOnTime) {
    eng::ClipPlayer* moving = hero->animation()->moving_attack_player();
    ASSERT_NE(moving, nullptr);
    moving->remove_clip("attack_bow");
    hero->attack();
    EXPECT_EQ(ticks_until_release(120), 18);  // 0.2933 s: the clip's timeline by the clock
    EXPECT_EQ(bow().last_volley.size(), 1u);

    moving->destroy_now();
    ASSERT_EQ(hero->animation()->moving_attack_player(), nullptr);
    seconds(0.6);
    hero->attack();
    EXPECT_EQ(ticks_until_release(120), 18);  // 0.2933 s: the clip's timeline by the clock
    EXPECT_EQ(bow().last_volley.size(), 1u);
}

TEST_F(WeaponTest, AFlinchDuringTheDrawCancelsTheShotButNotTheCooldown) {
    hero->attack();
    ticks(5);
    hero->take_damage(0.08 * hero->max_health);
    EXPECT_FALSE(bow().pending());
    hero->attack();  // the cooldown of the cancelled shot still runs
    EXPECT_FALSE(bow().pending());
    ticks(40);
    EXPECT_EQ(arrows_in_flight(), 0);
    hero->attack();
    EXPECT_TRUE(bow().pending());
}

TEST_F(WeaponTest, ThePrimaryArrowPiercesOneEnemyAndHitsEachOnce) {
    TestEnemy* first = enemy_at({0, 0, 4});
    TestEnemy* second = enemy_at({0, 0, 6});
    hero->attack();
    seconds(1.5);
    const double d = hero->base_attack + Player::WEAPONS[0].damage;
    ASSERT_EQ(first->hits.size(), 1u);
    EXPECT_NEAR(first->hits[0], d, 1e-9);
    ASSERT_EQ(second->hits.size(), 1u);
    EXPECT_NEAR(second->hits[0], d * 0.85, 1e-9);
    EXPECT_EQ(arrows_in_flight(), 0);
}

TEST_F(WeaponTest, ArmourBonusOnlyAgainstHeavyTargets) {
    hero->growth_counts["pierce_arrow"] = 2;
    TestEnemy* heavy = enemy_at({0, 0, 5});
    heavy->heavy = true;
    hero->attack();
    seconds(1.0);
    const double d = hero->base_attack + Player::WEAPONS[0].damage;
    ASSERT_EQ(heavy->hits.size(), 1u);
    EXPECT_NEAR(heavy->hits[0], d * 1.3, 1e-9);

    heavy->destroy_now();
    TestEnemy* plain = enemy_at({0, 0, 5});
    hero->attack();
    seconds(1.0);
    ASSERT_EQ(plain->hits.size(), 1u);
    EXPECT_NEAR(plain->hits[0], d, 1e-9);
}

struct SplitCase {
    double target_health;  // 1: the primary arrow kills it
    float other_distance;  // from the target, out of the bow's reach from the hero
    double fragment_share; // of D; 0: no fragment
};

class BowSplitTest : public WeaponTest, public ::testing::WithParamInterface<SplitCase> {};

// Rank 3: the primary arrow's first hit sends up to two fragments, 7 m and 37.5 % after a kill,
// else 5 m and 25 %.
TEST_P(BowSplitTest, FragmentsFollowTheKillRule) {
    const SplitCase c = GetParam();
    hero->growth_counts["multi_arrow"] = 3;
    TestEnemy* target = enemy_at({0, 0, 10});
    target->health = c.target_health;
    const float side = c.other_distance / std::sqrt(2.0f);
    TestEnemy* left = enemy_at({-side, 0, 10 + side});
    TestEnemy* right = enemy_at({side, 0, 10 + side});
    hero->attack();
    seconds(2.0);
    const double d = hero->base_attack + Player::WEAPONS[0].damage;
    for (TestEnemy* other : {left, right}) {
        if (c.fragment_share == 0.0) {
            EXPECT_TRUE(other->hits.empty());
            continue;
        }
        ASSERT_EQ(other->hits.size(), 1u);
        EXPECT_NEAR(other->hits[0], d * c.fragment_share, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, BowSplitTest,
                         ::testing::Values(SplitCase{1.0, 6.0f, 0.375}, SplitCase{1000.0, 3.5f, 0.25},
                                           SplitCase{1000.0, 6.0f, 0.0}));

TEST_F(WeaponTest, ABlastHitsTheOthersInItsRadiusOnce) {
    hero->growth_counts["explosive_arrow"] = 1;  // 1.8 m, 30 %
    TestEnemy* target = enemy_at({0, 0, 6});
    TestEnemy* near = enemy_at({0.8f, 0, 6.0f});  // within 1.8 m of where the arrow strikes
    TestEnemy* far = enemy_at({3.0f, 0, 6.0f});
    hero->attack();
    seconds(1.0);
    const double d = hero->base_attack + Player::WEAPONS[0].damage;
    EXPECT_EQ(target->hits.size(), 1u);
    ASSERT_EQ(near->hits.size(), 1u);
    EXPECT_NEAR(near->hits[0], d * 0.3, 1e-9);
    EXPECT_TRUE(far->hits.empty());
}

TEST_F(WeaponTest, ARetiredPoolArrowWaitsForTheEndOfTheFrame) {
    VarnholdProjectile* arrow = pool->acquire_arrow();
    ASSERT_NE(arrow, nullptr);
    arrow->launch({0, 1, 0}, {0, 0, 1}, 10.0, nullptr);
    EXPECT_NE(pool->acquire_arrow(), arrow);
    arrow->retire();
    EXPECT_TRUE(arrow->retiring);
    EXPECT_NE(pool->acquire_arrow(), arrow);
    ticks(1);
    EXPECT_FALSE(arrow->retiring);
    EXPECT_EQ(arrow->global_position(), VarnholdProjectile::PARK_POSITION);
    EXPECT_EQ(pool->acquire_arrow(), arrow);
}

TEST_F(WeaponTest, AnArrowWithUnusableNumbersFliesAndHurtsNobody) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    TestEnemy* in_path = enemy_at({0, 0, -4});
    VarnholdProjectile* arrow = pool->acquire_arrow();
    arrow->launch({0, 1, 0}, {NaN, 0, NaN}, std::numeric_limits<double>::infinity(), nullptr);
    ticks(30);
    EXPECT_TRUE(in_path->hits.empty());
    const glm::vec3 p = arrow->global_position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(WeaponTest, ArrowsWithoutATargetFlyStraightForTwoSeconds) {
    VarnholdProjectile* arrow = pool->acquire_arrow();
    arrow->launch({0, 1, 0}, {1, 0, 0}, 10.0, nullptr);
    ticks(60);
    EXPECT_NEAR(arrow->global_position().x, 18.0f, 0.4f);
    EXPECT_NEAR(arrow->global_position().y, 1.0f, 1e-4f);
    ticks(62);
    EXPECT_FALSE(arrow->active);
}

TEST_F(WeaponTest, OverTerrainTheArrowArcsOverABankAndLandsOnAHigherOne) {
    const float road = ridge_map::ROAD_Z;
    auto* manager = ridge_map::add_manager(*tree.root(), 3.0f);
    TestEnemy* beyond = enemy_at({18, 0, road});
    VarnholdProjectile* arrow = pool->acquire_arrow();
    arrow->launch({8, 1.2f, road}, {1, 0, 0}, 10.0, beyond);
    EXPECT_GT(arrow->arc_lift, 1.0f);
    float highest = 0.0f;
    for (int i = 0; i < 40 && beyond->hits.empty(); ++i) {
        ticks(1);
        highest = std::max(highest, arrow->global_position().y);
    }
    ASSERT_EQ(beyond->hits.size(), 1u);  // over the bank, not into it
    EXPECT_GT(highest, 0.6f * 3.0f);

    // A bank taller than a shot may pass: no arc, and the arrow ends on it.
    manager->destroy_now();
    ridge_map::add_manager(*tree.root(), 10.0f);
    VarnholdProjectile* blocked = pool->acquire_arrow();
    blocked->launch({8, 1.2f, road}, {1, 0, 0}, 10.0, beyond);
    EXPECT_EQ(blocked->arc_lift, 0.0f);
    ticks(30);
    EXPECT_FALSE(blocked->active);
    EXPECT_EQ(beyond->hits.size(), 1u);
    const float stopped = 8.0f + blocked->flat_traveled;  // where it last stood: one tick short of the slope
    EXPECT_GT(stopped, ridge_map::BANK_FROM - 1.5f);
    EXPECT_LT(stopped, ridge_map::BANK_FROM);
}

// The bow looks from 1.4 m above the hero's feet: a nearer enemy behind the bank is passed over.
TEST_F(WeaponTest, TheBowPassesOverAnEnemyTheTerrainHides) {
    const float road = ridge_map::ROAD_Z;
    ridge_map::add_manager(*tree.root(), 10.0f);
    hero->set_position({8, 0, road});
    hero->equip(0);
    enemy_at({15, 0, road});
    TestEnemy* open = enemy_at({0, 0, road});
    EXPECT_EQ(hero->nearest_enemy(false), open);
}

}  // namespace
}  // namespace vh_test
