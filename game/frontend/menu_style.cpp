/*
 * Supplies the menu's colours, style boxes, theme and icon buttons. The two box makers each return
 * a new style object, flat or cut from a picture, and the other functions are built on them.
 * make_menu_theme sets the defaults for whole widget classes, while apply_construction_textures
 * and make_icon_button put overrides on a single button. Pictures are found by joining the
 * construction folder with a name, so file names and state names must agree.
 */
#include "game/frontend/menu_style.h"

#include "engine/ui/ui_images.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

// These may be filled in at program start, and the order of that between source files is not
// fixed. Do not read them from another file's static initializer; functions called later can use
// them freely.
const eng::Color MenuPalette::PARCHMENT = eng::color_hex("#f5e6c4");
const eng::Color MenuPalette::PARCHMENT_LIGHT = eng::color_hex("#fff6de");
const eng::Color MenuPalette::TAN = eng::color_hex("#dcc08e");
const eng::Color MenuPalette::WOOD_DARK = eng::color_hex("#5c3920");
const eng::Color MenuPalette::WOOD = eng::color_hex("#9a6436");
const eng::Color MenuPalette::GOLD = eng::color_hex("#e9ac2c");
const eng::Color MenuPalette::TEXT = eng::color_hex("#3f2a1a");
const eng::Color MenuPalette::GREEN = eng::color_hex("#4e9a3c");
const eng::Color MenuPalette::RED = eng::color_hex("#a8322a");
const eng::Color MenuPalette::DIM = {0.07f, 0.13f, 0.08f, 0.76f};

namespace {
using P = MenuPalette;
constexpr eng::Color SHADOW{0.22f, 0.13f, 0.06f, 0.30f};
}  // namespace

std::shared_ptr<eng::FlatStyle> menu_flat_box(eng::Color fill, eng::Color border, float border_width,
                                              float corner_radius, float shadow, float margin) {
    auto s = std::make_shared<eng::FlatStyle>();
    s->fill = fill;
    s->border_color = border;
    s->set_border_width_all(border_width);
    s->set_corner_radius_all(corner_radius);
    s->set_content_margin_all(margin);
    s->shadow_size = shadow;
    // With no shadow the colour is made fully transparent and the offset zero as well, so no
    // tinted edge can show below the box.
    s->shadow_color = shadow > 0 ? SHADOW : eng::Color{0, 0, 0, 0};
    s->shadow_offset = shadow > 0 ? glm::vec2{0, 4} : glm::vec2{0, 0};
    return s;
}

// slice is the width of the picture's border that forms the patch edges; margin is the separate
// space between the box and its content.
std::shared_ptr<eng::NinePatchStyle> menu_texture_box(const std::string& path, float slice, float margin) {
    auto s = std::make_shared<eng::NinePatchStyle>();
    s->texture = eng::load_ui_image(path);
    s->set_texture_margin_all(slice);
    s->set_content_margin_all(margin);
    return s;
}

std::shared_ptr<eng::Theme> make_menu_theme() {
    auto t = std::make_shared<eng::Theme>();
    t->default_font = eng::Font::load(MENU_FONT);
    t->default_font_size = 18;
    t->set_color("TextLabel", "font_color", P::TEXT);
    t->set_color("TextLabel", "font_shadow_color", {0, 0, 0, 0});
    t->set_style("PanelBox", "panel", menu_texture_box(std::string(CONSTRUCTION_UI) + "panel_parchment.png", 34, 14));
    t->set_style("Button", "normal", menu_flat_box(P::PARCHMENT, P::WOOD_DARK, 2, 14, 3, 8));
    // One style object serves both hover and focus, so a later change to it would alter both
    // states.
    auto hover = menu_flat_box(P::PARCHMENT_LIGHT, P::GOLD, 3, 14, 5, 8);
    t->set_style("Button", "hover", hover);
    t->set_style("Button", "focus", hover);
    t->set_style("Button", "pressed", menu_flat_box(P::TAN, P::WOOD, 3, 14, 1, 8));
    t->set_style("Button", "disabled", menu_flat_box(eng::color_hex("#bdb6aa"), eng::color_hex("#8d867b"), 2, 14, 0, 8));
    // The text colour is the same in these four states; only the box behind it shows the state.
    // The disabled colour is set apart below.
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        t->set_color("Button", c, P::TEXT);
    t->set_color("Button", "font_disabled_color", eng::color_hex("#e4e0d8"));
    t->set_style("NumberField", "field", menu_flat_box(P::PARCHMENT_LIGHT, P::WOOD, 2, 8, 0, 6));
    t->set_color("NumberField", "font_color", P::TEXT);
    t->set_constant("ColumnBox", "separation", 7);
    t->set_constant("RowBox", "separation", 7);
    return t;
}

