// The structure base: states and their signals, hostile amounts, reinforcement growth and the
// level label, ruins, material profiles, inert scenes.
#include <cmath>
#include <limits>

#include "engine/physics/collision_shape_node.h"
#include "engine/render/glsl_material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/world_label.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/structures/varnhold_crossbow_turret.h"
#include "game/structures/varnhold_equipment_materials.h"
#include "game/structures/varnhold_utility_structure.h"
#include "game/structures/world_health_bar.h"
#include "structures_fixture.h"

using namespace varnhold;
using vh_test::StructuresTest;

namespace {

// Records every signal of a structure as a line, in order.
struct SignalLog {
    // The handlers capture `this`, so a log must stay at its address and outlive every signal the
    // structure still sends.
    explicit SignalLog(VarnholdStructure& s) {
        s.health_changed.connect([this](double h, double m) { lines.push_back("health " + fmt(h) + "/" + fmt(m)); });
        s.state_changed.connect([this](bool a) { lines.push_back(a ? "active" : "inactive"); });
        s.destroyed.connect([this](VarnholdStructure*) { lines.push_back("destroyed"); });
    }
    // Rounds to whole numbers so that the expected lines can be written as plain text, without
    // decimals.
    static std::string fmt(double v) { return std::to_string(static_cast<int>(std::lround(v))); }
    std::vector<std::string> lines;
};

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST_F(StructuresTest, DestroyingHitEmitsInOrderAndLeavesARuin) {
    auto* wall = building("scenes/gameplay/stone_wall");
    wall->max_health = 300;
    // Raising the maximum alone does not fill the wall, so its health is brought to 300 before the
    // log starts listening.
    wall->restore_full_health();
    wall->max_hit_ratio = 0.25;
    SignalLog log(*wall);
    wall->take_damage(500);  // capped at 75
    EXPECT_DOUBLE_EQ(wall->health, 225);
    // A ratio of 0 lifts the cap, so the next hit takes all of the remaining 225 at once.
    wall->max_hit_ratio = 0;
    wall->take_damage(1000);
    // The hit reports zero health first, then the change to inactive, which repeats the health,
    // and `destroyed` comes last. Its listeners therefore find a structure that is already
    // inactive.
    const std::vector<std::string> want = {"health 225/300", "health 0/300", "inactive", "health 0/300", "destroyed"};
    EXPECT_EQ(log.lines, want);
    EXPECT_TRUE(wall->is_ruined());
    ASSERT_NE(wall->ruin(), nullptr);
    EXPECT_TRUE(wall->ruin()->visible());
    EXPECT_FALSE(wall->visual()->visible());
    EXPECT_TRUE(wall->slot_marker()->visible());
    // The bar is hidden although the health is not full: a ruin shows none.
    EXPECT_FALSE(wall->health_bar()->visible());
    wall->take_damage(10);  // a ruin takes no damage and is destroyed once
    EXPECT_EQ(log.lines.size(), want.size());
    // Repair cannot bring a ruin back and reports that nothing was restored. A restore can, and
    // its ratio of 1.5 is held at 1, giving 300 health and not 450.
    EXPECT_EQ(wall->repair(50), 0.0);
    wall->restore_health_ratio(1.5);
    EXPECT_TRUE(wall->active);
    EXPECT_DOUBLE_EQ(wall->health, 300);
    EXPECT_FALSE(wall->ruin()->visible());
}

TEST_F(StructuresTest, EmptySlotKeepsOrRefillsItsHealth) {
    auto* wall = building("scenes/gameplay/wall_slot");
    wall->max_health = 160;
    wall->restore_health_value(80);
    // Switching a structure off is not destroying it: the health stays at 80, the slot marker
    // shows, and no ruin node is made.
    wall->set_active(false);
    EXPECT_FALSE(wall->is_ruined());
    EXPECT_TRUE(wall->slot_marker()->visible());
    EXPECT_EQ(wall->ruin(), nullptr);
    wall->set_active(true);
    EXPECT_DOUBLE_EQ(wall->health, 80);
    wall->set_active(false);
    // The second argument asks for a refill. Without it, as above, the structure returns with the
    // health it had.
    wall->set_active(true, true);
    EXPECT_DOUBLE_EQ(wall->health, 160);
    // A negative value is held at 0, and a restore to 0 leaves a ruin.
    wall->restore_health_value(-5);
    EXPECT_TRUE(wall->is_ruined());
    EXPECT_DOUBLE_EQ(wall->health, 0);
}

TEST_F(StructuresTest, HostileAmountsChangeNothing) {
    auto* wall = building("scenes/gameplay/stone_wall");
    // The wall is hurt first so that a repair would have room to work. On a full wall every repair
    // returns 0, whatever the amount, and the checks below would prove nothing.
    wall->take_damage(100);
    const double before = wall->health;
    int signals = 0;
    // Counts health signals as well, because an ignored amount must not even announce an unchanged
    // health.
    wall->health_changed.connect([&](double, double) { ++signals; });
    for (double amount : {NaN, INF, -INF, -5.0, 0.0, -0.0}) {
        SCOPED_TRACE(amount);
        wall->take_damage(amount);
        EXPECT_EQ(wall->repair(amount), 0.0);
        EXPECT_DOUBLE_EQ(wall->health, before);
    }
    EXPECT_EQ(signals, 0);
    // A huge but finite hit is a hit; a huge repair only fills up.
    EXPECT_DOUBLE_EQ(wall->repair(1e300), wall->max_health - before);
    // From full health, so a finite hit this large is neither refused as hostile nor stopped by a
    // cap on this wall.
    wall->take_damage(1e300);
    EXPECT_TRUE(wall->is_ruined());
    // Restores take NaN as nothing and clamp the infinities.
    wall->restore_health_ratio(NaN);
    EXPECT_TRUE(wall->is_ruined());
    // Infinity is held at the maximum, and so revives the ruin with full health.
    wall->restore_health_value(INF);
    EXPECT_DOUBLE_EQ(wall->health, wall->max_health);
    // NaN counts as 0 here, which turns a standing, full wall into a ruin.
    wall->restore_health_value(NaN);
    EXPECT_TRUE(wall->is_ruined());
}

TEST_F(StructuresTest, ReinforcementGrowsFromTheFirstSnapshot) {
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret");
    // Read before any level is applied. These are the level 1 values that every later level is
    // measured against.
    const double hp = turret->max_health, dmg = turret->attack_damage, interval = turret->attack_interval;
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE(level);
        turret->apply_reinforcement_level(level);
        EXPECT_EQ(turret->reinforcement_level, level);
        // The power is taken from the level 1 value, not from the level before. Compounding would
        // already differ at level 3: 1.13 squared is 1.277, while 1.13 times 1.13 squared is
        // 1.443.
        EXPECT_NEAR(turret->max_health, hp * std::pow(1.13, level - 1), 1e-9);
        EXPECT_NEAR(turret->attack_damage, dmg * std::pow(1.17, level - 1), 1e-9);
        // Unlike health and damage, the interval changes in a single step at level 5 and then
        // stays.
        EXPECT_NEAR(turret->attack_interval, interval * (level >= 5 ? 0.87 : 1.0), 1e-6);
        // Integer division makes a tier of four levels: 1 to 4 give 0, 5 to 8 give 1, and 17 to 20
        // give 4.
        EXPECT_EQ(turret->equipment_tier(), (level - 1) / 4);
    }
    // The table's anchors at level 20 and 5.
    EXPECT_NEAR(turret->max_health / hp, 10.20, 0.005);
    EXPECT_NEAR(turret->attack_damage / dmg, 19.75, 0.005);
    // Going down from 20 must give the same values as going up: 1.17 to the fourth is 1.874 and
    // 1.13 to the fourth is 1.630.
    turret->apply_reinforcement_level(5);
    EXPECT_NEAR(turret->attack_damage / dmg, 1.874, 0.0005);
    EXPECT_NEAR(turret->max_health / hp, 1.630, 0.0005);
    // Levels are held between 1 and 20, so 25 becomes 20 and 0 becomes 1.
    turret->apply_reinforcement_level(25);
    EXPECT_EQ(turret->reinforcement_level, 20);
    turret->apply_reinforcement_level(0);
    EXPECT_EQ(turret->reinforcement_level, 1);
    EXPECT_DOUBLE_EQ(turret->max_health, hp);
    EXPECT_DOUBLE_EQ(turret->attack_damage, dmg);
    // Level 1 is the plain structure, so the node that carries the level label must be gone too.
    EXPECT_EQ(turret->find_child("ReinforcementVisual"), nullptr);
}

