// Towers and bolts on a terrain map: what the terrain hides from a turret, bolts arcing over a
// bank, and bolts ending in a ground burst on one too high to pass.
#include <algorithm>
#include <cmath>

#include "game/enemies/varnhold_line_of_fire.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_crossbow_turret.h"
#include "game/structures/varnhold_hit_effect.h"
#include "structures_fixture.h"
#include "tests/game/line_of_fire/ridge_map.h"

using namespace varnhold;
using vh_test::StructuresTest;
using vh_test::TestEnemy;

namespace {

constexpr float ROAD = ridge_map::ROAD_Z;
constexpr float LOW_BANK = 3.0f, HIGH_BANK = 10.0f;  // ward heights: tops 1.8 m and 6 m
constexpr glm::vec3 MUZZLE{6, 1.75f, ROAD};

// Ground bursts a host holds.
std::vector<VarnholdHitEffect*> bursts_under(const eng::Node& host) {
    std::vector<VarnholdHitEffect*> found;
    for (auto* e : VarnholdHitEffect::pool(HitEffectStyle::ground_slam))
        if (e->parent() == &host) found.push_back(e);
    return found;
}

TEST_F(StructuresTest, TurretSeesOverOpenGroundButNotThroughTheBank) {
    ridge_map::add_manager(*world, HIGH_BANK);
    add_pool();
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret", {6, 0, ROAD});
    auto* open = enemy_at({0, 0, ROAD});
    auto* hidden = enemy_at({17, 0, ROAD});  // nearer than 12 m, the bank between
    frames(120);
    EXPECT_FALSE(open->hits.empty());
    EXPECT_TRUE(hidden->hits.empty());
    ASSERT_NE(turret->line_of_sight(), nullptr);
    EXPECT_EQ(turret->line_of_sight()->max_obstruction(), VarnholdLineOfFire::DEFAULT_MAX_OBSTRUCTION);

    open->in_play = false;
    frames(150);
    EXPECT_TRUE(hidden->hits.empty());
    EXPECT_EQ(turret->cached_target, 0u);
}

TEST_F(StructuresTest, BoltsArcOverALowBankAndTheirTierTwoSplitFliesOn) {
    ridge_map::add_manager(*world, LOW_BANK);
    auto* pool = add_pool(2);
    auto* beyond = enemy_at({17, 0, ROAD});
    auto* neighbour = enemy_at({18.9f, 0, ROAD});
    VarnholdCrossbowBolt* bolt = pool->acquire_bolt();
    bolt->launch(MUZZLE, {1, 0, 0}, beyond, 10, 2);
    EXPECT_GT(bolt->arc_lift, 1.0f);
    float over_bank = 0.0f;  // the bolt's height over the bank's top
    for (int i = 0; i < 60 && beyond->hits.empty(); ++i) {
        frames(1);
        const glm::vec3 p = bolt->global_position();
        if (p.x >= ridge_map::BANK_FROM && p.x <= ridge_map::BANK_TO) over_bank = std::max(over_bank, p.y - 1.8f);
    }
    ASSERT_EQ(beyond->hits, std::vector<double>{10});
    EXPECT_GT(over_bank, 0.5f);
    // The hit relaunched this very bolt at the neighbour, planned afresh from the hit.
    EXPECT_TRUE(bolt->active);
    EXPECT_FALSE(bolt->can_split);
    EXPECT_EQ(bolt->arc_lift, 0.0f);
    frames(30);
    EXPECT_EQ(neighbour->hits.size(), 1u);
    EXPECT_TRUE(bursts_under(*pool).empty());
}

TEST_F(StructuresTest, BoltsBlockedByAHighBankBurstOnItsSlope) {
    ridge_map::add_manager(*world, HIGH_BANK);
    auto* pool = add_pool(2);
    auto* beyond = enemy_at({17, 0, ROAD});
    VarnholdCrossbowBolt* bolt = pool->acquire_bolt();
    bolt->launch(MUZZLE, {1, 0, 0}, beyond, 10);
    EXPECT_EQ(bolt->arc_lift, 0.0f);  // no arc carries it over: it flies straight
    frames(40);
    EXPECT_FALSE(bolt->active);
    EXPECT_TRUE(beyond->hits.empty());
    const auto bursts = bursts_under(*pool);
    ASSERT_EQ(bursts.size(), 1u);
    const glm::vec3 at = bursts.front()->global_position();
    EXPECT_GT(at.x, ridge_map::BANK_FROM - 1.0f);
    EXPECT_LT(at.x, ridge_map::BANK_FROM);
    EXPECT_NEAR(at.y, VarnholdLineOfFire::ground_height(VarnholdLineOfFire::terrain_of(&tree).get(), at), 1e-3);
    EXPECT_FLOAT_EQ(bursts.front()->radius, VarnholdCrossbowBolt::GROUND_BURST_RADIUS);

    // Its first metre is never cut short: launched inside the slope, it comes out of it.
    auto* near_side = enemy_at({9, 0, ROAD});
    bolt = pool->acquire_bolt();
    bolt->launch({12.6f, 1.0f, ROAD}, {-1, 0, 0}, near_side, 10);
    frames(30);
    EXPECT_EQ(near_side->hits.size(), 1u);
}

}  // namespace
