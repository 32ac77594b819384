// Towers and bolts on a terrain map: what the terrain hides from a turret, bolts arcing over a
// bank, and bolts ending in a ground burst on one too high to pass.
#include <algorithm>
#include <cmath>

#include "game/enemies/varnhold_line_of_fire.h"
#include "game/structures/siege_rig_limits.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_crossbow_turret.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_static_attack_structure.h"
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

// A bare structure with a siege rig's limit (its scene's parts do not matter to its sight).
class RigSight : public VarnholdStructure {
public:
    explicit RigSight(std::string_view rig) : VarnholdStructure("RigSight"), rig_(rig) {}
    float line_of_fire_limit() const override { return siege_line_of_fire_limit(rig_); }

private:
    std::string_view rig_;
};

TEST_F(StructuresTest, EachStructureSeesByItsOwnLimit) {
    struct Case {
        std::string_view rig;
        float limit;
        bool over_low_bank, over_high_bank;
    };
    const Case cases[] = {
        {"repeater", VarnholdLineOfFire::DEFAULT_MAX_OBSTRUCTION, true, false},
        {"ballista", 0.0f, false, false},
        {"cannon", VarnholdLineOfFire::UNLIMITED, true, true},
        {"trebuchet", VarnholdLineOfFire::UNLIMITED, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rig));
        for (float bank : {LOW_BANK, HIGH_BANK}) {
            world->destroy_now();
            world = tree.root()->make_child<eng::WorldNode>("World");
            ridge_map::add_manager(*world, bank);
            auto* rig = static_cast<RigSight*>(world->add_child(std::make_unique<RigSight>(c.rig)));
            rig->set_position({6, 0, ROAD});
            EXPECT_EQ(rig->line_of_sight(), nullptr);  // made on first use
            EXPECT_EQ(rig->has_line_of_fire(*enemy_at({17, 0, ROAD})), bank == LOW_BANK ? c.over_low_bank : c.over_high_bank);
            EXPECT_EQ(rig->line_of_sight()->max_obstruction(), c.limit);
        }
    }
}

TEST_F(StructuresTest, WatchtowerPassesOverAHiddenCandidateForTheNextVisibleOne) {
    ridge_map::add_manager(*world, HIGH_BANK);
    add_pool();
    auto* watch = building<VarnholdStaticAttackStructure>("scenes/gameplay/watchtower_structure", {6, 0, ROAD});
    enemy_at({16, 0, ROAD});  // 10 m, behind the bank
    auto* open = enemy_at({-5, 0, ROAD});  // 11 m, across the base
    EXPECT_EQ(watch->find_targets(), std::vector<eng::WorldNode*>{open});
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
