// Physics on the benchmark terrain: 200 character bodies sliding among 100 static boxes, and
// ray, overlap and motion queries on the same scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/world/terrain.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/slide_mover.h"

namespace {

constexpr uint32_t WORLD = 1, ENEMY = 2, TERRAIN = 16;
constexpr double TICK = 1.0 / 60.0;

struct Scene {
    eng::PhysicsWorld world;
    std::vector<std::unique_ptr<eng::PhysicsBody>> statics;
    std::vector<std::unique_ptr<eng::PhysicsBody>> bodies;
    std::vector<eng::SlideMover> movers;
    std::vector<glm::vec3> goals;
    eng::RandomGenerator rng;

    glm::vec3 random_ground_point(float above) {
        float x = rng.randf_range(-50.0f, 50.0f), z = bench::CENTER_Z + rng.randf_range(-50.0f, 50.0f);
        return {x, bench::terrain_height(x, z) + above, z};
    }

    // grounded: every character slides on the terrain mesh under gravity (the worst case).
    // Otherwise as the game moves enemies on terrain maps: floating, colliding with buildings
    // only (their mask leaves the terrain layer out), height taken from the ground after a move.
    bool grounded = true;

    explicit Scene(bool on_mesh, int characters = 200, int boxes = 100) : grounded(on_mesh) {
        rng.seed(7);
        auto ground = std::make_unique<eng::PhysicsBody>(world, eng::BodyKind::Static);
        ground->set_layer(TERRAIN);
        ground->set_mask(0);
        ground->add_shape(std::make_shared<eng::TriangleMeshShape>(bench::terrain_corners()));
        statics.push_back(std::move(ground));
        auto box_shape = std::make_shared<eng::BoxShape>(bench::OBSTACLE_SIZE);
        for (const bench::Obstacle& o : bench::obstacles(boxes)) {
            auto b = std::make_unique<eng::PhysicsBody>(world, eng::BodyKind::Static);
            b->set_layer(WORLD);
            b->set_mask(0);
            b->set_transform({eng::basis_from_yaw(o.yaw), o.center});
            b->add_shape(box_shape);
            statics.push_back(std::move(b));
        }
        auto capsule = std::make_shared<eng::CapsuleShape>(0.42f, 1.8f);
        for (int i = 0; i < characters; ++i) {
            auto b = std::make_unique<eng::PhysicsBody>(world, eng::BodyKind::Character);
            b->set_layer(ENEMY);
            b->set_mask(grounded ? WORLD | TERRAIN : WORLD);
            b->set_transform(eng::Transform3::translated(random_ground_point(1.0f)));
            b->add_shape(capsule);
            bodies.push_back(std::move(b));
            eng::SlideMover m;
            m.settings.max_floor_angle = eng::deg_to_rad(45.0f);
            m.settings.mode = grounded ? eng::MoveMode::Grounded : eng::MoveMode::Floating;
            movers.push_back(m);
            goals.push_back(random_ground_point(0.0f));
        }
    }

    void tick() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            eng::SlideMover& m = movers[i];
            glm::vec3 p = bodies[i]->transform().origin;
            glm::vec3 to = goals[i] - p;
            to.y = 0.0f;
            if (glm::dot(to, to) < 1.0f) goals[i] = random_ground_point(0.0f);
            glm::vec3 h = glm::dot(to, to) > 1e-6f ? glm::normalize(to) * 3.0f : glm::vec3(0.0f);
            if (grounded) {
                float vy = m.on_floor() ? -0.2f : m.velocity.y - 18.0f * float(TICK);
                m.velocity = {h.x, vy, h.z};
                m.move(world, *bodies[i], TICK);
            } else {
                m.velocity = h;
                m.move(world, *bodies[i], TICK);
                eng::Transform3 t = bodies[i]->transform();
                t.origin.y = bench::terrain_height(t.origin.x, t.origin.z) + 0.9f;
                bodies[i]->set_transform(t);
            }
        }
        world.update_areas();
    }
};

Scene& shared_scene() {
    static Scene scene(true);
    return scene;
}

// Argument 1: grounded on the terrain mesh; 0: floating among the boxes as the game's enemies.
void BM_CharacterTick200(benchmark::State& state) {
    std::unique_ptr<Scene> floating;
    if (state.range(0) == 0) floating = std::make_unique<Scene>(false);
    Scene& s = floating ? *floating : shared_scene();
    for (int i = 0; i < 30; ++i) s.tick();  // let everyone land first
    for (auto _ : state) s.tick();
    state.counters["characters"] = double(s.bodies.size());
    state.SetItemsProcessed(state.iterations() * int64_t(s.bodies.size()));
}
BENCHMARK(BM_CharacterTick200)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0);

void BM_Ray(benchmark::State& state) {
    Scene& s = shared_scene();
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < 1024; ++i) {
        glm::vec3 a = s.random_ground_point(0.72f);
        float yaw = s.rng.randf_range(0.0f, eng::TAU);
        rays.push_back({a, a + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * float(state.range(0))});
    }
    eng::QueryFilter filter{WORLD | ENEMY | TERRAIN};
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto& r = rays[i++ & 1023];
        auto hit = s.world.cast_ray(r.first, r.second, filter);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = double(hits) / double(std::max<size_t>(1, i));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ray)->Arg(2)->Arg(20);

void BM_SphereOverlap(benchmark::State& state) {
    Scene& s = shared_scene();
    std::vector<glm::vec3> points;
    for (int i = 0; i < 1024; ++i) points.push_back(s.random_ground_point(0.72f));
    eng::QueryFilter filter{WORLD | ENEMY};
    std::vector<eng::OverlapHit> hits;
    eng::SphereShape sphere(float(state.range(0)) * 0.1f);
    size_t i = 0;
    for (auto _ : state) {
        s.world.overlap_shape(sphere, eng::Transform3::translated(points[i++ & 1023]), filter, 8, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereOverlap)->Arg(5)->Arg(30);

void BM_MotionTest(benchmark::State& state) {
    Scene& s = shared_scene();
    size_t i = 0;
    for (auto _ : state) {
        eng::PhysicsBody& b = *s.bodies[i++ % s.bodies.size()];
        auto hit = s.world.cast_motion(b, b.transform(), {1.0f, 0.0f, 0.0f});
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionTest);

}  // namespace
