// Spawn director roads and points, pools and the living-enemy cap.
#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "enemy_fixture.h"
#include "game/enemies/varnhold_spawn_director.h"
#include "game/map/varnhold_map_data.h"
#include "game/stage/battle_pools.h"

namespace vh_test {
namespace {

using varnhold::BattlePools;
using varnhold::EnemyTypeId;
using varnhold::VarnholdEnemy;
using varnhold::VarnholdSpawnDirector;

// Checks how the spawn director picks roads and spawn points and how the battle pools hand out,
// take back and hold back enemies. The director tests need no scene: they build directors from
// offsets, road lists and a seeded generator, and compare picks with numbers worked out by hand.
// The pool tests run on the enemy fixture's tree, because recycling and waiting for room take
// frames. FLAT holds the six offsets several tests share, and spawn_point gives points around the
// same six when it has no director.
const std::vector<glm::vec3> FLAT = {{-21, 0, -18}, {21, 0, -18}, {-21, 0, 18}, {21, 0, 18}, {0, 0, -22}, {0, 0, 22}};

TEST(SpawnDirector, RoadListsSplitWavesInRuns) {
    struct Case {
        std::vector<int> list;
        int groups;
        std::vector<int> want;
    };
    // The groups are spread over the list in runs. Four groups over the three entries 2, 0, 2 use
    // entries 0, 0, 1, 2 (i * 3 / 4 rounded down), so roads 2, 2, 0, 2. The fifth pick goes past
    // the group count and must still give a listed road.
    const Case cases[] = {
        {{2, 0, 2}, 4, {2, 2, 0, 2, 2}},
        {{0, 2}, 5, {0, 0, 0, 2, 2}},
        {{0}, 3, {0, 0, 0}},
    };
    eng::RandomGenerator rng(7);
    for (const Case& c : cases) {
        VarnholdSpawnDirector d(FLAT, {}, {c.list}, -1, &rng);
        std::vector<int> got;
        for (size_t i = 0; i < c.want.size(); ++i) got.push_back(d.pick_spawn_index(1, c.groups));
        EXPECT_EQ(got, c.want);
        d.reset();
        EXPECT_EQ(d.pick_spawn_index(1, c.groups), c.want[0]);
    }
    VarnholdSpawnDirector five(FLAT, {}, {{0}, {1}, {2}, {3}, {4}}, -1, &rng);
    // A wave beyond the last list stays on the last list, so wave 7 of five lists takes road 4.
    EXPECT_EQ(five.pick_spawn_index(7, 1), 4);
}

TEST(SpawnDirector, PinnedTypesAndWavePreview) {
    varnhold::VarnholdMapData record;
    record.type_routes = {{EnemyTypeId::wolf, 1}, {EnemyTypeId::armored_corpse, 2}};
    // Road 1 opens at stage 5 and falls back to road 0 before that, so the wolf pinned to it moves
    // from 0 to 1 between stages 4 and 5.
    record.route_open_stage = {{1, 5}};
    record.route_fallback = {{1, 0}};
    eng::RandomGenerator rng(3);
    VarnholdSpawnDirector d({{0, 0, 30}, {30, 0, 0}, {0, 0, -30}}, {}, {{0, 2}}, 0, &rng);
    d.configure_routes(record);
    EXPECT_EQ(d.route_for(EnemyTypeId::wolf, 4, 2), 0);
    EXPECT_EQ(d.route_for(EnemyTypeId::wolf, 5, 2), 1);
    EXPECT_EQ(d.route_for(EnemyTypeId::bandit, 3, 2), 2);
    std::vector<EnemyTypeId> wave(10, EnemyTypeId::bandit);
    wave[9] = EnemyTypeId::armored_corpse;
    wave[0] = EnemyTypeId::wolf;
    // Groups of 4 cut the ten enemies into 4, 4 and 2, on roads 0, 0 and 2. The pinned wolf leaves
    // the first group for road 1, so road 0 keeps 3 + 4 = 7. Road 2 gets the bandit at index 8 and
    // the armored corpse, which is pinned there anyway.
    const auto counts = d.wave_route_counts(wave, 6, 1, 4);
    EXPECT_EQ(counts.at(0), 7);
    EXPECT_EQ(counts.at(1), 1);
    EXPECT_EQ(counts.at(2), 2);
}

TEST(SpawnDirector, PointsStayWithinTheJitter) {
    eng::RandomGenerator rng(11);
    VarnholdSpawnDirector flat(FLAT, {}, {}, -1, &rng);
    const glm::vec3 core{0, 0, -2};
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = flat.spawn_position(core, 1);
        // Offset 1 is (21, -18) and the core stands at z -2, so the centre is (21, -20) with 1.5
        // of jitter either way. Without a height function y stays 0.
        EXPECT_TRUE(p.x >= 19.5f && p.x <= 22.5f && p.z >= -21.5f && p.z <= -18.5f && p.y == 0.0f) << p.x << " " << p.z;
    }
    VarnholdSpawnDirector terrain({{0, 0, 40}, {40, 0, 0}}, [](float x, float) { return x * 0.1f; }, {{1}}, 0, &rng);
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = terrain.spawn_position(core);
        EXPECT_NEAR(p.z, 38.0f, 1.5f);
        // The height is read at the jittered x, not at the middle of the road, or enemies would
        // stand above or below the slope.
        EXPECT_FLOAT_EQ(p.y, p.x * 0.1f);
    }
    eng::RandomGenerator same(5);
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = BattlePools::spawn_point(nullptr, {0, 0, 0}, -1, same);
        bool near_one = false;
        for (const glm::vec3& o : FLAT) near_one |= std::abs(p.x - o.x) <= 1.5f && std::abs(p.z - o.z) <= 1.5f;
        EXPECT_TRUE(near_one);
    }
}

