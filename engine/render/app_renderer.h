#pragma once
// Glue for programs built on engine/app: the renderer on the app's window (null when headless),
// drawing after every frame. Header-only so engine_render does not depend on engine_app.
#include "engine/app/app.h"
#include "engine/render/render_setup.h"

namespace eng {

inline Renderer* attach_renderer(App& app, int msaa_samples = 4, bool vsync = true) {
    RenderSettings s;
    s.backend = app.headless() || !app.window() ? RenderBackend::Null : RenderBackend::Window;
    s.window = app.window();
    int w = 0, h = 0;
    app.drawable_size(w, h);
    s.size = {w, h};
    s.msaa_samples = msaa_samples;
    s.vsync = vsync;
    Renderer* r = install_renderer(app.tree(), s);
    app.add_presenter([r] { r->draw_frame(); });
    return r;
}

}  // namespace eng
