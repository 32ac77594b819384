// The enemy tick at N = 40, 110, 200, 300 on a siege scene, and Detour's crowd on the same
// scene: flat 128 m ground, a ring of walls (radius 14 m, four 3 m gaps at the compass points)
// round the core, 12 boxes of 2 m between 25 and 50 m out, agents starting 55-60 m out at
// 3.5 m/s. Two phases: the approach (first seconds) and the jam at the gaps (after 25 s).
// Counters: per-agent-tick cost and, for our crowd, the deepest overlap left between enemies.
#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/random.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_world.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/physics/static_body.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

// Heap allocations, counted so the bench can report those a tick makes after warm-up.
std::atomic<long> g_allocations{0};

__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float GROUND_HALF = 64.0f;
constexpr float RING_RADIUS = 14.0f, RING_GAP = 3.0f, WALL_HEIGHT = 2.0f, WALL_THICK = 0.6f;
constexpr float SPEED = 3.5f;
constexpr double TICK = 1.0 / 60.0;
constexpr int JAM_TICKS = 60 * 25;

struct Box {
    glm::vec3 centre, size;
    float yaw;
};

// The ring in short straight pieces, leaving the four gaps, then the scattered boxes.
std::vector<Box> scene_boxes() {
    std::vector<Box> boxes;
    const int pieces = 88;
    for (int i = 0; i < pieces; ++i) {
        const float a = (float(i) + 0.5f) * 2.0f * float(M_PI) / float(pieces);
        const glm::vec3 c{RING_RADIUS * std::cos(a), WALL_HEIGHT * 0.5f, RING_RADIUS * std::sin(a)};
        const float near_axis = std::min(std::abs(c.x), std::abs(c.z));
        if (near_axis < RING_GAP * 0.5f + 0.5f) continue;
        const float len = 2.0f * float(M_PI) * RING_RADIUS / float(pieces) + 0.05f;
        boxes.push_back({c, {WALL_THICK, WALL_HEIGHT, len}, -a});
    }
    eng::RandomGenerator rng(20261231);
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 2.0f * float(M_PI) / 12.0f + 0.2f, r = float(rng.randf_range(25.0, 50.0));
        boxes.push_back({{r * std::cos(a), 1.0f, r * std::sin(a)}, {2, 2, 2}, 0.0f});
    }
    return boxes;
}

void add_box_triangles(std::vector<glm::vec3>& tris, const Box& b) {
    const glm::mat3 rot = glm::mat3(glm::rotate(glm::mat4(1.0f), b.yaw, glm::vec3(0, 1, 0)));
    auto corner = [&](float sx, float sy, float sz) {
        return b.centre + rot * (glm::vec3(sx, sy, sz) * b.size * 0.5f);
    };
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    glm::vec3 v[8];
    for (int i = 0; i < 8; ++i) v[i] = corner(i & 4 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 1 ? 1.f : -1.f);
    for (const auto& f : faces) {
        tris.insert(tris.end(), {v[f[0]], v[f[1]], v[f[2]], v[f[0]], v[f[2]], v[f[3]]});
    }
}

// The ground with the ring and the boxes, baked. As in the game, where a map's mesh is baked from
// its terrain before anything is built, our enemies' mesh leaves the core out: their paths lead
// to its centre. Detour's agents walk to a point before the core, so theirs holds it as an obstacle.
std::shared_ptr<const eng::NavMeshData> bake_scene(bool with_core) {
    std::vector<glm::vec3> tris = {{-GROUND_HALF, 0, -GROUND_HALF}, {GROUND_HALF, 0, GROUND_HALF}, {GROUND_HALF, 0, -GROUND_HALF},
                                   {-GROUND_HALF, 0, -GROUND_HALF}, {-GROUND_HALF, 0, GROUND_HALF}, {GROUND_HALF, 0, GROUND_HALF}};
    for (const Box& b : scene_boxes()) add_box_triangles(tris, b);
    if (with_core) add_box_triangles(tris, {{0, 1.5f, 0}, {3, 3, 3}, 0.0f});
    eng::NavBakeSettings s;
    s.agent_radius = 0.42f;
    return std::shared_ptr<const eng::NavMeshData>(eng::bake_nav_mesh(tris, s));
}

std::shared_ptr<const eng::NavMeshData> scene_mesh() {
    static std::shared_ptr<const eng::NavMeshData> mesh = bake_scene(false);
    return mesh;
}

std::shared_ptr<const eng::NavMeshData> detour_scene_mesh() {
    static std::shared_ptr<const eng::NavMeshData> mesh = bake_scene(false);
    return mesh;
}

glm::vec3 start_point(int i, eng::RandomGenerator& rng) {
    const float a = float(rng.randf_range(0.0, 2.0 * M_PI)), r = float(rng.randf_range(55.0, 60.0));
    (void)i;
    return {r * std::cos(a), 0.0f, r * std::sin(a)};
}

// Our side: a tree with the scene's bodies, the core, the crowd and N enemies walking at it.
struct OurScene {
    eng::NodeTree tree;
    eng::NavWorld nav;
    varnhold::EnemyCrowd* crowd = nullptr;
    std::vector<varnhold::VarnholdEnemy*> enemies;

