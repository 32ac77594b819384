// A screen of 500 controls (panels, CJK labels, buttons, meters): a frame when
// nothing changed, a frame after one counter changed, the first build of the
// screen, and the screen painted offscreen through Mesa.
#include <benchmark/benchmark.h>

#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/tree.h"
#include "engine/ui/gl_painter.h"
#include "engine/ui/ui.h"

#include <string>

namespace {

using namespace eng;

const char* const NAMES[] = {"木材", "石料", "铁矿", "火药", "玄铁", "灵晶", "铜钱"};

// 20 panels of 25 controls each: the panel, its column, a title, a meter and
// seven rows of a label and a button.
struct Screen {
    std::vector<TextLabel*> counters;
    std::vector<ProgressMeter*> meters;
    int controls = 0;

    explicit Screen(Node* parent) {
        auto* layer = parent->make_child<CanvasLayer>(10);
        for (int p = 0; p < 20; ++p) {
            auto* panel = layer->make_child<PanelBox>();
            panel->place(AnchorPreset::TopLeft, {float(p % 5) * 256.0f, float(p / 5) * 180.0f}, {248, 0});
            auto* col = panel->make_child<ColumnBox>();
            col->set_constant_override("separation", 1);
            auto* title = col->make_child<TextLabel>("仓库 Store " + std::to_string(p + 1));
            title->set_font_size_override("font_size", 13);
            auto* meter = col->make_child<ProgressMeter>();
            meter->set_value(10 + p * 4);
            meter->set_min_size({0, 8});
            meter->set_show_percentage(false);
            meters.push_back(meter);
            controls += 4;
            for (int r = 0; r < 7; ++r) {
                auto* row = col->make_child<RowBox>();
                auto* label = row->make_child<TextLabel>(std::string(NAMES[r]) + " ×" + std::to_string(p * 7 + r));
                label->set_font_size_override("font_size", 11);
                label->set_h_flags(SIZE_EXPAND_FILL);
                auto* button = row->make_child<Button>("建造 Build");
                button->set_font_size_override("font_size", 11);
                counters.push_back(label);
                controls += 3;
            }
        }
    }
};

int draw_commands(const PaintList& list) {
    int n = 0;
    for (const PaintCommand& c : list.commands()) n += c.index_count > 0;
    return n;
}

void report(benchmark::State& state, Interface& ui, const Screen& s) {
    const PaintList& list = ui.paint_list();
    state.counters["controls"] = s.controls;
    state.counters["draw_calls"] = draw_commands(list);
    state.counters["vertices"] = double(list.vertices().size());
}

// A frame where nothing on the screen changed: no layout, no shaping, the
// draw list kept.
void BM_UiFrameUnchanged(benchmark::State& state) {
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    Screen screen(tree.root());
    ui->paint_list();
    uint64_t builds = ui->paint_builds();
    for (auto _ : state) {
        tree.step(1.0 / 60);
        benchmark::DoNotOptimize(ui->paint_list().vertices().data());
    }
    state.counters["rebuilds"] = double(ui->paint_builds() - builds);
    report(state, *ui, screen);
}
BENCHMARK(BM_UiFrameUnchanged)->Unit(benchmark::kMicrosecond);

// One resource counter changes each frame: that label is shaped again, the
// screen laid out and its draw list rebuilt.
void BM_UiFrameOneCounterChanged(benchmark::State& state) {
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    Screen screen(tree.root());
    ui->paint_list();
    int frame = 0;
    for (auto _ : state) {
        screen.counters[size_t(frame % 7)]->set_text("木材 ×" + std::to_string(frame));
        ++frame;
        tree.step(1.0 / 60);
        benchmark::DoNotOptimize(ui->paint_list().vertices().data());
    }
    report(state, *ui, screen);
}
BENCHMARK(BM_UiFrameOneCounterChanged)->Unit(benchmark::kMicrosecond);

// One meter moves each frame (a health bar in battle): no layout, only the
// draw list is rebuilt.
void BM_UiFrameOneMeterChanged(benchmark::State& state) {
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    Screen screen(tree.root());
    ui->paint_list();
    int frame = 0;
    for (auto _ : state) {
        screen.meters[0]->set_value(double(frame++ % 100));
        tree.step(1.0 / 60);
        benchmark::DoNotOptimize(ui->paint_list().vertices().data());
    }
    report(state, *ui, screen);
}
BENCHMARK(BM_UiFrameOneMeterChanged)->Unit(benchmark::kMicrosecond);

// Making the screen and its first layout and draw list (glyphs already rasterised).
void BM_UiScreenFirstBuild(benchmark::State& state) {
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    { Screen warm(tree.root()); ui->paint_list(); }
    tree.root()->child(0)->destroy_now();
    for (auto _ : state) {
        auto* holder = tree.root()->make_child<Node>("Holder");
        Screen screen(holder);
        benchmark::DoNotOptimize(ui->paint_list().vertices().data());
        state.PauseTiming();
        holder->destroy_now();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiScreenFirstBuild)->Unit(benchmark::kMillisecond);

// The unchanged screen painted on the GPU (Mesa's software rasteriser) each frame.
void BM_UiFramePaintedOffscreen(benchmark::State& state) {
    NodeTree tree;
    Renderer* r = install_renderer(tree, {RenderBackend::Offscreen, nullptr, {1280, 720}, 1, false});
    if (r->is_headless()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    Interface* ui = Interface::install(tree);
    GlPainter* painter = attach_interface(*r, *ui);
    Screen screen(tree.root());
    for (int i = 0; i < 3; ++i) tree.step(1.0 / 60), r->draw_frame();
    for (auto _ : state) {
        tree.step(1.0 / 60);
        r->draw_frame();
        r->wait_idle();
    }
    report(state, *ui, screen);
    state.counters["gl_draw_calls"] = painter->last_draw_calls();
}
BENCHMARK(BM_UiFramePaintedOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
