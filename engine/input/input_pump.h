#pragma once
// Carries the window's events into the game: converts them, keeps the polled
// state up to date and sends each through the tree's three input passes.
// "Pressed this frame" refers to the events pumped before the frame that polls it.
#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"

namespace eng {

class NodeTree;

class InputPump {
public:
    explicit InputPump(NodeTree& tree, InputState& state = input());

    // Window size in the units SDL gives pointer positions in; the design
    // viewport is fitted into it keeping its aspect.
    void set_window_size(glm::vec2 size);
    // One window event (the app's event handler).
    void handle(const SDL_Event& e);
    // An event made elsewhere: fed to the polled state, then dispatched.
    void dispatch(UserInput& e);

    SdlInputConverter& converter() { return converter_; }
    InputState& state() { return state_; }

private:
    NodeTree& tree_;
    InputState& state_;
    SdlInputConverter converter_;
};

}  // namespace eng
