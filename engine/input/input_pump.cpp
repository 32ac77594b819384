#include "engine/input/input_pump.h"

#include "engine/scene/tree.h"

#include <algorithm>

namespace eng {

InputPump::InputPump(NodeTree& tree, InputState& state) : tree_(tree), state_(state) {
    InputState* s = &state_;
    tree_.add_after_frame_hook([s](double) { s->begin_frame(); });
    if (SDL_WasInit(SDL_INIT_VIDEO)) state_.set_has_touchscreen(SDL_GetNumTouchDevices() > 0);
}

void InputPump::set_window_size(glm::vec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    float scale = std::min(size.x / DESIGN_VIEWPORT.x, size.y / DESIGN_VIEWPORT.y);
    converter_.set_mapping(scale, size);
}

void InputPump::handle(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        set_window_size({float(e.window.data1), float(e.window.data2)});
    if (e.type == SDL_FINGERDOWN) state_.set_has_touchscreen(true);
    bool focus_lost = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
                      e.type == SDL_APP_WILLENTERBACKGROUND;
    // Keys let go while the window was away never send their release.
    if (focus_lost) state_.release_all();
    for (auto& ev : converter_.convert(e)) dispatch(*ev);
}

void InputPump::dispatch(UserInput& e) {
    // The action events feed returns are not sent on: the key event that made them goes through
    // the tree itself, event_is_action matches it against the bindings, and the polled state is
    // already up to date. Sending both would run an action's handler twice for one key press.
    state_.feed(e);
    tree_.dispatch_input(e);
}

}  // namespace eng
