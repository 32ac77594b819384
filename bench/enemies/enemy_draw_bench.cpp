// Draw calls of 200 animated enemies with their stand-in models, counted by the renderer's own
// batching (null backend, no GL): in a real battle of the stage (its pools, its wave mix, at the
// living-enemy cap) and in a crowd of all 24 types. An overhead camera sees the whole field; the
// enemies' share is the frame's batches with the "Enemies" node shown less those with it hidden.
// The battle also counts the heap allocations of a whole battle tick at the cap (everything:
// enemies with their models and clips, the hero, the stage, its interface).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <new>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/system.h"
#include "engine/io/files.h"
#include "engine/render/camera_node.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "game/assets/standin_assets.h"
#include "game/boot.h"
#include "game/campaign/enemy_types.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/enemies/enemy_config.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/stage/battle_pools.h"
#include "game/stage/battle_run.h"
#include "game/stage/stage_world.h"
#include "game/stage/varnhold_stage.h"
#include "game/hero/player.h"
#include "game/structures/varnhold_structure.h"

// Heap allocations, counted so the battle can report those a tick makes at the cap.
std::atomic<long> g_allocations{0};

__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace varnhold;

constexpr double TICK = 1.0 / 60.0;
constexpr int ENEMIES = 200;
constexpr int MEASURED_TICKS = 300;
constexpr glm::vec2 VIEWPORT{1280, 720};

eng::CameraNode* overhead_camera(eng::Node* parent) {
    auto* camera = parent->make_child<eng::CameraNode>("DrawCountCamera");
    camera->set_fov(80);
    camera->set_far(400);
    camera->set_position({0, 110, 1});
    camera->look_at({0, 0, 0});
    camera->make_current();
    return camera;
}

// A frame's batches by kind: skinned bodies, other opaque meshes, see-through (health bars).
struct Batches {
    int skinned = 0, opaque = 0, transparent = 0;
    int total() const { return skinned + opaque + transparent; }
};

Batches batches(eng::Renderer& r) {
    r.draw_frame();
    eng::DrawList list;
    list.build(r.world(), *r.world().current_camera_data(), VIEWPORT);
    Batches b;
    for (const eng::DrawBatch& batch : list.batches) {
        if (batch.transparent) ++b.transparent;
        else if (batch.skinned) ++b.skinned;
        else ++b.opaque;
    }
    return b;
}

// The frame's batches with the enemies, and without them.
void count_enemy_draws(benchmark::State& state, eng::Renderer& r, eng::WorldNode* enemies) {
    Batches with, without;
    for (auto _ : state) {
        enemies->show();
        with = batches(r);
        enemies->hide();
        without = batches(r);
        enemies->show();
    }
    state.counters["draw_calls"] = with.total();
    state.counters["enemy_draw_calls"] = with.total() - without.total();
    state.counters["bodies"] = with.skinned - without.skinned;
    state.counters["props"] = with.opaque - without.opaque;
    state.counters["bars"] = with.transparent - without.transparent;
}

int active_types(eng::NodeTree& tree, int& active) {
    std::set<std::string> types;
    active = 0;
    for (eng::Node* n : tree.group_members(VarnholdEnemy::ACTIVE_GROUP)) {
        ++active;
        types.insert(n->get_meta("enemy_type").as_string());
    }
    return int(types.size());
}

// The most types one wave of the stage sends, from its wave data.
int most_types_in_a_wave(int stage) {
    size_t most = 0;
    const std::vector<int> counts = VarnholdStageRules::wave_counts(stage);
    for (size_t w = 0; w < counts.size(); ++w) {
        std::set<EnemyTypeId> types;
        for (int i = 0; i < counts[w]; ++i) types.insert(VarnholdStageRules::enemy_type(stage, int(w) + 1, i));
        most = std::max(most, types.size());
    }
    return int(most);
}

