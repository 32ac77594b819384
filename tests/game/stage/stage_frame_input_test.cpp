// The stage's frame upkeep and its first look at pointer presses in the build phase.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input_events.h"
#include "engine/render/camera_node.h"
#include "game/hero/player.h"
#include "game/structures/varnhold_structure.h"
#include "stage_fixture.h"

using namespace varnhold;

namespace {

using vh_test::StageTest;

// Touch and mouse presses are separate event types, so each branch fills its own and hands it back
// through the common base.
std::unique_ptr<eng::UserInput> press(bool touch, glm::vec2 at, bool pressed = true) {
    if (touch) {
        auto e = std::make_unique<eng::TouchEvent>();
        e->position = at;
        e->pressed = pressed;
        return e;
    }
    auto e = std::make_unique<eng::MouseButtonEvent>();
    e->position = at;
    e->pressed = pressed;
    return e;
}

// Adds pointer presses to the stage fixture. Time between presses comes from the simulated clock,
// so waits are exact and cost no real time.
class StagePointerTest : public StageTest {
protected:
    // Sends the press through the tree; true when something handled it.
    bool send(bool touch, glm::vec2 at, bool pressed = true) {
        // The event stays owned here during the dispatch, because its handled flag is read
        // afterwards.
        auto e = press(touch, at, pressed);
        tree.dispatch_input(*e);
        return e->handled;
    }
    void wait_ms(int ms) { eng::clock::advance_simulated(ms / 1000.0); }
    // The core's place on screen, in design pixels.
    glm::vec2 core_on_screen() {
        // The camera projects into viewport pixels. Scaling by design size over viewport size
        // gives the coordinates the presses are sent in, whatever the size of the test's viewport.
        const eng::CameraNode* cam = stage->interface().stage_camera;
        return cam->project_to_screen(stage->varnhold_core()->global_position()) * eng::DESIGN_VIEWPORT /
               cam->viewport_size();
    }
};

}  // namespace

// Two presses and the simulated time between them. The dropped flag says whether the second counts
// as an echo of the first, the same tap reported once as touch and once as mouse.
struct EchoCase {
    const char* name;
    bool first_touch;
    glm::vec2 first;
    int wait_ms;
    bool second_touch;
    glm::vec2 second;
    bool dropped;
};

class StageEchoTest : public StagePointerTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(StageEchoTest, SecondCopyOfATapIsDropped) {
    const EchoCase& p = GetParam();
    start_stage();
    send(p.first_touch, p.first);
    // Kept so that the check below can tell an untouched record from one overwritten by the second
    // press.
    const int64_t recorded = stage->last_touch_press_time;
    wait_ms(p.wait_ms);
    const bool handled = send(p.second_touch, p.second);
    if (p.dropped) {
        // A dropped echo is marked as handled, so the sender sees it as consumed although the
        // stage took no action on it.
        EXPECT_TRUE(handled);
        // A dropped echo records nothing.
        EXPECT_EQ(stage->last_touch_press_time, recorded);
        EXPECT_EQ(stage->last_touch_press_position, p.first);
        EXPECT_EQ(stage->last_pointer_was_touch, p.first_touch);
    } else {
        // A press that is no echo replaces the record, so the next press is measured against this
        // one. Whether it was handled is left open, since that depends on what lies under the
        // point.
        EXPECT_EQ(stage->last_touch_press_position, p.second);
        EXPECT_EQ(stage->last_pointer_was_touch, p.second_touch);
    }
}

