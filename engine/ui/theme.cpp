/*
 * Looks up theme items by widget type and item name, and builds the fallback theme that lookups
 * end in. A getter reports only what its own theme holds; the search through overrides and
 * ancestors is done by Widget. The fallback font and theme are function statics, built on first
 * use and kept from then on. The font path therefore has to be set before either of them is first
 * asked for.
 */
#include "engine/ui/theme.h"

namespace eng {

std::optional<Color> Theme::color(std::string_view type, std::string_view name) const {
    auto it = colors_.find(View{type, name});
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
}
// An empty optional means no entry, so a stored 0 still counts as a value and ends the caller's
// search.
std::optional<float> Theme::constant(std::string_view type, std::string_view name) const {
    auto it = constants_.find(View{type, name});
    return it == constants_.end() ? std::nullopt : std::optional<float>(it->second);
}
std::optional<int> Theme::font_size(std::string_view type, std::string_view name) const {
    auto it = font_sizes_.find(View{type, name});
    return it == font_sizes_.end() ? std::nullopt : std::optional<int>(it->second);
}
// A stored null and a missing entry look the same to the caller, so setting null lets the search
// go on to the next theme.
std::shared_ptr<Font> Theme::font(std::string_view type, std::string_view name) const {
    auto it = fonts_.find(View{type, name});
    return it == fonts_.end() ? nullptr : it->second;
}
// Returns the shared style itself, not a copy. Changing it alters every holder and does not raise
// the edit count; use copy() for a private variant.
std::shared_ptr<Style> Theme::style(std::string_view type, std::string_view name) const {
    auto it = styles_.find(View{type, name});
    return it == styles_.end() ? nullptr : it->second;
}

namespace {
// A function static, so the path exists even if it is set while other globals are still being
// built.
std::string& fallback_font_path() {
    static std::string path;  // empty: a system font
    return path;
}
}  // namespace

void Theme::set_fallback_font_path(std::string path) { fallback_font_path() = std::move(path); }

const std::shared_ptr<Font>& Theme::fallback_font() {
    // Loads once, with the path as it stands at the first call. A path set later changes nothing.
    static std::shared_ptr<Font> font = Font::load(fallback_font_path());
    return font;
}

namespace {

// Builds a style with the same border width, corner radius and content margin on all sides. Each
// call makes a new object, so entries filled by separate calls can be changed apart.
std::shared_ptr<FlatStyle> flat(Color fill, Color border, float bw, float radius, float margin) {
    auto s = std::make_shared<FlatStyle>();
    s->fill = fill;
    s->border_color = border;
    s->set_border_width_all(bw);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(margin);
    return s;
}

// Fills the theme that ends every search. What is missing here falls to the widget's last resort:
// white for a colour, null for a style, the caller's own value for a constant.
Theme make_fallback() {
    Theme t;
    // Must not go through Theme::fallback(), whose static is still being initialised while this
    // runs. Asking for the font here also fixes the fallback font path.
    t.default_font = Theme::fallback_font();
    t.default_font_size = 16;
    const Color text{0.92f, 0.92f, 0.92f, 1}, dark{0.16f, 0.17f, 0.2f, 1};
    t.set_color("TextLabel", "font_color", text);
    t.set_color("TextLabel", "font_outline_color", Color(0, 0, 0, 1));
    // Zero alpha leaves the shadow invisible until a theme or an override gives it a colour.
    t.set_color("TextLabel", "font_shadow_color", Color(0, 0, 0, 0));
    t.set_style("Panel", "panel", flat({0.13f, 0.14f, 0.17f, 0.95f}, {0.3f, 0.3f, 0.35f, 1}, 0, 4, 0));
    // Same look as Panel, but the margin of 6 insets content by 6 on each side, so its style's
    // minimum size is 12 by 12.
    t.set_style("PanelBox", "panel", flat({0.13f, 0.14f, 0.17f, 0.95f}, {0.3f, 0.3f, 0.35f, 1}, 0, 4, 6));
    for (const char* type : {"Button", "ChoiceButton", "CheckToggle"}) {
        t.set_style(type, "normal", flat({0.22f, 0.24f, 0.28f, 1}, dark, 1, 4, 6));
        t.set_style(type, "hover", flat({0.28f, 0.3f, 0.35f, 1}, dark, 1, 4, 6));
        t.set_style(type, "pressed", flat({0.15f, 0.16f, 0.19f, 1}, dark, 1, 4, 6));
        t.set_style(type, "disabled", flat({0.2f, 0.2f, 0.22f, 0.6f}, dark, 1, 4, 6));
        // Clear fill and no centre, leaving the border as the visible part. The one object is
        // shared within a type, while the next type in the loop gets its own.
        auto focus = flat({0, 0, 0, 0}, {0.8f, 0.8f, 0.9f, 0.8f}, 1, 4, 6);
        focus->draw_center = false;
        t.set_style(type, "focus", focus);
        t.set_color(type, "font_color", text);
        t.set_color(type, "font_hover_color", Color(1));
        t.set_color(type, "font_pressed_color", Color(1));
        t.set_color(type, "font_focus_color", text);
        t.set_color(type, "font_disabled_color", Color(0.6f, 0.6f, 0.6f, 1));
        t.set_color(type, "font_outline_color", Color(0, 0, 0, 1));
    }
    t.set_style("ChoicePopup", "panel", flat({0.18f, 0.19f, 0.22f, 0.98f}, {0.4f, 0.4f, 0.45f, 1}, 1, 4, 4));
    t.set_style("ChoicePopup", "hover", flat({0.3f, 0.34f, 0.42f, 1}, dark, 0, 2, 4));
    // Wins over default_font_size, so this type gets 18 where types without an entry get 16.
    t.set_font_size("ChoicePopup", "font_size", 18);
    t.set_style("ProgressMeter", "background", flat({0.1f, 0.1f, 0.12f, 1}, dark, 0, 3, 0));
    t.set_style("ProgressMeter", "fill", flat({0.3f, 0.6f, 0.35f, 1}, dark, 0, 3, 0));
    t.set_color("ProgressMeter", "font_color", text);
    t.set_style("Slider", "slider", flat({0.1f, 0.1f, 0.12f, 1}, dark, 0, 3, 3));
    t.set_style("Slider", "grabber_area", flat({0.35f, 0.55f, 0.8f, 1}, dark, 0, 3, 3));
    t.set_style("Slider", "grabber_area_highlight", flat({0.45f, 0.65f, 0.9f, 1}, dark, 0, 3, 3));
    t.set_color("Slider", "grabber", Color(0.95f, 0.95f, 0.95f, 1));
    t.set_style("NumberField", "field", flat({0.1f, 0.1f, 0.12f, 1}, {0.35f, 0.35f, 0.4f, 1}, 1, 3, 6));
    t.set_color("NumberField", "font_color", text);
    t.set_color("LinkText", "font_color", Color(0.55f, 0.75f, 1, 1));
    t.set_color("LinkText", "font_hover_color", Color(0.75f, 0.88f, 1, 1));
    t.set_color("LinkText", "font_pressed_color", Color(0.4f, 0.6f, 0.9f, 1));
    t.set_color("Divider", "color", Color(0.5f, 0.5f, 0.55f, 0.8f));
    t.set_constant("Divider", "thickness", 2);
    t.set_constant("RowBox", "separation", 4);
    t.set_constant("ColumnBox", "separation", 4);
    t.set_constant("GridBox", "h_separation", 4);
    t.set_constant("GridBox", "v_separation", 4);
    t.set_color("ScrollBox", "bar", Color(1, 1, 1, 0.35f));
    t.set_style("Tooltip", "panel", flat({0.1f, 0.1f, 0.12f, 0.95f}, {0.8f, 0.7f, 0.4f, 1}, 1, 4, 6));
    t.set_color("Tooltip", "font_color", text);
    t.set_font_size("Tooltip", "font_size", 15);
    return t;
}

}  // namespace

const Theme& Theme::fallback() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static Theme theme = make_fallback();
    return theme;
}

}  // namespace eng
