// The stage's start-up cost, headless: from the launch request to the first frame of the build
// phase (scene made, start-up run, the deferred build-phase entry done).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"
#include "game/boot.h"
#include "game/campaign/game_session.h"
#include "game/stage/varnhold_stage.h"

namespace {

using namespace varnhold;

// Each iteration starts from a fresh node tree with services installed off the clock, then times
// choosing stage 1, switching to its scene and stepping until structures are placed. The user
// folder and scene registration are set up once, before the loop.
void BM_StageStartToBuildPhase(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "varnhold_bench_stage";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    eng::files::set_user_dir(folder.string());
    eng::LogCapture quiet;
    register_stage_scenes();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<eng::NodeTree>();
        install_global_services(*tree);
        state.ResumeTiming();
        tree->root()->find_child_of<GameSession>(GameSession::NODE_NAME)->choose_stage(1);
        tree->switch_scene(VarnholdStage::SCENE_PATH);
        bool in_build_phase = false;
        while (!in_build_phase) {
            tree->step(1.0 / 60.0);
            auto* stage = dynamic_cast<VarnholdStage*>(tree->current_scene());
            // The cast gives null until a VarnholdStage is the current scene, so stepping goes on;
            // a non-empty structure list is the sign of the build phase.
            in_build_phase = stage && !stage->build_mode().placed_structures.empty();
        }
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped: left to the end of the scope, the teardown
        // would run after timing resumes and be counted.
        tree.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StageStartToBuildPhase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
