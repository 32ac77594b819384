/*
 * Checks the path of input from SDL events to game actions. A converter turns platform events into
 * engine events with design-space positions, the input state maps keys to actions and remembers
 * what is held, and the pump joins both to the node tree. The state is updated before nodes see an
 * event, and presses count as new only until the next frame begins. Losing window focus has to end
 * all held input, as the matching release events may not arrive.
 */
#include "engine/input/input_pump.h"
#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"
#include "engine/scene/tree.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eng;

namespace {

// An echo is a repeat of a key already held, so it is built with both pressed and echo set.
KeyEvent key(Key k, bool pressed, bool echo = false) {
    KeyEvent e;
    e.key = k;
    e.pressed = pressed;
    e.echo = echo;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, so the default is its centre.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x = 0.5f, float y = 0.5f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is filled in: conversion goes by the physical key, and the layout's symbol
// stays zero.
SDL_Event key_event(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// Sees every event the tree's passes give out, in order.
class Listener : public Node {
public:
    Listener() : Node("Listener") {
        set_input_enabled(true);
        set_unhandled_input_enabled(true);
    }
    std::vector<std::string> seen;
    bool attack_pressed_this_frame = false;

protected:
    void on_unhandled_input(UserInput& e) override {
        if (auto* k = dynamic_cast<KeyEvent*>(&e)) {
            seen.push_back(std::string(key_name(k->key)) + (k->pressed ? " down" : " up"));
            // Asked while the event is being delivered, so it is true only if the state was fed
            // before the pass. The flag stays set once seen, so a later key up does not clear it.
            attack_pressed_this_frame = attack_pressed_this_frame || input_of->was_pressed_this_frame("attack");
        }
        // Canceled is tested first, because a cancelled touch also has pressed false and would
        // otherwise be listed as a plain lift.
        if (auto* t = dynamic_cast<TouchEvent*>(&e))
            seen.push_back("finger " + std::to_string(t->finger) + (t->canceled ? " cancel" : t->pressed ? " down" : " up"));
    }

public:
    // Not owned. It has to be set before the first key event, since the handler uses it without a
    // null check.
    InputState* input_of = nullptr;
};

}  // namespace

TEST(ActionBindings, DefaultKeysMapToTheGameActions) {
    ActionBindings map;
    map.add_default_bindings();
    struct Case {
        Key key;
        std::vector<std::string> actions;
    };
    // Covers two keys sharing one action, and Q, which is bound to nothing and must give an empty
    // list.
    for (const Case& c : {Case{Key::W, {"move_forward"}}, Case{Key::Up, {"move_forward"}}, Case{Key::A, {"move_left"}},
                          Case{Key::Left, {"move_left"}}, Case{Key::S, {"move_back"}}, Case{Key::D, {"move_right"}},
                          Case{Key::Space, {"attack"}}, Case{Key::Num1, {"weapon_1"}}, Case{Key::Num3, {"weapon_3"}},
                          Case{Key::F, {"toggle_mount"}}, Case{Key::Escape, {std::string(CANCEL_ACTION)}},
                          Case{Key::Q, {}}}) {
        EXPECT_EQ(map.actions_for_key(c.key), c.actions) << key_name(c.key);
    }
    EXPECT_TRUE(map.has_action("toggle_mount"));
    EXPECT_FALSE(map.has_action("jump"));
    // Removing an action takes it out of this map only; the other tests each build their own.
    map.remove_action("toggle_mount");
    EXPECT_FALSE(map.has_action("toggle_mount"));
    KeyEvent f = key(Key::Space, true);
    EXPECT_TRUE(map.event_is_action(f, "attack"));
    EXPECT_FALSE(map.event_is_action(f, "weapon_1"));
}

TEST(InputState, PressedThisFrameLastsOneFrameAndEchoesChangeNothing) {
    ActionBindings map;
    map.add_default_bindings();
    InputState in(&map);
    in.begin_frame();
    auto events = in.feed(key(Key::Space, true));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "attack");
    EXPECT_TRUE(events[0].pressed);
    EXPECT_TRUE(in.was_pressed_this_frame("attack"));
    EXPECT_TRUE(in.is_key_pressed(Key::Space));
    in.begin_frame();
    // The echo gives no action event and does not renew the press, yet the action still counts as
    // held.
    EXPECT_TRUE(in.feed(key(Key::Space, true, true)).empty());
    EXPECT_FALSE(in.was_pressed_this_frame("attack"));
    EXPECT_TRUE(in.is_action_pressed("attack"));
    // A press and its release are tracked apart: the action is no longer held, but reads as
    // released until the next frame begins.
    in.feed(key(Key::Space, false));
    EXPECT_TRUE(in.was_released_this_frame("attack"));
    EXPECT_FALSE(in.is_action_pressed("attack"));
    EXPECT_EQ(in.action_value("attack"), 0.0f);
}

TEST(InputState, ActionStaysHeldWhileAnyOfItsKeysIs) {
    ActionBindings map;
    map.add_default_bindings();
    InputState in(&map);
    in.feed(key(Key::A, true));
    in.feed(key(Key::Left, true));
    // A and Left both drive move_left. Letting go of A leaves Left down, so the action may end
    // only with the last of its keys.
    in.feed(key(Key::A, false));
    EXPECT_TRUE(in.is_action_pressed("move_left"));
    in.feed(key(Key::Left, false));
    EXPECT_FALSE(in.is_action_pressed("move_left"));
    in.feed(key(Key::D, true));
    // No key up is fed for D here; both the key and the action it holds have to be cleared.
    in.release_all();
    EXPECT_FALSE(in.is_action_pressed("move_right"));
    EXPECT_FALSE(in.is_key_pressed(Key::D));
}

TEST(InputState, MovementVectorIsUnitLengthAndCancelsOpposites) {
    ActionBindings map;
    map.add_default_bindings();
    InputState in(&map);
    // Read afresh on each call, so it follows the keys fed in between. Right and back are
    // positive, left and forward negative.
    auto v = [&] { return in.vector("move_left", "move_right", "move_forward", "move_back"); };
    EXPECT_EQ(v(), glm::vec2(0));
    in.feed(key(Key::D, true));
    EXPECT_EQ(v(), glm::vec2(1, 0));
    in.feed(key(Key::W, true));
    // D and W give (1, -1), of length 1.414; scaled to unit length each part is 0.7071, so
    // diagonal movement is no faster.
    EXPECT_NEAR(v().x, 0.7071f, 1e-3f);
    EXPECT_NEAR(v().y, -0.7071f, 1e-3f);
    in.feed(key(Key::A, true));  // left and right cancel
    // With D, A and W held, x is 1 - 1 = 0 and only forward is left, again at full length.
    EXPECT_EQ(v(), glm::vec2(0, -1));
    // Inside a dead zone of 1 nothing moves.
    EXPECT_EQ(in.vector("move_left", "move_right", "move_forward", "move_back", 1.0f), glm::vec2(0));
}

TEST(SdlInput, PointerEventsCarryTheirEmulationFlags) {
    SdlInputConverter conv;
    // A scale of 2 halves window pixels: the click at (200, 100) lands at (100, 50).
    conv.set_mapping(2.0f, {2560, 1440});
    conv.set_emulate_touch_from_mouse(true);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;  // the platform made it from a finger
    e.button.x = 200;
    e.button.y = 100;
    auto out = conv.convert(e);
    ASSERT_EQ(out.size(), 1u);  // no touch is made from a mouse event that came from touch
    auto* m = dynamic_cast<MouseButtonEvent*>(out[0].get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->from_touch);
    EXPECT_EQ(m->position, glm::vec2(100, 50));

    // The same event is sent again with only its source changed, so the extra touch can come from
    // nothing else.
    e.button.which = 0;  // a real mouse
    out = conv.convert(e);
    // The mouse event comes first and the touch made from it second; the checks below rely on that
    // order.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(dynamic_cast<MouseButtonEvent*>(out[0].get())->from_touch);
    auto* t = dynamic_cast<TouchEvent*>(out[1].get());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->from_mouse);
    EXPECT_TRUE(t->pressed);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 400;
    motion.motion.y = 200;
    motion.motion.xrel = 10;
    out = conv.convert(motion);
    // The drag depends on the converter remembering the left button from the event before, as no
    // button state is set in this one.
    ASSERT_EQ(out.size(), 2u);  // motion plus the emulated drag while the button is down
    auto* d = dynamic_cast<TouchDragEvent*>(out[1].get());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->from_mouse);
    // Movement is scaled like positions: 10 pixels / 2 = 5.
    EXPECT_EQ(d->relative, glm::vec2(5, 0));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    out = conv.convert(finger);
    ASSERT_EQ(out.size(), 1u);
    auto* ft = dynamic_cast<TouchEvent*>(out[0].get());
    ASSERT_NE(ft, nullptr);
    // The emulated touch is still down at this point and does not use up the number 0.
    EXPECT_EQ(ft->finger, 0);  // the first finger down, whatever its platform id
    EXPECT_FALSE(ft->from_mouse);
    // The fraction is taken of the window and then scaled: 0.5 * 2560 / 2 = 640 and 0.25 * 1440 /
    // 2 = 180.
    EXPECT_EQ(ft->position, glm::vec2(640, 180));
}