    explicit OurScene(int n) {
        eng::Node* root = tree.root();
        for (const Box& b : scene_boxes()) {
            auto* body = root->make_child<eng::StaticBody>("Wall");
            body->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(b.size), "Collision");
            body->set_position(b.centre);
            body->set_yaw(b.yaw);
        }
        auto core = std::make_unique<varnhold::VarnholdStructure>(varnhold::VarnholdStructure::CORE_NODE_NAME);
        core->make_child<eng::WorldNode>("Visual");
        core->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(3)), "Collision")
            ->set_position({0, 1.5f, 0});
        core->set_meta(varnhold::VarnholdStructure::META_HALF_EXTENTS, glm::vec2(1.5f));
        core->max_health = 1e12;
        auto* core_raw = static_cast<varnhold::VarnholdStructure*>(root->add_child(std::move(core)));
        crowd = root->make_child<varnhold::EnemyCrowd>();
        const eng::NavMapId map = nav.create_map();
        nav.add_region(map, scene_mesh());
        eng::RandomGenerator rng(42);
        for (int i = 0; i < n; ++i) {
            auto e = std::make_unique<varnhold::VarnholdEnemy>();
            e->speed = e->phase_base_speed = SPEED;
            e->crowd = crowd;
            e->varnhold_core = core_raw;
            e->nav_map = {&nav, map};
            e->terrain_height = [](float, float) { return 0.0f; };
            e->spawn_active = false;
            auto* raw = static_cast<varnhold::VarnholdEnemy*>(root->add_child(std::move(e)));
            raw->activate_at(start_point(i, rng));
            enemies.push_back(raw);
        }
    }
    void step() { tree.step(TICK); }
    int inside_ring() const {
        int n = 0;
        for (const auto* e : enemies) n += std::hypot(e->global_position().x, e->global_position().z) < RING_RADIUS ? 1 : 0;
        return n;
    }
    float worst_overlap() const {
        float worst = 0.0f;
        for (size_t i = 0; i < enemies.size(); ++i)
            for (size_t j = i + 1; j < enemies.size(); ++j) {
                const glm::vec3 a = enemies[i]->global_position(), b = enemies[j]->global_position();
                worst = std::max(worst, enemies[i]->crowd_radius() + enemies[j]->crowd_radius() - std::hypot(a.x - b.x, a.z - b.z));
            }
        return worst;
    }
};

void BM_EnemyTick(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool jam = state.range(1) != 0;
    OurScene s(n);
    for (int i = 0; i < (jam ? JAM_TICKS : 30); ++i) s.step();
    const int inside = s.inside_ring();
    const long allocations_before = g_allocations.load();
    for (auto _ : state) s.step();
    state.counters["allocs_per_tick"] = double(g_allocations.load() - allocations_before) / double(state.iterations());
    state.counters["agent_tick"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["overlap_mm"] = s.worst_overlap() * 1000.0f;
    state.counters["inside_ring"] = double(inside);  // when the timing began
    state.SetLabel(jam ? "jam" : "approach");
}

// Only the crowd's share: the rebuild, then every member's separation and contact step.
void BM_CrowdPart(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool jam = state.range(1) != 0;
    OurScene s(n);
    for (int i = 0; i < (jam ? JAM_TICKS : 30); ++i) s.step();
    glm::vec3 sink{0.0f};
    for (auto _ : state) {
        s.crowd->rebuild();
        for (varnhold::VarnholdEnemy* e : s.enemies) {
            sink += s.crowd->separation(e);
            sink += s.crowd->constrain_motion(e, e->move_direction * float(SPEED * TICK));
            s.crowd->sync_position(e);
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["agent_tick"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(jam ? "jam" : "approach");
}

// Detour's crowd, high-quality avoidance and separation on, every agent sent to the core.
void BM_DetourCrowd(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool jam = state.range(1) != 0;
    dtNavMesh* mesh = const_cast<dtNavMesh*>(detour_scene_mesh()->detour_mesh());
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(n, 0.42f, mesh);
    const float ext[3] = {2.0f, 2.0f, 2.0f};
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    const float goal_in[3] = {0.0f, 0.0f, 2.2f};
    dtPolyRef goal_ref = 0;
    float goal[3];
    query->findNearestPoly(goal_in, ext, crowd->getFilter(0), &goal_ref, goal);
    eng::RandomGenerator rng(42);
    for (int i = 0; i < n; ++i) {
        dtCrowdAgentParams p{};
        p.radius = 0.42f;
        p.height = 1.78f;
        p.maxAcceleration = 20.0f;
        p.maxSpeed = SPEED;
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        const glm::vec3 start = start_point(i, rng);
        const int id = crowd->addAgent(&start.x, &p);
        if (id >= 0) crowd->requestMoveTarget(id, goal_ref, goal);
    }
    for (int i = 0; i < (jam ? JAM_TICKS : 30); ++i) crowd->update(float(TICK), nullptr);
    for (auto _ : state) crowd->update(float(TICK), nullptr);
    state.counters["agent_tick"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(jam ? "jam" : "approach");
    dtFreeNavMeshQuery(query);
    dtFreeCrowd(crowd);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int jam : {0, 1})
        for (int n : {40, 110, 200, 300}) b->Args({n, jam});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EnemyTick)->Apply(sizes);
BENCHMARK(BM_CrowdPart)->Apply(sizes);
BENCHMARK(BM_DetourCrowd)->Apply(sizes);

}  // namespace
