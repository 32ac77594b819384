// Bolts and their pool, the crossbow turret's aim and targets, the static towers' picking, stakes,
// stacked support and the palace foundation's stages.
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/core/log.h"
#include "engine/physics/trigger_area.h"
#include "game/assets/structure_standins.h"
#include "game/structures/structure_clips.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_crossbow_turret.h"
#include "game/structures/varnhold_stakes.h"
#include "game/structures/varnhold_static_attack_structure.h"
#include "game/structures/varnhold_utility_structure.h"
#include "structures_fixture.h"

using namespace varnhold;
using vh_test::StructuresTest;
using vh_test::TestEnemy;

TEST_F(StructuresTest, PoolHandsOutFreeBoltsThenTakesOverTheOldestFlight) {
    auto* pool = add_pool(3);
    auto* far_one = enemy_at({15, 0, 0});
    std::vector<VarnholdCrossbowBolt*> launched;
    for (int i = 0; i < 3; ++i) {
        VarnholdCrossbowBolt* b = pool->acquire_bolt();
        EXPECT_FALSE(b->active);
        b->launch({0, 1, 0}, {1, 0, 0}, far_one, 5);
        launched.push_back(b);
        frames(6);  // each later bolt has more time left
    }
    // All three fly: the one with the least lifetime left is taken over, and restarts.
    VarnholdCrossbowBolt* taken = pool->acquire_bolt();
    EXPECT_EQ(taken, launched[0]);
    taken->launch({0, 1, 0}, {1, 0, 0}, far_one, 7);
    EXPECT_FLOAT_EQ(taken->lifetime, VarnholdCrossbowBolt::MAX_LIFETIME);
    frames(90);  // long past every lifetime: 15 m at 18 m/s is within reach, so they hit
    EXPECT_EQ(far_one->hits.size(), 3u);
    for (auto* b : pool->bolts()) {
        EXPECT_FALSE(b->active);
        EXPECT_EQ(b->global_position(), VarnholdCrossbowBolt::PARK_POSITION);
    }
}

TEST_F(StructuresTest, BoltsHitCloseTargetsAtOnceAndVanishWithoutOne) {
    auto* pool = add_pool(2);
    auto* e = enemy_at({0, 0, 0});
    VarnholdCrossbowBolt* b = pool->acquire_bolt();
    b->launch({0, 0.85f, 0.3f}, {0, 0, -1}, e, 12, 0, false);
    EXPECT_NEAR(b->scale().x, 0.7f, 1e-4);  // a split shot is drawn smaller
    frames(1);
    EXPECT_EQ(e->hits, std::vector<double>{12});
    EXPECT_FALSE(b->active);
    // No live target: gone on its first frame, no damage.
    b->launch({0, 1, 0}, {1, 0, 0}, nullptr, 12);
    frames(1);
    EXPECT_FALSE(b->active);
    auto* runner = enemy_at({30, 0, 0});
    b->launch({0, 1, 0}, {1, 0, 0}, runner, 12);
    frames(80);
    EXPECT_TRUE(runner->hits.empty());  // out of reach in 1.2 s
    EXPECT_FALSE(b->active);
}

TEST_F(StructuresTest, TurretTurnsBeforeItsFirstShotAndShootsPastBuildings) {
    add_pool();
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret");
    ASSERT_TRUE(turret->armed());
    auto* seen = enemy_at({0, 0, -8});  // straight behind the turret's +z aim
    frames(40);  // about 0.74 s of turning before the first shot
    EXPECT_TRUE(seen->hits.empty());
    frames(60);
    ASSERT_FALSE(seen->hits.empty());
    EXPECT_NEAR(seen->hits.front(), 32 * 1.4, 1e-9);

    // Only terrain hides a target: a wall in between is met (or not) by the bolt in flight, and
    // bolts have no body.
    auto* wall = building("scenes/gameplay/stone_wall", {6, 0, 0});
    wall->set_yaw(1.5707963f);  // spans z, between the turret and the next enemy
    seen->in_play = false;
    auto* behind_wall = enemy_at({9, 0, 0});
    frames(90);
    EXPECT_FALSE(behind_wall->hits.empty());
}

TEST_F(StructuresTest, TurretMeshKicksBackOnAShotAndSettlesWithAnOvershoot) {
    add_pool();
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret");
    auto* mesh = dynamic_cast<eng::WorldNode*>(turret->find_descendant("Mesh_Turret"));
    ASSERT_NE(mesh, nullptr);
    const glm::vec3 rest = mesh->position();
    enemy_at({0, 0, 8});  // dead ahead of the +z aim: the first frame shoots
    frames(1);
    // Back along the aim, away from the target, by the recoil distance.
    EXPECT_NEAR(mesh->position().z, rest.z - turret->recoil_distance, 1e-4);
    EXPECT_NEAR(mesh->position().x, rest.x, 1e-4);
    bool overshot = false;
    for (int i = 0; i < 12; ++i) {  // 0.2 s: past the 0.18 s return
        frames(1);
        overshot = overshot || mesh->position().z > rest.z + 1e-4f;
    }
    EXPECT_TRUE(overshot);
    EXPECT_NEAR(glm::distance(mesh->position(), rest), 0.0f, 1e-5);
}

