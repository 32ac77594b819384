/*
 * Sets the program up, runs its main loop and takes it down again. init() must succeed before
 * run(): it applies the options, opens the input files, creates a window if one is wanted and
 * makes the node tree last. Each frame takes events, steps the tree, calls the presenters and then
 * raises frames_run_, the number passed along with scripted and recorded input. quit() only sets a
 * flag and a status, so the frame in progress still finishes.
 */
#include "engine/app/app.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/core/random.h"
#include "engine/io/files.h"
#include "engine/io/random_bytes.h"

namespace eng {
App::App(LaunchOptions options) : options_(std::move(options)) {}

App::~App() {
    // Hooks run first, while the tree and the window still exist. The steps after them cope with
    // parts that were never set up, so this also works when init() failed halfway.
    for (auto& hook : shutdown_hooks_) hook();
    shutdown_hooks_.clear();
    tree_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint64_t App::run_seed(const LaunchOptions& o) {
    if (o.seed) return *o.seed;
    if (o.fixed_fps > 0) return DEFAULT_FIXED_SEED;
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Eight bytes shift every bit of the clock value out again, so the clock decides the seed only
    // when no random bytes could be had.
    if (auto bytes = secure_random_bytes(sizeof seed))
        for (uint8_t b : *bytes) seed = (seed << 8) ^ b;
    return seed;
}

void App::apply_options(const LaunchOptions& o) {
    files::set_user_folder_name(o.user_folder_name);
    if (!o.user_dir.empty()) files::set_user_dir(o.user_dir);
    global_rng().seed(run_seed(o));
    for (const auto& [name, value] : o.settings) system<ProjectConfig>().set_override(name, ProjectConfig::parse_override_value(value));
    os::set_user_args(o.user_args);
    clock::use_simulated(o.fixed_fps > 0);
}

bool App::load_input_files(std::string* error) {
    if (!options_.input_script.empty()) {
        std::string why;
        // Recordings of long sessions run past the small-file cap that settings get.
        constexpr size_t INPUT_SCRIPT_MAX_BYTES = size_t{64} << 20;
        auto text = files::read_text(options_.input_script, &why, INPUT_SCRIPT_MAX_BYTES);
        if (!text) {
            if (error) *error = "cannot read the input script '" + options_.input_script + "' (" + why + ")";
            return false;
        }
        InputScript script = parse_input_script(*text);
        if (!script.error.empty()) {
            if (error) *error = "input script " + options_.input_script + " " + script.error;
            return false;
        }
        script_ = std::make_unique<InputScriptPlayer>(std::move(script.events));
    }
    // Reached only once the script has passed its checks, so a bad script leaves the recording
    // unopened. Without a recording path the result is true.
    return options_.record_input.empty() || record_.open(options_.record_input, error);
}

bool App::init(std::string* error) {
    apply_options(options_);
    // The script is checked whole before anything starts.
    if (!load_input_files(error)) {
        failure_status_ = 2;
        return false;
    }
    if (!options_.headless && !options_.offscreen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("no display available (") + SDL_GetError() + "); run with --headless";
            return false;
        }
        // Set as soon as SDL video is up, so the destructor shuts it down even if a check below
        // fails. It also tells pump_events that there is a queue to poll.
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
        window_ = SDL_CreateWindow(options_.app_name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            if (error) *error = std::string("could not open a window (") + SDL_GetError() + ")";
            return false;
        }
    }
    tree_ = std::make_unique<NodeTree>();
    // Taken last, so the time spent opening the window does not count towards the first delta.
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

void App::send_event(const SDL_Event& e) {
    for (auto& h : event_handlers_) h(e);
}

void App::pump_events() {
    const PointerMapping mapping = PointerMapping::of_window(window_);
    if (script_) {
        script_->play_frame(frames_run_, mapping, [this](const SDL_Event& e) { send_event(e); },
                            [this](const std::string& action, bool pressed) {
                                for (auto& h : action_handlers_) h(action, pressed);
                            });
    }
    // Script playback needs no window, so it comes before this return and headless runs get it
    // too. Only events polled below are passed to the recording, not the scripted ones.
    if (!sdl_video_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit(0);
        record_.record(e, frames_run_, mapping);
        send_event(e);
    }
}

double App::next_delta() {
    if (options_.fixed_fps > 0) return 1.0 / options_.fixed_fps;
    uint64_t now = clock::ticks_usec();
    double dt = static_cast<double>(now - last_usec_) / 1e6;
    // Moved up to now before the cap applies, so the time cut off is dropped and not made up
    // later: after a stall of 3 s the tree steps by 0.25 s.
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
    // Tested after the count goes up: with quit_after = 3, the frames numbered 0, 1 and 2 run. A
    // negative value sets no limit.
    if (options_.quit_after >= 0 && static_cast<long long>(frames_run_) >= options_.quit_after) quit(0);
    int cap = os::max_fps();
    const bool windowless = options_.headless || options_.offscreen;
    if (options_.fixed_fps == 0 && cap > 0 && !windowless) {
        // A cap of 60 gives a budget of 16666 microseconds, so a frame that took 4000 sleeps for
        // 12666. The comparison below keeps the unsigned subtraction from wrapping after a slow
        // frame. Runs with a fixed rate enter neither branch and never sleep here.
        uint64_t budget = 1000000ULL / static_cast<uint64_t>(cap);
        uint64_t spent = clock::ticks_usec() - start;
        if (spent < budget) std::this_thread::sleep_for(std::chrono::microseconds(budget - spent));
    } else if (options_.fixed_fps == 0 && windowless) {
        // Real-time runs without a window pace themselves at 60 frames a second.
        uint64_t spent = clock::ticks_usec() - start;
        if (spent < 16666) std::this_thread::sleep_for(std::chrono::microseconds(16666 - spent));
    }
}

int App::run() {
    if (!tree_) return 1;
    // run_frame() checks the limit only after a frame has run, so a limit of zero frames has to be
    // caught here.
    if (options_.quit_after == 0) return 0;
    while (!quit_requested_) run_frame();
    return exit_status_;
}

}  // namespace eng