// Both limits are exclusive: a distance of exactly 24 pixels or a gap of exactly 400 ms is no
// longer an echo. MouseAfterTouch is about 11 pixels and 50 ms away, so it is dropped. The two
// presses must also differ in kind, as TouchAfterTouch shows with the same point after 50 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageEchoTest,
    ::testing::Values(EchoCase{"MouseAfterTouch", true, {100, 100}, 50, false, {110, 105}, true},
                      EchoCase{"MouseAfterTouchLate", true, {100, 100}, 450, false, {110, 105}, false},
                      EchoCase{"MouseAfterTouchFar", true, {100, 100}, 50, false, {130, 100}, false},
                      EchoCase{"TouchAfterMouse", false, {300, 300}, 100, true, {310, 310}, true},
                      EchoCase{"ExactlyTheRadius", true, {100, 100}, 50, false, {124, 100}, false},
                      EchoCase{"ExactlyTheWindow", true, {100, 100}, 400, false, {100, 100}, false},
                      EchoCase{"TouchAfterTouch", true, {100, 100}, 50, true, {100, 100}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The query uses the same limits as the press filter: 10 pixels away echoes and 30 does not. After
// 400 ms even a nearly matching point has expired.
TEST_F(StagePointerTest, EchoTestForPlacementReadsTheRecordedTouch) {
    start_stage();
    send(true, {200, 200});
    EXPECT_TRUE(stage->pointer_echoes_touch({210, 200}));
    EXPECT_FALSE(stage->pointer_echoes_touch({230, 200}));
    wait_ms(400);
    EXPECT_FALSE(stage->pointer_echoes_touch({200, 200}));
}

TEST_F(StagePointerTest, PressOnTheWorldSelectsUnlessTheBuildBarHoldsIt) {
    start_stage();
    const glm::vec2 core = core_on_screen();
    // Move the build bar over the core: the press is the bar's.
    eng::PanelBox* bar = stage->interface().placement_panel;
    // The 40 by 40 bar is centred on the core's screen point, so the press lands inside it.
    bar->place(eng::Anchors::at(0, 0), core - glm::vec2(20, 20), {40, 40});
    frames(1);
    EXPECT_FALSE(send(false, core));
    EXPECT_TRUE(stage->build_mode().selected_structures().empty());
    // With the bar elsewhere the same press belongs to the world.
    bar->place(eng::Anchors::at(0, 0), {0, 0}, {10, 10});
    frames(1);
    // Half a second is beyond the 400 ms echo window, so the next press stands on its own.
    wait_ms(500);
    EXPECT_TRUE(send(false, core));
    EXPECT_EQ(stage->build_mode().selection.anchor(), stage->varnhold_core());
    wait_ms(500);
    send(false, core);  // a second press on the selected core lets it go
    EXPECT_TRUE(stage->build_mode().selected_structures().empty());
    send(false, core, false);  // releases never select
    EXPECT_TRUE(stage->build_mode().selected_structures().empty());
}

// A press is passed on unhandled in two states, during a battle and while the build bar is hidden.
// Each is tried with a press on the core, which would select it in the build phase.
TEST_F(StagePointerTest, PressesPassInBattleAndWithTheBuildBarHidden) {
    start_stage();
    const glm::vec2 core = core_on_screen();
    stage->battle_state().battle_started = true;
    EXPECT_FALSE(send(false, core));
    stage->battle_state().battle_started = false;
    stage->interface().placement_panel->set_visible(false);
    EXPECT_FALSE(send(true, core));
    EXPECT_TRUE(stage->build_mode().selected_structures().empty());
    // The simulated clock starts at 1000 seconds, so a recorded press could not leave -1000 here.
    // Ignored presses therefore do not feed the echo test either.
    EXPECT_EQ(stage->last_touch_press_time, -1000);
}

// The line needs a test session, a running battle and a live enemy count above zero. It is printed
// on the first such frame and then about every five seconds.
TEST_F(StageTest, PerformanceLineOnlyInTestBattlesWithLiveEnemies) {
    session().choose_test_stage(3, {}, 1, {}, "", false);
    VarnholdStage& s = start_stage();
    BattleState& b = s.battle_state();
    b.battle_started = true;
    testing::internal::CaptureStdout();
    frames(10);  // nobody alive: no line
    b.alive_enemies = 4;
    frames(1);    // first frame with a live enemy
    frames(299);  // 5 s less one frame: still one line
    // At 60 frames a second, 299 frames after the first line make 4.98 s. These two more cross the
    // 5 s mark and bring the second line.
    frames(2);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = out.find("[PERF] stage=3 "); at != std::string::npos; at = out.find("[PERF]", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << out;
    // The count printed is 0 although alive_enemies is 4: that counter lets the line through,
    // while the number shown comes from elsewhere.
    EXPECT_NE(out.find("active_enemies=0 nodes="), std::string::npos);
    // Outside test mode nothing is printed.
    s.campaign().test_mode_active = false;
    testing::internal::CaptureStdout();
    // 400 frames are about 6.7 s, longer than the interval, so a line that was merely waiting its
    // turn would show up.
    frames(400);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Times are rounded to two decimals, so 3.456 becomes 3.46 and 1.0 keeps its zeros. The whole text
// is compared, which fixes the order of the fields too.
TEST(StageBattlePart, PerformanceLineFormat) {
    PerformanceSample sample{.stage = 12,
                             .fps = 59,
                             .process_ms = 3.456,
                             .physics_ms = 1.0,
                             .active_enemies = 40,
                             .nodes = 1234,
                             .draw_calls = 88};
    EXPECT_EQ(StageBattle::performance_line(sample),
              "[PERF] stage=12 fps=59 process=3.46ms physics=1.00ms active_enemies=40 nodes=1234 draw_calls=88");
}
