/*
 * Runs the app headless on input scripts and checks the frame in which events arrive, how a bad
 * script stops init, and how the run seed is chosen. Each script is written to disk before its app
 * is built. Input is attached after init, and frames are then run one at a time, so events can be
 * matched to exact frame numbers.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/app.h"
#include "engine/core/random.h"
#include "engine/input/app_input.h"

namespace fs = std::filesystem;

namespace {
std::string write_script(const std::string& name, const std::string& text) {
    const char* base = std::getenv("VH_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / "app_test";
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
}

// Polls an action during each frame, as game code does.
class ActionWatcher : public eng::Node {
public:
    ActionWatcher(eng::App& app, eng::InputState& state) : eng::Node("Watcher"), app_(app), state_(state) { set_frame_enabled(true); }
    void on_frame(double) override {
        // Notes the frame of the press and not the holding, so an action held for several frames
        // should add one entry.
        if (state_.was_pressed_this_frame("menu")) pressed_in_frames.push_back(app_.frames_run());
    }
    std::vector<uint64_t> pressed_in_frames;

private:
    eng::App& app_;
    eng::InputState& state_;
};

eng::LaunchOptions headless_run(const std::string& script) {
    eng::LaunchOptions o;
    o.headless = true;
    o.fixed_fps = 60;
    o.input_script = script;
    return o;
}
}  // namespace

TEST(App, ScriptedEventsArriveAtTheStartOfTheirFrame) {
    eng::App app(headless_run(write_script("walk.txt", "# walk, then open the menu\n"
                                                       "2 key down W\n"
                                                       "2 action PRESS menu\n"
                                                       "4 key up W\n")));
    std::string error;
    ASSERT_TRUE(app.init(&error)) << error;
    std::vector<std::pair<uint64_t, uint32_t>> seen;
    app.add_event_handler([&](const SDL_Event& e) { seen.emplace_back(app.frames_run(), e.type); });
    eng::InputPump* pump = eng::attach_input(app);
    auto* watcher = app.tree().root()->make_child<ActionWatcher>(app, pump->state());
    // Frames count from 0, so six of them cover 0 to 5 and go past the last scripted event at 4.
    for (int i = 0; i < 6; ++i) app.run_frame();
    EXPECT_EQ(seen, (std::vector<std::pair<uint64_t, uint32_t>>{{2, SDL_KEYDOWN}, {4, SDL_KEYUP}}));
    EXPECT_EQ(watcher->pressed_in_frames, std::vector<uint64_t>{2}) << "a scripted action is polled like a pressed one";
    // The script never releases the action, so it is still held here although its press was
    // reported in frame 2 alone.
    EXPECT_TRUE(pump->state().is_action_pressed("menu"));
}

TEST(App, MalformedScriptStopsTheStartWithItsLineNumber) {
    eng::App app(headless_run(write_script("bad.txt", "0 key down W\n# ok\n7 key sideways W\n")));
    std::string error;
    EXPECT_FALSE(app.init(&error));
    EXPECT_EQ(app.failure_status(), 2);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;

    eng::App missing(headless_run("/no/such/script.txt"));
    EXPECT_FALSE(missing.init(&error));
    EXPECT_EQ(missing.failure_status(), 2);
}

TEST(App, RunSeedIsFixedUnderFixedStepsAndSeedsTheGlobalGenerator) {
    eng::LaunchOptions fixed;
    fixed.fixed_fps = 60;
    EXPECT_EQ(eng::App::run_seed(fixed), eng::DEFAULT_FIXED_SEED);
    fixed.seed = 77;
    EXPECT_EQ(eng::App::run_seed(fixed), 77u);

    eng::LaunchOptions real_time;
    // With neither a seed nor a fixed frame rate, two calls must not agree.
    EXPECT_NE(eng::App::run_seed(real_time), eng::App::run_seed(real_time)) << "real-time runs differ";

    eng::App::apply_options(fixed);
    const uint32_t first = eng::global_rng().randi();
    // Moves the generator on, so the equal draw below can come only from apply_options seeding it
    // again.
    eng::global_rng().randi();
    eng::App::apply_options(fixed);
    EXPECT_EQ(eng::global_rng().randi(), first);
    EXPECT_EQ(eng::global_rng().get_seed(), 77u);
}
