// Offscreen picture of a mixed wave of every enemy type attacking a wall before the core, for
// looking at (written to wave_capture.png in the test's folder), with a check that it drew.
#include <cstdlib>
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

    core = structure_at({0, 0, -7}, {3, 3, 3}, nullptr, 0.0f, varnhold::VarnholdStructure::CORE_NODE_NAME);
    core->visual()->make_child<eng::MeshNode>("Mesh")->set_mesh(eng::make_box_mesh({3, 3, 3}, lit({0.6f, 0.45f, 0.3f, 1})));
    core->visual()->find_child_of<eng::MeshNode>("Mesh")->set_position({0, 1.5f, 0});
    varnhold::VarnholdStructure* wall = structure_at({0, 0, 0}, {14, 2.2f, 0.6f}, "wall");
    wall->max_health = 1e9;
    wall->restore_full_health();
    auto* wall_mesh = wall->visual()->make_child<eng::MeshNode>("Mesh");
    wall_mesh->set_mesh(eng::make_box_mesh({14, 2.2f, 0.6f}, lit({0.6f, 0.58f, 0.54f, 1})));
    wall_mesh->set_position({0, 1.1f, 0});

    int i = 0;
    for (const varnhold::EnemyTypeEntry& row : varnhold::ENEMY_TYPES) {
        auto e = std::make_unique<varnhold::VarnholdEnemy>();
        e->configure(varnhold::enemy_config_for(row.id, 4, false));
        e->crowd = crowd;
        e->varnhold_core = core;
        e->terrain_height = [](float, float) { return 0.0f; };
        e->spawn_active = false;
        auto* raw = static_cast<varnhold::VarnholdEnemy*>(enemies->add_child(std::move(e)));
        raw->set_elite(i % 7 == 3);
        raw->activate_at({float(i % 8) * 1.6f - 5.6f, 0, 9.0f + float(i / 8) * 2.0f});
        ++i;
    }
    auto* camera = root->make_child<eng::CameraNode>("Camera");
    camera->set_fov(50);
    camera->set_far(200);
    camera->set_position({9, 11, 18});
    camera->look_at({0, 0, 2});
    for (int f = 0; f < 60 * 5; ++f) {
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
}

}  // namespace
}  // namespace vh_test
