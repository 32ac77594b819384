// The main menu's start-up: the real program from launch to its first main-menu frame, offscreen
// (process start, GL context, services, stand-in pictures, the menu built and drawn once, exit),
// and the menu scene alone in a headless tree from the switch to its first frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"
#include "engine/ui/interface.h"
#include "game/boot.h"
#include "game/frontend/varnhold_main_menu.h"
#include "game/stage/varnhold_stage.h"

extern char** environ;

namespace {

using namespace varnhold;

std::filesystem::path fresh_folder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

#ifdef VH_GAME_BINARY
// Each run starts from an empty user folder, as a first launch does.
// The counter child_cpu_ms is the program's own CPU time (user and system), which a loaded machine
// does not inflate the way it does the wall time.
void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
    double cpu_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = fresh_folder("varnhold_bench_cold_start").string();
        std::vector<std::string> args = {VH_GAME_BINARY, "--offscreen", "--quit-after", "1", "--user-dir", folder};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();
        pid_t pid = 0;
        int status = -1;
        rusage usage{};
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) wait4(pid, &status, 0, &usage);
        state.PauseTiming();
        cpu_ms += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        posix_spawn_file_actions_destroy(&quiet);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the game did not run");
        state.ResumeTiming();
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu_ms / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ColdStartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
#endif

// From the scene switch to the end of the menu's first frame, headless (no drawing).
void BM_MenuSceneToFirstFrame(benchmark::State& state) {
    eng::files::set_user_dir(fresh_folder("varnhold_bench_menu").string());
    eng::LogCapture quiet;
    register_stage_scenes();
    register_frontend_scenes();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<eng::NodeTree>();
        install_global_services(*tree);
        eng::Interface::install(*tree);
        state.ResumeTiming();
        tree->switch_scene(VarnholdMainMenu::SCENE_PATH);
        tree->step(1.0 / 60.0);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuSceneToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
