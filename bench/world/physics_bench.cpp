// Physics on the benchmark terrain: 200 character bodies sliding among 100 static boxes, and
// ray, overlap and motion queries on the same scene. Every benchmark also reports its heap
// allocations per call and the bytes it still holds afterwards.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <memory>
#include <vector>

#include "bench/world/alloc_count.h"
#include "bench/world/terrain.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/slide_mover.h"

namespace {

// Before any Bullet object exists.
[[maybe_unused]] const bool g_bullet_counted = [] {
    // Both hooks change together: counted_free subtracts the usable size of whatever it is given,
    // so a block that counted_alloc never saw would skew the live total.
    btAlignedAllocSetCustom(bench::counted_alloc, bench::counted_free);
    return true;
}();

// Layers are single bits, so they can be joined with | into masks and query filters.
constexpr uint32_t WORLD = 1, ENEMY = 2, TERRAIN = 16;
constexpr double TICK = 1.0 / 60.0;

// The numbers are the benchmark arguments: BM_CharacterTick200 casts its argument straight to this
// type, so they must match its Arg list.
enum class Ground {
    TerrainFloating = 0,  // the game's enemies on terrain maps
    TerrainGrounded = 1,  // the worst case: everyone slides on the triangle mesh
    FlatGrounded = 2,     // the flat map: nine 48 m box tiles
};

// bodies, movers and goals run in parallel: index i is the same character in all three. world is
// declared first and so destroyed last, after the bodies that were built on it.
struct Scene {
    eng::PhysicsWorld world;
    std::vector<std::unique_ptr<eng::PhysicsBody>> statics;
    std::vector<std::unique_ptr<eng::PhysicsBody>> bodies;
    std::vector<eng::SlideMover> movers;
    std::vector<glm::vec3> goals;
    eng::RandomGenerator rng;
    Ground ground;

    float height(float x, float z) const { return ground == Ground::FlatGrounded ? 0.0f : bench::terrain_height(x, z); }

    // Points stay within 50 m of the centre on each axis, which leaves 14 m to the terrain's edge
    // at 64 m.
    glm::vec3 random_ground_point(float above) {
        float x = rng.randf_range(-50.0f, 50.0f), z = bench::CENTER_Z + rng.randf_range(-50.0f, 50.0f);
        return {x, height(x, z) + above, z};
    }

    eng::PhysicsBody& add_static(uint32_t layer, const eng::Transform3& at, std::shared_ptr<eng::Shape> shape) {
        auto b = std::make_unique<eng::PhysicsBody>(world, eng::BodyKind::Static);
        b->set_layer(layer);
        b->set_mask(0);
        b->set_transform(at);
        b->add_shape(std::move(shape));
        statics.push_back(std::move(b));
        // The body lives on the heap behind its unique_ptr, so the reference survives growth of
        // the vector.
        return *statics.back();
    }

