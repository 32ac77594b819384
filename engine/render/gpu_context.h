#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace eng {

enum class GpuApi { Desktop33, Es30 };

// One GL context: either on an app window or offscreen (EGL surfaceless) for tests and capture.
// GL objects made by meshes and textures belong to whichever context is current; the engine only
// ever has one, so they are shared freely.
class GpuContext {
public:
    // Offscreen context, made once per process and kept (tests create many renderers); the first
    // call picks the API: desktop GL 3.3, or GLES 3.0 first when `prefer_es` (the phones' API).
    // Returns nullptr with a log line when EGL or GL is unavailable.
    static GpuContext* offscreen(bool prefer_es = false);
    // Context on a window made with SDL_WINDOW_OPENGL. nullptr with a log line on failure.
    static std::unique_ptr<GpuContext> for_window(SDL_Window* window);

    ~GpuContext();
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    bool make_current();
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
    GpuApi api_ = GpuApi::Desktop33;
    SDL_Window* window_ = nullptr;
    void* sdl_context_ = nullptr;
    void* egl_display_ = nullptr;
    void* egl_context_ = nullptr;
};

// True once some context has been made current in this process; GPU uploads wait for it, so a
// headless run never touches GL.
bool gpu_ready();

}  // namespace eng
