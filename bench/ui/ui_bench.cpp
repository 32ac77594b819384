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
        auto* layer = parent->make_child<ScreenLayer>(10);
        for (int p = 0; p < 20; ++p) {
            auto* panel = layer->make_child<PanelBox>();
            panel->place(Anchors::at(0, 0), {float(p % 5) * 256.0f, float(p / 5) * 180.0f}, {248, 0});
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

// A main menu: a backdrop, a title panel, a column of eight buttons, a news
// panel of labels, a settings panel of rows and a loading meter, about 150
// widgets in all.
struct MenuScreen {
    ProgressMeter* meter = nullptr;
    std::vector<Button*> buttons;
    int controls = 0;

    explicit MenuScreen(Node* parent) {
        auto* layer = parent->make_child<ScreenLayer>(1);
        auto* back = layer->make_child<ColorFill>(Color(0.1f, 0.12f, 0.15f, 1));
        back->place(Anchors::fill(), {0, 0}, {0, 0});
        auto* title = layer->make_child<PanelBox>();
        title->place(Anchors::at(0, 0), {40, 30}, {400, 0});
        title->make_child<TextLabel>("瓦恩霍尔德 Varnhold");
        controls += 3;
        auto* menu = layer->make_child<PanelBox>();
        menu->place(Anchors::at(0, 0), {40, 120}, {300, 0});
        auto* menu_col = menu->make_child<ColumnBox>();
        controls += 2;
        for (const char* text : {"开始 Start", "继续 Continue", "关卡 Stages", "英雄 Heroes", "商店 Shop", "设置 Settings",
                                 "制作 Credits", "退出 Quit"}) {
            buttons.push_back(menu_col->make_child<Button>(text));
            ++controls;
        }
        auto* news = layer->make_child<PanelBox>();
        news->place(Anchors::at(1, 0), {-460, 30}, {420, 0});
        auto* news_col = news->make_child<ColumnBox>();
        controls += 2;
        for (int i = 0; i < 16; ++i) {
            auto* row = news_col->make_child<RowBox>();
            row->make_child<TextLabel>("消息 News " + std::to_string(i + 1))->set_h_flags(SIZE_EXPAND_FILL);
            row->make_child<TextLabel>("12-" + std::to_string(10 + i));
            controls += 3;
        }
        auto* settings = layer->make_child<PanelBox>();
        settings->place(Anchors::at(0, 0), {380, 120}, {420, 0});
        auto* set_col = settings->make_child<ColumnBox>();
        controls += 2;
        for (int i = 0; i < 20; ++i) {
            auto* row = set_col->make_child<RowBox>();
            auto* label = row->make_child<TextLabel>("选项 Option " + std::to_string(i + 1));
            label->set_font_size_override("font_size", 12);
            label->set_h_flags(SIZE_EXPAND_FILL);
            auto* panel = row->make_child<Panel>();
            panel->set_min_size({60, 18});
            auto* b = row->make_child<Button>("改 Edit");
            b->set_font_size_override("font_size", 12);
            buttons.push_back(b);
            controls += 4;
        }
        auto* bar = layer->make_child<PanelBox>();
        bar->place(Anchors::full_width(1), {40, -60}, {-80, 0});
        auto* bar_row = bar->make_child<RowBox>();
        bar_row->make_child<TextLabel>("载入 Loading");
        meter = bar_row->make_child<ProgressMeter>();
        meter->set_h_flags(SIZE_EXPAND_FILL);
        meter->set_value(40);
        controls += 4;
    }
};

struct OffscreenMenu {
    NodeTree tree;
    Renderer* renderer;
    Interface* ui = nullptr;
    GlPainter* painter = nullptr;
    std::unique_ptr<MenuScreen> screen;

    OffscreenMenu() : renderer(install_renderer(tree, {RenderBackend::Offscreen, nullptr, {1280, 720}, 1, false})) {
        if (renderer->is_headless()) return;
        ui = Interface::install(tree);
        painter = attach_interface(*renderer, *ui);
        screen = std::make_unique<MenuScreen>(tree.root());
        for (int i = 0; i < 3; ++i) tree.step(1.0 / 60), renderer->draw_frame();
    }
    void frame() {
        tree.step(1.0 / 60);
        renderer->draw_frame();
        renderer->wait_idle();
    }
    void report(benchmark::State& state) {
        state.counters["controls"] = screen->controls;
        state.counters["vertices"] = double(ui->paint_list().vertices().size());
        state.counters["indices"] = double(ui->paint_list().indices().size());
        state.counters["gl_draw_calls"] = painter->last_draw_calls();
        state.counters["upload_bytes"] = double(painter->last_upload_bytes());
    }
};

// The main menu painted offscreen with nothing changed.
void BM_MenuPaintedUnchanged(benchmark::State& state) {
    OffscreenMenu m;
    if (!m.ui) return state.SkipWithError("no offscreen GL");
    for (auto _ : state) m.frame();
    m.report(state);
}
BENCHMARK(BM_MenuPaintedUnchanged)->Unit(benchmark::kMillisecond);

// The main menu painted offscreen while its loading meter moves each frame.
void BM_MenuPaintedMeterMoving(benchmark::State& state) {
    OffscreenMenu m;
    if (!m.ui) return state.SkipWithError("no offscreen GL");
    int frame = 0;
    for (auto _ : state) {
        m.screen->meter->set_value(double(frame++ % 100));
        m.frame();
    }
    m.report(state);
}
BENCHMARK(BM_MenuPaintedMeterMoving)->Unit(benchmark::kMillisecond);

// The pointer sweeping over the main menu: one motion event a step, hover
// moving between the buttons.
void BM_MenuPointerMotion(benchmark::State& state) {
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    MenuScreen screen(tree.root());
    ui->paint_list();
    int step = 0;
    for (auto _ : state) {
        MouseMotionEvent e;
        e.position = {float(40 + (step * 7) % 760), float(120 + (step * 3) % 560)};
        ++step;
        tree.dispatch_input(e);
    }
    state.counters["controls"] = screen.controls;
}
BENCHMARK(BM_MenuPointerMotion)->Unit(benchmark::kMicrosecond);

// A press and release on one of the menu's buttons.
void BM_MenuClick(benchmark::State& state) {
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    MenuScreen screen(tree.root());
    ui->paint_list();
    glm::vec2 at = screen.buttons[3]->global_rect().center();
    for (auto _ : state) {
        for (bool down : {true, false}) {
            MouseButtonEvent e;
            e.position = at;
            e.pressed = down;
            tree.dispatch_input(e);
        }
    }
    state.counters["controls"] = screen.controls;
}
BENCHMARK(BM_MenuClick)->Unit(benchmark::kMicrosecond);

}  // namespace
