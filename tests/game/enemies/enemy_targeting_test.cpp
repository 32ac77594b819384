// Target choice, wall breaking on the way to the core, timed impacts, getting round obstacles.
#include <cmath>

#include "enemy_fixture.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_world.h"
#include "engine/physics/static_body.h"
#include "game/enemies/thrown_stone.h"

namespace vh_test {
namespace {

using varnhold::VarnholdEnemy;
using varnhold::VarnholdStructure;

class TargetTest : public EnemyTest {
protected:
    eng::WorldNode* hero_at(const glm::vec3& at) {
        auto* h = tree.root()->make_child<eng::WorldNode>("Hero");
        h->join_group("player");
        h->set_position(at);
        return h;
    }
    VarnholdEnemy* walker_at(const glm::vec3& at, eng::WorldNode* hero) {
        VarnholdEnemy* e = enemy_at(at);
        e->player = hero;
        e->terrain_height = [](float, float) { return 0.0f; };
        return e;
    }
};

TEST_F(TargetTest, ChoicesFollowTheScene) {
    struct Scene {
        const char* name;
        float hero_distance;  // metres along +x from the enemy
        bool wall, turret, ranged, core_standing;
        const char* want;  // node name, or "" for none
    };
    const Scene scenes[] = {
        {"hero near", 3.0f, true, false, false, true, "Hero"},
        {"wall on the way", 30.0f, true, false, false, true, "Wall"},
        {"turret in reach", 30.0f, true, true, true, true, "Turret"},
        {"core only", 30.0f, false, false, false, true, "VarnholdCore"},
        {"nothing standing", 30.0f, false, false, false, false, "Hero"},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        core = structure_at({-20, 0, 0}, {3, 3, 3}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
        if (!s.core_standing) core->set_active(false);
        VarnholdStructure* wall = s.wall ? structure_at({-8, 0, 0}, {0.6f, 2, 4}, "wall") : nullptr;
        VarnholdStructure* turret = s.turret ? structure_at({-4, 3, 2}, {1, 1, 1}, "defense_turret", 0.0f, "Turret") : nullptr;
        eng::WorldNode* hero = hero_at({s.hero_distance, 0, 0});
        VarnholdEnemy* e = walker_at({0, 0, 0}, hero);
        if (s.ranged) e->attack_range = 7.5;
        eng::WorldNode* got = e->choose_target();
        EXPECT_EQ(got ? got->name() : "", s.want);
        for (eng::Node* n : {static_cast<eng::Node*>(core), static_cast<eng::Node*>(wall), static_cast<eng::Node*>(turret),
                             static_cast<eng::Node*>(hero), static_cast<eng::Node*>(e)})
            if (n) n->destroy_now();
        core = nullptr;
    }
}

TEST_F(TargetTest, WallOnTheWayIsBrokenThenTheCoreIsStruck) {
    core = structure_at({0, 0, 0}, {3, 3, 3}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    VarnholdStructure* wall = structure_at({6, 0, 0}, {0.6f, 2, 4}, "wall");
    wall->max_health = 30;
    wall->restore_full_health();
    VarnholdEnemy* e = walker_at({12, 0, 0}, nullptr);
    ticks(60 * 12);
    EXPECT_FALSE(wall->active);
    const double before = core->health;
    ticks(60 * 6);
    EXPECT_LT(core->health, before);
    EXPECT_LT(std::abs(e->global_position().x), 5.0f);
}

// Standing exactly on its target: no direction to take, and nothing turns into NaN.
TEST_F(TargetTest, TargetOnTheSameSpotGivesNoNaN) {
    eng::WorldNode* hero = hero_at({2, 0, 2});
    VarnholdEnemy* e = walker_at({2, 0, 2}, hero);
    e->set_global_position({2, 0, 2});
    for (int i = 0; i < 3; ++i) {
        e->update_ai_state();
        ticks(8);
    }
    EXPECT_EQ(e->current_target, hero);
    EXPECT_TRUE(std::isfinite(e->move_direction.x) && std::isfinite(e->move_direction.z));
    EXPECT_TRUE(std::isfinite(e->rotation().y));
    EXPECT_TRUE(std::isfinite(e->global_position().x) && std::isfinite(e->global_position().z));
    EXPECT_EQ(e->travel_direction(hero, glm::vec3(0.0f)), glm::vec3(0.0f));
}

TEST_F(TargetTest, StaggerCancelsThePendingBlow) {
    core = structure_at({0, 0, 0}, {3, 3, 3}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    VarnholdEnemy* e = walker_at({2.6f, 0, 0}, nullptr);
    e->attack_timer = 0.0;
    e->update_ai_state();  // swings now, the blow lands later
    e->apply_sword_stagger(0.3);
    ticks(30);
    EXPECT_DOUBLE_EQ(core->health, core->max_health);
}

// The stone flies on after its thrower is gone, lands on the core and frees itself; one aimed at
// a target that walked away deals nothing.
TEST_F(TargetTest, ThrownStoneOutlivesItsThrowerAndFreesItself) {
    core = structure_at({0, 0, 0}, {3, 3, 3}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    VarnholdEnemy* giant = walker_at({3.5f, 0, 0}, nullptr);
    giant->attack_style = varnhold::AttackStyle::throw_;
    giant->attack_range = 6.0;  // ranged: no crowd place to walk to first
    giant->attack_timer = 0.0;
    giant->update_ai_state();
    ticks(12);  // the impact: the stone is thrown
    ASSERT_EQ(tree.group_size(varnhold::ThrownStone::TRANSIENT_GROUP), 1u);
    giant->destroy_now();
    ticks(45);
    EXPECT_LT(core->health, core->max_health);
    EXPECT_EQ(tree.group_size(varnhold::ThrownStone::TRANSIENT_GROUP), 0u);

    auto* walker = tree.root()->make_child<eng::WorldNode>("Walker");
    int hits = 0;
    tree.root()->add_child(std::make_unique<varnhold::ThrownStone>(glm::vec3(5, 0, 5), glm::vec3(0, 0, 0), walker->id(), 4.0,
                                                                   4.0, [&](eng::WorldNode*, double) { ++hits; }));
    walker->set_position({2, 0, 0});
    ticks(45);
    EXPECT_EQ(hits, 0);
}

// A chain of walls between two rocks seals the way; take a rock away and the chain is open. The
// answer holds for a second of stage time and goes with the battle's caches.
TEST_F(TargetTest, BarrierSealedFollowsTheChainAndItsCache) {
    eng::NavWorld nav;
    const eng::NavMapId map = nav.create_map();
    nav.add_region(map, eng::bake_nav_mesh({{-20, 0, -20}, {20, 0, 20}, {20, 0, -20}, {-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}}));
    core = structure_at({0, 0, -10}, {3, 3, 3}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    VarnholdStructure* walls[3];
    for (int i = 0; i < 3; ++i) walls[i] = structure_at({float(i - 1) * 4.0f, 0, 0}, {4, 2, 0.6f}, "wall");
    auto rock = [&](float x) {
        auto* body = tree.root()->make_child<eng::StaticBody>("Rock");
        body->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(3, 4, 3)), "Collision");
        body->set_position({x, 1, 0});
        return body;
    };
    rock(-7.5f);
    eng::StaticBody* right = rock(7.5f);
    VarnholdEnemy* e = walker_at({0, 0, 8}, nullptr);
    e->nav_map = {&nav, map};
    ticks(1);
    EXPECT_TRUE(e->barrier_sealed(walls[0]));
    EXPECT_EQ(crowd->barrier_cache().size(), 3u);  // one search answers for the chain
    right->destroy_now();
    ticks(1);
    EXPECT_TRUE(e->barrier_sealed(walls[2]));  // still the cached answer
    ticks(61);
    EXPECT_FALSE(e->barrier_sealed(walls[2]));
    crowd->clear_battle_caches();
    EXPECT_TRUE(crowd->barrier_cache().empty());
}

// A pillar square in the way, no navigation: avoidance and the watchdog take it round.
TEST_F(TargetTest, BlockedEnemyGetsRoundAPillar) {
    core = structure_at({0, 0, 0}, {2, 3, 2}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    structure_at({7, 0, 0}, {2.5f, 3, 2.5f}, nullptr, 0.0f, "Pillar");
    VarnholdEnemy* e = walker_at({14, 0, 0.01f}, nullptr);
    ticks(60 * 15);
    EXPECT_LT(std::hypot(e->global_position().x, e->global_position().z), 4.5f);
    EXPECT_LT(core->health, core->max_health);
}

}  // namespace
}  // namespace vh_test
