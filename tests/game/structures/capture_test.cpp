// Offscreen pictures: a base with one building of every catalogue row, the crossbow turret at
// each reinforcement tier, a ruin, and the core at every tier; the hit effects; turrets shooting
// over a bank of terrain. Saved in the working folder (or VH_CAPTURE_DIR); skipped where
// offscreen drawing is not available.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/system.h"
#include "engine/animation/model_loader.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/camera_node.h"
#include "engine/render/mesh_node.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "game/assets/map_standins.h"
#include "game/boot.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/core_tiers.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/structure_scenes.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_structure.h"
#include "structures_fixture.h"
#include "tests/game/line_of_fire/ridge_map.h"

using namespace varnhold;

namespace {

// Builds small worlds from the game's structure scenes, draws them offscreen and saves a picture
// of each. Every test follows one order: install the renderer, skip if it came up headless,
// register services and scenes, fill the world, make a camera current, step and draw, wait for the
// renderer, then write the file. The pictures are for looking at; the checks cover little more
// than a successful save, a draw call limit and bolts being in the air. The helper casts without a
// check, so the root of a scene passed to it must be a VarnholdStructure.
VarnholdStructure* place(eng::Node& world, std::unique_ptr<eng::Node> scene, glm::vec3 at) {
    auto* s = static_cast<VarnholdStructure*>(world.add_child(std::move(scene)));
    s->set_position(at);
    return s;
}

}  // namespace

TEST(StructuresCapture, BaseWithEveryRowAndCoreTier) {
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, {1600, 900}, 4, false});
    if (r->is_headless()) GTEST_SKIP() << "no offscreen GL";
    install_global_services(tree);
    // Done before any scene is asked for, since the core further down is built by name from the
    // registry.
    register_stage_scenes();
    auto* world = tree.root()->make_child<eng::WorldNode>("Base");

    auto* env = world->make_child<eng::EnvironmentNode>("Environment");
    env->environment()->background_color = {0.55f, 0.72f, 0.92f};
    env->environment()->ambient_color = {0.6f, 0.62f, 0.7f};
    env->environment()->ambient_energy = 0.55f;
    auto* sun = world->make_child<eng::SunLight>("Sun");
    sun->set_rotation({-0.95f, -0.55f, 0});
    sun->set_energy(1.25f);
    sun->set_shadow(true);
    auto grass = std::make_shared<eng::SurfaceMaterial>();
    grass->albedo_color = {0.36f, 0.52f, 0.26f, 1.0f};
    auto* ground = world->make_child<eng::MeshNode>("Ground");
    ground->set_mesh(eng::make_plane_mesh({200, 200}, 0, 0, grass));

    // Rows of eight catalogue buildings, front to back.
    for (size_t i = 0; i < BUILDING_CATALOG.size(); ++i) {
        const auto& row = BUILDING_CATALOG[i];
        // Eight columns 9 apart, from -31.5 to 31.5, centred on the camera's axis. Entry 9, for
        // example, is in column 1 of row 1, at x = -22.5 and z = -4.
        const float x = -31.5f + 9.0f * static_cast<float>(i % 8);
        // The division is done on integers before the cast, so all eight entries of a row get the
        // same depth.
        const float z = 6.0f - 10.0f * static_cast<float>(i / 8);
        place(*world, make_structure_scene(row.scene), {x, 0, z});
    }
    // The turret at each tier, and a ruined wall, at the very front.
    for (int tier = 0; tier < 5; ++tier) {
        auto* t = place(*world, make_structure_scene("scenes/gameplay/crossbow_turret"), {-18.0f + 4.5f * tier, 0, 14});
        // The five turrets get levels 1, 5, 9, 13 and 17, one for each tier of the look.
        t->apply_reinforcement_level(1 + 4 * tier);
    }
    auto* ruined = place(*world, make_structure_scene("scenes/gameplay/stone_wall"), {8, 0, 14});
    // Far more damage than a wall can hold, which brings it down to a ruin.
    ruined->take_damage(1e9);
    auto* hurt = place(*world, make_structure_scene("scenes/gameplay/royal_wall"), {14, 0, 14});
    // Taken as a share of the wall's own maximum, so it shows as damaged but standing even if its
    // health is rebalanced.
    hurt->take_damage(hurt->max_health * 0.4);
    // The core at every tier, along the back.
    for (int tier = 1; tier <= CORE_TIER_COUNT; ++tier) {
        auto core = eng::system<eng::SceneRegistry>().build_scene(VarnholdStage::CORE_SCENE);
        auto* c = place(*world, std::move(core), {-35.0f + 10.0f * static_cast<float>(tier - 1), 0, -26});
        // The model that came with the scene is removed at once, before the tier's own is added,
        // otherwise both would be drawn in the same place.
        if (eng::Node* old = c->visual()->find_child("Model")) old->destroy_now();
        const CoreTierEntry& entry = core_tier_entry(tier);
        auto model = eng::ModelLoader::instance(entry.model_path);
        // An assertion and not an expectation, because the model is dereferenced on the next line.
        ASSERT_NE(model, nullptr);
        // Set before the model is moved into the tree, since the pointer is empty after the move.
        model->set_scale(glm::vec3(entry.model_scale));
        c->visual()->add_child(std::move(model));
        // The turn is applied to the core itself, while the scale above went to the model alone.
        c->set_yaw(glm::radians(entry.yaw_deg));
    }
    auto* camera = world->make_child<eng::CameraNode>("Camera");
    camera->set_position({0, 34, 46});
    camera->look_at({0, 0, -4});
    camera->set_fov(55);
    camera->make_current();

    for (int i = 0; i < 3; ++i) {
        tree.step(1.0 / 60);
        r->draw_frame();
    }
    // Drawing must have finished before the picture is read back.
    r->wait_idle();
    const char* dir = std::getenv("VH_CAPTURE_DIR");
    const std::filesystem::path out = std::filesystem::path(dir ? dir : ".") / "structures_base.png";
    ASSERT_TRUE(r->capture_png(out.string()));
    // An upper limit for the whole base. A change that makes buildings draw piece by piece would
    // show up here.
    EXPECT_LT(r->stats().draw_calls, 200);
    std::printf("structures: captured %s, %d draw calls\n", out.string().c_str(), r->stats().draw_calls);
}

