#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/gl_context_ref.h"

struct SDL_Window;

namespace eng {

enum class GpuApi { Desktop33, Es30 };

// One GL context: either on an app window or offscreen (EGL surfaceless) for tests and capture.
// Meshes, textures and painters remember the context they made their GL objects in
// (GlContextRef): they delete them through it, make them again when drawn in another context,
// and leave them alone once it is gone.
class GpuContext {
public:
    // Offscreen context, made once per process and kept (tests create many renderers); the first
    // call picks the API: desktop GL 3.3, or GLES 3.0 first when `prefer_es` (the phones' API).
    // Returns nullptr with a log line when EGL or GL is unavailable.
    static GpuContext* offscreen(bool prefer_es = false);
    // An offscreen context of the caller's own, closed when it is destroyed (tests of context
    // loss). nullptr with a log line when EGL or GL is unavailable.
    static std::unique_ptr<GpuContext> offscreen_owned(bool prefer_es = false);
    // The context current on this thread, or nullptr.
    static GpuContext* current();
    // Context on a window made with SDL_WINDOW_OPENGL. nullptr with a log line on failure.
    static std::unique_ptr<GpuContext> for_window(SDL_Window* window);

    ~GpuContext();
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    // Also deletes what was released for this context while it was not current here.
    bool make_current();
    GlContextRef ref() const { return GlContextRef(state_); }
    void present();
    bool set_vsync(bool on);
    bool is_window() const { return window_ != nullptr; }
    GpuApi api() const { return api_; }
    // Window drawable size in pixels (high-DPI aware); (0,0) offscreen.
    glm::ivec2 drawable_size() const;
    // "#version ..." line plus precision statements for this API.
    std::string shader_prefix() const;

private:
    GpuContext() = default;
    static std::unique_ptr<GpuContext> make_offscreen(bool prefer_es);
    std::shared_ptr<GlContextState> state_ = std::make_shared<GlContextState>();
    GpuApi api_ = GpuApi::Desktop33;
    SDL_Window* window_ = nullptr;
    void* sdl_context_ = nullptr;
    void* egl_display_ = nullptr;
    void* egl_context_ = nullptr;
};

// True while some context is current on this thread; GPU uploads wait for it, so a headless run,
// or a thread without a context, never touches GL.
bool gpu_ready();

}  // namespace eng