// margin is the slice of the pictures, not the space around the caption, which is fixed at 8.
// Overrides set earlier for these states and colours are replaced, so a caller's own changes must
// come after this call.
void apply_construction_textures(eng::Button& button, const std::string& prefix, float margin) {
    // The prefix "primary", for example, leads to "primary_normal.png", "primary_hover.png" and so
    // on in the construction folder.
    const std::string base = std::string(CONSTRUCTION_UI) + prefix + "_";
    for (const char* state : {"normal", "hover", "pressed", "disabled"})
        button.set_style_override(state, menu_texture_box(base + state + ".png", margin, 8));
    button.set_style_override("focus", menu_texture_box(base + "hover.png", margin, 8));
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        button.set_color_override(c, P::TEXT);
    button.set_color_override("font_disabled_color", eng::color_hex("#8b7a66"));
}

// The button itself gets no text. The caption is a child label, which lets the icon sit above it,
// and both children ignore the pointer so that clicks reach the button. The parent owns the
// result; the caller only connects to it.
eng::Button* make_icon_button(eng::Widget& parent, const std::string& caption, const std::string& icon,
                              glm::vec2 size, const std::string& name) {
    auto* button = parent.make_child<eng::Button>("", name);
    button->set_min_size(size);
    button->set_tooltip(caption);
    // The height alone picks the look: the menu's 116 by 120 page buttons become cards with a 62
    // px icon, while a 90 px high button would get the "action" pictures and a 48 px icon.
    const bool card = size.y >= 100;
    if (card) {
        const std::string normal = std::string(CONSTRUCTION_UI) + "card_normal.png";
        const std::string selected = std::string(CONSTRUCTION_UI) + "card_selected.png";
        // Two pictures cover all five states, so a disabled card has the same background as a
        // normal one.
        for (const char* state : {"normal", "disabled"}) button->set_style_override(state, menu_texture_box(normal, 24, 4));
        for (const char* state : {"hover", "pressed", "focus"})
            button->set_style_override(state, menu_texture_box(selected, 24, 4));
    } else {
        apply_construction_textures(*button, "action");
    }
    const float side = card ? 62.0f : 48.0f;
    auto* picture = button->make_child<eng::ImageView>("Icon");
    picture->set_image(eng::load_ui_image(icon));
    picture->set_fit(eng::ImageFit::KeepAspectCentered);
    picture->set_ignore_image_size(true);
    picture->set_pointer_mode(eng::PointerMode::Ignore);
    // Anchored at the middle of the top edge and moved left by half its width: a 62 px icon runs
    // from -31 to 31 and from 6 to 68 px down.
    picture->place(eng::Anchors::at(0.5f, 0), {-side / 2, 6}, {side, side});
    auto* label = button->make_child<eng::TextLabel>(caption, "Caption");
    label->set_align(eng::TextAlign::Center);
    label->set_v_align(eng::VAlign::Center);
    label->set_font_size_override("font_size", 18);
    label->set_pointer_mode(eng::PointerMode::Ignore);
    // A strip 34 px high along the bottom edge, as wide as the button. On a 120 px card it starts
    // at 86, well below the icon's end at 68.
    label->place({0, 1, 1, 1}, {0, -34}, {0, 34});
    return button;
}

}  // namespace varnhold
