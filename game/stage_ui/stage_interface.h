#pragma once
// The stage's interface: the controls the stage writes to (status line, wave and resource
// texts, weapon slots, auto-attack and mount buttons, the build bar, the chapter panel) on their
// canvas layers, the resource bar, and the camera rig. The full interface grows from here.
#include <array>
#include <memory>
#include <string>

#include "engine/scene/world_node.h"
#include "engine/ui/ui.h"
#include "game/campaign/resource_bundle.h"

namespace eng {
class CameraNode;
}

namespace varnhold {

// Shows a bundle kind by kind in the bar's order; compact in battle.
class VarnholdResourceBar : public eng::RowBox {
public:
    static constexpr std::array<ResourceKind, RESOURCE_KIND_COUNT> KEYS = RESOURCE_DISPLAY_ORDER;
    VarnholdResourceBar();
    void set_resources(const ResourceBundle& values, bool compact);
    const std::string& shown_text() const { return shown_; }

private:
    eng::TextLabel* label_ = nullptr;
    std::string shown_;
};

class CameraControls;
class VarnholdFollowCamera;
class VarnholdVirtualJoystick;

class StageInterface {
public:
    static constexpr const char* PLACEMENT_UI_GROUP = "placement_ui";
    static constexpr int INTERFACE_LAYER = 1, COMBAT_LAYER = 10, PLACEMENT_LAYER = 20, MODAL_LAYER = 30;
    // Icon pictures of the three weapons, by weapon index.
    static constexpr std::array<std::string_view, 3> HERO_WEAPON_ICONS = {"assets/ui/combat/weapon_short_bow.png",
                                                                          "assets/ui/combat/weapon_long_bow.png",
                                                                          "assets/ui/combat/weapon_saber.png"};
    // The stage camera starts at preset 1 of the rig: 16 m up, 14 m back, pitched down 49°.
    static constexpr float CAMERA_HEIGHT = 16.0f, CAMERA_DISTANCE = 14.0f, CAMERA_PITCH_DEG = -49.0f, CAMERA_FOV = 48.0f;

    // Builds every control under the stage, once.
    void build(eng::WorldNode& stage);

    void apply_weapon_slot_style(eng::Button& button, bool selected) const;
    void apply_toggle_button_style(eng::Button& button, bool enabled) const;
    // The build bar shows and the combat controls hide, or the reverse.
    void show_build_phase(bool build_phase);
    // Header of the build bar: "开始第%d关".
    void set_start_stage(int stage);
    void set_status(const std::string& text);
    // Whether a visible control of the group placement_ui holds the point (design pixels).
    bool placement_ui_contains(const eng::NodeTree& tree, glm::vec2 point) const;
    void hide_boss_bar();

    eng::TextLabel* status_label = nullptr;
    eng::TextLabel* wave_label = nullptr;
    eng::TextLabel* resource_label = nullptr;
    VarnholdResourceBar* resource_bar = nullptr;
    std::array<eng::Button*, 3> weapon_buttons{};
    eng::Button* auto_attack_button = nullptr;
    eng::Button* mount_button = nullptr;
    eng::Widget* combat_ui_controls = nullptr;
    eng::PanelBox* placement_panel = nullptr;
    eng::Button* start_button = nullptr;
    eng::PanelBox* chapter_panel = nullptr;
    eng::TextLabel* chapter_title_label = nullptr;
    eng::TextLabel* chapter_body_label = nullptr;
    eng::PanelBox* boss_bar = nullptr;
    eng::ScreenLayer* modal_canvas = nullptr;
    VarnholdFollowCamera* camera_rig = nullptr;
    CameraControls* camera_controls = nullptr;
    VarnholdVirtualJoystick* virtual_joystick = nullptr;
    eng::CameraNode* stage_camera = nullptr;
    std::shared_ptr<eng::Theme> varnhold_theme;

private:
    eng::Widget* build_screen(eng::WorldNode& stage, int layer, const char* name);
    void build_header(eng::Widget& screen);
    void build_combat_controls(eng::Widget& screen);
    void build_placement_bar(eng::Widget& screen);
    void build_chapter_panel(eng::Widget& screen);
    void build_camera(eng::WorldNode& stage, eng::Widget& screen);
};

}  // namespace varnhold
