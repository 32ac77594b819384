// The interface test screen: styled panels, Chinese and English text at several
// sizes and weights, buttons in each state, meters, a slider, a scroll list and
// icons drawn with vector shapes.
#include "engine/input/input_events.h"
#include "engine/ui/gl_painter.h"
#include "engine/ui/ui.h"
#include "samples/sample_registry.h"

#include <cmath>

using namespace eng;

namespace {

// The shared palette. The theme, the labels and the single overrides below draw on it, so a change
// here shows across the screen.
const Color PARCHMENT = color_hex("#f2e3c4");
const Color PARCHMENT_LIGHT = color_hex("#fff4d9");
const Color WOOD_DARK = color_hex("#6b4226");
const Color WOOD = color_hex("#a96f3c");
const Color VERMILION = color_hex("#c94a3d");
const Color GOLD = color_hex("#e6b84a");
const Color TEXT = color_hex("#3d342c");
const Color TEXT_LIGHT = color_hex("#fff5df");

// Makes a new style on each call, with the same width, radius and margin on all sides. For
// instance flat(PARCHMENT, WOOD_DARK, 3, 9, 9, 3) has a border of 3, corners of 9, a content
// margin of 9 and a shadow of 3. A shadow of 0 leaves the shadow fields at their defaults.
std::shared_ptr<FlatStyle> flat(Color fill, Color border, float width, float radius, float margin, float shadow) {
    auto s = std::make_shared<FlatStyle>();
    s->fill = fill;
    s->border_color = border;
    s->set_border_width_all(width);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(margin);
    if (shadow > 0) {
        s->shadow_size = shadow;
        s->shadow_color = Color(0.16f, 0.10f, 0.06f, 0.30f);
        s->shadow_offset = {0, 3};
    }
    return s;
}

// Builds the one theme of the screen. Entries are filed under a widget type and an item name, both
// plain strings, so the compiler won't notice a misspelt one.
std::shared_ptr<Theme> make_theme() {
    auto t = std::make_shared<Theme>();
    t->default_font = Theme::fallback_font();
    t->default_font_size = 17;
    t->set_color("TextLabel", "font_color", TEXT);
    // Alpha 0 hides the text shadow by default; the labels that want one override this colour.
    t->set_color("TextLabel", "font_shadow_color", Color(0, 0, 0, 0));
    t->set_style("PanelBox", "panel", flat({0.95f, 0.88f, 0.72f, 0.92f}, WOOD_DARK, 3, 12, 14, 5));
    // The three button types look alike but get style objects of their own, so changing one type's
    // style later leaves the others as they are.
    for (const char* type : {"Button", "ChoiceButton", "CheckToggle"}) {
        auto hover = flat(PARCHMENT_LIGHT, GOLD, 3, 9, 9, 4);
        t->set_style(type, "normal", flat(PARCHMENT, WOOD_DARK, 3, 9, 9, 3));
        t->set_style(type, "hover", hover);
        t->set_style(type, "focus", hover);  // focus looks like hover: one object serves both
        // The shadow shrinks to 1, from 3 at rest and 4 under the pointer, so a pressed button
        // seems to sink.
        t->set_style(type, "pressed", flat(color_hex("#dfc89f"), WOOD_DARK, 3, 9, 9, 1));
        // The alpha of 0.72 lets the panel show through, and with a thinner border and no shadow
        // the button looks flat.
        t->set_style(type, "disabled", flat({0.55f, 0.50f, 0.42f, 0.72f}, {0.30f, 0.27f, 0.23f, 0.72f}, 2, 9, 9, 0));
        for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
            t->set_color(type, c, TEXT);
        t->set_color(type, "font_disabled_color", Color(0.82f, 0.78f, 0.70f, 1));
    }
    t->set_constant("ColumnBox", "separation", 7);
    t->set_constant("RowBox", "separation", 7);
    t->set_style("ProgressMeter", "background", flat({0.18f, 0.11f, 0.055f, 0.9f}, WOOD_DARK, 2, 8, 0, 0));
    t->set_style("ProgressMeter", "fill", flat(color_hex("#5f9e52"), color_hex("#9de08e"), 2, 8, 0, 0));
    t->set_color("ProgressMeter", "font_color", TEXT_LIGHT);
    t->set_style("Slider", "slider", flat({0.42f, 0.30f, 0.2f, 1}, WOOD_DARK, 1, 4, 4, 0));
    t->set_style("Slider", "grabber_area", flat(GOLD, WOOD_DARK, 1, 4, 4, 0));
    t->set_style("Slider", "grabber_area_highlight", flat(color_hex("#ffd75c"), WOOD_DARK, 1, 4, 4, 0));
    t->set_color("Slider", "grabber", PARCHMENT_LIGHT);
    t->set_style("NumberField", "field", flat(PARCHMENT_LIGHT, WOOD, 2, 6, 8, 0));
    t->set_color("NumberField", "font_color", TEXT);
    t->set_color("LinkText", "font_color", color_hex("#2a6f9e"));
    t->set_color("Divider", "color", color_hex("#c9a978"));
    t->set_color("ScrollBox", "bar", {0.42f, 0.26f, 0.15f, 0.75f});
    return t;
}

// Size and colour are set as overrides on the label itself, so they win over the theme. With
// embolden at 0 the label keeps the theme's font; above 0 it gets a heavier variation of the
// fallback font.
TextLabel* label(Widget* parent, const std::string& text, int size, float embolden = 0, Color color = TEXT) {
    auto* l = parent->make_child<TextLabel>(text);
    l->set_font_size_override("font_size", size);
    if (embolden > 0) l->set_font_override("font", Theme::fallback_font()->variation(embolden));
    l->set_color_override("font_color", color);
    return l;
}

// A coin drawn from discs, an arc and a character, like the resource bar's icon.
class CoinIcon : public Widget {
public:
    CoinIcon() : Widget("CoinIcon") {
        // The drawing below uses fixed coordinates for this size: the centre {19, 17} is half of
        // 38 x 34, and the radius of 15 leaves 4 free at the sides and 2 above and below.
        set_min_size({38, 34});
        set_pointer_mode(PointerMode::Pass);
    }

protected:
    void draw(Canvas& c) override {
        // The discs go from largest to smallest, each covering the middle of the one before.
        // Radius 15 under 13.5 leaves a dark rim 1.5 wide.
        c.draw_circle({19, 17}, 15, color_hex("#74420e"));
        c.draw_circle({19, 17}, 13.5f, color_hex("#ffc12e"));
        c.draw_circle({19, 17}, 10, color_hex("#f3a80e"));
        // The angles are in radians, about -138 to 29 degrees. As y grows downwards, the arc
        // passes over the top of the coin like a highlight.
        c.draw_arc({19, 17}, 10, -2.4f, 0.5f, 24, color_hex("#ffe77b"), 1.8f);
        c.draw_text(Font::system_font(), {13, 22}, "元", 12, color_hex("#9e5b0b"));
    }
};

// Two logs, each moved and turned before drawing.
class WoodIcon : public Widget {
public:
    WoodIcon() : Widget("WoodIcon") { set_min_size({38, 34}); }

protected:
    void draw(Canvas& c) override {
        // The second log is drawn after this one and so lies on top where they cross. The turns
        // are in radians: -0.3 is about -17 degrees and 0.18 about 10.
        log(c, {5, 22}, -0.3f, 28, color_hex("#b66d2f"), color_hex("#e5a354"), color_hex("#9b592b"), 1.8f);
        log(c, {8, 8}, 0.18f, 26, color_hex("#965027"), color_hex("#d98a42"), color_hex("#88451f"), 1.7f);
        // log() leaves its transform set on the canvas, so it is cleared here; otherwise later
        // drawing on the same canvas could come out moved and turned.
        c.reset_transform();
    }

private:
    // Draws a log in its own coordinates: it starts at the origin, runs len along x and is 10
    // high. The cut end is a ring with a core, both centred at {4, 5}, half way up.
    static void log(Canvas& c, glm::vec2 at, float turn, float len, Color fill, Color ring, Color core, float core_r) {
        c.set_transform(at, turn);
        FlatStyle box;
        box.fill = fill;
        box.border_color = color_hex("#5e351b");
        box.set_border_width_all(2);
        box.set_corner_radius_all(4);
        c.draw_style(box, Rect2(0, 0, len, 10));
        c.draw_circle({4, 5}, 4, ring);
        c.draw_circle({4, 5}, core_r, core);
    }
};

// A stone: a filled polygon with an outline and two facets.
class StoneIcon : public Widget {
public:
    StoneIcon() : Widget("StoneIcon") { set_min_size({38, 34}); }

protected:
    void draw(Canvas& c) override {
        // The points go round the stone in order and serve both the fill and the outline. They
        // stay inside the 38 x 34 minimum size, with x up to 33 and y up to 30.
        std::vector<glm::vec2> outline = {{5, 25}, {4, 16}, {10, 7}, {23, 4}, {33, 12}, {31, 25}, {22, 30}, {11, 28}};
        c.draw_polygon(outline, color_hex("#737b80"));
        c.draw_polyline(outline, color_hex("#3f474c"), 2.2f, true);
        // The light upper facet and the dark lower one meet at {19, 15}. Both come after the
        // outline, so they cover the inner part of its line where they touch it.
        c.draw_polygon({{10, 8}, {23, 5}, {19, 15}, {6, 16}}, color_hex("#aeb5b6"));
        c.draw_polygon({{19, 15}, {32, 12}, {30, 24}, {22, 29}}, color_hex("#555e64"));
    }
};

std::shared_ptr<Bitmap> portrait() {
    // A stand-in picture: a warm gradient with a darker band.
    auto b = std::make_shared<Bitmap>(96, 96, 4);
    auto& px = b->pixels();
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Pixels lie row by row with four bytes each: x = 1, y = 1 starts at (96 + 1) * 4 =
            // 388.
            size_t i = (size_t(y) * 96 + size_t(x)) * 4;
            // Dividing by 95, the last row, makes t run from exactly 0 at the top to exactly 1 at
            // the bottom.
            float t = float(y) / 95.0f;
            // The band covers x from 31 to 65, 35 pixels in all, and starts at row 31.
            bool band = std::abs(x - 48) < 18 && y > 30;
            // Outside the band red falls from 200 to 120, while green rises from 120 to 180 and
            // blue from 80 to 200. The values stay within 0 to 255, so the casts to a byte don't
            // overflow.
            px[i] = uint8_t(band ? 90 : 200 - 80 * t);
            px[i + 1] = uint8_t(band ? 60 : 120 + 60 * t);
            px[i + 2] = uint8_t(band ? 40 : 80 + 120 * t);
            px[i + 3] = 255;
        }
    return b;
}