// The real stage's battle at its cap: what its waves send, animated, with health bars and swords.
void BM_BattleEnemyDrawCalls(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::clock::use_simulated(true);
    register_stage_scenes();
    const auto folder = std::filesystem::temp_directory_path() / "varnhold_bench_enemy_draws";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    eng::files::set_user_dir(folder.string());
    auto tree = std::make_unique<eng::NodeTree>();
    eng::Renderer* r = eng::install_renderer(*tree, {eng::RenderBackend::Null, nullptr, {1280, 720}, 4, false});
    install_global_services(*tree);
    tree->switch_scene(VarnholdStage::SCENE_PATH);
    tree->step(TICK);
    auto* stage = dynamic_cast<VarnholdStage*>(tree->current_scene());
    stage->campaign().current_stage = int(state.range(0));
    stage->start_battle();
    for (int i = 0; i < 60 * 60 && stage->battle_state().alive_enemies == 0; ++i) tree->step(TICK);
    VarnholdStructure* core = stage->varnhold_core();
    core->max_health = 1e12;
    core->restore_full_health();
    stage->player()->max_health = 1e12;
    stage->player()->set_health(1e12);
    const size_t cap = size_t(stage->battle().run()->active_cap());
    for (int i = 0; i < 60 * 300 && tree->group_size(VarnholdEnemy::ACTIVE_GROUP) < cap; ++i) tree->step(TICK);
    for (int i = 0; i < 60; ++i) tree->step(TICK);
    const long allocations_before = g_allocations.load();
    for (int i = 0; i < MEASURED_TICKS; ++i) tree->step(TICK);
    state.counters["allocs_per_tick"] = double(g_allocations.load() - allocations_before) / MEASURED_TICKS;
    overhead_camera(stage);
    int active = 0;
    state.counters["types"] = active_types(*tree, active);
    state.counters["wave_types"] = most_types_in_a_wave(int(state.range(0)));
    state.counters["active"] = active;
    count_enemy_draws(state, *r, stage->world().enemies);
    tree.reset();
}
// Arg: the stage (10: the first at the full cap; 40 and 80: later chapters' mixes).
BENCHMARK(BM_BattleEnemyDrawCalls)->Arg(10)->Arg(40)->Arg(80)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 enemies of all 24 types in turn, walking on a flat field.
void BM_AllTypesEnemyDrawCalls(benchmark::State& state) {
    eng::LogCapture quiet;
    register_stage_scenes();
    register_standin_assets();
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Null, nullptr, {1280, 720}, 4, false});
    auto* enemies = tree.root()->make_child<eng::WorldNode>("Enemies");
    const eng::SceneRegistry& registry = eng::system<eng::SceneRegistry>();
    for (int i = 0; i < ENEMIES; ++i) {
        const EnemyTypeEntry& row = ENEMY_TYPES[size_t(i) % ENEMY_TYPES.size()];
        const std::string scene = BattlePools::scene_for(row.id);
        std::unique_ptr<eng::Node> node = registry.has(scene) ? registry.build_scene(scene) : nullptr;
        std::unique_ptr<VarnholdEnemy> e(dynamic_cast<VarnholdEnemy*>(node.get()));
        if (e) node.release();
        else e = std::make_unique<VarnholdEnemy>();
        e->configure(enemy_config_for(row.id, 10, false));
        e->terrain_height = [](float, float) { return 0.0f; };
        e->spawn_active = false;
        auto* raw = static_cast<VarnholdEnemy*>(enemies->add_child(std::move(e)));
        raw->activate_at({float(i % 20) * 3.0f - 30.0f, 0.0f, float(i / 20) * 3.0f - 15.0f});
    }
    overhead_camera(tree.root());
    for (int i = 0; i < 30; ++i) tree.step(TICK);
    state.counters["types"] = double(ENEMY_TYPES.size());
    count_enemy_draws(state, *r, enemies);
}
BENCHMARK(BM_AllTypesEnemyDrawCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
