#include "engine/app/app.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/io/files.h"

namespace eng {
namespace {
App* g_current = nullptr;
}

App* App::current() { return g_current; }

App::App(LaunchOptions options) : options_(std::move(options)) { g_current = this; }

App::~App() {
    for (auto& hook : shutdown_hooks_) hook();
    shutdown_hooks_.clear();
    tree_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (g_current == this) g_current = nullptr;
}

void App::apply_options(const LaunchOptions& o) {
    if (!o.user_dir.empty()) files::set_user_dir(o.user_dir);
    for (const auto& [name, value] : o.settings) settings().set_override(name, ProjectConfig::parse_override_value(value));
    os::set_user_args(o.user_args);
    clock::use_simulated(o.fixed_fps > 0);
}

bool App::init(std::string* error) {
    apply_options(options_);
    if (!options_.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("no display available (") + SDL_GetError() + "); run with --headless";
            return false;
        }
        sdl_video_ = true;
        // With no display SDL falls back to its offscreen driver; that counts as a display only
        // when asked for by name (screenshots in CI use it on purpose).
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* wanted = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
            if (error) *error = "no display available; run with --headless";
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("Varnhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            if (error) *error = std::string("could not open a window (") + SDL_GetError() + ")";
            return false;
        }
    }
    tree_ = std::make_unique<NodeTree>();
    last_usec_ = clock::ticks_usec();
    return true;
}

void App::drawable_size(int& w, int& h) const {
    w = options_.width;
    h = options_.height;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void App::quit(int status) {
    quit_requested_ = true;
    exit_status_ = status;
}

void App::pump_events() {
    if (!sdl_video_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit(0);
        for (auto& h : event_handlers_) h(e);
    }
}

double App::next_delta() {
    if (options_.fixed_fps > 0) return 1.0 / options_.fixed_fps;
    uint64_t now = clock::ticks_usec();
    double dt = static_cast<double>(now - last_usec_) / 1e6;
    last_usec_ = now;
    // A stall (debugger, window drag) must not turn into a huge step.
    return dt > 0.25 ? 0.25 : dt;
}

void App::run_frame() {
    uint64_t start = clock::ticks_usec();
    pump_events();
    tree_->step(next_delta());
    for (auto& p : presenters_) p();
    ++frames_run_;
    if (options_.quit_after >= 0 && static_cast<long long>(frames_run_) >= options_.quit_after) quit(0);
    int cap = os::max_fps();
    if (options_.fixed_fps == 0 && cap > 0 && !options_.headless) {
        uint64_t budget = 1000000ULL / static_cast<uint64_t>(cap);
        uint64_t spent = clock::ticks_usec() - start;
        if (spent < budget) std::this_thread::sleep_for(std::chrono::microseconds(budget - spent));
    } else if (options_.fixed_fps == 0 && options_.headless) {
        // Real-time headless runs pace themselves at 60 frames a second.
        uint64_t spent = clock::ticks_usec() - start;
        if (spent < 16666) std::this_thread::sleep_for(std::chrono::microseconds(16666 - spent));
    }
}

int App::run() {
    if (!tree_) return 1;
    if (options_.quit_after == 0) return 0;
    while (!quit_requested_) run_frame();
    return exit_status_;
}

}  // namespace eng