// The hit effects part-way through, their rings, bursts and streaks drawn by the dissolve shader:
// saved as structures_effects.png.
TEST(StructuresCapture, HitEffectsMidFlight) {
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, {960, 540}, 4, false});
    if (r->is_headless()) GTEST_SKIP() << "no offscreen GL";
    install_global_services(tree);
    register_stage_scenes();
    auto* world = tree.root()->make_child<eng::WorldNode>("Field");
    auto* env = world->make_child<eng::EnvironmentNode>("Environment");
    env->environment()->background_color = {0.2f, 0.24f, 0.3f};
    env->environment()->ambient_color = {0.6f, 0.62f, 0.7f};
    auto grass = std::make_shared<eng::SurfaceMaterial>();
    grass->albedo_color = {0.3f, 0.42f, 0.22f, 1.0f};
    world->make_child<eng::MeshNode>("Ground")->set_mesh(eng::make_plane_mesh({60, 60}, 0, 0, grass));
    auto* camera = world->make_child<eng::CameraNode>("Camera");
    camera->set_position({0, 5, 9});
    camera->look_at({0, 0.8f, 0});
    camera->set_fov(50);
    camera->make_current();
    // Left to right: an explosion at two moments, a pierce, an armoured hit and a ground slam.
    const std::tuple<HitEffectStyle, float, double, glm::vec3> shots[] = {
        {HitEffectStyle::explosion, -5.0f, 0.1, {}},
        {HitEffectStyle::explosion, -2.2f, 0.3, {}},
        {HitEffectStyle::pierce, 0.4f, 0.12, {1, 0, 0}},
        {HitEffectStyle::armor, 2.6f, 0.12, {1, 0.2f, 0}},
        {HitEffectStyle::ground_slam, 5.0f, 0.2, {}},
    };
    // Remembers each effect together with the moment it is to be shown at, for the loop that draws
    // them.
    std::vector<std::pair<VarnholdHitEffect*, double>> shown;
    for (const auto& [style, x, at_life, dir] : shots) {
        // A fresh host for every effect, so its child 0 is certain to be the one just spawned. The
        // result is fetched that way because nothing is taken from spawn() itself.
        auto* host = world->make_child<eng::WorldNode>("Host");
        VarnholdHitEffect::spawn(host, {x, 0.9f, 0}, style, style == HitEffectStyle::explosion ? 1.21f : 0.85f, dir);
        shown.emplace_back(static_cast<VarnholdHitEffect*>(host->child(0)), at_life);
    }
    for (int i = 0; i < 2; ++i) {
        tree.step(1.0 / 60);
        // The step has just moved each effect on, so its life is put back to the chosen moment and
        // its look refreshed before drawing. Without this the picture would show a slightly later
        // moment than the table gives.
        for (auto [fx, at_life] : shown) fx->life = at_life, fx->apply_progress();
        r->draw_frame();
    }
    r->wait_idle();
    const char* dir = std::getenv("VH_CAPTURE_DIR");
    const std::filesystem::path out = std::filesystem::path(dir ? dir : ".") / "structures_effects.png";
    ASSERT_TRUE(r->capture_png(out.string()));
    std::printf("structures: captured %s, %d draw calls\n", out.string().c_str(), r->stats().draw_calls);
}