    explicit Scene(Ground g, int characters = 200, int boxes = 100) : ground(g) {
        // A fixed seed, set before the first point is drawn, gives the same starts and goals in
        // every run.
        rng.seed(7);
        if (g == Ground::FlatGrounded) {
            // Tiles 0.2 m thick and centred at y = -0.1 have their top at 0, the height that
            // height() returns for this ground.
            auto tile = std::make_shared<eng::BoxShape>(glm::vec3(48.0f, 0.2f, 48.0f));
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    add_static(WORLD, eng::Transform3::translated({48.0f * float(i), -0.1f, bench::CENTER_Z + 48.0f * float(j)}),
                               tile);
        } else {
            add_static(TERRAIN, {}, std::make_shared<eng::TriangleMeshShape>(bench::terrain_corners()));
        }
        auto box_shape = std::make_shared<eng::BoxShape>(bench::OBSTACLE_SIZE);
        for (bench::Obstacle o : bench::obstacles(boxes)) {
            // Obstacles come centred 1 m above the terrain, which sinks a 3 m box half a metre
            // into the slope. On flat ground the centre moves to 1.5, so the base sits exactly at
            // 0.
            if (g == Ground::FlatGrounded) o.center.y = bench::OBSTACLE_SIZE.y * 0.5f;
            add_static(WORLD, {eng::basis_from_yaw(o.yaw), o.center}, box_shape);
        }
        const bool floating = g == Ground::TerrainFloating;
        auto capsule = std::make_shared<eng::CapsuleShape>(0.42f, 1.8f);
        for (int i = 0; i < characters; ++i) {
            auto b = std::make_unique<eng::PhysicsBody>(world, eng::BodyKind::Character);
            b->set_layer(ENEMY);
            // Only TerrainGrounded tests against the triangle mesh; the flat tiles are on WORLD
            // already. No mask names ENEMY, so characters do not block one another.
            b->set_mask(g == Ground::TerrainGrounded ? WORLD | TERRAIN : WORLD);
            b->set_transform(eng::Transform3::translated(random_ground_point(1.0f)));
            b->add_shape(capsule);
            bodies.push_back(std::move(b));
            eng::SlideMover m;
            m.settings.max_floor_angle = eng::deg_to_rad(45.0f);
            m.settings.mode = floating ? eng::MoveMode::Floating : eng::MoveMode::Grounded;
            movers.push_back(m);
            goals.push_back(random_ground_point(0.0f));
        }
    }

    void tick() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            eng::SlideMover& m = movers[i];
            glm::vec3 p = bodies[i]->transform().origin;
            glm::vec3 to = goals[i] - p;
            // Goals lie on the ground while a body's origin is above it, so distance and heading
            // are taken in the horizontal plane only.
            to.y = 0.0f;
            // Squared distance, so a goal counts as reached within 1 m. The new goal steers from
            // the next tick, as `to` still points at the old one.
            if (glm::dot(to, to) < 1.0f) goals[i] = random_ground_point(0.0f);
            // Normalising a zero vector would give NaN, so a body standing on its goal gets no
            // velocity. Otherwise it walks at 3 m/s, or 0.05 m a tick.
            glm::vec3 h = glm::dot(to, to) > 1e-6f ? glm::normalize(to) * 3.0f : glm::vec3(0.0f);
            if (ground == Ground::TerrainFloating) {
                // Height from the ground after the move, as the game does on terrain maps.
                m.velocity = h;
                m.move(world, *bodies[i], TICK);
                eng::Transform3 t = bodies[i]->transform();
                // 0.9 is half the 1.8 m capsule, which puts its lower end on the ground.
                t.origin.y = bench::terrain_height(t.origin.x, t.origin.z) + 0.9f;
                bodies[i]->set_transform(t);
            } else {
                // On the floor a slight downward speed keeps the body pressed to it; in the air
                // each tick takes off 18 / 60 = 0.3 m/s.
                float vy = m.on_floor() ? -0.2f : m.velocity.y - 18.0f * float(TICK);
                m.velocity = {h.x, vy, h.z};
                m.move(world, *bodies[i], TICK);
            }
        }
        world.update_areas();
    }
};

// Built on first use and kept until exit. Its bodies, goals and random sequence carry over from
// one benchmark to the next, so results depend on what ran before.
Scene& shared_scene() {
    static Scene scene(Ground::TerrainGrounded);
    return scene;
}

// Argument: the Ground case above.
void BM_CharacterTick200(benchmark::State& state) {
    auto g = Ground(state.range(0));
    std::unique_ptr<Scene> own;
    // The other grounds get a scene of their own, released on return. It is built before the probe
    // starts, so its allocations are not reported.
    if (g != Ground::TerrainGrounded) own = std::make_unique<Scene>(g);
    Scene& s = own ? *own : shared_scene();
    for (int i = 0; i < 30; ++i) s.tick();  // let everyone land first
    bench::AllocProbe probe;
    for (auto _ : state) s.tick();
    probe.report(state);
    state.counters["characters"] = double(s.bodies.size());
    state.SetItemsProcessed(state.iterations() * int64_t(s.bodies.size()));
}
// Case 1 runs first and leaves the shared scene's characters settled for the query benchmarks that
// follow.
BENCHMARK(BM_CharacterTick200)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0)->Arg(2);

