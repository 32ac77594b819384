#pragma once
// The stage's look: parchment and dark wood. One palette, the stage theme, and the style makers
// that every stage panel, button and tab takes its look from. Every maker returns a new style,
// so a caller that changes one changes only its own copy.
#include <memory>
#include <string>

#include "engine/ui/ui.h"

namespace varnhold {

// Opaque palette colours.
struct StageUiPalette {
    static const eng::Color UI_PARCHMENT;        // theme button fill; toolbar pressed fill
    static const eng::Color UI_PARCHMENT_LIGHT;  // hover fill; toolbar normal fill
    static const eng::Color UI_WOOD_DARK;        // borders of panels and buttons
    static const eng::Color UI_WOOD;             // toolbar button border
    static const eng::Color UI_VERMILION;        // main action fill
    static const eng::Color UI_VERMILION_HOVER;
    static const eng::Color UI_GROWTH;      // upgrade arrows, victory accents
    static const eng::Color UI_GOLD;        // hover borders, header tab text
    static const eng::Color UI_TEXT;        // dark text on parchment
    static const eng::Color UI_TEXT_LIGHT;  // light text on dark fills
};

// Art folders and the font of every stage screen.
inline constexpr const char* BUILD_UI = "assets/ui/construction/";
inline constexpr const char* COMBAT_UI = "assets/ui/combat/";
inline constexpr const char* STAGE_FONT = "assets/fonts/NotoSansSC-VF.ttf";
// Side margin, px, taken off each side when a building card's texts are shrunk to fit.
inline constexpr float CARD_TEXT_MARGIN = 16.0f;
// Drop shadow of every kit box with a shadow: colour and offset (px).
extern const eng::Color KIT_SHADOW_COLOR;
inline constexpr glm::vec2 KIT_SHADOW_OFFSET{0.0f, 3.0f};

// Moves each colour channel the fraction `amount` of the way to 1 / scales it by 1 − amount.
eng::Color lightened(eng::Color c, float amount);
eng::Color darkened(eng::Color c, float amount);

// A flat box; a shadow is set only when shadow_size > 0.
std::shared_ptr<eng::FlatStyle> make_flat_style(eng::Color fill, eng::Color border, float border_width = 2,
                                                float corner_radius = 10, float content_margin = 10.0f,
                                                float shadow_size = 0);
// A nine-patch of the picture at `path` (a missing file leaves the texture empty), content
// margins 10 px at the sides and 8 px at top and bottom.
std::shared_ptr<eng::NinePatchStyle> make_texture_style(const std::string& path, float margin = 24.0f);
// The stage font emboldened by `embolden` (0.3 to 0.6 in use).
std::shared_ptr<eng::Font> make_bold_font(float embolden = 0.5f);

// The stage theme; made once per stage.
std::shared_ptr<eng::Theme> create_varnhold_theme();

// Per-button looks; each sets its own states and leaves the others to the theme.
// prefix: "primary", "secondary" or "action"; pictures BUILD_UI + prefix + "_" + state + ".png".
void apply_texture_button_styles(eng::Button& button, const std::string& prefix, float margin = 20.0f);
void apply_toolbar_button_style(eng::Button& button);
void apply_primary_button_style(eng::Button& button);
void apply_toggle_button_style(eng::Button& button, bool enabled);
void apply_weapon_slot_style(eng::Button& button, bool selected);
void apply_round_attack_style(eng::Button& button);
void apply_round_frame_style(eng::Button& button, float corner_radius);
// A tab hanging from the top edge of the screen: no top border, rounded lower corners.
std::shared_ptr<eng::FlatStyle> make_tab_style(eng::Color fill);

// Text look of a label: colour, optional outline (px) and its colour; no shadow.
void set_label_look(eng::TextLabel& label, eng::Color color, int size = 0, int outline = 0,
                    eng::Color outline_color = {0.12f, 0.07f, 0.03f, 1.0f});

}  // namespace varnhold