TEST_F(StructuresTest, TurretIgnoresTargetsOutOfRangeAndStaysIdleWithoutItsPivot) {
    add_pool();
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret");
    auto* outside = enemy_at({12.1f, 0, 0});
    auto* inside = enemy_at({0, 0, 11.9f});
    frames(60);
    EXPECT_TRUE(outside->hits.empty());
    EXPECT_FALSE(inside->hits.empty());
    (void)turret;
    // A scene without its pivot: one error line, the tower stands and never fires.
    auto scene = make_structure_scene("scenes/gameplay/crossbow_turret");
    scene->find_descendant("Pivot_Turret")->set_name("Gone");
    auto* broken = static_cast<VarnholdCrossbowTurret*>(world->add_child(std::move(scene)));
    broken->set_position({0, 0, -40});
    auto* near_broken = enemy_at({0, 0, -36});
    frames(60);
    EXPECT_FALSE(broken->armed());
    EXPECT_TRUE(near_broken->hits.empty());
    broken->take_damage(5);
    EXPECT_LT(broken->health, broken->max_health);
}

TEST_F(StructuresTest, WatchtowerStrikesFlyersFirstAndGatehouseTwoTargets) {
    add_pool();
    auto* watch = building<VarnholdStaticAttackStructure>("scenes/gameplay/watchtower_structure");
    auto* ground = enemy_at({5, 0, 0});
    auto* crow = enemy_at({0, 4, 13});
    crow->flying = true;
    const auto picked = watch->find_targets();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], crow);
    watch->destroy_now();

    auto* gate = building<VarnholdStaticAttackStructure>("scenes/gameplay/gatehouse_structure");
    EXPECT_EQ(gate->arrow_ports().size(), 4u);
    EXPECT_EQ(gate->pick_arrow_port({10, 3, 0})->name(), "Socket_Arrow_E");
    EXPECT_EQ(gate->pick_arrow_port({0, 3, -10})->name(), "Socket_Arrow_N");
    const auto two = gate->find_targets();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], ground);
    frames(60);
    EXPECT_FALSE(ground->hits.empty());
    EXPECT_FALSE(crow->hits.empty());
}

TEST_F(StructuresTest, TiesInTargetingFollowGroupOrder) {
    auto* tower = building<VarnholdStaticAttackStructure>("scenes/gameplay/watchtower_structure");
    tower->targets_per_attack = 3;
    auto* a = enemy_at({6, 0, 0});
    auto* b = enemy_at({-6, 0, 0});
    auto* c = enemy_at({0, 0, 6});
    const std::vector<eng::WorldNode*> want = {a, b, c};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tower->find_targets(), want);
}

TEST_F(StructuresTest, StakesHurtWhatTouchesThemAtTheirInterval) {
    auto* stakes = building<VarnholdStakes>("scenes/gameplay/wood_stakes");
    ASSERT_NE(stakes->damage_area(), nullptr);
    auto* e = enemy_at({0, 0, 0});
    frames(120);  // 2.0 s in the area: at entry, then about every 0.8 s
    EXPECT_EQ(e->hits, (std::vector<double>{10, 10, 10}));
    stakes->take_damage(1e9);
    frames(120);
    EXPECT_EQ(e->hits.size(), 3u);  // a ruin hurts nobody
}

TEST_F(StructuresTest, SupportStacksByKindWithHalvingCopies) {
    auto flag = [&](glm::vec3 at) { return building<VarnholdUtilityStructure>("scenes/gameplay/flagpole_structure", at); };
    flag({0, 0, 0});
    flag({3, 0, 0});
    auto* third = flag({6, 0, 0});
    frames(1);
    EXPECT_NEAR(VarnholdUtilityStructure::stacked_total(tree, "attack_bonus"), 0.08 + 0.04 + 0.02, 1e-12);
    third->take_damage(1e9);
    frames(1);
    building<VarnholdUtilityStructure>("scenes/gameplay/armory_structure", {20, 0, 0});
    frames(1);
    EXPECT_NEAR(VarnholdUtilityStructure::stacked_total(tree, "attack_bonus"), 0.18 + 0.08 + 0.04, 1e-12);
    // Two flagpoles raise a turret's bolt: 32 × (1 + 0.08 + 0.04 + 0.18) × 1.4.
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret", {40, 0, 0});
    frames(1);
    EXPECT_NEAR(turret->attack_damage * turret->support_attack_multiplier(), 32 * 1.30 * 1.4, 1e-9);
    for (int i = 0; i < 6; ++i) building<VarnholdUtilityStructure>("scenes/gameplay/fortified_banner_structure", {0, 0, 10.0f + i})->attack_bonus = 0.5;
    frames(1);
    EXPECT_DOUBLE_EQ(VarnholdUtilityStructure::attack_multiplier(tree), 2.0);
}

