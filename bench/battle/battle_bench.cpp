// One full battle tick of the real stage at the 200 living-enemy cap, headless: enemies and their
// crowd, eight crossbow turrets and their bolts, the hero, pickups and hit effects, the stage and
// its interface; one iteration is one physics tick (with its frame). Also the battle's pool
// preparation from the start button to the overlay gone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/boot.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/hero/player.h"
#include "game/stage/battle_run.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/structure_scenes.h"
#include "game/structures/varnhold_structure.h"

namespace {

using namespace varnhold;

constexpr double TICK = 1.0 / 60.0;
constexpr int BENCH_STAGE = 10;  // past the early caps: the full 200
constexpr int TURRETS = 8;
constexpr float TURRET_RING = 9.0f;  // metres round the core

// A stage in its own tree over a scratch user folder, playing BENCH_STAGE.
struct BattleScene {
    std::unique_ptr<eng::NodeTree> tree = std::make_unique<eng::NodeTree>();
    VarnholdStage* stage = nullptr;

    BattleScene() {
        const auto folder = std::filesystem::temp_directory_path() / "varnhold_bench_battle";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        eng::files::set_user_dir(folder.string());
        install_global_services(*tree);
        tree->switch_scene(VarnholdStage::SCENE_PATH);
        step();
        stage = dynamic_cast<VarnholdStage*>(tree->current_scene());
        stage->campaign().current_stage = BENCH_STAGE;
    }
    // The tree moves the simulated clock by the step.
    void step() { tree->step(TICK); }
    BattleRun& run() { return *stage->battle().run(); }
    bool pools_ready() { return stage->battle_state().alive_enemies > 0; }
};

// Nothing on the field may end the fight while it is measured; the level-up choice would pause it.
void hold_the_line(BattleScene& s) {
    VarnholdStructure* core = s.stage->varnhold_core();
    core->max_health = 1e12;
    core->restore_full_health();
    Player* hero = s.stage->player();
    hero->max_health = 1e12;
    hero->set_health(1e12);
    for (int i = 0; i < TURRETS; ++i) {
        auto turret = make_structure_scene("scenes/gameplay/crossbow_turret");
        auto* node = static_cast<eng::WorldNode*>(s.stage->add_child(std::move(turret)));
        const float a = float(i) * 2.0f * float(M_PI) / TURRETS;
        node->set_position(core->position() + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * TURRET_RING);
    }
    auto forward = s.run().drops().on_collected;
    s.run().drops().on_collected = [forward](DropKind kind, int amount) {
        if (kind != DropKind::experience) forward(kind, amount);
    };
}

void BM_BattleTickAtCap(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::clock::use_simulated(true);
    register_stage_scenes();
    register_structure_scenes();
    BattleScene s;
    s.stage->start_battle();
    for (int i = 0; i < 60 * 60 && !s.pools_ready(); ++i) s.step();
    hold_the_line(s);
    eng::NodeTree& tree = *s.tree;
    const size_t cap = size_t(s.run().active_cap());
    for (int i = 0; i < 60 * 300 && tree.group_size(VarnholdEnemy::ACTIVE_GROUP) < cap; ++i) s.step();
    for (int i = 0; i < 120; ++i) s.step();  // settled at the cap
    std::vector<double> ms;
    ms.reserve(size_t(state.max_iterations));
    double active = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        active += double(tree.group_size(VarnholdEnemy::ACTIVE_GROUP));
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["active"] = active / double(ms.size());
    state.counters["kills"] = s.stage->battle_state().kills;
    state.counters["paused"] = tree.paused() ? 1 : 0;
}
BENCHMARK(BM_BattleTickAtCap)->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_PoolPreparation(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::clock::use_simulated(true);
    register_stage_scenes();
    int enemies = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<BattleScene>();
        state.ResumeTiming();
        s->stage->start_battle();
        frames = 0;
        while (!s->stage->interface().loading_overlay->visible()) s->step(), ++frames;
        while (s->stage->interface().loading_overlay->visible()) s->step(), ++frames;
        state.PauseTiming();
        enemies = int(s->stage->world().enemies->child_count());
        s.reset();
        state.ResumeTiming();
    }
    state.counters["pooled_enemies"] = enemies;
    // What a player waits at 60 frames a second: the frames the overlay stands, whatever the CPU.
    state.counters["frames"] = frames;
    state.counters["seconds_at_60fps"] = frames / 60.0;
}
BENCHMARK(BM_PoolPreparation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