TEST_F(StructuresTest, ReinforcementKeepsTheHealthShareAndLabelsTheLevel) {
    auto* wall = building("scenes/gameplay/stone_wall");
    wall->take_damage(wall->max_health / 2);
    wall->apply_reinforcement_level(9);
    // The maximum grew by 1.13 to the eighth, about 2.66, and the current health has to grow with
    // it for the half to remain.
    EXPECT_NEAR(wall->health / wall->max_health, 0.5, 1e-9);
    auto* label = dynamic_cast<eng::WorldLabel*>(wall->find_path("ReinforcementVisual/LevelLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Lv9");
    EXPECT_TRUE(label->visible());
    VarnholdStructure::show_level_labels(tree, false);
    EXPECT_FALSE(label->visible());
    wall->apply_reinforcement_level(10);
    // A level applied while labels are off must not bring the label back. It is looked up again so
    // that the check does not depend on the earlier node surviving the new level.
    EXPECT_FALSE(dynamic_cast<eng::WorldNode*>(wall->find_path("ReinforcementVisual/LevelLabel"))->visible());
    VarnholdStructure::show_level_labels(tree, true);
    // A ruin stays a ruin when reinforced.
    wall->take_damage(1e9);
    wall->apply_reinforcement_level(11, false);
    EXPECT_TRUE(wall->is_ruined());
}

TEST_F(StructuresTest, UtilityValuesGrowByFourPercentALevel) {
    auto* hut = building<VarnholdUtilityStructure>("scenes/gameplay/powder_magazine_structure");
    // Both values are set before the first level is applied, so they become the base that growth
    // starts from.
    hut->gunpowder_income = 3;
    hut->attack_bonus = 0.1;
    hut->apply_reinforcement_level(20);
    EXPECT_EQ(hut->gunpowder_income, 6);  // round(3 × 2.107)
    // The bonus is not rounded as the income is: it ends near 0.2107.
    EXPECT_NEAR(hut->attack_bonus, 0.1 * std::pow(1.04, 19), 1e-12);
}

TEST_F(StructuresTest, ProfileMeshesChangeByTierAndComeBackAtLevelOne) {
    auto* turret = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret");
    auto* base = dynamic_cast<eng::MeshNode*>(turret->visual()->find_descendant("Mesh_Base"));
    auto* ring = dynamic_cast<eng::MeshNode*>(turret->visual()->find_descendant("Ring"));
    ASSERT_TRUE(base && ring);
    // Keeps the original overrides, to compare by pointer later. Going back to level 1 must
    // restore exactly these and not just clear the slot.
    const auto base_before = base->surface_override(0), ring_before = ring->surface_override(0);
    turret->apply_reinforcement_level(1);
    EXPECT_EQ(base->surface_override(0), base_before);
    turret->apply_reinforcement_level(5);
    auto* skin = dynamic_cast<eng::GlslMaterial*>(base->surface_override(0).get());
    ASSERT_NE(skin, nullptr);
    // Level 5 is the first level of tier 1. The shader parameter is a float, so reading it as
    // another type would throw.
    EXPECT_EQ(std::get<float>(*skin->param("tier")), 1.0f);
    EXPECT_EQ(ring->surface_override(0), ring_before);  // not in the profile
    // Another turret at the same level shares the material.
    auto* other = building<VarnholdCrossbowTurret>("scenes/gameplay/crossbow_turret", {5, 0, 0});
    other->apply_reinforcement_level(5);
    // The same pointer, not merely equal parameters: both turrets use one material object.
    EXPECT_EQ(dynamic_cast<eng::MeshNode*>(other->visual()->find_descendant("Mesh_Base"))->surface_override(0).get(), skin);
    turret->apply_reinforcement_level(20);
    auto* jade = dynamic_cast<eng::GlslMaterial*>(base->surface_override(0).get());
    EXPECT_EQ(std::get<float>(*jade->param("tier")), 4.0f);
    // Level 20 is the end of the scale, so progress has reached 1.
    EXPECT_EQ(std::get<float>(*jade->param("progress")), 1.0f);
    turret->apply_reinforcement_level(1);
    EXPECT_EQ(base->surface_override(0), base_before);
}

TEST_F(StructuresTest, RuinsAreTheSameAtTheSamePlace) {
    // Destroys a wall at the given place and returns where the parts of its ruin lie. The
    // positions are relative to the ruin, so walls at different places can be compared directly.
    auto ruin_shape = [&](glm::vec3 at) {
        auto* s = building("scenes/gameplay/stone_wall", at);
        s->take_damage(1e9);
        std::vector<glm::vec3> parts;
        for (eng::Node* c : s->ruin()->children()) parts.push_back(static_cast<eng::WorldNode*>(c)->position());
        return parts;
    };
    const auto a = ruin_shape({3.02f, 0, 4.0f});
    // A few centimetres must not change the ruin. The two x values lie on either side of 3, so a
    // place cut down to whole units would give 3 and 2 and fail here.
    EXPECT_EQ(a, ruin_shape({2.98f, 0, 4.01f}));
    EXPECT_NE(a, ruin_shape({8.0f, 0, 4.0f}));
}

TEST_F(StructuresTest, ReachGrowsOnHighGround) {
    auto* tower = building("scenes/gameplay/watchtower_structure", {0, 3.0f, 0});
    // At height 3.0 a reach of 12 extends to about 15. At 2.9 there is no gain at all, so the
    // bonus is a step and not a slope.
    EXPECT_TRUE(tower->reaches({14.9f, 0, 0}, 12));
    EXPECT_FALSE(tower->reaches({15.1f, 0, 0}, 12));
    tower->set_position({0, 2.9f, 0});
    EXPECT_FALSE(tower->reaches({12.1f, 0, 0}, 12));
    // The straight line from 2.9 up is about 12.25 long, yet the point is in reach, which fits a
    // distance measured on the flat.
    EXPECT_TRUE(tower->reaches({11.9f, 0, 0}, 12));
}

TEST_F(StructuresTest, MissingRequiredChildGivesAnInertBuilding) {
    // Built without a scene, so it has none of the children a structure looks up. It must then
    // ignore damage instead of failing.
    auto bare = std::make_unique<VarnholdStructure>("Bare");
    auto* s = static_cast<VarnholdStructure*>(world->add_child(std::move(bare)));
    EXPECT_TRUE(s->inert());
    s->take_damage(10);
    EXPECT_DOUBLE_EQ(s->health, s->max_health);
    s->apply_reinforcement_level(6);  // still reinforceable, nothing to re-skin
    EXPECT_EQ(s->reinforcement_level, 6);
}

TEST_F(StructuresTest, EveryCatalogueRowBuildsWithTheChildrenItsKindLooksUp) {
    // Goes through the whole catalogue, so a new row is tested without a change here.
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG) {
        SCOPED_TRACE(std::string(row.id));
        auto* s = building(std::string(row.scene));
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->inert());
        EXPECT_TRUE(s->active);
        EXPECT_NE(s->health_bar(), nullptr);
        EXPECT_NE(s->slot_marker(), nullptr);
        EXPECT_TRUE(s->in_group(VarnholdStructure::GROUP));
        std::vector<eng::MeshNode*> parts;
        s->visual()->collect_descendants_of<eng::MeshNode>(parts);
        EXPECT_GT(parts.size(), 2u);
        const bool wall = row.category == BuildingCategory::defense;
        EXPECT_EQ(s->in_group("wall"), wall);
        if (VarnholdEquipmentMaterials::has_profile(s->scene_profile)) {
            std::vector<eng::MeshNode*> meshes;
            s->visual()->collect_descendants_of<eng::MeshNode>(meshes);
            // At least one mesh name must match a row of the profile, otherwise reinforcing the
            // building would change nothing visible.
            EXPECT_TRUE(std::any_of(meshes.begin(), meshes.end(), [&](eng::MeshNode* m) {
                return VarnholdEquipmentMaterials::row_for(s->scene_profile, m->name()) != nullptr;
            }));
        }
        // Removed before the next row, since all of them are built at the origin.
        s->destroy_now();
    }
}

TEST_F(StructuresTest, ThatchRoofDressesTheSceneMeshesOnlyAtStart) {
    auto scene = make_structure_scene("scenes/gameplay/annex_hut_structure");
    auto* hut = static_cast<VarnholdStructure*>(scene.get());
    // Has to be set before the node enters the tree, because the roof is dressed at that moment.
    // This is why the test does not use `building`, which adds the node itself.
    hut->tune_thatch_roof = true;
    world->add_child(std::move(scene));
    auto* body = dynamic_cast<eng::MeshNode*>(hut->visual()->find_descendant("node_0"));
    auto* thatch = dynamic_cast<eng::GlslMaterial*>(body->surface_override(0).get());
    ASSERT_NE(thatch, nullptr);
    EXPECT_TRUE(thatch->param("albedo_texture").has_value());
    // Shares the dressed mesh but arrives after the start, so it keeps no override.
    auto* later = hut->visual()->make_child<eng::MeshNode>("Later");
    later->set_mesh(body->mesh());
    EXPECT_EQ(later->surface_override(0), nullptr);
}
