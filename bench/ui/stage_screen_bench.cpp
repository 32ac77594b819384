// The build phase's interface screen at 1280 x 720 drawn two ways in one run: with our retained
// toolkit (the stage's style kit and resource bar) and with Dear ImGui through its SDL2 and
// OpenGL 3 back ends. Both screens hold the same things in the same rectangles: seven resource
// counters that change every frame, a header, six tabs, a strip of eight cards with Chinese labels,
// ten progress bars and a toast. Both paint through the same software GL into a hidden SDL window
// and present it.
// Counters: toolkit_ms (ours: setting the counters, layout and the draw list; ImGui: building the
// frame; ours split into set_ms, layout_ms and paint_list_ms), submit_ms (GL submission),
// draw_calls, and what the rasteriser is given: covered_px (pixels under the triangles, counted
// once per triangle) and blocks (4 x 4 pixel blocks each triangle touches, the software
// rasteriser's unit of shading). The ...Only benchmarks run the toolkit's part alone, with
// nothing painted in between (warm caches).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/tree.h"
#include "engine/ui/gl_painter.h"
#include "engine/text/font.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui.h"
#include "game/assets/ui_standins.h"
#include "game/campaign/resource_bundle.h"
#include "game/stage_ui/stage_style_kit.h"
#include "game/stage_ui/varnhold_resource_bar.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

constexpr std::array<const char*, 6> TABS = {"全部", "防御", "攻击", "经济", "辅助", "装饰"};
constexpr std::array<const char*, 8> CARDS = {"木桩", "加固木桩", "铁刺", "木墙", "加固墙", "石墙", "箭塔", "投石车"};
constexpr const char* HEADER = "第一章 · 峡谷　建设阶段";
constexpr const char* HINT = "点击地面放置建筑，拖动旋转";
constexpr const char* TOAST = "当前武器：短弓";
constexpr int BARS = 10;

// Where the boxes are, as our toolkit lays the screen out from the stage's theme; ImGui's side is
// told the same rectangles, so both draw the same screen (ImGui's own compact sizes would leave
// it less to draw). BM_StageScreenOurs stops with an error if our layout drifts from these.
struct Box {
    float x, y, w, h;
};
constexpr Box RESOURCES_BOX{448, 14, 752, 60}, HEADER_BOX{14, 14, 360, 77}, METERS_BOX{14, 120, 300, 301},
    TOAST_BOX{500, 90, 280, 49}, PLACEMENT_BOX{14, 460, 1252, 246};
constexpr float PADDING = 14, SPACING = 7, TAB_W = 106, TAB_H = 44, CARD_W = 136, CARD_H = 116, METER_H = 21;

// Seven counts that all change every frame.
std::array<int64_t, 7> counts_for(int frame) {
    std::array<int64_t, 7> c{};
    for (size_t i = 0; i < c.size(); ++i) c[i] = 100 + frame % 9000 + static_cast<int64_t>(i) * 37;
    return c;
}

// What the rasteriser is given, counted triangle by triangle at 1280 x 720.
struct Coverage {
    double pixels = 0, blocks = 0;

    static float edge(glm::vec2 p, glm::vec2 q, glm::vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); }

    void add(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        const float area = edge(a, b, c);
        if (area == 0) return;
        if (area < 0) std::swap(b, c);
        pixels += std::abs(area) * 0.5;
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))) / 4 * 4);
        const int x1 = std::min(1279, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))) / 4 * 4);
        const int y1 = std::min(719, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int by = y0; by <= y1; by += 4)
            for (int bx = x0; bx <= x1; bx += 4) {
                bool touched = false;
                for (int y = by; y < by + 4 && !touched; ++y)
                    for (int x = bx; x < bx + 4 && !touched; ++x) {
                        const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                        touched = edge(a, b, p) >= 0 && edge(b, c, p) >= 0 && edge(c, a, p) >= 0;
                    }
                blocks += touched;
            }
    }

    void report(benchmark::State& state) const {
        state.counters["covered_px"] = pixels;
        state.counters["blocks"] = blocks;
    }
};

// ---- ours ------------------------------------------------------------------------------------

struct OurScreen {
    SDL_Window* window = nullptr;
    std::unique_ptr<eng::NodeTree> tree = std::make_unique<eng::NodeTree>();
    eng::Renderer* renderer = nullptr;
    eng::Interface* ui = nullptr;
    eng::GlPainter* painter = nullptr;
    varnhold::VarnholdResourceBar* bar = nullptr;
    std::array<eng::Widget*, 8> boxes{};  // resources, header, meters, toast, placement, a tab, a card, a meter
    int frame = 0;

