#pragma once
// Small shared pieces of the stage interface's builders: the dark tab fills, the dark text
// outline, group joining and the dark header-tab look.
#include <initializer_list>

#include "engine/ui/ui.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold::stage_ui_parts {

// Fills of the dark header tabs and the battle status box.
inline const eng::Color TAB_FILL_NORMAL{0.18f, 0.11f, 0.055f, 0.96f};
inline const eng::Color TAB_FILL_HOVER{0.26f, 0.16f, 0.08f, 0.98f};
inline const eng::Color TAB_FILL_PRESSED{0.13f, 0.08f, 0.04f, 0.98f};
inline const eng::Color DARK_OUTLINE{0.08f, 0.055f, 0.035f, 1.0f};

inline void join(eng::Node& node, std::initializer_list<const char*> groups) {
    for (const char* g : groups) node.join_group(g);
}

// Gold bold text of the trade and stage-picker tabs.
inline void dark_tab_look(eng::Button& b, int size) {
    b.set_font_override("font", make_bold_font(0.4f));
    b.set_font_size_override("font_size", size);
    b.set_color_override("font_color", StageUiPalette::UI_GOLD);
    b.set_color_override("font_focus_color", StageUiPalette::UI_GOLD);
    b.set_color_override("font_hover_color", eng::color_hex("#ffd75c"));
    b.set_color_override("font_pressed_color", eng::color_hex("#ffd75c"));
}

// Children that only show: they let every press through to their parent.
inline void passes(eng::Widget& w) { w.set_pointer_mode(eng::PointerMode::Ignore); }

}  // namespace varnhold::stage_ui_parts
