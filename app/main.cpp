// The game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/input/app_input.h"
#include "engine/render/app_renderer.h"
#include "game/boot.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::LaunchParse parsed = eng::parse_launch_options(args);
    if (!parsed.options) {
        std::fprintf(stderr, "varnhold: %s\n%s", parsed.error.c_str(), eng::launch_usage("varnhold").c_str());
        return 2;
    }
    if (parsed.options->show_help) {
        std::fputs(eng::launch_usage("varnhold").c_str(), stdout);
        return 0;
    }
    varnhold::load_project_settings();
    eng::App app(*parsed.options);
    std::string error;
    if (!app.init(&error)) {
        std::fprintf(stderr, "varnhold: %s\n", error.c_str());
        return 1;
    }
    // Headless runs get the null renderer: same scene code, no GL.
    eng::attach_renderer(app);
    eng::attach_input(app);
    if (!varnhold::boot(app)) return 1;
    return app.run();
}
