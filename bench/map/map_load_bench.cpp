// Loading a chapter map into the map manager: the first load of a map in the process (recipe,
// grid bake, mesh, collision, hero walls, navigation bake, nodes), a later load of a visited map
// (the process caches hold everything but the nodes), and the draw calls of terrain and props.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/navigation/nav_mesh_data.h"
#include "engine/physics/shapes.h"
#include "engine/render/camera_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/tree.h"
#include "game/assets/map_standins.h"
#include "game/map/terrain/varnhold_chapter_maps.h"
#include "game/map/terrain_load_parts.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/map/terrain_navigation.h"
#include "game/map/varnhold_map_data.h"
#include "game/map/varnhold_map_manager.h"

using namespace varnhold;

namespace {

constexpr std::array<const char*, 8> CHAPTERS = {"gorge", "mountain_valley", "rift", "riverside",
                                                 "basin", "swamp",           "royal_city", "lava"};

// Everything a first load builds, with the process caches bypassed: the recipe and its grid
// bake, the mesh, its collision tree, the hero walk grid with its wall shape and the navigation
// bake (argument 1: 0 one after another, 1 as the manager builds them, side by side on worker
// threads); then the manager's nodes (whose cached parts are the ones just paid for). Wall time.
void BM_FirstMapLoad(benchmark::State& state) {
    const char* id = CHAPTERS[static_cast<size_t>(state.range(0))];
    const LoadThreads threads = state.range(1) ? LoadThreads::Several : LoadThreads::One;
    register_map_standins();
    eng::NodeTree tree;
    auto* manager = tree.root()->make_child<VarnholdMapManager>();
    for (auto _ : state) {
        auto record = VarnholdMapData::create(id);
        const VarnholdTerrainGenerator& t = *record->terrain;
        benchmark::DoNotOptimize(t.bake_grids());
        benchmark::DoNotOptimize(build_terrain_load_parts(t, record->terrain_spacing, true, threads));
        manager->load_map(id);
        tree.step(1.0 / 60.0);  // the previous map's nodes leave
    }
    state.SetLabel(std::string(id) + (state.range(1) ? " threads" : " serial"));
}

// The first load's parts one by one (phase 0 recipe and grid bake, 1 mesh, 2 ground collision
// tree, 3 hero walk grid with its walls, 4 navigation faces and bake), to see where the time goes.
void BM_FirstLoadPhase(benchmark::State& state) {
    const char* id = CHAPTERS[static_cast<size_t>(state.range(0))];
    const int phase = static_cast<int>(state.range(1));
    register_map_standins();
    auto record = VarnholdMapData::create(id);
    const VarnholdTerrainGenerator& t = *record->terrain;
    auto mesh = VarnholdTerrainMeshBuilder::build(t, record->terrain_spacing);
    for (auto _ : state) {
        switch (phase) {
            case 0: benchmark::DoNotOptimize(VarnholdMapData::create(id)->terrain->bake_grids()); break;
            case 1: benchmark::DoNotOptimize(VarnholdTerrainMeshBuilder::build(t, record->terrain_spacing)); break;
            case 2: {
                eng::TriangleMeshShape ground(terrain_faces(*mesh));
                benchmark::DoNotOptimize(ground.bullet_mesh());
                break;
            }
            case 3: {
                const HeroWalkGrid grid = VarnholdMapManager::build_hero_walk_grid(t);
                eng::TriangleMeshShape walls(VarnholdMapManager::hero_wall_faces(t, grid), true);
                benchmark::DoNotOptimize(walls.bullet_mesh());
                state.counters["wall_triangles"] = static_cast<double>(walls.triangle_count());
                break;
            }
            default: {
                std::vector<glm::vec3> faces = VarnholdMapManager::walkable_faces(t, terrain_faces(*mesh));
                state.counters["nav_triangles"] = static_cast<double>(faces.size() / 3);
                benchmark::DoNotOptimize(eng::bake_nav_mesh(faces, VarnholdTerrainNavigation::bake_settings()));
            }
        }
    }
    state.SetLabel(id);
}

// Loading a map that was loaded before: new nodes around the cached mesh, shapes and navigation.
void BM_VisitedMapLoad(benchmark::State& state) {
    const char* id = CHAPTERS[static_cast<size_t>(state.range(0))];
    register_map_standins();
    eng::NodeTree tree;
    auto* manager = tree.root()->make_child<VarnholdMapManager>();
    manager->load_map(id);
    for (auto _ : state) {
        manager->load_map(id);
        tree.step(1.0 / 60.0);
    }
    state.SetLabel(id);
}

// Draw calls of a loaded map alone (terrain, water, bridges, props, scenery) from the follow
// camera's standard view over the core, and from above the whole map; no shadows, as on phones.
void BM_MapDrawCalls(benchmark::State& state) {
    const char* id = CHAPTERS[static_cast<size_t>(state.range(0))];
    const bool overview = state.range(1) != 0;
    register_map_standins();
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, {1280, 720}, 4, false});
    if (r->is_headless()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    auto* sun = tree.root()->make_child<eng::SunLight>("Sun");
    sun->set_rotation({glm::radians(-55.0f), glm::radians(-32.0f), 0.0f});
    sun->set_shadow(false);
    auto* manager = tree.root()->make_child<VarnholdMapManager>();
    manager->load_map(id);
    auto* camera = tree.root()->make_child<eng::CameraNode>("Camera");
    const glm::vec3 eye = overview ? glm::vec3(0.0f, 150.0f, 40.0f) : glm::vec3(0.0f, 16.0f, 17.2f);
    camera->set_position(eye);
    camera->look_at({0.0f, 0.0f, 1.2f});
    camera->make_current();
    for (int i = 0; i < 3; ++i) tree.step(1.0 / 60.0), r->draw_frame();
    for (auto _ : state) {
        tree.step(1.0 / 60.0);
        r->draw_frame();
    }
    state.counters["draw_calls"] = r->stats().draw_calls;
    state.counters["objects"] = r->stats().objects;
    state.SetLabel(std::string(id) + (overview ? " overview" : " follow view"));
}

}  // namespace

BENCHMARK(BM_FirstMapLoad)->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoadPhase)->ArgsProduct({{2, 7}, {0, 1, 2, 3, 4}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitedMapLoad)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDrawCalls)->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond);
