#pragma once
// Base of every input event the tree dispatches; the input module defines the kinds.
namespace eng {

class UserInput {
public:
    virtual ~UserInput() = default;
    bool handled = false;
    void mark_handled() { handled = true; }
};

}  // namespace eng