// Three turrets on the base shooting at enemies beyond a bank across the road: the bolts arc over
// it. Saved as structures_over_terrain.png.
TEST(StructuresCapture, BoltsArcOverABank) {
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, {1280, 720}, 4, false});
    if (r->is_headless()) GTEST_SKIP() << "no offscreen GL";
    install_global_services(tree);
    register_stage_scenes();
    register_map_standins();
    auto* world = tree.root()->make_child<eng::WorldNode>("Field");
    auto* env = world->make_child<eng::EnvironmentNode>("Environment");
    env->environment()->background_color = {0.55f, 0.72f, 0.92f};
    env->environment()->ambient_color = {0.6f, 0.62f, 0.7f};
    env->environment()->ambient_energy = 0.55f;
    auto* sun = world->make_child<eng::SunLight>("Sun");
    sun->set_rotation({-0.9f, 0.6f, 0});
    sun->set_energy(1.2f);
    // The terrain mesh below is built from this manager's map data, so the ground in the picture
    // is the ground the manager holds.
    auto* manager = ridge_map::add_manager(*world, 3.0f);
    world->make_child<eng::MeshNode>("Terrain")->set_mesh(
        VarnholdTerrainMeshBuilder::build(*manager->map_data->terrain, manager->map_data->terrain_spacing));
    auto* pool = world->make_child<VarnholdBoltPool>(VarnholdBoltPool::DEFAULT_SIZE);
    auto red = std::make_shared<eng::SurfaceMaterial>();
    red->albedo_color = {0.75f, 0.16f, 0.12f, 1.0f};
    const float road = ridge_map::ROAD_Z;
    for (int i = 0; i < 3; ++i) {
        // Three lanes at 2 behind, on and 2 ahead of the road's centre line. Each turret at x = 6
        // has an enemy in its own lane, 10.5, 11.3 and 12.1 away.
        const float z = road - 2.0f + 2.0f * static_cast<float>(i);
        place(*world, make_structure_scene("scenes/gameplay/crossbow_turret"), {6, 0, z});
        auto* e = world->make_child<vh_test::TestEnemy>(1e9);
        e->set_position({16.5f + 0.8f * static_cast<float>(i), 0, z});
        e->make_child<eng::MeshNode>("Body")->set_mesh(eng::make_box_mesh({0.6f, 1.6f, 0.6f}, red));
        // Raised by half of the box's 1.6 height, so the body stands on the ground instead of
        // being sunk into it.
        e->find_child_of<eng::MeshNode>("Body")->set_position({0, 0.8f, 0});
    }
    auto* camera = world->make_child<eng::CameraNode>("Camera");
    camera->set_position({11, 11, 11});  // above the open ground south of the road
    camera->look_at({11.5f, 1.0f, road});
    camera->set_fov(55);
    camera->make_current();

    // Until most bolts are part-way over the bank.
    int high = 0;
    // Stops as soon as two bolts are high, or gives up after 240 steps, which is 4 seconds.
    for (int i = 0; i < 240 && high < 2; ++i) {
        tree.step(1.0 / 60);
        // Counted anew each step, so the two bolts must be over the bank at the same time and not
        // one after the other.
        high = 0;
        // A bolt counts when it is in use, has an arc, and has flown between 5 and 8 along the
        // ground. From a turret at x = 6 that is roughly x = 11 to 14, short of the nearest enemy
        // at 16.5.
        for (auto* b : pool->bolts())
            if (b->active && b->arc_lift > 0.0f && b->flat_traveled > 5.0f && b->flat_traveled < 8.0f) ++high;
    }
    EXPECT_GE(high, 2);
    // Only this last moment is drawn; the steps in the loop just move the world on.
    r->draw_frame();
    r->wait_idle();
    const char* dir = std::getenv("VH_CAPTURE_DIR");
    const std::filesystem::path out = std::filesystem::path(dir ? dir : ".") / "structures_over_terrain.png";
    ASSERT_TRUE(r->capture_png(out.string()));
    std::printf("structures: captured %s, %d draw calls\n", out.string().c_str(), r->stats().draw_calls);
}
