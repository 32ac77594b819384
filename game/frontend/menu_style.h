#pragma once
// The main menu's own look: its palette, its theme and the style makers of the menu and its pages
// (flat boxes, nine-patch boxes, the construction button textures and the icon buttons).
#include <memory>
#include <string>

#include "engine/ui/ui.h"

namespace varnhold {

struct MenuPalette {
    static const eng::Color PARCHMENT;        // button fill
    static const eng::Color PARCHMENT_LIGHT;  // hover fill
    static const eng::Color TAN;              // pressed fill
    static const eng::Color WOOD_DARK;        // borders, headings
    static const eng::Color WOOD;             // secondary text, pressed border
    static const eng::Color GOLD;             // hover borders
    static const eng::Color TEXT;             // labels
    static const eng::Color GREEN;            // "owned"
    static const eng::Color RED;              // the reset and the test button
    static const eng::Color DIM;              // page overlay: dark green at 76 %
};

inline constexpr const char* MENU_FONT = "assets/fonts/NotoSansSC-VF.ttf";
inline constexpr const char* CONSTRUCTION_UI = "assets/ui/construction/";

// A flat rounded box; the shadow is dark brown at 30 %, 4 px down (none for shadow 0).
std::shared_ptr<eng::FlatStyle> menu_flat_box(eng::Color fill, eng::Color border, float border_width = 3,
                                              float corner_radius = 18, float shadow = 4, float margin = 12);
// A nine-patch of the picture at `path` (a missing picture draws nothing).
std::shared_ptr<eng::NinePatchStyle> menu_texture_box(const std::string& path, float slice = 28, float margin = 14);
// The menu theme: font 18, dark brown labels, parchment panels, flat parchment buttons.
std::shared_ptr<eng::Theme> make_menu_theme();
// The construction pictures "<prefix>_<state>.png" as the button's four states, hover again for
// focus; dark brown text, grey-brown when disabled.
void apply_construction_textures(eng::Button& button, const std::string& prefix, float margin = 24);
// A page button: a card (at least 100 high) or an "action" button, an icon at the top and the
// caption at the bottom; the caption is also the tooltip. Icon and caption take no pointer input.
eng::Button* make_icon_button(eng::Widget& parent, const std::string& caption, const std::string& icon,
                              glm::vec2 size, const std::string& name);

}  // namespace varnhold