    // Drawn into a window and presented, as the game's frame is and as ImGui's below.
    OurScreen() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        eng::RenderSettings settings{eng::RenderBackend::Window, window, {1280, 720}, 0, false};
        settings.keep_frame = false;
        renderer = eng::install_renderer(*tree, settings);
        if (renderer->is_headless()) return;
        varnhold::register_ui_standins();
        ui = eng::Interface::install(*tree);
        painter = eng::attach_interface(*renderer, *ui);
        build();
        for (int i = 0; i < 3; ++i) step_and_draw();
    }
    ~OurScreen() {
        tree.reset();  // the renderer and its GL context before their window
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Coverage coverage() const {
        Coverage c;
        const auto& v = ui->paint_list().vertices();
        const auto& idx = ui->paint_list().indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) c.add(v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position);
        return c;
    }

    void build() {
        using namespace eng;
        auto* layer = tree->root()->make_child<ScreenLayer>(1, "UI");
        auto* root = layer->make_child<Widget>("Root");
        root->place(Anchors::fill(), {0, 0}, {0, 0});
        root->set_pointer_mode(PointerMode::Ignore);
        root->set_theme(varnhold::create_varnhold_theme());
        bar = root->make_child<varnhold::VarnholdResourceBar>();
        bar->place(Anchors::at(1, 0), {-800, 14}, {720, 60});

        auto* header = root->make_child<PanelBox>("Header");
        header->place(Anchors::at(0, 0), {14, 14}, {360, 0});
        auto* header_col = header->make_child<ColumnBox>();
        header_col->make_child<TextLabel>(HEADER);
        header_col->make_child<TextLabel>(HINT);

        auto* panel = root->make_child<PanelBox>("PlacementPanel");
        panel->place(Anchors::full_width(1), {14, -260}, {-28, 246});
        auto* col = panel->make_child<ColumnBox>();
        auto* tabs = col->make_child<RowBox>("Tabs");
        Widget *first_tab = nullptr, *first_card = nullptr, *first_meter = nullptr;
        for (const char* t : TABS) {
            auto* b = tabs->make_child<Button>(t);
            if (!first_tab) first_tab = b;
            b->set_min_size({TAB_W, TAB_H});
            varnhold::apply_texture_button_styles(*b, "secondary", 18);
        }
        auto* cards = col->make_child<RowBox>("Cards");
        for (const char* c : CARDS) {
            auto* b = cards->make_child<Button>(std::string(c) + "\n20 木材");
            if (!first_card) first_card = b;
            b->set_min_size({CARD_W, CARD_H});
            varnhold::apply_texture_button_styles(*b, "primary", 14);
        }
        auto* meters = root->make_child<PanelBox>("Meters");
        meters->place(Anchors::at(0, 0), {14, 120}, {300, 0});
        auto* meter_col = meters->make_child<ColumnBox>();
        for (int i = 0; i < BARS; ++i) {
            auto* m = meter_col->make_child<ProgressMeter>();
            if (!first_meter) first_meter = m;
            m->set_value(10 + i * 9);
            m->set_min_size({0, METER_H});
        }
        auto* toast = root->make_child<PanelBox>("Toast");
        toast->place(Anchors::at(0.5f, 0), {-140, 90}, {280, 44});
        toast->make_child<TextLabel>(TOAST);
        boxes = {bar, header, meters, toast, panel, first_tab, first_card, first_meter};
    }

    // Whether the screen is laid out where ImGui's side is told to draw.
    bool laid_out_as_shared() const {
        const std::array<Box, 8> want = {RESOURCES_BOX,
                                         HEADER_BOX,
                                         METERS_BOX,
                                         TOAST_BOX,
                                         PLACEMENT_BOX,
                                         {PLACEMENT_BOX.x + PADDING, PLACEMENT_BOX.y + PADDING, TAB_W, TAB_H},
                                         {PLACEMENT_BOX.x + PADDING, PLACEMENT_BOX.y + PADDING + TAB_H + SPACING, CARD_W, CARD_H},
                                         {METERS_BOX.x + PADDING, METERS_BOX.y + PADDING, METERS_BOX.w - 2 * PADDING, METER_H}};
        for (size_t i = 0; i < want.size(); ++i) {
            const eng::Rect2 r = boxes[i]->global_rect();
            if (r.position != glm::vec2(want[i].x, want[i].y) || r.size != glm::vec2(want[i].w, want[i].h)) return false;
        }
        return true;
    }

    void set_counts() {
        varnhold::ResourceBundle b;
        const auto c = counts_for(frame++);
        for (size_t i = 0; i < c.size(); ++i) b.set(varnhold::VarnholdResourceBar::KEYS[i], c[i]);
        bar->set_resources(b, false);
    }

    void step_and_draw() {
        set_counts();
        tree->step(1.0 / 60.0);
        renderer->draw_frame();
        renderer->wait_idle();
    }
};

