// engine-sample: draws one of the registered sample scenes, in a window or offscreen, and can save
// the last frame as a PNG.
//   engine-sample [--scene NAME] [--capture FILE.png] [--frames N] [--size WxH] [--msaa N]
//                 [--window] [--headless] [--gles] [--stats] [--list] [-- sample args]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/app_input.h"
#include "engine/render/app_renderer.h"
#include "engine/render/render_setup.h"
#include "samples/sample_registry.h"

namespace {

// The defaults give an offscreen run of "battle": 30 frames at 1280 x 720. An empty capture means
// no PNG is written.
struct Options {
    std::string scene = "battle";
    std::string capture;
    int frames = 30;
    int width = 1280, height = 720;
    int msaa = 4;
    bool window = false;
    bool headless = false;
    bool gles = false;
    bool stats = false;
    bool list = false;
    std::vector<std::string> args;
};

// Reads the arguments from left to right into o, so a repeated option keeps its last value.
// Returns false on an unknown option, a missing value or a bad size; o may then be partly filled,
// and main prints the usage and leaves with status 2.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as a value and moves i past it, so the loop won't read it again
        // as an option. Gives null when the command line ends there.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--") {
            // This uses up i as well, which ends the outer loop: whatever follows "--" reaches the
            // scene unparsed, even words that look like options.
            for (++i; i < argc; ++i) o.args.push_back(argv[i]);
        } else if (a == "--scene") {
            const char* v = next();
            if (!v) return false;
            o.scene = v;
        } else if (a == "--capture") {
            const char* v = next();
            if (!v) return false;
            o.capture = v;
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) return false;
            // atoi gives 0 for text that isn't a number, so "--frames abc" and "--frames 0" both
            // run one frame.
            o.frames = std::max(1, std::atoi(v));
        } else if (a == "--msaa") {
            const char* v = next();
            if (!v) return false;
            o.msaa = std::max(0, std::atoi(v));
        } else if (a == "--size") {
            const char* v = next();
            // Both numbers must be read and be above zero: "640x360" passes, while "640" yields
            // one number and is refused.
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) return false;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--list") {
            o.list = true;
        } else {
            return false;
        }
    }
    return true;
}

void print_stats(const eng::Renderer& r) {
    const eng::RenderStats& s = r.stats();
    std::printf("%s: ", r.is_headless() ? "headless" : r.api() == eng::GpuApi::Es30 ? "GLES 3.0" : "GL 3.3");
    std::printf("draw calls %d (shadow %d), primitives %llu, objects %d, set-up (wall) %.2f ms, frame: cpu (main thread) %.2f ms, "
                "wall %.2f ms, gpu (time stamps) %.2f ms\n",
                s.draw_calls, s.shadow_draw_calls, static_cast<unsigned long long>(s.primitives), s.objects, s.setup_ms, s.cpu_ms,
                s.wall_ms, s.gpu_ms);
}

// In a window through the app shell, until closed (or for --frames when capturing).
int run_window(const Options& o, const sample::Entry& entry) {
    eng::LaunchOptions launch;
    launch.app_name = "Engine sample";
    launch.width = o.width;
    launch.height = o.height;
    // quit_after is set just for a capture, so --frames has no effect on a window opened without
    // one.
    if (!o.capture.empty()) launch.quit_after = o.frames;
    eng::App app(launch);
    std::string error;
    if (!app.init(&error)) {
        std::fprintf(stderr, "engine-sample: %s\n", error.c_str());
        return 1;
    }
    eng::Renderer* r = eng::attach_renderer(app, o.msaa);
    eng::attach_input(app);
    r->set_timing_enabled(o.stats);
    // ctx refers to the app's tree and the renderer but holds its own copy of args. The scene is
    // built once, before run() starts the frames.
    sample::Context ctx{app.tree(), *r, o.args};
    entry.build(ctx);
    const int status = app.run();
    if (o.stats) print_stats(*r);
    if (!o.capture.empty() && !r->capture_png(o.capture)) return 1;
    return status;
}

int run_offscreen(const Options& o, const sample::Entry& entry) {
    eng::NodeTree tree;
    const auto backend = o.headless ? eng::RenderBackend::Null : eng::RenderBackend::Offscreen;
    eng::RenderSettings settings{backend, nullptr, {o.width, o.height}, o.msaa, false};
    settings.prefer_gles = o.gles;
    eng::Renderer* r = eng::install_renderer(tree, settings);
    r->set_timing_enabled(o.stats);
    sample::Context ctx{tree, *r, o.args};
    entry.build(ctx);
    for (int i = 0; i < o.frames; ++i) {
        // A fixed step, whatever time the drawing takes: 30 frames move the scene on by 0.5 s.
        // Stepping comes before drawing, so the picture shows the state just reached.
        tree.step(1.0 / 60.0);
        r->draw_frame();
    }
    if (o.stats) print_stats(*r);
    if (!o.capture.empty()) {
        if (!r->capture_png(o.capture)) return 1;
        std::printf("wrote %s\n", o.capture.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: engine-sample [--scene NAME] [--capture FILE.png] [--frames N] [--size WxH] [--msaa N]\n"
                     "                     [--window] [--headless] [--gles] [--stats] [--list] [-- sample args]\n");
        return 2;
    }
    if (o.list) {
        for (const auto& [name, entry] : sample::registry()) std::printf("%-12s %s\n", name.c_str(), entry.description.c_str());
        return 0;
    }
    // The scenes registered themselves while the program's statics were set up, before main, so
    // the table is already filled here.
    auto it = sample::registry().find(o.scene);
    if (it == sample::registry().end()) {
        std::fprintf(stderr, "engine-sample: no scene '%s' (see --list)\n", o.scene.c_str());
        return 2;
    }
    return o.window ? run_window(o, it->second) : run_offscreen(o, it->second);
}
