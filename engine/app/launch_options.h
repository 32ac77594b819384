#pragma once
// Command-line options of the game and engine programs.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// The run seed used under --fixed-fps when --seed is not given.
constexpr uint64_t DEFAULT_FIXED_SEED = 1;

struct LaunchOptions {
    // Set by the program, not by flags: the window title and the user folder's name under the
    // data home (see files::set_user_folder_name).
    std::string app_name = "Engine";
    std::string user_folder_name = "engine-app";

    bool headless = false;          // the null renderer, no display
    bool offscreen = false;         // GL into an offscreen surface, no display
    int fixed_fps = 0;              // 0: real time
    long long quit_after = -1;      // frames; -1: run until closed
    std::optional<uint64_t> seed;   // the run seed; unset: fixed under --fixed-fps, else random
    std::string user_dir;
    std::vector<std::pair<std::string, std::string>> settings;  // --setting name=value
    std::vector<std::string> user_args;                          // after "--"
    int width = 1280;
    int height = 720;
    std::string capture;            // --capture FILE.png: the last frame
    int capture_every = 0;          // --capture-every N DIR: every Nth frame into capture_dir
    std::string capture_dir;
    std::string input_script;       // --input-script FILE
    std::string record_input;       // --record-input FILE
    bool show_help = false;
};

struct LaunchParse {
    std::optional<LaunchOptions> options;
    std::string error;  // set when options is empty
};

LaunchParse parse_launch_options(const std::vector<std::string>& args);
std::string launch_usage(const std::string& program);

}  // namespace eng