TEST(SdlInput, KeysArePhysicalWithEchoAndModifiers) {
    SdlInputConverter conv;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_J;
    // Symbol and scancode disagree on purpose; the result has to be J, so bindings keep their
    // place on any keyboard layout.
    e.key.keysym.sym = SDLK_z;  // whatever the layout prints on it
    e.key.keysym.mod = KMOD_LCTRL | KMOD_LALT;
    e.key.repeat = 1;
    auto out = conv.convert(e);
    ASSERT_EQ(out.size(), 1u);
    auto* k = dynamic_cast<KeyEvent*>(out[0].get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->key, Key::J);
    EXPECT_TRUE(k->echo);
    EXPECT_TRUE(k->ctrl);
    EXPECT_TRUE(k->alt);
    EXPECT_FALSE(k->shift);
    EXPECT_EQ(key_from_scancode(SDL_SCANCODE_HOME), Key::Home);
    EXPECT_EQ(key_from_name("Escape"), Key::Escape);
    EXPECT_EQ(key_name(Key::Num2), "2");
}

TEST(SdlInput, FingersAreNumberedFromZeroAndCancelledWhenFocusIsLost) {
    SdlInputConverter conv;
    conv.set_mapping(1.0f, {1280, 720});
    // Gives the finger number of the first event made, or -1 when the converter made none or one
    // of another kind.
    auto index_of = [&](const SDL_Event& e) {
        auto out = conv.convert(e);
        if (out.empty()) return -1;
        if (auto* t = dynamic_cast<TouchEvent*>(out[0].get())) return t->finger;
        if (auto* d = dynamic_cast<TouchDragEvent*>(out[0].get())) return d->finger;
        return -1;
    };
    // The platform's finger ids are arbitrary large numbers.
    EXPECT_EQ(index_of(finger(SDL_FINGERDOWN, 90210)), 0);
    EXPECT_EQ(index_of(finger(SDL_FINGERDOWN, 7)), 1);
    // A motion finds its finger by platform id and keeps the number given when it went down.
    EXPECT_EQ(index_of(finger(SDL_FINGERMOTION, 7, 0.6f)), 1);
    EXPECT_EQ(index_of(finger(SDL_FINGERUP, 90210)), 0);
    // Finger 7 is still down and keeps 1, so numbers stay stable for held fingers while 0 is free.
    EXPECT_EQ(index_of(finger(SDL_FINGERDOWN, 55)), 0);  // the freed number is used again
    EXPECT_EQ(index_of(finger(SDL_FINGERUP, 12345)), -1);  // never went down: nothing

    auto out = conv.convert(focus_lost());
    // Fingers 55 and 7 are still down, as numbers 0 and 1, so there is one cancel for each.
    ASSERT_EQ(out.size(), 2u);
    std::vector<int> cancelled;
    for (auto& e : out) {
        auto* t = dynamic_cast<TouchEvent*>(e.get());
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->canceled);
        EXPECT_FALSE(t->pressed);
        cancelled.push_back(t->finger);
    }
    // Sorted because the order of the cancels is not part of what is promised.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<int>{0, 1}));
    EXPECT_EQ(index_of(finger(SDL_FINGERUP, 7)), -1);  // its late lift is dropped
    // The cancel freed both numbers, so counting begins at 0 again.
    EXPECT_EQ(index_of(finger(SDL_FINGERDOWN, 8)), 0);
}