void BM_StageScreenOurs(benchmark::State& state) {
    OurScreen s;
    if (!s.ui) return state.SkipWithError("no SDL window with GL (run under Xvfb or SDL_VIDEODRIVER=offscreen)");
    if (!s.laid_out_as_shared()) return state.SkipWithError("our layout moved: update the boxes ImGui's side is told");
    double toolkit = 0.0, submit = 0.0, setting = 0.0, stepping = 0.0, painting = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.set_counts();
        setting += ms_since(t0);
        const auto t_step = Clock::now();
        s.tree->step(1.0 / 60.0);  // the interface lays out after the frame's step
        stepping += ms_since(t_step);
        const auto t_paint = Clock::now();
        benchmark::DoNotOptimize(s.ui->paint_list().vertices().data());
        painting += ms_since(t_paint);
        toolkit += ms_since(t0);
        const auto t1 = Clock::now();
        s.renderer->draw_frame();  // uploads the changed blocks, submits and presents
        s.renderer->wait_idle();
        submit += ms_since(t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["toolkit_ms"] = toolkit / n;
    // The toolkit's share: counters set, the step (layout, shaping), the draw list rebuilt.
    state.counters["set_ms"] = setting / n;
    state.counters["layout_ms"] = stepping / n;
    state.counters["paint_list_ms"] = painting / n;
    state.counters["frame_ms_after_toolkit"] = submit / n;
    state.counters["draw_calls"] = s.painter->last_draw_calls();
    state.counters["upload_bytes"] = static_cast<double>(s.painter->last_upload_bytes());
    state.counters["vertices"] = static_cast<double>(s.ui->paint_list().vertices().size());
    s.coverage().report(state);
}
BENCHMARK(BM_StageScreenOurs)->Unit(benchmark::kMillisecond);

// The toolkit's share alone, without painting: steadier on a loaded machine and what a profile of
// the toolkit should run.
void BM_StageScreenOursToolkitOnly(benchmark::State& state) {
    OurScreen s;
    if (!s.ui) return state.SkipWithError("no SDL window with GL (run under Xvfb or SDL_VIDEODRIVER=offscreen)");
    for (auto _ : state) {
        s.set_counts();
        s.tree->step(1.0 / 60.0);
        benchmark::DoNotOptimize(s.ui->paint_list().vertices().data());
    }
    state.counters["paint_builds"] = static_cast<double>(s.ui->paint_builds());
}
BENCHMARK(BM_StageScreenOursToolkitOnly)->Unit(benchmark::kMicrosecond);

// ---- Dear ImGui ------------------------------------------------------------------------------

// The few GL calls made here, looked up through SDL (the engine's own GL loader stays out of it).
struct GlCalls {
    void (*viewport)(int, int, int, int) = nullptr;
    void (*clear_color)(float, float, float, float) = nullptr;
    void (*clear)(unsigned) = nullptr;
    void (*finish)() = nullptr;
    template <class F>
    static void look_up(F& f, const char* name) {
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    }
    bool load() {
        look_up(viewport, "glViewport");
        look_up(clear_color, "glClearColor");
        look_up(clear, "glClear");
        look_up(finish, "glFinish");
        return viewport && clear_color && clear && finish;
    }
};
constexpr unsigned GL_COLOR_BUFFER = 0x00004000;

struct ImGuiScreen {
    GlCalls gl;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int frame = 0;

    ImGuiScreen() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        context = SDL_GL_CreateContext(window);
        if (!context) return;
        SDL_GL_MakeCurrent(window, context);
        if (!gl.load()) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
            return;
        }
        SDL_GL_SetSwapInterval(0);
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // The glyphs the screen uses, from the CJK system font the game falls back to.
        ImFontGlyphRangesBuilder glyphs;
        glyphs.AddRanges(io.Fonts->GetGlyphRangesDefault());
        for (const char* t : TABS) glyphs.AddText(t);
        for (const char* t : CARDS) glyphs.AddText(t);
        for (const char* t : varnhold::VarnholdResourceBar::NAMES) glyphs.AddText(t);
        for (const char* t : {HEADER, HINT, TOAST, "木材×"}) glyphs.AddText(t);
        static ImVector<ImWchar> ranges;
        glyphs.BuildRanges(&ranges);
        if (const auto& font = eng::Theme::fallback_font())
            io.Fonts->AddFontFromFileTTF(font->path().c_str(), 19.0f, nullptr, ranges.Data);
        ImGui_ImplSDL2_InitForOpenGL(window, context);
        ImGui_ImplOpenGL3_Init("#version 130");
        for (int i = 0; i < 3; ++i) whole_frame();
    }
    ~ImGuiScreen() {
        if (context) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return context != nullptr; }

    static void window_at(const char* name, const Box& b) {
        ImGui::SetNextWindowPos({b.x, b.y});
        ImGui::SetNextWindowSize({b.w, b.h});
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    }

    void build_frame() {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {PADDING, PADDING});
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {SPACING, SPACING});
        const auto c = counts_for(frame++);
        window_at("Resources", RESOURCES_BOX);
        char text[32];
        for (size_t i = 0; i < c.size(); ++i) {
            if (i) ImGui::SameLine(0, 18);
            std::snprintf(text, sizeof text, "%s %s", varnhold::VarnholdResourceBar::NAMES[i],
                          varnhold::VarnholdResourceBar::format_amount(c[i]).c_str());
            ImGui::TextUnformatted(text);
        }
        ImGui::End();
        window_at("Header", HEADER_BOX);
        ImGui::TextUnformatted(HEADER);
        ImGui::TextUnformatted(HINT);
        ImGui::End();
        window_at("Meters", METERS_BOX);
        for (int i = 0; i < BARS; ++i) ImGui::ProgressBar((10 + i * 9) / 100.0f, {-1, METER_H});
        ImGui::End();
        window_at("Toast", TOAST_BOX);
        ImGui::TextUnformatted(TOAST);
        ImGui::End();
        window_at("Placement", PLACEMENT_BOX);
        // Tabs of our size: every label is two characters wide.
        const float label_w = ImGui::CalcTextSize(TABS[0]).x, font_h = ImGui::GetFontSize();
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {(TAB_W - label_w) * 0.5f, (TAB_H - font_h) * 0.5f});
        ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing, {SPACING, SPACING});
        if (ImGui::BeginTabBar("Tabs")) {
            for (const char* t : TABS)
                if (ImGui::BeginTabItem(t)) ImGui::EndTabItem();
            ImGui::EndTabBar();
        }
        ImGui::PopStyleVar(2);
        ImGui::SetCursorScreenPos({PLACEMENT_BOX.x + PADDING, PLACEMENT_BOX.y + PADDING + TAB_H + SPACING});
        for (size_t i = 0; i < CARDS.size(); ++i) {
            if (i) ImGui::SameLine();
            std::snprintf(text, sizeof text, "%s\n20 木材", CARDS[i]);
            ImGui::PushID(static_cast<int>(i));
            ImGui::Button(text, {CARD_W, CARD_H});
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::PopStyleVar(2);
        ImGui::Render();
    }

    void submit() {
        gl.viewport(0, 0, 1280, 720);
        gl.clear_color(0.1f, 0.12f, 0.15f, 1.0f);
        gl.clear(GL_COLOR_BUFFER);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    void present() {
        SDL_GL_SwapWindow(window);
        gl.finish();
    }

    void whole_frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL2_ProcessEvent(&e);
        build_frame();
        submit();
        present();
    }

    static Coverage coverage() {
        Coverage c;
        const ImDrawData* d = ImGui::GetDrawData();
        for (int l = 0; l < d->CmdListsCount; ++l) {
            const ImDrawList* list = d->CmdLists[l];
            for (int i = 0; i + 2 < list->IdxBuffer.Size; i += 3) {
                const ImVec2 a = list->VtxBuffer[list->IdxBuffer[i]].pos, b = list->VtxBuffer[list->IdxBuffer[i + 1]].pos,
                             e = list->VtxBuffer[list->IdxBuffer[i + 2]].pos;
                c.add({a.x, a.y}, {b.x, b.y}, {e.x, e.y});
            }
        }
        return c;
    }

    static int draw_calls() {
        int n = 0;
        const ImDrawData* d = ImGui::GetDrawData();
        for (int i = 0; i < d->CmdListsCount; ++i) n += d->CmdLists[i]->CmdBuffer.Size;
        return n;
    }
};

void BM_StageScreenImGui(benchmark::State& state) {
    ImGuiScreen s;
    if (!s.ok()) return state.SkipWithError("no SDL window with GL (run under Xvfb)");
    double build = 0.0, submit = 0.0;
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL2_ProcessEvent(&e);
        const auto t0 = Clock::now();
        s.build_frame();
        build += ms_since(t0);
        const auto t1 = Clock::now();
        s.submit();
        s.gl.finish();
        submit += ms_since(t1);
        s.present();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["toolkit_ms"] = build / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["draw_calls"] = ImGuiScreen::draw_calls();
    state.counters["vertices"] = ImGui::GetDrawData()->TotalVtxCount;
    ImGuiScreen::coverage().report(state);
}
BENCHMARK(BM_StageScreenImGui)->Unit(benchmark::kMillisecond);

// ImGui's frame build alone, nothing painted between builds: beside BM_StageScreenOursToolkitOnly.
void BM_StageScreenImGuiBuildOnly(benchmark::State& state) {
    ImGuiScreen s;
    if (!s.ok()) return state.SkipWithError("no SDL window with GL (run under Xvfb)");
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL2_ProcessEvent(&e);
        s.build_frame();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
}
BENCHMARK(BM_StageScreenImGuiBuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
