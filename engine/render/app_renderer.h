#pragma once
// Glue for programs built on engine/app: the renderer on the app's window (offscreen with
// --offscreen, null when headless), drawing after every frame, and the frame captures the launch
// options ask for. Header-only so engine_render does not depend on engine_app.
#include <cstdio>
#include <string>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/render/render_setup.h"

namespace eng {

inline Renderer* attach_renderer(App& app, int msaa_samples = 4, bool vsync = true) {
    RenderSettings s;
    s.backend = app.offscreen() ? RenderBackend::Offscreen
                : app.headless() || !app.window() ? RenderBackend::Null
                                                  : RenderBackend::Window;
    s.window = app.window();
    int w = 0, h = 0;
    app.drawable_size(w, h);
    s.size = {w, h};
    s.msaa_samples = msaa_samples;
    s.vsync = vsync;
    const int every = app.options().capture_every;
    const std::string dir = app.options().capture_dir;
    s.keep_frame = every > 0 || !app.options().capture.empty();
    Renderer* r = install_renderer(app.tree(), s);
    if (every > 0) files::make_dirs(dir);
    app.add_presenter([r, &app, every, dir] {
        r->draw_frame();
        // frames_run() counts the frames before this one.
        const uint64_t frame = app.frames_run() + 1;
        if (every <= 0 || frame % static_cast<uint64_t>(every) != 0) return;
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(frame));
        if (!r->capture_png(dir + name)) {
            log_error("app: could not write the frame capture " + dir + name);
            app.quit(1);
        }
    });
    return r;
}

// Writes the --capture file from the last drawn frame; true when none was asked for.
inline bool write_final_capture(const App& app, const Renderer& r) {
    const std::string& path = app.options().capture;
    if (path.empty() || r.capture_png(path)) return true;
    log_error("app: could not write the capture " + path + (r.is_headless() ? " (no GL context: nothing was drawn)" : ""));
    return false;
}

}  // namespace eng
