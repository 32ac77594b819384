// The virtual stick: where it may start, its dead zone and rim, and which finger owns it.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/input/input_events.h"
#include "engine/scene/tree.h"
#include "engine/ui/simple_widgets.h"
#include "game/hero/varnhold_virtual_joystick.h"

namespace vh_test {
namespace {

using varnhold::VarnholdVirtualJoystick;

eng::TouchEvent touch(int finger, glm::vec2 at, bool pressed) {
    eng::TouchEvent e;
    e.finger = finger;
    e.position = at;
    e.pressed = pressed;
    return e;
}

eng::TouchDragEvent drag(int finger, glm::vec2 at) {
    eng::TouchDragEvent e;
    e.finger = finger;
    e.position = at;
    return e;
}

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override { stick = tree.root()->make_child<VarnholdVirtualJoystick>(); }
    // The reference binds to the derived event without slicing it, so the tree sees the full
    // touch, drag or mouse event, and the handled flag can be read back after the dispatch.
    void send(eng::UserInput&& e) {
        tree.dispatch_input(e);
        EXPECT_FALSE(e.handled);  // watched, never consumed
    }
    eng::NodeTree tree;
    VarnholdVirtualJoystick* stick = nullptr;
};

TEST_F(JoystickTest, DeadZoneAndRim) {
    send(touch(0, {200, 400}, true));
    ASSERT_TRUE(stick->active);
    struct Case {
        glm::vec2 to;
        float length;
    };
    // Offsets are measured from the touch at (200, 400). A 10 px drag stays in the dead zone and
    // gives 0. A 50 px drag gives 50 / 96, about 0.52, so the length is not rescaled from the dead
    // zone's edge. The last two drags go about 200 px out and are cut to 1.
    for (const Case& c : {Case{{210, 400}, 0.0f}, Case{{200, 450}, 50.0f / 96.0f}, Case{{200, 200}, 1.0f},
                          Case{{341, 541}, 1.0f}}) {
        send(drag(0, c.to));
        EXPECT_NEAR(glm::length(stick->value), c.length, 1e-5f);
    }
    // The last drag went 141 px along both axes, so the value is about (0.71, 0.71).
    EXPECT_NEAR(stick->value.x, stick->value.y, 1e-5f);  // the rim keeps the direction
    send(touch(1, {300, 300}, false));                   // another finger lets go
    EXPECT_TRUE(stick->active);
    send(touch(0, {341, 541}, false));
    EXPECT_FALSE(stick->active);
    EXPECT_EQ(stick->value, glm::vec2(0.0f));
}

TEST_F(JoystickTest, OnlyTheFreeLeftHalfStartsIt) {
    // The border belongs to the stick: x = 640 still starts it and 641 does not.
    EXPECT_TRUE(stick->is_in_joystick_area({640, 10}));
    EXPECT_FALSE(stick->is_in_joystick_area({641, 10}));
    auto* panel = tree.root()->make_child<eng::Panel>("Panel");
    panel->place(eng::Anchors::at(0, 0), {100, 100}, {200, 200});
    panel->join_group(VarnholdVirtualJoystick::EXCLUSION_GROUP);
    EXPECT_FALSE(stick->is_in_joystick_area({150, 150}));
    // A hidden panel stays in the exclusion group but no longer blocks the points under it.
    panel->set_visible(false);
    EXPECT_TRUE(stick->is_in_joystick_area({150, 150}));

    send(touch(0, {900, 300}, true));
    EXPECT_FALSE(stick->active);
    send(touch(0, {300, 300}, true));
    send(touch(1, {100, 500}, true));  // a second finger does not take it over
    EXPECT_EQ(stick->touch_index, 0);
    EXPECT_EQ(stick->center, glm::vec2(300, 300));
}

TEST_F(JoystickTest, MouseHoldsItAndEndInputReleases) {
    eng::MouseButtonEvent down;
    down.position = {100, 100};
    down.pressed = true;
    send(std::move(down));
    eng::MouseMotionEvent move;
    // The pointer moves 96 px down from the press, exactly the rim, so the value is a full (0, 1)
    // with y pointing down the screen.
    move.position = {100, 196};
    send(std::move(move));
    EXPECT_EQ(stick->value, glm::vec2(0, 1));
    // end_input lets go of the stick but not of the button: mouse_down stays true until the
    // release event arrives.
    stick->end_input();
    EXPECT_FALSE(stick->active);
    EXPECT_TRUE(stick->mouse_down);
    eng::MouseButtonEvent up;
    up.position = {100, 196};
    send(std::move(up));
    EXPECT_FALSE(stick->mouse_down);
}

}  // namespace
}  // namespace vh_test
