#pragma once
// Turns SDL events into our input events, in design-viewport pixels.
// Touches also come out as mouse events flagged from_touch (the platform's
// own emulation); with touch emulation on, the left mouse button also gives
// touch events flagged from_mouse, so touch-only code can be tried on a desktop.
#include "engine/input/input_events.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

namespace eng {

Key key_from_scancode(SDL_Scancode code);

class SdlInputConverter {
public:
    // Window pixels per design pixel, and the window size in pixels (touch
    // coordinates arrive as fractions of the window).
    void set_mapping(float window_pixels_per_design_pixel, glm::vec2 window_size);
    void set_emulate_touch_from_mouse(bool on) { touch_from_mouse_ = on; }

    std::vector<std::unique_ptr<UserInput>> convert(const SDL_Event& event);

private:
    glm::vec2 to_design(float x, float y) const { return glm::vec2(x, y) / scale_; }

    float scale_ = 1.0f;
    glm::vec2 window_{1280, 720};
    int finger_index(SDL_FingerID id, bool down);
    void cancel_touches(std::vector<std::unique_ptr<UserInput>>& out);
    bool touch_from_mouse_ = false;
    bool mouse_down_ = false;
    glm::vec2 mouse_at_{0, 0};
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_FingerID, glm::vec2> finger_at_;
};

}  // namespace eng