void BM_Ray(benchmark::State& state) {
    Scene& s = shared_scene();
    // Rays are prepared up front to keep random numbers and trigonometry out of the timed loop.
    // There are 1024, a power of two, so & 1023 wraps the index.
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < 1024; ++i) {
        glm::vec3 a = s.random_ground_point(0.72f);
        float yaw = s.rng.randf_range(0.0f, eng::TAU);
        // The ray is level, in a random direction, and the argument is its length in metres.
        rays.push_back({a, a + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * float(state.range(0))});
    }
    eng::QueryFilter filter{WORLD | ENEMY | TERRAIN};
    size_t i = 0, hits = 0;
    bench::AllocProbe probe;
    for (auto _ : state) {
        auto& r = rays[i++ & 1023];
        auto hit = s.world.cast_ray(r.first, r.second, filter);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    probe.report(state);
    state.counters["hit_share"] = double(hits) / double(std::max<size_t>(1, i));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ray)->Arg(2)->Arg(20);

// Argument: sphere radius in decimetres; up to 8 results into a reused buffer.
void BM_SphereOverlap(benchmark::State& state) {
    Scene& s = shared_scene();
    std::vector<glm::vec3> points;
    for (int i = 0; i < 1024; ++i) points.push_back(s.random_ground_point(0.72f));
    // TERRAIN is left out, so the ground cannot use up any of the 8 results.
    eng::QueryFilter filter{WORLD | ENEMY};
    std::vector<eng::OverlapHit> hits;
    // Arguments 5 and 30 give radii of 0.5 m and 3 m.
    eng::SphereShape sphere(float(state.range(0)) * 0.1f);
    size_t i = 0;
    // Warms up the result buffer, so its first growth is not charged to the measured loop.
    for (int w = 0; w < 64; ++w) s.world.overlap_shape(sphere, eng::Transform3::translated(points[w]), filter, 8, hits);
    bench::AllocProbe probe;
    for (auto _ : state) {
        s.world.overlap_shape(sphere, eng::Transform3::translated(points[i++ & 1023]), filter, 8, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    probe.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereOverlap)->Arg(5)->Arg(30);

// A character's own capsule at a spot near it (the spawn search), self excluded.
void BM_BodyShapeOverlap(benchmark::State& state) {
    Scene& s = shared_scene();
    size_t i = 0;
    bench::AllocProbe probe;
    for (auto _ : state) {
        // The body count is 200, not a power of two, so the index wraps with % instead of a bit
        // mask.
        eng::PhysicsBody& b = *s.bodies[i++ % s.bodies.size()];
        auto at = eng::Transform3::translated(b.transform().origin + glm::vec3(0.6f, 0.0f, 0.0f));
        // The results are a new local on each pass, unlike the reused buffer in BM_SphereOverlap,
        // so what they allocate shows in the report.
        auto hits = s.world.overlap_body_shape(b, 0, at, {WORLD | ENEMY}, 8);
        benchmark::DoNotOptimize(hits.data());
    }
    probe.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BodyShapeOverlap);

void BM_MotionTest(benchmark::State& state) {
    Scene& s = shared_scene();
    size_t i = 0;
    bench::AllocProbe probe;
    for (auto _ : state) {
        eng::PhysicsBody& b = *s.bodies[i++ % s.bodies.size()];
        // Tests a 1 m move along +x without applying it, so the bodies stay put and the same 200
        // queries repeat.
        auto hit = s.world.cast_motion(b, b.transform(), {1.0f, 0.0f, 0.0f});
        benchmark::DoNotOptimize(hit);
    }
    probe.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionTest);

}  // namespace
