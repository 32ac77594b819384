#pragma once
// The concrete input events the tree dispatches. Pointer positions are in
// design-viewport pixels (see docs/ui.md).
#include "engine/input/keys.h"
#include "engine/scene/user_input.h"

#include <glm/vec2.hpp>

#include <string>

namespace eng {

// The size screens are laid out against; the window shows it stretched with
// the aspect kept, the longer side seeing more (docs/ui.md).
inline constexpr glm::vec2 DESIGN_VIEWPORT{1280.0f, 720.0f};
// Least width and height of anything a finger presses, in design pixels (docs/ui.md).
inline constexpr float MIN_TOUCH_TARGET = 44.0f;

enum class MouseButton : uint8_t { None, Left, Right, Middle, WheelUp, WheelDown };

// Events made by the pointer: both mouse and touch kinds carry a position.
class PointerEvent : public UserInput {
public:
    glm::vec2 position{0.0f};
};

class MouseButtonEvent : public PointerEvent {
public:
    MouseButton button = MouseButton::Left;
    bool pressed = false;
    bool double_click = false;
    bool from_touch = false;  // made from a finger by the platform
};

class MouseMotionEvent : public PointerEvent {
public:
    glm::vec2 relative{0.0f};
    bool left_held = false;
    bool from_touch = false;
};

class TouchEvent : public PointerEvent {
public:
    int finger = 0;
    bool pressed = false;
    bool canceled = false;   // the platform took the touch away (e.g. a system gesture)
    bool from_mouse = false; // made from the mouse on a desktop
};

class TouchDragEvent : public PointerEvent {
public:
    int finger = 0;
    glm::vec2 relative{0.0f};
    bool from_mouse = false;
};

class KeyEvent : public UserInput {
public:
    Key key = Key::Unknown;  // physical position
    bool pressed = false;
    bool echo = false;       // repeated while held
    bool shift = false, ctrl = false, alt = false, meta = false;
};

// Sent when a bound key of an action changes state.
class ActionEvent : public UserInput {
public:
    std::string action;
    bool pressed = false;
    float strength = 0.0f;
};

}  // namespace eng
