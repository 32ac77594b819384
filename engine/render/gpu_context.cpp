/*
 * Creates, activates and destroys OpenGL contexts, either on an SDL window or on a surfaceless EGL
 * display. Both creation paths try one API and then the other, record which one worked, and hand
 * back the context already current on the calling thread. Activation is the central step: it
 * updates the thread's current pointer and flushes GL objects that were released while the context
 * was inactive. Destruction activates the context one last time, so that pending deletions still
 * run before the shared state and the native context go.
 */
#include "engine/render/gpu_context.h"

#include "engine/render/gl.h"
#include <epoxy/egl.h>
#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace eng {
namespace {
// Non-owning, with one slot per thread. A successful make_current sets it and the destructor
// clears it, so a context made current on one thread does not show up as current on another.
thread_local GpuContext* t_current = nullptr;

// Returns EGL_NO_CONTEXT if the API cannot be bound or the context cannot be created, so the
// caller can retry with the other API. The bind must come first, because eglCreateContext makes a
// context for whichever API is bound on the thread.
EGLContext try_egl_context(EGLDisplay display, bool es, EGLConfig* config_out) {
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return EGL_NO_CONTEXT;
    // The surface type is given as 0 because EGL otherwise defaults to requiring window support,
    // which would filter out configs on a display without windows.
    const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                     EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count == 0) {
        // Some drivers list no config for surfaceless use; contexts without one still work.
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint desktop_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint es_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(display, config, EGL_NO_CONTEXT, es ? es_attribs : desktop_attribs);
    *config_out = config;
    return ctx;
}
}  // namespace

bool gpu_ready() { return t_current != nullptr; }

GpuContext* GpuContext::current() { return t_current; }

GpuContext* GpuContext::offscreen(bool prefer_es) {
    // Runs once, so a failed first attempt is remembered too: later calls return nullptr without
    // trying again. The pointer is released from its unique_ptr and is never deleted here.
    static GpuContext* shared = make_offscreen(prefer_es).release();
    // Needed on each call, since another context may have become current or the caller may be on a
    // different thread.
    if (shared) shared->make_current();
    return shared;
}

std::unique_ptr<GpuContext> GpuContext::offscreen_owned(bool prefer_es) { return make_offscreen(prefer_es); }

std::unique_ptr<GpuContext> GpuContext::make_offscreen(bool prefer_es) {
    // Asked without a display because this is a client extension, and it has to be known before
    // eglGetPlatformDisplayEXT is called.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
        log_error("render: EGL has no platform extension; offscreen rendering unavailable");
        return nullptr;
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        log_error("render: no surfaceless EGL display; offscreen rendering unavailable");
        return nullptr;
    }
    EGLConfig config = nullptr;
    GpuApi api = prefer_es ? GpuApi::Es30 : GpuApi::Desktop33;
    EGLContext ctx = try_egl_context(display, prefer_es, &config);
    if (ctx == EGL_NO_CONTEXT) {
        // The recorded API must follow the fallback, since shader_prefix picks the GLSL version
        // from it. With prefer_es false, Desktop33 is tried first and Es30 second.
        api = prefer_es ? GpuApi::Desktop33 : GpuApi::Es30;
        ctx = try_egl_context(display, !prefer_es, &config);
    }
    if (ctx == EGL_NO_CONTEXT) {
        // The display stays initialised: other contexts of the process may use it.
        log_error("render: could not create an offscreen GL 3.3 or GLES 3.0 context");
        return nullptr;
    }
    auto context = std::unique_ptr<GpuContext>(new GpuContext());
    context->api_ = api;
    context->egl_display_ = display;
    // Stored before make_current so that the destructor destroys the EGL context if activation
    // fails and the function returns early.
    context->egl_context_ = ctx;
    if (!context->make_current()) {
        log_error("render: could not make the offscreen context current");
        return nullptr;
    }
    return context;
}

std::unique_ptr<GpuContext> GpuContext::for_window(SDL_Window* window) {
    if (!window) {
        log_error("render: no window to attach a GL context to");
        return nullptr;
    }
    auto context = std::unique_ptr<GpuContext>(new GpuContext());
    context->window_ = window;
    const struct { GpuApi api; int profile; int major; int minor; } attempts[] = {
        {GpuApi::Es30, SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
        {GpuApi::Desktop33, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
    };
    for (const auto& a : attempts) {
        // SDL reads these attributes when it creates the context, so they are set again for each
        // attempt; otherwise the second would still ask for ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        if (SDL_GLContext ctx = SDL_GL_CreateContext(window)) {
            context->sdl_context_ = ctx;
            context->api_ = a.api;
            break;
        }
    }
    if (!context->sdl_context_) {
        log_error(std::string("render: could not create a GL context on the window: ") + SDL_GetError());
        return nullptr;
    }
    context->make_current();
    return context;
}

// A successful make_current replaces whatever context the thread had, so afterwards the thread has
// none current. Code that goes on drawing with another context must call make_current on that one
// again.
GpuContext::~GpuContext() {
    // What was released meanwhile goes now; what is still alive is orphaned: its owners see the
    // state expire and never call into GL for it.
    if (make_current()) state_->flush_released();
    state_.reset();
    if (t_current == this) t_current = nullptr;
    if (sdl_context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdl_context_));
    }
    if (egl_context_) {
        eglMakeCurrent(egl_display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(egl_display_, egl_context_);
    }
}

// On failure t_current keeps its previous value. The flush comes after the switch because GL
// object names are only meaningful in the context that owns them.
bool GpuContext::make_current() {
    bool ok = false;
    if (sdl_context_) ok = SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdl_context_)) == 0;
    else if (egl_context_) ok = eglMakeCurrent(egl_display_, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context_);
    if (!ok) return false;
    t_current = this;
    if (state_) state_->flush_released();
    return true;
}

void GpuContext::present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Returns false offscreen or when the driver refuses the interval. SDL applies the setting to the
// current context, so this one should be current.
bool GpuContext::set_vsync(bool on) {
    if (!window_) return false;
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

glm::ivec2 GpuContext::drawable_size() const {
    if (!window_) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// GLSL requires the version directive before any other code, so this text goes in front of the
// shader source. The ES variant also sets a float precision, for which ES fragment shaders have no
// default.
std::string GpuContext::shader_prefix() const {
    if (api_ == GpuApi::Es30) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

}  // namespace eng