TEST(SpawnDirector, UnusableDataIsMendedAtConstruction) {
    eng::RandomGenerator rng(1);
    // Roads 4, -1 and 9 and boss road 7 don't exist once the empty offset list has become a single
    // offset. The lists left empty are dropped, which leaves one list holding road 0.
    VarnholdSpawnDirector none({}, {}, {{}, {4, -1}, {0, 9}}, 7, &rng);
    ASSERT_EQ(none.spawn_offsets().size(), 1u);
    EXPECT_EQ(none.boss_route(), -1);
    ASSERT_EQ(none.wave_routes().size(), 1u);
    EXPECT_EQ(none.wave_routes()[0], std::vector<int>{0});
    EXPECT_EQ(none.pick_spawn_index(3, 0), 0);
    EXPECT_EQ(none.spawn_position({0, 0, 0}, 5).y, 0.0f);
    EXPECT_EQ(VarnholdSpawnDirector::route_slot(3, 0, 0), 0);
}

TEST(BattlePoolSizes, FollowTheCapShare) {
    // 27 of 81 enemies under a cap of 40 is a share of 13.3, or 14 rounded up, and the pool gets
    // six more. 54 of 81 gives 27 and again six more. A type with no enemies gets none, and the
    // last pool stops at 160 although its share is 200.
    EXPECT_EQ(BattlePools::pool_size(27, 40, 81), 20);
    EXPECT_EQ(BattlePools::pool_size(54, 40, 81), 33);
    EXPECT_EQ(BattlePools::pool_size(0, 40, 81), 0);
    EXPECT_EQ(BattlePools::pool_size(900, 200, 900), 160);
}

class PoolTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        pools.begin(3, {.enemies_parent = enemies, .player = nullptr, .core = nullptr, .crowd = crowd, .on_died = {}});
    }
    BattlePools pools;
    eng::RandomGenerator rng{9};
};

TEST_F(PoolTest, EnemiesComeBackAndNoEliteFollowsAnElite) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(pools.create_pooled_enemy(EnemyTypeId::wolf, false), nullptr);
    VarnholdEnemy* first = pools.take(EnemyTypeId::wolf, false);
    pools.hand_out(first, false, 1.0, {0, 0, 0}, rng);
    EXPECT_TRUE(first->is_elite);
    VarnholdEnemy* second = pools.take(EnemyTypeId::wolf, false);
    // The elite chance is 1.0 here too, so only the elite handed out just before can keep this one
    // ordinary.
    pools.hand_out(second, false, 1.0, {5, 0, 0}, rng);
    EXPECT_FALSE(second->is_elite);
    first->take_damage(1e9);
    ticks(70);
    EXPECT_EQ(pools.pools().at("wolf").back(), first);
    pools.on_enemy_recycle_ready(first);  // twice: still once
    EXPECT_EQ(std::count(pools.pools().at("wolf").begin(), pools.pools().at("wolf").end(), first), 1);
    pools.clear();
    pools.on_enemy_recycle_ready(first);  // after clean-up: ignored
    EXPECT_TRUE(pools.pools().empty());
}

TEST_F(PoolTest, DryHordePoolGrowsAndMissingSceneFallsBack) {
    EXPECT_TRUE(pools.pools().at("bandit").empty());
    VarnholdEnemy* e = pools.take(EnemyTypeId::bandit, false);  // no scene registered either
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->get_meta("pool_id").as_string(), "bandit");
    EXPECT_EQ(pools.take(EnemyTypeId::golden_horn_bull, true), nullptr);  // a boss pool never grows
}

TEST_F(PoolTest, CapHoldsOrdinaryEnemiesButNotTheBoss) {
    size_t active = 5;
    bool ended = false;
    int answered = 0;
    bool answer = false;
    // The coroutine reaches its captures through this lambda object, so waiter has to outlive the
    // waits it starts.
    auto waiter = [&](bool boss) -> eng::Task<void> {
        answer = co_await BattlePools::wait_for_room(tree, [&] { return active; }, 5, boss, [&] { return ended; });
        ++answered;
    };
    enemies->run(waiter(true));
    ticks(1);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(answer);
    enemies->run(waiter(false));
    ticks(30);
    EXPECT_EQ(answered, 1);
    tree.set_paused(true);  // the wait counts on while paused
    active = 4;
    ticks(10);
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(answer);
    tree.set_paused(false);
    active = 5;
    enemies->run(waiter(false));
    // The count is still at the cap, so the wait can end only through the battle being over, and
    // it then answers false: no enemy may be spawned.
    ended = true;
    ticks(10);
    EXPECT_EQ(answered, 3);
    EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace vh_test
