#pragma once
// Polled input: held keys, action state with "pressed this frame" flags,
// action values (0..1), the movement vector and the pointer.
#include "engine/input/action_bindings.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace eng {

class InputState {
public:
    explicit InputState(const ActionBindings* map = nullptr) : map_(map) {}

    // Call once per frame before the frame's events are fed; "this frame" flags
    // refer to events fed since then.
    void begin_frame() { ++frame_; }
    // Updates held keys and actions from an event (echoes change nothing).
    // Returns the action events the change produced, for dispatching.
    std::vector<ActionEvent> feed(const UserInput& event);
    void release_all();  // e.g. when the window loses focus

    bool is_key_pressed(Key key) const;
    bool has_action(std::string_view action) const;
    bool is_action_pressed(std::string_view action) const;
    bool was_pressed_this_frame(std::string_view action) const;
    bool was_released_this_frame(std::string_view action) const;
    float action_value(std::string_view action) const;
    // (right - left, back - forward) style vector from four actions, length at
    // most 1; zero inside the dead zone (default: the mean of the actions' own).
    glm::vec2 vector(std::string_view negative_x, std::string_view positive_x, std::string_view negative_y,
                     std::string_view positive_y, float dead_zone = -1.0f) const;

    glm::vec2 pointer_position() const { return pointer_; }
    bool has_touchscreen() const { return touchscreen_; }
    void set_has_touchscreen(bool on) { touchscreen_ = on; }

private:
    struct ActionState {
        bool pressed = false;
        float strength = 0;
        uint64_t press_frame = 0, release_frame = 0;
    };
    const ActionBindings& map() const { return map_ ? *map_ : action_bindings(); }
    void update_action(const std::string& name, std::vector<ActionEvent>& out);

    const ActionBindings* map_;
    std::array<bool, KEY_COUNT> keys_{};
    std::map<std::string, ActionState, std::less<>> actions_;
    uint64_t frame_ = 1;
    glm::vec2 pointer_{0.0f};
    bool touchscreen_ = false;
};

// The state the game polls.
InputState& input();

}  // namespace eng
