#pragma once
// Base of every input event the tree dispatches; the input module defines the kinds.
namespace eng {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    bool handled = false;
    void mark_handled() { handled = true; }
};

}  // namespace eng
