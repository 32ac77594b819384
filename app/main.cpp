// The game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/input/app_input.h"
#include "engine/render/app_renderer.h"
#include "game/boot.h"

// Returns 2 for options that don't parse, 0 after printing help, 1 when the renderer check, boot
// or final capture fails, and otherwise the status the app gives.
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
    // Both names go in before the App is constructed from these options.
    parsed.options->app_name = "Varnhold";
    parsed.options->user_folder_name = "varnhold";
    varnhold::load_project_settings();
    eng::App app(*parsed.options);
    std::string error;
    if (!app.init(&error)) {
        std::fprintf(stderr, "varnhold: %s\n", error.c_str());
        return app.failure_status();
    }
    // Headless runs get the null renderer: same scene code, no GL.
    eng::Renderer* renderer = eng::attach_renderer(app);
    // Only the pair is refused: a headless renderer without offscreen carries on.
    if (app.offscreen() && renderer->is_headless()) {
        std::fprintf(stderr, "varnhold: --offscreen found no GL context to draw with; run with --headless\n");
        return 1;
    }
    eng::attach_input(app);
    if (!varnhold::boot(app)) return 1;
    const int status = app.run();
    // Runs before the status is returned, so a failed write gives 1 even when the run itself ended
    // with 0.
    if (!eng::write_final_capture(app, *renderer)) return 1;
    return status;
}
