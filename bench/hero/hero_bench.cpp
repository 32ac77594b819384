// The hero's physics tick: stick input, camera-relative steering, facing, the slide over a
// floor, the auto-attack search among 60 enemies out of reach, and the follow camera's frame.
// And the hero's arrows: one physics tick of 48 arrows in flight among 60 enemy bodies.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/character_body.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/static_body.h"
#include "engine/render/camera_node.h"
#include "engine/scene/tree.h"
#include "game/assets/stage_standins.h"
#include "game/hero/hero_scene.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "game/structures/enemy_target.h"
#include "game/structures/varnhold_arrow_pool.h"
#include "game/structures/varnhold_projectile.h"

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

// An enemy hit body the arrows' rays have to consider.
class EnemyBody : public eng::CharacterBody, public varnhold::EnemyTarget {
public:
    EnemyBody() : eng::CharacterBody("EnemyBody") {
        set_layer_bits(2);
        make_child<eng::CollisionShapeNode>(std::make_shared<eng::CapsuleShape>(0.42f, 1.8f), "Collision")
            ->set_position({0, 0.9f, 0});
    }
    void take_damage(double) override {}
    bool target_is_dead() const override { return false; }
    bool target_in_play() const override { return true; }
};

void launch_spread(varnhold::VarnholdProjectile& arrow, int i) {
    const float a = static_cast<float>(i) * (6.2831853f / 48.0f);
    arrow.launch({0, 1.2f, 0}, {std::cos(a), 0.0f, std::sin(a)}, 26.0, nullptr);
}

// 48 arrows in flight: each tick one ray per arrow and the refresh of their areas. Enemies stand
// in rows beside the flight paths, so the rays meet bodies in the broad phase but hit none.
void BM_HeroArrowsInFlightTick(benchmark::State& state) {
    eng::NodeTree tree;
    auto* pool = tree.root()->make_child<varnhold::VarnholdArrowPool>();
    for (int i = 0; i < ENEMIES; ++i) {
        auto* e = tree.root()->make_child<EnemyBody>();
        e->set_position({-60.0f + static_cast<float>(i % 12) * 2.0f, 0, 45.0f + static_cast<float>(i / 12) * 2.0f});
        e->join_group("enemy");
    }
    tree.step(TICK);
    const auto& arrows = pool->arrows();
    for (size_t i = 0; i < arrows.size(); ++i) launch_spread(*arrows[i], static_cast<int>(i));
    tree.step(TICK);
    eng::PhysicsWorld& world = eng::physics_world(tree);
    int flying = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < arrows.size(); ++i) {
            if (!arrows[i]->active) launch_spread(*arrows[i], static_cast<int>(i));
            arrows[i]->flight_tick(TICK);
        }
        world.update_areas();
        flying = 0;
        for (auto* a : arrows) flying += a->active ? 1 : 0;
        benchmark::DoNotOptimize(flying);
    }
    state.counters["arrows"] = static_cast<double>(arrows.size());
}
BENCHMARK(BM_HeroArrowsInFlightTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