TEST(InputPump, EventsFeedTheStateBeforeThePassesAndPressedThisFrameEndsWithTheFrame) {
    NodeTree tree;
    ActionBindings map;
    map.add_default_bindings();
    InputState state(&map);
    InputPump pump(tree, state);
    // Twice the design size of 1280 x 720, from which the pump works out its scale.
    pump.set_window_size({2560, 1440});
    auto* listener = tree.root()->make_child<Listener>();
    listener->input_of = &state;

    pump.handle(key_event(SDL_SCANCODE_SPACE, true));
    EXPECT_TRUE(listener->attack_pressed_this_frame);
    EXPECT_TRUE(state.was_pressed_this_frame("attack"));
    // Stepping the tree starts the state's new frame: the press is no longer new, but the key is
    // still held.
    tree.step(1.0 / 60);
    EXPECT_FALSE(state.was_pressed_this_frame("attack"));
    EXPECT_TRUE(state.is_action_pressed("attack"));

    // A touch on a window twice the design size lands at half its pixels.
    SDL_Event down = finger(SDL_FINGERDOWN, 4242, 0.25f, 0.5f);
    pump.handle(down);
    // 0.25 * 2560 / 2 = 320 and 0.5 * 1440 / 2 = 360.
    EXPECT_EQ(state.pointer_position(), glm::vec2(320, 360));
    EXPECT_TRUE(state.has_touchscreen());

    // Leaving the window lets go of the held key and cancels the finger.
    pump.handle(focus_lost());
    EXPECT_FALSE(state.is_action_pressed("attack"));
    EXPECT_FALSE(state.is_key_pressed(Key::Space));
    // There is no "Space up": losing focus clears the held key in the state without sending a key
    // event, while the finger's cancel does reach the nodes.
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"Space down", "finger 0 down", "finger 0 cancel"}));
}
