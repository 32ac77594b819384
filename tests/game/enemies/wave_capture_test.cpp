// Offscreen picture of a mixed wave (a late stage's wave: many types) attacking the ring of walls
// round the core, for looking at (written to wave_capture.png in the test's folder), with checks
// that it drew, that the wave came to the walls and that it struck them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <filesystem>

#include "engine/render/camera_node.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "enemy_fixture.h"
#include "game/assets/standin_assets.h"
#include "game/campaign/enemy_types.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/enemies/enemy_config.h"

namespace vh_test {
namespace {

std::shared_ptr<eng::SurfaceMaterial> lit(glm::vec4 colour) {
    auto m = std::make_shared<eng::SurfaceMaterial>();
    m->albedo_color = colour;
    return m;
}

class WaveCapture : public EnemyTest {};

TEST_F(WaveCapture, MixedWaveAttacksAWall) {
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, {960, 540}, 4, false});
    if (r->is_headless()) {
        if (std::getenv("VH_ALLOW_NO_GL")) GTEST_SKIP() << "no offscreen GL";
        FAIL() << "no offscreen GL";
    }
    varnhold::register_standin_assets();
    eng::Node* root = tree.root();
    auto* env = root->make_child<eng::EnvironmentNode>("Environment");
    env->environment()->background_color = {0.55f, 0.72f, 0.92f};
    env->environment()->ambient_color = {0.55f, 0.6f, 0.7f};
    env->environment()->ambient_energy = 0.5f;
    auto* sun = root->make_child<eng::SunLight>("Sun");
    sun->set_rotation({-0.9f, -0.5f, 0});
    auto* ground = root->make_child<eng::MeshNode>("Ground");
    ground->set_mesh(eng::make_plane_mesh({80, 80}, 0, 0, lit({0.36f, 0.5f, 0.25f, 1})));

    core = structure_at({0, 0, 0}, {3, 3, 3}, nullptr, 0.0f, varnhold::VarnholdStructure::CORE_NODE_NAME);
    core->visual()->make_child<eng::MeshNode>("Mesh")->set_mesh(eng::make_box_mesh({3, 3, 3}, lit({0.6f, 0.45f, 0.3f, 1})));
    core->visual()->find_child_of<eng::MeshNode>("Mesh")->set_position({0, 1.5f, 0});
    // A closed ring: twelve pieces, each a little longer than its share so the joints close.
    constexpr int PIECES = 12;
    constexpr float RING = 7.0f, PIECE = 2.0f * RING * 0.2679f + 0.3f;  // tan 15 degrees
    std::vector<varnhold::VarnholdStructure*> walls;
    for (int k = 0; k < PIECES; ++k) {
        const float a = float(k) * 2.0f * float(M_PI) / PIECES;
        varnhold::VarnholdStructure* wall =
            structure_at({RING * std::sin(a), 0, RING * std::cos(a)}, {PIECE, 2.2f, 0.6f}, "wall", a);
        wall->max_health = 1e9;
        wall->restore_full_health();
        auto* mesh = wall->visual()->make_child<eng::MeshNode>("Mesh");
        mesh->set_mesh(eng::make_box_mesh({PIECE, 2.2f, 0.6f}, lit({0.6f, 0.58f, 0.54f, 1})));
        mesh->set_position({0, 1.1f, 0});
        walls.push_back(wall);
    }

    // The first wave of stage 80, marching in from the south in a loose arc.
    constexpr int STAGE = 80, WAVE_SIZE = 60;
    std::vector<varnhold::VarnholdEnemy*> wave;
    for (int i = 0; i < WAVE_SIZE; ++i) {
        const varnhold::EnemyTypeId type = varnhold::VarnholdStageRules::enemy_type(STAGE, 1, i);
        auto e = std::make_unique<varnhold::VarnholdEnemy>();
        e->configure(varnhold::enemy_config_for(type, STAGE, false));
        e->crowd = crowd;
        e->varnhold_core = core;
        e->terrain_height = [](float, float) { return 0.0f; };
        e->spawn_active = false;
        auto* raw = static_cast<varnhold::VarnholdEnemy*>(enemies->add_child(std::move(e)));
        raw->set_elite(i % 11 == 5);
        const float a = -0.9f + 1.8f * float(i % 12) / 11.0f, r = 15.0f + float(i / 12) * 2.2f;
        raw->activate_at({r * std::sin(a), 0, r * std::cos(a)});
        wave.push_back(raw);
    }
    auto* camera = root->make_child<eng::CameraNode>("Camera");
    camera->set_fov(50);
    camera->set_far(200);
    camera->set_position({7, 12, 22});
    camera->look_at({0, 0, 6});
    for (int f = 0; f < 60 * 9; ++f) {
        ticks(1);
        if (f % 10 == 0) r->draw_frame();
    }
    r->draw_frame();
    const char* base = std::getenv("VH_TEST_TMP");
    const std::filesystem::path out = std::filesystem::path(base ? base : ".") / "wave_capture.png";
    ASSERT_TRUE(r->capture_png(out.string()));
    // Something stands between the sky and the ground: not a blank frame.
    auto image = r->capture();
    ASSERT_TRUE(image.has_value());
    int differing = 0;
    const glm::vec4 sky = image->get_pixel(5, 5);
    for (int y = 0; y < image->height(); y += 8)
        for (int x = 0; x < image->width(); x += 8)
            if (glm::length(glm::vec3(image->get_pixel(x, y) - sky)) > 0.1f) ++differing;
    EXPECT_GT(differing, 100);

    // The wave crowds at the ring, most of it set on the walls, and strikes them.
    int at_walls = 0, on_walls = 0;
    for (const varnhold::VarnholdEnemy* e : wave) {
        const glm::vec3 p = e->global_position();
        if (std::hypot(p.x, p.z) < RING + 6.0f) ++at_walls;
        if (std::find(walls.begin(), walls.end(), e->current_target) != walls.end()) ++on_walls;
    }
    double damage = 0.0;
    int struck = 0;
    for (const varnhold::VarnholdStructure* w : walls) {
        damage += w->max_health - w->health;
        struck += w->health < w->max_health ? 1 : 0;
    }
    EXPECT_GT(at_walls, WAVE_SIZE / 2);
    EXPECT_GT(on_walls, WAVE_SIZE / 2);
    EXPECT_GE(struck, 3);
    EXPECT_GT(damage, 0.0);
}

}  // namespace
}  // namespace vh_test
