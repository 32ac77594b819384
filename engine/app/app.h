#pragma once
// The program shell: SDL start-up, the window (unless headless), the event pump and the main
// loop that steps the node tree. Other modules hook in for events and presenting frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/launch_options.h"
#include "engine/scene/tree.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class App {
public:
    explicit App(LaunchOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Applies the options (user folder, settings, user arguments, clocks) and opens the window.
    // On failure returns false with a one-line reason.
    bool init(std::string* error);

    NodeTree& tree() { return *tree_; }
    const LaunchOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    SDL_Window* window() const { return window_; }
    // Drawable size in pixels (the design size when headless).
    void drawable_size(int& w, int& h) const;

    void add_event_handler(std::function<void(const SDL_Event&)> fn) { event_handlers_.push_back(std::move(fn)); }
    // Called after each frame step to draw and show the frame.
    void add_presenter(std::function<void()> fn) { presenters_.push_back(std::move(fn)); }
    // Called once before the window closes (renderers release their context).
    void add_shutdown_hook(std::function<void()> fn) { shutdown_hooks_.push_back(std::move(fn)); }

    // Runs until quit; returns the exit status.
    int run();
    // Runs a single frame (tests and tools).
    void run_frame();
    void quit(int status = 0);
    bool quitting() const { return quit_requested_; }
    uint64_t frames_run() const { return frames_run_; }

    static App* current();

    // Applies launch options that do not need a window (used by tests and tools too).
    static void apply_options(const LaunchOptions& o);

private:
    void pump_events();
    double next_delta();

    LaunchOptions options_;
    std::unique_ptr<NodeTree> tree_;
    SDL_Window* window_ = nullptr;
    bool sdl_video_ = false;
    bool quit_requested_ = false;
    int exit_status_ = 0;
    uint64_t frames_run_ = 0;
    uint64_t last_usec_ = 0;
    std::vector<std::function<void(const SDL_Event&)>> event_handlers_;
    std::vector<std::function<void()>> presenters_;
    std::vector<std::function<void()>> shutdown_hooks_;
};

}  // namespace eng
