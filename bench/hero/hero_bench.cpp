// The hero's physics tick: stick input, camera-relative steering, facing, the slide over a
// floor, the auto-attack search among 60 enemies out of reach, and the follow camera's frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "engine/render/camera_node.h"
#include "engine/scene/tree.h"
#include "game/assets/stage_standins.h"
#include "game/hero/hero_scene.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/hero/varnhold_virtual_joystick.h"

namespace {

constexpr double TICK = 1.0 / 60.0;
constexpr int ENEMIES = 60;

class Enemy : public eng::WorldNode {};

void BM_HeroPhysicsTick(benchmark::State& state) {
    varnhold::register_stage_standins();
    eng::NodeTree tree;
    auto floor = std::make_unique<eng::StaticBody>("Floor");
    floor->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(400, 1, 400)), "Collision")
        ->set_position({0, -0.5f, 0});
    tree.root()->add_child(std::move(floor));
    auto* hero = static_cast<varnhold::Player*>(tree.root()->add_child(varnhold::make_hero_scene()));
    auto* rig = tree.root()->make_child<varnhold::VarnholdFollowCamera>();
    auto* camera = rig->make_child<eng::CameraNode>("Camera");
    camera->set_position({0, 16, 14});
    camera->make_current();
    rig->setup_camera(camera);
    rig->set_target(hero);
    rig->rotate_view(1.0f);
    auto* stick = tree.root()->make_child<varnhold::VarnholdVirtualJoystick>();
    hero->set_joystick(stick);
    for (int i = 0; i < ENEMIES; ++i) {
        auto* e = tree.root()->make_child<Enemy>();
        const float a = static_cast<float>(i) * 0.37f;
        e->set_position({std::cos(a) * 30.0f, 0, std::sin(a) * 30.0f});
        e->join_group(varnhold::Player::ENEMY_GROUP);
    }
    tree.step(TICK);
    int n = 0;
    for (auto _ : state) {
        // The stick circles, so the hero keeps turning and accelerating.
        const float a = static_cast<float>(++n) * 0.02f;
        stick->value = {std::cos(a), std::sin(a)};
        hero->physics_tick(TICK);
        rig->update(TICK);
        benchmark::DoNotOptimize(hero->global_position());
    }
}
BENCHMARK(BM_HeroPhysicsTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
