/*
 * Turns a stream of events into state that can be polled at any moment. A key event updates the
 * held-key table, and the actions bound to that key are then recomputed from it; an action event
 * sets its action directly. Presses and releases are stamped with the frame counter, so
 * begin_frame ends the "this frame" flags just by raising it.
 */
#include "engine/input/input_state.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace eng {

InputState& input() {
    static InputState state;
    return state;
}

std::vector<ActionEvent> InputState::feed(const UserInput& event) {
    std::vector<ActionEvent> out;
    if (auto* p = dynamic_cast<const PointerEvent*>(&event)) pointer_ = p->position;
    if (auto* ae = dynamic_cast<const ActionEvent*>(&event)) {
        // An action pressed without a key (scripted input) sets the action itself.
        ActionState& s = actions_[ae->action];
        // Repeating the current state keeps the old stamp, so it does not count as a new press.
        if (s.pressed == ae->pressed) return out;
        s.pressed = ae->pressed;
        s.strength = ae->pressed ? ae->strength : 0.0f;
        (ae->pressed ? s.press_frame : s.release_frame) = frame_;
        return out;
    }
    auto* ke = dynamic_cast<const KeyEvent*>(&event);
    if (!ke || ke->echo || ke->key == Key::Unknown) return out;
    bool& held = keys_[size_t(ke->key)];
    if (held == ke->pressed) return out;
    // The table has to change before update_action runs, which reads it to decide each action's
    // state.
    held = ke->pressed;
    for (const std::string& name : map().actions_for_key(ke->key)) update_action(name, out);
    return out;
}

void InputState::update_action(const std::string& name, std::vector<ActionEvent>& out) {
    const ActionBindings::Action* a = map().action(name);
    bool now = false;
    // An action is held while any of its keys is: with A and Left both down, letting go of A
    // leaves move_left pressed and produces no event.
    if (a)
        for (Key k : a->keys) now = now || keys_[size_t(k)];
    ActionState& s = actions_[name];
    if (now == s.pressed) return;
    s.pressed = now;
    s.strength = now ? 1.0f : 0.0f;
    (now ? s.press_frame : s.release_frame) = frame_;
    ActionEvent ev;
    ev.action = name;
    ev.pressed = now;
    ev.strength = s.strength;
    out.push_back(ev);
}

void InputState::release_all() {
    keys_.fill(false);
    for (auto& [name, s] : actions_) {
        // Actions that were held read as released this frame, but no ActionEvent is made for them.
        if (s.pressed) s.release_frame = frame_;
        s.pressed = false;
        s.strength = 0;
    }
}

bool InputState::is_key_pressed(Key key) const {
    size_t i = size_t(key);
    return i < keys_.size() && keys_[i];
}

bool InputState::has_action(std::string_view action) const { return map().has_action(action); }

bool InputState::is_action_pressed(std::string_view action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.pressed;
}

bool InputState::was_pressed_this_frame(std::string_view action) const {
    auto it = actions_.find(action);
    // frame_ starts at 1 and the stamps at 0, so an action not yet pressed cannot match. A press
    // already released within the same frame does not count.
    return it != actions_.end() && it->second.pressed && it->second.press_frame == frame_;
}

bool InputState::was_released_this_frame(std::string_view action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && !it->second.pressed && it->second.release_frame == frame_;
}

float InputState::action_value(std::string_view action) const {
    auto it = actions_.find(action);
    return it == actions_.end() ? 0.0f : it->second.strength;
}

glm::vec2 InputState::vector(std::string_view nx, std::string_view px, std::string_view ny, std::string_view py,
                             float dead_zone) const {
    // A negative dead zone asks for the mean over those of the four actions that are defined.
    if (dead_zone < 0) {
        float sum = 0;
        int n = 0;
        for (auto name : {nx, px, ny, py})
            if (const auto* a = map().action(name)) {
                sum += a->dead_zone;
                ++n;
            }
        dead_zone = n ? sum / float(n) : 0.5f;
    }
    glm::vec2 v(action_value(px) - action_value(nx), action_value(py) - action_value(ny));
    float len = glm::length(v);
    if (len <= dead_zone || len == 0.0f) return glm::vec2(0.0f);
    // Rescale so that the edge of the dead zone maps to 0 and full input to 1.
    float span = 1.0f - dead_zone;
    // With a dead zone of 0.5, a length of 0.75 scales to 0.5. Two full actions at a right angle
    // have length 1.41, which is capped at 1, so each component comes out near 0.71. The span test
    // avoids dividing by zero when the dead zone is 1.
    float scaled = span > 0 ? std::min(1.0f, (std::min(len, 1.0f) - dead_zone) / span) : 1.0f;
    return v / len * scaled;
}

}  // namespace eng
