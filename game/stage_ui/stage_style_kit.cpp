/*
 * Builds the look of the stage's controls: colours, flat and picture-based box styles, a bold
 * font, the shared theme and per-button overrides. Flat styles mostly start in make_flat_style,
 * reached through the short `box` rows, while picture buttons go through make_texture_style. The
 * theme gives defaults by control type, and the apply functions then write overrides on a single
 * button, state by state. An apply function touches just the states and text colours it names, so
 * anything else keeps its earlier value. No state is held here apart from constants and one cached
 * font.
 */
#include "game/stage_ui/stage_style_kit.h"

#include <algorithm>

#include "engine/ui/ui_images.h"

namespace varnhold {

const eng::Color StageUiPalette::UI_PARCHMENT = eng::color_hex("#f2e3c4");
const eng::Color StageUiPalette::UI_PARCHMENT_LIGHT = eng::color_hex("#fff4d9");
const eng::Color StageUiPalette::UI_WOOD_DARK = eng::color_hex("#6b4226");
const eng::Color StageUiPalette::UI_WOOD = eng::color_hex("#a96f3c");
const eng::Color StageUiPalette::UI_VERMILION = eng::color_hex("#c94a3d");
const eng::Color StageUiPalette::UI_VERMILION_HOVER = eng::color_hex("#df6253");
const eng::Color StageUiPalette::UI_GROWTH = eng::color_hex("#5f9e52");
const eng::Color StageUiPalette::UI_GOLD = eng::color_hex("#e6b84a");
const eng::Color StageUiPalette::UI_TEXT = eng::color_hex("#3d342c");
const eng::Color StageUiPalette::UI_TEXT_LIGHT = eng::color_hex("#fff5df");

const eng::Color KIT_SHADOW_COLOR{0.16f, 0.10f, 0.06f, 0.30f};

namespace {

using P = StageUiPalette;
const eng::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// One row of a button's state table.
struct BoxRow {
    // Rows are filled by position, so the order here must match both the brace lists below and the
    // arguments of make_flat_style. The four floats could be swapped without a compile error.
    eng::Color fill, border;
    float width, radius, margin, shadow;
};

std::shared_ptr<eng::FlatStyle> box(const BoxRow& r) {
    return make_flat_style(r.fill, r.border, r.width, r.radius, r.margin, r.shadow);
}

// Focus takes the normal colour, so a focused button's text does not change. The disabled colour
// is left alone; a caller that needs one sets it separately.
void set_text_colors(eng::Button& b, eng::Color normal, eng::Color hover, eng::Color pressed) {
    b.set_color_override("font_color", normal);
    b.set_color_override("font_focus_color", normal);
    b.set_color_override("font_hover_color", hover);
    b.set_color_override("font_pressed_color", pressed);
}

}  // namespace

// Moves each channel the given share of its way to 1 and keeps alpha: 0.4 lightened by 0.12 gives
// 0.4 + 0.6 * 0.12 = 0.472. The amount is not clamped, so keep it within 0 to 1.
eng::Color lightened(eng::Color c, float amount) {
    return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

// Scales the channels towards black and keeps alpha: 0.4 darkened by 0.18 gives 0.4 * 0.82 =
// 0.328.
eng::Color darkened(eng::Color c, float amount) {
    return {c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), c.a};
}

// Returns a new object on each call, so a caller may go on to change single sides or corners, as
// make_tab_style does, without altering another control's style.
std::shared_ptr<eng::FlatStyle> make_flat_style(eng::Color fill, eng::Color border, float border_width,
                                                float corner_radius, float content_margin, float shadow_size) {
    auto s = std::make_shared<eng::FlatStyle>();
    s->fill = fill;
    s->border_color = border;
    s->set_border_width_all(border_width);
    s->set_corner_radius_all(corner_radius);
    s->set_content_margin_all(content_margin);
    if (shadow_size > 0) {
        s->shadow_size = shadow_size;
        s->shadow_color = KIT_SHADOW_COLOR;
        s->shadow_offset = KIT_SHADOW_OFFSET;
    } else {
        // Size, colour and offset are all cleared, so a style without a shadow does not depend on
        // the defaults of FlatStyle. A negative size ends up here too.
        s->shadow_size = 0;
        s->shadow_color = {0, 0, 0, 0};
        s->shadow_offset = {0, 0};
    }
    return s;
}

// `margin` sets only the border of the picture that is kept from stretching. The space around the
// button's content is fixed at 10 px at the sides and 8 px above and below, whatever the margin.
std::shared_ptr<eng::NinePatchStyle> make_texture_style(const std::string& path, float margin) {
    auto s = std::make_shared<eng::NinePatchStyle>();
    s->texture = eng::load_ui_image(path);
    s->set_texture_margin_all(margin);
    s->set_content_margin(eng::Side::Left, 10);
    s->set_content_margin(eng::Side::Right, 10);
    s->set_content_margin(eng::Side::Top, 8);
    s->set_content_margin(eng::Side::Bottom, 8);
    return s;
}

std::shared_ptr<eng::Font> make_bold_font(float embolden) {
    // Loaded on the first call and kept for later ones; each call derives its own variation from
    // it. On a variable font an embolden of 1.0 would ask for weight 1000 and is held at 900,
    // while other fonts get the value unclamped.
    static const std::shared_ptr<eng::Font> base = eng::Font::load(STAGE_FONT);
    // A variable font takes the weight from its axis (0.5 reads as bold, 700); others are thickened.
    if (base->is_variable()) return base->variation(0.0f, std::clamp(400.0f + 600.0f * embolden, 100.0f, 900.0f));
    return base->variation(embolden);
}

std::shared_ptr<eng::Theme> create_varnhold_theme() {
    auto t = std::make_shared<eng::Theme>();
    t->default_font = eng::Font::load(STAGE_FONT);
    t->default_font_size = 17;
    t->set_color("TextLabel", "font_color", P::UI_TEXT);
    t->set_color("TextLabel", "font_shadow_color", {0, 0, 0, 0});
    t->set_constant("TextLabel", "shadow_offset_x", 0);
    t->set_constant("TextLabel", "shadow_offset_y", 0);
    t->set_style("PanelBox", "panel", make_flat_style({0.95f, 0.88f, 0.72f, 0.92f}, P::UI_WOOD_DARK, 3, 12, 14.0f, 5));
    t->set_style("Button", "normal", box({P::UI_PARCHMENT, P::UI_WOOD_DARK, 3, 9, 9.0f, 3}));
    // Kept in a variable because hover and focus share it: a later change made to this object in
    // place would show in both states.
    auto hover = box({P::UI_PARCHMENT_LIGHT, P::UI_GOLD, 3, 9, 9.0f, 4});
    t->set_style("Button", "hover", hover);
    t->set_style("Button", "focus", hover);  // the very hover object
    t->set_style("Button", "pressed", box({eng::color_hex("#dfc89f"), P::UI_WOOD_DARK, 3, 9, 9.0f, 1}));
    t->set_style("Button", "disabled",
                 box({{0.55f, 0.50f, 0.42f, 0.72f}, {0.30f, 0.27f, 0.23f, 0.72f}, 2, 9, 9.0f, 0}));
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        t->set_color("Button", c, P::UI_TEXT);
    t->set_color("Button", "font_disabled_color", {0.82f, 0.78f, 0.70f, 1.0f});
    t->set_constant("Button", "outline_size", 0);
    t->set_constant("ColumnBox", "separation", 7);
    t->set_constant("RowBox", "separation", 7);
    return t;
}

// File names are the prefix, an underscore and the state, so a prefix "card" needs
// card_normal.png, card_hover.png, card_pressed.png and card_disabled.png under BUILD_UI. Focus
// has no picture of its own and reuses the hover one.
void apply_texture_button_styles(eng::Button& button, const std::string& prefix, float margin) {
    const std::string base = std::string(BUILD_UI) + prefix + "_";
    for (const char* state : {"normal", "hover", "pressed", "disabled"})
        button.set_style_override(state, make_texture_style(base + state + ".png", margin));
    button.set_style_override("focus", make_texture_style(base + "hover.png", margin));
    set_text_colors(button, P::UI_TEXT, P::UI_TEXT, P::UI_TEXT);
    button.set_color_override("font_disabled_color", eng::color_hex("#8b8171"));
}

void apply_toolbar_button_style(eng::Button& button) {
    button.set_style_override("normal", box({P::UI_PARCHMENT_LIGHT, P::UI_WOOD, 3, 12, 6.0f, 3}));
    button.set_style_override("hover", box({eng::color_hex("#fffaf0"), P::UI_GOLD, 3, 12, 6.0f, 4}));
    button.set_style_override("pressed", box({P::UI_PARCHMENT, P::UI_WOOD_DARK, 3, 12, 6.0f, 1}));
    button.set_style_override("focus", box({P::UI_PARCHMENT_LIGHT, P::UI_GOLD, 3, 12, 6.0f, 3}));
    button.set_style_override("disabled", box({eng::color_hex("#cfc3ad"), eng::color_hex("#9a8a74"), 2, 12, 6.0f, 0}));
}

// Sets no disabled box or disabled text colour, so in that state the button keeps whatever it had
// before.
void apply_primary_button_style(eng::Button& button) {
    button.set_style_override("normal", box({P::UI_VERMILION, P::UI_WOOD_DARK, 3, 10, 10.0f, 4}));
    button.set_style_override("hover", box({P::UI_VERMILION_HOVER, P::UI_GOLD, 3, 10, 10.0f, 5}));
    button.set_style_override("pressed", box({eng::color_hex("#aa382f"), P::UI_WOOD_DARK, 3, 10, 10.0f, 1}));
    button.set_style_override("focus", box({P::UI_VERMILION_HOVER, P::UI_GOLD, 3, 10, 10.0f, 4}));
    set_text_colors(button, P::UI_TEXT_LIGHT, WHITE, P::UI_TEXT_LIGHT);
}

// Can be called again whenever the switch flips, since both cases write the same set of overrides.
// Hover and pressed fills are derived from the base colour and so follow it.
void apply_toggle_button_style(eng::Button& button, bool enabled) {
    const eng::Color base = eng::color_hex(enabled ? "#66a85a" : "#786c5b");
    auto normal = box({base, enabled ? eng::color_hex("#9de08e") : P::UI_WOOD_DARK, 4, 18, 5.0f, 3});
    button.set_style_override("normal", normal);
    button.set_style_override("focus", normal);  // the very normal object
    button.set_style_override("hover", box({lightened(base, 0.12f), P::UI_GOLD, 4, 18, 5.0f, 4}));
    button.set_style_override("pressed", box({darkened(base, 0.18f), P::UI_WOOD_DARK, 4, 18, 5.0f, 1}));
    set_text_colors(button, P::UI_TEXT_LIGHT, WHITE, WHITE);
}

// Selection changes the normal and focus boxes and the normal text colour; hover and pressed look
// the same either way. A selected slot has equal normal and focus boxes, whereas an unselected one
// gains a gold border on focus.
void apply_weapon_slot_style(eng::Button& button, bool selected) {
    if (selected) {
        const BoxRow row{eng::color_hex("#237fb2"), eng::color_hex("#91e4ff"), 4, 34, 5.0f, 5};
        button.set_style_override("normal", box(row));
        button.set_style_override("focus", box(row));
    } else {
        button.set_style_override("normal",
                                  box({eng::color_hex("#5a3b25"), eng::color_hex("#b98a4c"), 4, 34, 5.0f, 4}));
        button.set_style_override("focus", box({eng::color_hex("#6e4b2d"), P::UI_GOLD, 4, 34, 5.0f, 5}));
    }
    button.set_style_override("hover", box({eng::color_hex("#715035"), P::UI_GOLD, 4, 34, 5.0f, 5}));
    button.set_style_override("pressed", box({eng::color_hex("#3c281c"), eng::color_hex("#7f552f"), 4, 34, 5.0f, 1}));
    set_text_colors(button, selected ? WHITE : P::UI_TEXT_LIGHT, WHITE, WHITE);
}

// A corner radius of 64 turns a 128 px square button into a full circle.
void apply_round_attack_style(eng::Button& button) {
    button.set_style_override("normal", box({eng::color_hex("#cf493e"), eng::color_hex("#6d3027"), 5, 64, 8.0f, 6}));
    button.set_style_override("hover", box({eng::color_hex("#e35b4f"), P::UI_GOLD, 5, 64, 8.0f, 7}));
    button.set_style_override("pressed", box({eng::color_hex("#a93630"), eng::color_hex("#5b241f"), 5, 64, 8.0f, 1}));
    button.set_style_override("focus", box({eng::color_hex("#e35b4f"), P::UI_GOLD, 5, 64, 8.0f, 7}));
}

std::shared_ptr<eng::FlatStyle> make_tab_style(eng::Color fill) {
    // The shared values must come first, because the lines below replace some of them: no top
    // border, rounded bottom corners only, and 14 px side margins. Top and bottom margins stay at
    // 6.
    auto s = make_flat_style(fill, eng::color_hex("#9a6a35"), 3, 0, 6.0f, 4);
    s->border[eng::index_of(eng::Side::Top)] = 0;
    s->radius[eng::index_of(eng::Corner::BottomLeft)] = 14;
    s->radius[eng::index_of(eng::Corner::BottomRight)] = 14;
    s->set_content_margin(eng::Side::Left, 14);
    s->set_content_margin(eng::Side::Right, 14);
    return s;
}

void apply_round_frame_style(eng::Button& button, float corner_radius) {
    for (const char* state : {"normal", "hover", "pressed", "focus"}) {
        // Copied into a string so that the comparisons below test the text and not the pointers.
        const std::string st = state;
        auto s = std::make_shared<eng::FlatStyle>();
        s->fill = eng::color_hex(st == "pressed" ? "#d9c49a" : "#f2e3c4");
        s->border_color = (st == "hover" || st == "pressed") ? eng::color_hex("#ffd75c") : P::UI_GOLD;
        s->set_border_width_all(4);
        s->set_corner_radius_all(corner_radius);
        s->shadow_color = {0.16f, 0.10f, 0.06f, 0.45f};
        s->shadow_size = 4;
        s->shadow_offset = {0, 2};
        button.set_style_override(state, s);
    }
}

// A size of 0 or less keeps the label's current font size. An outline of 0 is still written, which
// removes an earlier outline, but its colour is then left as it was.
void set_label_look(eng::TextLabel& label, eng::Color color, int size, int outline, eng::Color outline_color) {
    label.set_color_override("font_color", color);
    label.set_color_override("font_shadow_color", {0, 0, 0, 0});
    if (size > 0) label.set_font_size_override("font_size", size);
    label.set_constant_override("outline_size", static_cast<float>(outline));
    if (outline > 0) label.set_color_override("font_outline_color", outline_color);
}

}  // namespace varnhold
