#pragma once
// Glue for programs built on engine/app: window events (and scripted actions) carried into the
// tree's input passes.
// Header-only so engine_input does not depend on engine_app.
#include <memory>

#include "engine/app/app.h"
#include "engine/input/input_pump.h"

namespace eng {

inline InputPump* attach_input(App& app) {
    auto pump = std::make_shared<InputPump>(app.tree());
    if (app.window()) {
        int w = 0, h = 0;
        // Pointer positions arrive in window units, not drawable pixels.
        SDL_GetWindowSize(app.window(), &w, &h);
        pump->set_window_size({float(w), float(h)});
    }
    InputPump* raw = pump.get();
    app.add_event_handler([pump](const SDL_Event& e) { pump->handle(e); });
    app.add_action_handler([pump](const std::string& action, bool pressed) {
        ActionEvent e;
        e.action = action;
        e.pressed = pressed;
        e.strength = pressed ? 1.0f : 0.0f;
        pump->dispatch(e);
    });
    return raw;
}

}  // namespace eng