// Installs the interface, fills a back layer with one colour and puts four groups of panels on a
// second layer. It ends with a layout and a pointer event, which need the finished widgets.
void build(sample::Context& ctx) {
    Interface* ui = Interface::install(ctx.tree);
    attach_interface(ctx.renderer, *ui);
    auto theme = make_theme();
    Node* root = ctx.tree.root();

    auto* back_layer = root->make_child<ScreenLayer>(0);
    auto* back = back_layer->make_child<ColorFill>(color_hex("#31474f"));
    back->place(Anchors::fill(), {0, 0}, {0, 0});

    auto* layer = root->make_child<ScreenLayer>(1);
    auto* screen = layer->make_child<Widget>("Screen");
    screen->place(Anchors::fill(), {0, 0}, {0, 0});
    screen->set_pointer_mode(PointerMode::Pass);
    // The theme is set here and on no other widget, so the panels below depend on being under this
    // one for their look.
    screen->set_theme(theme);

    // Text: sizes and emboldening.
    auto* text_panel = screen->make_child<PanelBox>();
    text_panel->place(Anchors::at(0, 0), {24, 24}, {560, 0});
    auto* text_col = text_panel->make_child<ColumnBox>();
    // The heaviest weight, outlined and shadowed like a menu title.
    auto* title = label(text_col, "瓦恩霍尔德 Varnhold", 40, 1.2f, color_hex("#ffe6a8"));
    title->set_constant_override("outline_size", 4);
    title->set_color_override("font_outline_color", WOOD_DARK);
    title->set_color_override("font_shadow_color", Color(0.16f, 0.10f, 0.06f, 0.55f));
    title->set_constant_override("shadow_offset_x", 0);
    title->set_constant_override("shadow_offset_y", 2);
    label(text_col, "守住城墙，击退所有敌人。Hold the wall.", 24, 0.6f);
    label(text_col, "木材 石料 铁矿 火药 玄铁 灵晶 铜钱", 19, 0.5f);
    label(text_col, "建造阶段：放置防御塔，然后开始战斗。", 17, 0.3f);
    label(text_col, "Build phase: place towers, then start the battle.", 17);
    label(text_col, "第 12 关　剩余敌人：37　Wave 3 / 5", 14);
    label(text_col, "符号 Symbols：▲ ▼ ▾ ▴ ◆ ★ ♥ ✕ • 「提示」（×3）", 16);
    auto* wrapped = label(text_col, "提示：长按建筑可以查看升级选项，拖动屏幕移动视角。Long-press a building to see its upgrades.", 15);
    wrapped->set_wrap(true);
    wrapped->set_line_spacing(2);
    auto* outlined = label(text_col, "胜利！Victory!", 30, 0.5f, TEXT_LIGHT);
    outlined->set_constant_override("outline_size", 3);
    outlined->set_color_override("font_outline_color", color_hex("#6b4226"));
    auto* shadowed = label(text_col, "阴影文字 Shadowed text", 18, 0, color_hex("#49301f"));
    shadowed->set_color_override("font_shadow_color", Color(1, 0.94f, 0.78f, 0.9f));
    auto* trimmed = label(text_col, "这是一段很长的建筑说明文字，放不下时以省略号结尾 — a line too long for its box ends with dots", 16);
    trimmed->set_ellipsis(true);

    // Buttons in their states.
    auto* button_panel = screen->make_child<PanelBox>();
    // Offsets count from the anchor, here the top right corner: x runs from -672 to -672 + 648 =
    // -24, which leaves the same margin of 24 as on the left.
    button_panel->place(Anchors::at(1, 0), {-672, 24}, {648, 0});
    auto* grid = button_panel->make_child<GridBox>(3);
    grid->set_constant_override("h_separation", 12);
    grid->set_constant_override("v_separation", 12);
    // Keeps the buttons in the order of their captions, since the lines below pick them by index.
    // A new caption in the middle would shift the states. The grid owns the buttons; these are
    // plain pointers.
    std::vector<Button*> buttons;
    for (const char* t : {"普通 Normal", "悬停 Hover", "按下 Pressed", "禁用 Disabled", "焦点 Focus", "开始战斗"}) {
        auto* b = grid->make_child<Button>(t);
        b->set_min_size({196, 52});
        b->set_h_flags(SIZE_EXPAND_FILL);
        buttons.push_back(b);
    }
    // Toggle mode comes first, because a plain button is pressed only while it is held down.
    buttons[2]->set_toggle_mode(true);
    buttons[2]->set_pressed_silently(true);
    buttons[3]->set_disabled(true);
    buttons[4]->take_focus();
    // Only the "normal" style is replaced. Under the pointer or when pressed, this button still
    // takes the theme's parchment styles.
    buttons[5]->set_style_override("normal", flat(VERMILION, WOOD_DARK, 3, 10, 10, 4));
    buttons[5]->set_font_size_override("font_size", 20);
    buttons[5]->set_font_override("font", Theme::fallback_font()->variation(0.5f));
    buttons[5]->set_color_override("font_color", TEXT_LIGHT);

    auto* controls = screen->make_child<PanelBox>();
    // The y of 196 is fixed, not worked out from the panel above. That panel ends near 24 + 14 +
    // 52 + 12 + 52 + 14 = 168, so a third row of buttons would run into this one.
    controls->place(Anchors::at(1, 0), {-672, 196}, {648, 0});
    auto* ccol = controls->make_child<ColumnBox>();
    auto* row1 = ccol->make_child<RowBox>();
    auto* check = row1->make_child<CheckToggle>("音效 Sound");
    check->set_pressed_silently(true);
    auto* sw = row1->make_child<CheckToggle>("自动攻击", CheckToggle::Look::Switch);
    sw->set_pressed_silently(true);
    row1->make_child<CheckToggle>("骑乘", CheckToggle::Look::Switch);
    auto* row2 = ccol->make_child<RowBox>();
    auto* choice = row2->make_child<ChoiceButton>();
    choice->add_item("简体中文");
    choice->add_item("English");
    choice->set_min_size({170, 44});
    auto* fps = row2->make_child<NumberField>();
    // The range is set before the value, so that 60 is measured against 30 to 120 and not against
    // the default limits.
    fps->set_range(30, 120);
    fps->set_value(60);
    fps->set_suffix("FPS");
    fps->set_min_size({130, 44});
    auto* link = row2->make_child<LinkText>("隐私政策 Privacy");
    link->set_v_flags(SIZE_ALIGN_CENTER);
    ccol->make_child<Divider>();
    auto* meter_row = ccol->make_child<RowBox>();
    label(meter_row, "城墙", 17, 0.4f)->set_min_size({60, 0});
    auto* hp = meter_row->make_child<ProgressMeter>();
    hp->range().set_range(0, 1);
    // The fine step is set before the value: 0.68 is 680 steps of 0.001, while a coarse step could
    // round it to an end of the 0 to 1 range.
    hp->range().set_step(0.001);
    hp->set_value(0.68);
    // This meter takes the width that the caption and the fixed 160 of the second meter leave
    // over.
    hp->set_h_flags(SIZE_EXPAND_FILL);
    hp->set_min_size({0, 26});
    auto* loot = meter_row->make_child<ProgressMeter>();
    loot->set_value(35);
    loot->set_min_size({160, 26});
    auto* slider_row = ccol->make_child<RowBox>();
    label(slider_row, "音乐", 17, 0.4f)->set_min_size({60, 0});
    auto* slider = slider_row->make_child<Slider>();
    slider->range().set_step(0.05);
    slider->set_value(0.75);
    slider->set_h_flags(SIZE_EXPAND_FILL);
    slider->set_min_size({0, 28});

    // Icons and a picture through an interface shader.
    auto* icon_panel = screen->make_child<PanelBox>();
    // Anchored to the bottom left: y runs from -150 to -150 + 126 = -24, so the panel ends 24
    // above the lower edge.
    icon_panel->place(Anchors::at(0, 1), {24, -150}, {560, 126});
    auto* icons = icon_panel->make_child<RowBox>();
    icons->set_alignment(BoxAlign::Center);
    for (int i = 0; i < 2; ++i) {
        icons->make_child<WoodIcon>()->set_v_flags(SIZE_ALIGN_CENTER);
        icons->make_child<StoneIcon>()->set_v_flags(SIZE_ALIGN_CENTER);
        icons->make_child<CoinIcon>()->set_v_flags(SIZE_ALIGN_CENTER);
    }
    auto* count = label(icons, "×12.3K", 19, 0.0f, color_hex("#49301f"));
    count->set_v_flags(SIZE_ALIGN_CENTER);
    auto* round = icons->make_child<ImageView>();
    round->set_image(portrait());
    round->set_fit(ImageFit::KeepAspectCentered);
    // With the image's own 96 x 96 ignored, the minimum size of 90 x 90 sets the space the picture
    // asks for.
    round->set_ignore_image_size(true);
    round->set_min_size({90, 90});
    // Cuts the picture to a disc: alpha is full up to 0.47 from the centre and fades to 0 at 0.5.
    // On a 90 pixel square that is a soft edge from about 42 to 45 pixels. The corners, about 0.71
    // away, vanish.
    auto shader = std::make_shared<UiShader>(
        "uniform float opacity;\n"
        "vec4 shade(vec4 color, vec2 uv, vec2 local) {\n"
        "    float d = distance(local, vec2(0.5));\n"
        "    return vec4(color.rgb, color.a * opacity * (1.0 - smoothstep(0.47, 0.5, d)));\n"
        "}\n");
    auto material = std::make_shared<UiMaterial>(shader);
    // opacity multiplies the alpha, so 1 shows the picture at full strength.
    material->set_param("opacity", 1.0f);
    round->set_material(material);

    // A scroll list.
    auto* list_panel = screen->make_child<PanelBox>();
    list_panel->place(Anchors::at(1, 1), {-672, -250}, {648, 226});
    auto* scroll = list_panel->make_child<ScrollBox>();
    auto* rows = scroll->make_child<ColumnBox>();
    const char* names[] = {"弩塔 Ballista", "石墙 Stone wall", "箭塔 Arrow tower", "火药库 Powder store", "兵营 Barracks",
                           "铁匠铺 Smithy", "瞭望台 Watchtower", "城门 Gate"};
    // The 8 is the number of names above and has to change with them. The counts on the rows run
    // from 10 to 45 in steps of 5.
    for (int i = 0; i < 8; ++i) {
        auto* r = rows->make_child<Button>(std::string(names[i]) + "   ×" + std::to_string(10 + i * 5));
        r->set_align(TextAlign::Begin);
        // Eight rows of 46 with gaps of 7 come to 417, well over the panel's 226, so there is
        // something to scroll.
        r->set_min_size({0, 46});
    }
    // Scrolled once the rows exist, as an empty list has nowhere to go. An offset of 30 leaves the
    // first row partly cut off.
    scroll->set_scroll(30);

    // Hover the second button as a player's pointer would.
    ui->set_window_size(glm::vec2(ctx.renderer.viewport_size()));
    ui->layout_now();
    MouseMotionEvent hover;
    hover.position = buttons[1]->global_rect().center();
    // The event goes through the tree's input like a real one, so the hover look comes from the
    // normal path and not from a forced state.
    ctx.tree.dispatch_input(hover);
}

const bool registered = sample::add("ui", "interface test screen: styled panels, CJK text, buttons, meters, lists", build);

}  // namespace
