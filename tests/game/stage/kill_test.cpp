// A save cut off by SIGKILL at a random moment leaves the old state or the new one on disk,
// never a torn file and never none.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "game/stage/stage_progress.h"
#include "progress_test_support.h"

using namespace varnhold;
namespace fs = std::filesystem;

namespace {
constexpr int KILLS = 200;

// Save number n: every field derived from n, so a mix of two saves shows.
ProgressSave numbered_save(int n) {
    ProgressSave s = vh_test::full_record();
    s.current_stage = s.highest_unlocked_stage = 1 + n;
    s.highest_cleared_stage = n;
    s.resources.set(ResourceKind::coin, 1000 + n);
    s.buildings.clear();
    for (int i = 0; i < 8 + n % 24; ++i)
        s.buildings.push_back({.id = "wall",
                               .position = {float(i), 0.0f, float(n)},
                               .rotation_y = 0.0f,
                               .health = 10.0 * n,
                               .reinforcement_level = 1 + i % 20,
                               .paid_cost = std::nullopt});
    return s;
}

// The number of a consistent save on disk; -1 when there is none or it is torn.
int saved_number(const fs::path& dir) {
    StageProgress p(dir.string());
    auto s = p.load();
    if (!s) return -1;
    const int n = s->highest_cleared_stage;
    ProgressSave expected = numbered_save(n);
    s->world = expected.world;
    return *s == expected ? n : -1;
}

[[noreturn]] void save_forever(const fs::path& dir, int from) {
    StageProgress p(dir.string());
    for (int n = from;; ++n) p.save(numbered_save(n), false);
}
}  // namespace

TEST(ProgressKill, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewState) {
    fs::path dir = vh_test::fresh_progress_dir();
    StageProgress first(dir.string());
    ASSERT_EQ(first.save(numbered_save(0), false), SaveOutcome::Written);
    // Kill within about one save's time, however fast this build and disk are.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(first.save(numbered_save(0), false), SaveOutcome::Written);
    const auto one_save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 rng(20261231);
    std::uniform_int_distribution<int> pause_usec(0, static_cast<int>(one_save.count() * 5 / 4) + 500);
    int last = 0;
    int cut_mid_save = 0;  // kills that left a temporary file behind
    for (int kill = 0; kill < KILLS; ++kill) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(dir, last + 1);
        ::usleep(static_cast<useconds_t>(pause_usec(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(fs::is_regular_file(dir / "varnhold_progress.json")) << "kill " << kill;
        cut_mid_save += fs::exists(dir / "varnhold_progress.tmp.json");
        const int now = saved_number(dir);
        ASSERT_GE(now, last) << "kill " << kill << ": torn, missing or older state";
        last = now;
    }
    EXPECT_GT(last, 0) << "the children did save";
    EXPECT_GT(cut_mid_save, KILLS / 10) << "most kills should land inside a save";
}
