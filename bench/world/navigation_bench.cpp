// Navigation on the benchmark terrain: the bake with the game's settings, path and closest-point
// queries, and Detour's own crowd stepping 200 agents on the same mesh as a reference for the
// game's crowd steering. Every benchmark also reports its heap allocations per call and the bytes
// it still holds afterwards.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <RecastAlloc.h>

#include <memory>
#include <vector>

#include "bench/world/alloc_count.h"
#include "bench/world/terrain.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_world.h"

namespace {

void* recast_alloc(size_t size, rcAllocHint) { return bench::counted_alloc(size); }
void* detour_alloc(size_t size, dtAllocHint) { return bench::counted_alloc(size); }

// Before any mesh exists.
[[maybe_unused]] const bool g_libraries_counted = [] {
    rcAllocSetCustom(recast_alloc, bench::counted_free);
    dtAllocSetCustom(detour_alloc, bench::counted_free);
    return true;
}();

eng::NavBakeSettings game_settings() {
    eng::NavBakeSettings s;
    s.agent_radius = 0.5f;
    s.agent_height = 1.8f;
    s.agent_max_climb = 0.3f;
    s.agent_max_slope_deg = 15.0f;
    s.cell_size = 0.25f;
    s.cell_height = 0.25f;
    return s;
}

// The terrain with the 100 boxes standing on it, so paths have something to go around.
const std::vector<glm::vec3>& corners() {
    static const std::vector<glm::vec3> c = [] {
        auto out = bench::terrain_corners();
        for (const auto& o : bench::obstacles()) bench::add_obstacle_corners(out, o);
        return out;
    }();
    return c;
}

struct NavScene {
    std::shared_ptr<eng::NavMeshData> mesh = eng::bake_nav_mesh(corners(), game_settings());
    eng::NavWorld nav;
    eng::NavMapId map = nav.create_map();
    eng::RandomGenerator rng{11};
    std::vector<glm::vec3> points;  // spots on the mesh

    NavScene() {
        nav.add_region(map, mesh);
        while (points.size() < 1024) {
            float x = float(rng.randf_range(-60.0, 60.0)), z = bench::CENTER_Z + float(rng.randf_range(-60.0, 60.0));
            if (auto p = nav.closest_point(map, {x, bench::terrain_height(x, z), z})) points.push_back(*p);
        }
    }
};

NavScene& scene() {
    static NavScene s;
    return s;
}

// The game's settings; the argument is the tile size in cells.
void BM_Bake(benchmark::State& state) {
    int polys = 0;
    eng::NavBakeSettings settings = game_settings();
    settings.tile_cells = int(state.range(0));
    corners();
    bench::AllocProbe probe;
    for (auto _ : state) {
        auto mesh = eng::bake_nav_mesh(corners(), settings);
        polys = mesh->polygon_count();
        benchmark::DoNotOptimize(mesh);
    }
    probe.report(state);
    state.counters["triangles"] = double(corners().size() / 3);  // terrain 32,768 + boxes 1,200
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(32)->Arg(64)->Arg(96)->Arg(128);

void BM_PathQuery(benchmark::State& state) {
    NavScene& s = scene();
    size_t i = 0, found = 0, corners_total = 0;
    bench::AllocProbe probe;
    for (auto _ : state) {
        auto path = s.nav.find_path(s.map, s.points[i & 1023], s.points[(i * 7 + 3) & 1023], true);
        ++i;
        found += !path.empty();
        corners_total += path.size();
        benchmark::DoNotOptimize(path.data());
    }
    probe.report(state);
    state.counters["reachable_share"] = double(found) / double(std::max<size_t>(1, i));
    state.counters["corners_per_path"] = double(corners_total) / double(std::max<size_t>(1, found));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathQuery);

void BM_ClosestPoint(benchmark::State& state) {
    NavScene& s = scene();
    size_t i = 0;
    bench::AllocProbe probe;
    for (auto _ : state) {
        glm::vec3 p = s.points[i++ & 1023] + glm::vec3(0.7f, 1.5f, -0.4f);
        benchmark::DoNotOptimize(s.nav.closest_point(s.map, p));
    }
    probe.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClosestPoint);

// Reference: Detour's crowd with 200 agents walking to random spots, one 60 Hz tick a step.
void BM_DetourCrowdTick200(benchmark::State& state) {
    NavScene& s = scene();
    dtNavMesh* mesh = const_cast<dtNavMesh*>(s.mesh->detour_mesh());
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(200, 0.5f, mesh);
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float ext[3] = {1.0f, 2.0f, 1.0f};
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    auto retarget = [&](int agent, size_t pick) {
        const glm::vec3& goal = s.points[pick & 1023];
        dtPolyRef ref = 0;
        float on[3];
        query->findNearestPoly(&goal.x, ext, filter, &ref, on);
        crowd->requestMoveTarget(agent, ref, on);
    };
    for (int i = 0; i < 200; ++i) {
        dtCrowdAgentParams p{};
        p.radius = 0.42f;
        p.height = 1.8f;
        p.maxAcceleration = 20.0f;
        p.maxSpeed = 3.0f;
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        const glm::vec3& start = s.points[size_t(i) * 5 & 1023];
        int id = crowd->addAgent(&start.x, &p);
        if (id >= 0) retarget(id, size_t(i) * 13 + 1);
    }
    for (int i = 0; i < 60; ++i) crowd->update(1.0f / 60.0f, nullptr);
    size_t tick = 0;
    bench::AllocProbe probe;
    for (auto _ : state) {
        crowd->update(1.0f / 60.0f, nullptr);
        // Agents that arrive get a new goal, so the crowd keeps moving.
        if (++tick % 30 == 0)
            for (int a = 0; a < crowd->getAgentCount(); ++a)
                if (const dtCrowdAgent* ag = crowd->getAgent(a); ag->active && dtVdist(ag->npos, ag->targetPos) < 1.0f)
                    retarget(a, tick + size_t(a));
    }
    probe.report(state);
    state.counters["agents"] = crowd->getAgentCount();
    dtFreeNavMeshQuery(query);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_DetourCrowdTick200)->Unit(benchmark::kMillisecond);

}  // namespace
