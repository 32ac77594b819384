#pragma once
// Command-line options of the game and engine programs.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct LaunchOptions {
    bool headless = false;
    int fixed_fps = 0;        // 0: real time
    long long quit_after = -1; // frames; -1: run until closed
    std::string user_dir;
    std::vector<std::pair<std::string, std::string>> settings;  // --setting name=value
    std::vector<std::string> user_args;                          // after "--"
    int width = 1280;
    int height = 720;
    bool show_help = false;
};

struct LaunchParse {
    std::optional<LaunchOptions> options;
    std::string error;  // set when options is empty
};

LaunchParse parse_launch_options(const std::vector<std::string>& args);
std::string launch_usage(const std::string& program);

}  // namespace eng
