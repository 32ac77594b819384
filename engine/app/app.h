#pragma once
// The program shell: SDL start-up, the window (unless headless or offscreen), the event pump with
// scripted and recorded input, and the main loop that steps the node tree. Other modules hook in for events and presenting frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/launch_options.h"
#include "engine/app/scripted_input.h"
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

    // Applies the options (user folder, settings, user arguments, clocks, run seed), checks the
    // input script and opens the window (none when headless or offscreen). On failure returns
    // false with a one-line reason; failure_status() is then the exit status to use.
    bool init(std::string* error);
    // 2 when the launch input was unusable (a malformed input script), 1 when the platform failed.
    int failure_status() const { return failure_status_; }

    NodeTree& tree() { return *tree_; }
    const LaunchOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    bool offscreen() const { return options_.offscreen; }
    SDL_Window* window() const { return window_; }
    // Drawable size in pixels (the design size when headless).
    void drawable_size(int& w, int& h) const;

    // Window events and scripted ones alike (scripted ones first, at the start of their frame).
    void add_event_handler(std::function<void(const SDL_Event&)> fn) { event_handlers_.push_back(std::move(fn)); }
    // Scripted action presses and releases, which have no window event.
    void add_action_handler(InputScriptPlayer::ActionFn fn) { action_handlers_.push_back(std::move(fn)); }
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


    // Applies launch options that do not need a window (used by tests and tools too).
    static void apply_options(const LaunchOptions& o);
    // The seed every game generator derives from: --seed, else fixed under --fixed-fps, else random.
    static uint64_t run_seed(const LaunchOptions& o);

private:
    bool load_input_files(std::string* error);
    void pump_events();
    void send_event(const SDL_Event& e);
    double next_delta();

    LaunchOptions options_;
    std::unique_ptr<NodeTree> tree_;
    SDL_Window* window_ = nullptr;
    bool sdl_video_ = false;
    bool quit_requested_ = false;
    int exit_status_ = 0;
    int failure_status_ = 1;
    std::unique_ptr<InputScriptPlayer> script_;
    InputRecordFile record_;
    uint64_t frames_run_ = 0;
    uint64_t last_usec_ = 0;
    std::vector<std::function<void(const SDL_Event&)>> event_handlers_;
    std::vector<InputScriptPlayer::ActionFn> action_handlers_;
    std::vector<std::function<void()>> presenters_;
    std::vector<std::function<void()>> shutdown_hooks_;
};

}  // namespace eng