TEST_F(StructuresTest, PalaceFoundationShowsItsConstructionStage) {
    auto* palace = building<VarnholdPalaceFoundationStructure>("scenes/gameplay/palace_foundation_structure");
    ASSERT_EQ(palace->stages().size(), 3u);
    auto shown = [&] {
        for (int i = 0; i < 3; ++i)
            if (palace->stages()[i]->visible()) return i + 1;
        return 0;
    };
    EXPECT_EQ(shown(), 3);
    for (auto [ratio, stage] : {std::pair{0.34, 1}, {0.35, 2}, {0.69, 2}, {0.70, 3}}) {
        palace->restore_health_ratio(ratio);
        EXPECT_EQ(shown(), stage) << ratio;
    }
    palace->restore_full_health();
    palace->take_damage(palace->max_health * 0.7);
    EXPECT_EQ(shown(), 1);
}

TEST_F(StructuresTest, WatchtowerIdlesThenFiresReloadsAndIdlesAgain) {
    add_pool();
    auto* watch = building<VarnholdStaticAttackStructure>("scenes/gameplay/watchtower_structure");
    eng::ClipPlayer* player = watch->clip_player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->current_clip(), "idle");
    EXPECT_TRUE(player->clip("idle")->loops());
    auto* arms = static_cast<eng::WorldNode*>(watch->find_descendant("Arms"));
    const glm::vec3 rest = arms->position();
    enemy_at({0, 0, 8}, 1e6);
    frames(2);
    EXPECT_EQ(player->current_clip(), "fire");
    frames(6);
    EXPECT_GT(arms->position().z, rest.z + 0.05f);  // the arms have sprung forward
    frames(12);
    EXPECT_EQ(player->current_clip(), "reload");
    frames(40);
    EXPECT_EQ(player->current_clip(), "idle");
    EXPECT_NEAR(glm::distance(arms->position(), rest), 0.0f, 1e-4);
    // The gatehouse look only idles: its volleys play no clip.
    auto* gate = building<VarnholdStaticAttackStructure>("scenes/gameplay/gatehouse_structure", {40, 0, 0});
    enemy_at({40, 0, 8}, 1e6);
    frames(3);
    ASSERT_NE(gate->clip_player(), nullptr);
    EXPECT_EQ(gate->clip_player()->current_clip(), "idle");
}

TEST_F(StructuresTest, UtilityBuildingsIdleOutOfStep) {
    const char* rows[] = {"woodpile_structure", "flagpole_structure", "storage_shed_structure", "annex_hut_structure",
                          "armory_structure", "market_structure", "palace_foundation_structure",
                          "powder_magazine_structure", "fortified_banner_structure"};
    eng::LogCapture log;
    float x = 0.0f;
    for (const char* row : rows) {
        auto* a = building<VarnholdUtilityStructure>(std::string("scenes/gameplay/") + row, {x, 0, 0});
        auto* b = building<VarnholdUtilityStructure>(std::string("scenes/gameplay/") + row, {x, 0, 12});
        x += 12.0f;
        for (auto* u : {a, b}) {
            eng::ClipPlayer* p = find_clip_player(*u);
            ASSERT_NE(p, nullptr) << row;
            EXPECT_TRUE(p->is_playing()) << row;
            EXPECT_EQ(p->current_clip(), "idle") << row;
        }
        EXPECT_NE(find_clip_player(*a)->position(), find_clip_player(*b)->position()) << row;
    }
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0u);
    // The part moves from frame to frame.
    auto* flag = static_cast<eng::WorldNode*>(world->find_descendant("Flag"));
    const glm::mat3 before = flag->basis();
    frames(20);
    EXPECT_NE(flag->basis(), before);
}

TEST_F(StructuresTest, ModelsWithoutTheirPartsOrClipsStandStill) {
    eng::LogCapture log;
    // A flag missing from the model: that clip is left out, told once for the run.
    for (int i = 0; i < 2; ++i) {
        auto model = make_structure_model("flagpole_structure");
        model->find_descendant("Flag")->destroy_now();
        eng::ClipPlayer* p = add_structure_clips(*model, "flagpole_structure");
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->has_clip("idle"));
    }
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 1u);
    // A utility building without its clip warns and stands; a watchtower without a player fires.
    auto scene = make_structure_scene("scenes/gameplay/flagpole_structure");
    find_clip_player(*scene)->remove_clip("idle");
    auto* pole = static_cast<VarnholdUtilityStructure*>(world->add_child(std::move(scene)));
    EXPECT_TRUE(log.contains("flagpole_structure 缺少动画 idle"));
    EXPECT_FALSE(find_clip_player(*pole)->is_playing());
    add_pool();
    auto tower_scene = make_structure_scene("scenes/gameplay/watchtower_structure");
    find_clip_player(*tower_scene)->destroy_now();
    auto* tower = static_cast<VarnholdStaticAttackStructure*>(world->add_child(std::move(tower_scene)));
    tower->set_position({30, 0, 0});
    auto* target = enemy_at({30, 0, 6});
    frames(60);
    EXPECT_EQ(tower->clip_player(), nullptr);
    EXPECT_FALSE(target->hits.empty());
}
