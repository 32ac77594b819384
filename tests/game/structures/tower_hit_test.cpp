// Tower hits: splash, split and slow by tier; dead and out-of-play targets; hostile damage.
#include <limits>

#include "game/structures/tower_hit.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_hit_effect.h"
#include "structures_fixture.h"

using namespace varnhold;
using vh_test::StructuresTest;
using vh_test::TestEnemy;

namespace {

// Drives apply_tower_hit against small groups of enemies and checks who was hurt, who was slowed,
// and which bolts and explosions came of it. The first test walks a table of hits: each row builds
// a fresh world with a target and three bystanders at growing distances, strikes once, then
// compares every outcome with the row. The second test sends hits that must be ignored and expects
// no trace of them. With 10 damage, a bystander in the splash takes 3.5, and a split bolt carries
// 4.5.
struct HitCase {
    const char* name;
    int tier;
    bool boss;
    bool can_split;
    double target_hp;
    // Expected: damage to the target, to the enemy 1.9 m away, 2.1 m away and 4.0 m away;
    // slows on the target and the near enemy; whether a split bolt flies; explosions.
    double target_takes, near_takes, mid_takes, far_takes;
    std::vector<double> target_slows, near_slows;
    bool splits;
    bool explodes;
};

}  // namespace

TEST_F(StructuresTest, TowerHitsByTier) {
    const HitCase cases[] = {
        {"tier0", 0, false, true, 100, 10, 3.5, 0, 0, {}, {}, false, false},
        {"tier2 splits", 2, false, true, 100, 10, 3.5, 0, 0, {}, {}, true, false},
        {"tier2 split shot", 2, false, false, 100, 10, 3.5, 0, 0, {}, {}, false, false},
        {"tier3 wide splash", 3, false, true, 100, 10, 3.5, 3.5, 0, {}, {}, true, true},
        {"tier4 boss", 4, true, true, 100, 10, 3.5, 3.5, 0, {0.85f}, {0.7f}, true, true},
        {"tier4 kill: no slow", 4, false, true, 5, 10, 3.5, 3.5, 0, {}, {0.7f}, true, true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new world, so enemies left by the row before cannot be splashed
        // or chosen by the split bolt.
        world->destroy_now();
        world = tree.root()->make_child<eng::WorldNode>("World");
        auto* pool = add_pool(4);
        auto* target = enemy_at({0, 0, 0}, c.target_hp);
        target->boss = c.boss;
        auto* near_one = enemy_at({1.9f, 0, 0});
        auto* mid = enemy_at({0, 3.0f, 2.1f});  // height does not count for the splash
        auto* far_one = enemy_at({4.0f, 0, 0});
        // Read before the hit because the effect pool is shared beyond this world: only its growth
        // tells whether this row made an explosion.
        const size_t effects_before = VarnholdHitEffect::pool(HitEffectStyle::explosion).size();
        apply_tower_hit(target, 10, c.tier, {0, 0.85f, 0}, c.can_split);
        EXPECT_DOUBLE_EQ(target->taken(), c.target_takes);
        EXPECT_NEAR(near_one->taken(), c.near_takes, 1e-5);
        EXPECT_NEAR(mid->taken(), c.mid_takes, 1e-5);
        EXPECT_NEAR(far_one->taken(), c.far_takes, 1e-5);
        std::vector<double> ts, ns;
        // The table's slows are float literals widened to double, so the recorded factors go
        // through float as well. Otherwise 0.85 and 0.85f would compare unequal.
        for (auto& s : target->slows) ts.push_back(static_cast<float>(s.first));
        for (auto& s : near_one->slows) ns.push_back(static_cast<float>(s.first));
        EXPECT_EQ(ts, c.target_slows);
        EXPECT_EQ(ns, c.near_slows);
        int flying = 0;
        for (auto* b : pool->bolts())
            if (b->active) {
                ++flying;
                EXPECT_NEAR(b->damage, 4.5, 1e-5);
                EXPECT_FALSE(b->can_split);
                EXPECT_EQ(b->target, near_one->id());  // the nearest other within 4.5 m, in 3D
            }
        EXPECT_EQ(flying, c.splits ? 1 : 0);
        EXPECT_EQ(VarnholdHitEffect::pool(HitEffectStyle::explosion).size() > effects_before, c.explodes);
    }
}

// Uses tier 4, which also splashes and slows, so the neighbour 1 m away would show any side
// effect. Each flag is restored before the next case, leaving one reason at a time for the hit to
// be refused.
TEST_F(StructuresTest, HitsOnGoneTargetsOrWithHostileDamageDoNothing) {
    add_pool(4);
    auto* target = enemy_at({0, 0, 0});
    auto* other = enemy_at({1, 0, 0});
    target->in_play = false;
    apply_tower_hit(target, 10, 4, {0, 0, 0});
    target->in_play = true;
    target->dead = true;
    apply_tower_hit(target, 10, 4, {0, 0, 0});
    target->dead = false;
    // The target is alive and in play again here, so only the damage value can stop these hits.
    // NaN needs its own case because every ordered comparison with it is false.
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -10.0})
        apply_tower_hit(target, d, 4, {0, 0, 0});
    apply_tower_hit(nullptr, 10, 4, {0, 0, 0});
    EXPECT_TRUE(target->hits.empty());
    EXPECT_TRUE(other->hits.empty());
    EXPECT_TRUE(other->slows.empty());
}
