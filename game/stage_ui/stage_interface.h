#pragma once
// The stage's interface, made in code once at start-up: the layers, the header (resource bar,
// trade tab, toast, boss bar), the battle status box, the combat controls, the build bar, the
// modal panels (level-up, result frame, chapter introduction, mount reward, pause menu), the
// loading overlay and the camera rig. Its fields are the contract through which the stage and
// build mode update the controls; all positions are design-viewport pixels from an anchor corner.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/tween.h"
#include "engine/scene/world_node.h"
#include "engine/ui/ui.h"
#include "game/stage_ui/boss_bar.h"
#include "game/stage_ui/stage_style_kit.h"
#include "game/stage_ui/varnhold_resource_bar.h"

namespace eng {
class CameraNode;
class ChoiceButton;
class NodeTree;
}  // namespace eng

namespace varnhold {

class CameraControls;
class VarnholdFollowCamera;
class VarnholdVirtualJoystick;

// What the interface shows of the stage, read when the build header is synced.
struct StageView {
    bool battle_started = false;
    bool level_finished = false;
    int current_stage = 1;
    int wave = 0;
    int alive_enemies = 0;
    bool mount_unlocked = false;
};

// The level badge of a building card ("Lv1" to "Lv5"); nullptr for ids without one.
const char* card_badge(std::string_view id);
// Shrinks the label's font, from its current size down to `min_size`, until its text fits the
// label's width less `side_margin` px on each side; gives the size it fits at, 0 when it does
// not fit even at `min_size` (the label is then left at `min_size`).
int fit_label(eng::TextLabel& label, int min_size, float side_margin = 0.0f);

class StageInterface {
public:
    static constexpr const char* PLACEMENT_UI_GROUP = "placement_ui";
    static constexpr const char* JOYSTICK_EXCLUSION_GROUP = "virtual_joystick_exclusion";
    static constexpr const char* ATTACK_BUTTON_GROUP = "attack_button";
    static constexpr int INTERFACE_LAYER = 1, COMBAT_LAYER = 10, PLACEMENT_LAYER = 20, MODAL_LAYER = 30,
                         LOADING_LAYER = 128;
    // Icon pictures of the three weapons, by weapon index.
    static constexpr std::array<std::string_view, 3> HERO_WEAPON_ICONS = {"assets/ui/combat/weapon_short_bow.png",
                                                                          "assets/ui/combat/weapon_long_bow.png",
                                                                          "assets/ui/combat/weapon_saber.png"};
    static constexpr const char* MOUNT_PORTRAIT_PATH = "assets/ui/portraits/mount_horse.png";
    // The standing build hint, never toasted.
    static constexpr const char* BUILD_HINT = "使用库存材料扩建或修复，确认后开始战斗";
    static constexpr double TOAST_SECONDS = 3.0, TOAST_FADE_SECONDS = 0.5;
    // Camera: metres above and behind the rig, pitch down (degrees), vertical field of view.
    static constexpr float CAMERA_HEIGHT = 16.0f, CAMERA_DISTANCE = 14.0f, CAMERA_PITCH = 49.0f, CAMERA_FOV = 48.0f;
    // Build bar cards: a page of six, 146 px apart from x 64.
    static constexpr int CARDS_PER_PAGE = 6;
    static constexpr float CARD_X0 = 64.0f, CARD_STEP = 146.0f;

    // Builds every control under the stage, once; `stage` also owns the toast's animation.
    void build(eng::WorldNode& stage, const StageView& view = {});

    // Per-button looks the stage glue uses (the style kit's).
    void apply_weapon_slot_style(eng::Button& button, bool selected) const;
    void apply_toggle_button_style(eng::Button& button, bool enabled) const;

    // The build bar shows and the combat controls hide, or the reverse.
    void show_build_phase(bool build_phase);
    // The start button's caption: "开始第%d关".
    void set_start_stage(int stage);
    void set_status(const std::string& text);
    // Whether a visible control of the group placement_ui holds the point (design pixels).
    bool placement_ui_contains(const eng::NodeTree& tree, glm::vec2 point) const;

    // Battle status box.
    void set_combat_status_collapsed(bool collapsed, const StageView& view);
    void update_compact_combat_status(const StageView& view);
    // Build bar: shows the first page of a category's cards ("all", "defense", ...), and marks its tab.
    void select_catalog_category(const std::string& category);
    // Moves by `step` pages within the category, staying inside its pages.
    void change_catalog_page(int step);
    // Card ids of the current category, in catalogue order.
    std::vector<std::string> catalog_cards() const;

    // Header sync, every frame and at begin placement: header buttons, status box, toast, tabs.
    void sync_build_header_extras(const StageView& view);
    // The toast follows the status line while building (3 s, then a 0.5 s fade).
    void update_build_toast(bool building);
    // "第%d关 · %s" with the chapter's battlefield name.
    static std::string stage_caption(int stage);
    // The translated display name of a map.
    static std::string battlefield_name(const std::string& map_id);

    // The boss bar shows the given boss while a battle runs, else hides.
    void update_boss_bar(const StageView& view, const std::vector<BossReading>& candidates);
    void hide_boss_bar();

    // The mount reward; its button hides it and runs `after` (the pending chapter introduction).
    void show_mount_reward(const std::function<void()>& after);

    // ---- fields: the controls ----
    std::shared_ptr<eng::Theme> varnhold_theme;
    eng::ScreenLayer* ui_layer = nullptr;
    eng::Widget* ui_root = nullptr;
    eng::ScreenLayer* combat_layer = nullptr;
    eng::ScreenLayer* placement_layer = nullptr;
    eng::ScreenLayer* modal_canvas = nullptr;
    eng::ScreenLayer* loading_layer = nullptr;

    VarnholdResourceBar* resource_bar = nullptr;
    eng::Button* trade_tab = nullptr;
    eng::PanelBox* build_toast = nullptr;  // the toast's backing; its text is build_toast_label
    eng::TextLabel* build_toast_label = nullptr;
    std::string build_toast_text;
    eng::TweenRef build_toast_tween;
    eng::Button* perf_button = nullptr;
    eng::TextLabel* perf_label = nullptr;
    BossBar* boss_bar = nullptr;

    eng::PanelBox* combat_status_panel = nullptr;
    eng::ColumnBox* combat_status_full = nullptr;
    eng::TextLabel* combat_status_compact = nullptr;
    eng::Button* combat_status_toggle = nullptr;
    bool combat_status_collapsed = true;
    eng::TextLabel* title_label = nullptr;
    eng::RowBox* stage_row = nullptr;
    eng::TextLabel* wave_label = nullptr;
    eng::TextLabel* status_label = nullptr;
    eng::TextLabel* resource_label = nullptr;

    eng::Button* attack_button = nullptr;
    eng::Widget* weapon_slot_box = nullptr;
    std::array<eng::Button*, 3> weapon_buttons{};
    eng::Button* auto_attack_button = nullptr;
    eng::Button* mount_button = nullptr;
    // Virtual joystick, attack button and weapon-slot box: shown in battle only.
    std::vector<eng::Widget*> combat_ui_controls;

    eng::PanelBox* placement_panel = nullptr;
    eng::Widget* placement_content = nullptr;
    eng::PanelBox* placement_hint = nullptr;  // backing of the hint line, hidden while it is empty
    eng::TextLabel* placement_label = nullptr;
    eng::RowBox* catalog_tab_row = nullptr;
    std::map<std::string, eng::Button*> catalog_tabs;
    std::string catalog_category = "all";
    int catalog_page = 0;
    eng::Button* catalog_page_left = nullptr;
    eng::Button* catalog_page_right = nullptr;
    std::map<std::string, eng::Button*> building_buttons;
    std::vector<std::string> building_order;  // card ids in catalogue order
    eng::RowBox* action_bar = nullptr;
    eng::PanelBox* action_tooltip_panel = nullptr;
    eng::TextLabel* action_tooltip_label = nullptr;
    eng::Button* action_tooltip_source = nullptr;  // the button whose hint the bubble shows
    std::array<eng::Button*, 2> rotate_buttons{};
    eng::Button* undo_button = nullptr;
    eng::Button* recycle_button = nullptr;
    eng::Button* repair_all_button = nullptr;
    eng::TextLabel* repair_action_label = nullptr;
    // First in the action row: one building or the selected run one step, and the whole base's
    // lowest barrier kind one step (build mode shows and describes them).
    eng::Button* structure_upgrade_button = nullptr;
    eng::Button* barrier_upgrade_all_button = nullptr;
    eng::RowBox* context_row = nullptr;
    eng::Button* place_button = nullptr;
    eng::Button* start_button = nullptr;
    eng::TextLabel* start_button_label = nullptr;
    eng::Button* stage_picker_tab = nullptr;
    eng::ChoiceButton* battlefield_button = nullptr;

    eng::PanelBox* upgrade_panel = nullptr;
    eng::ColumnBox* upgrade_box = nullptr;
    eng::ColorFill* result_dim = nullptr;
    eng::PanelBox* result_panel = nullptr;
    eng::PanelBox* chapter_panel = nullptr;
    eng::TextLabel* chapter_title_label = nullptr;
    eng::TextLabel* chapter_body_label = nullptr;
    eng::PanelBox* mount_reward_panel = nullptr;
    eng::ColorFill* pause_dim = nullptr;
    eng::PanelBox* pause_panel = nullptr;
    eng::TextLabel* pause_title = nullptr;
    std::map<std::string, eng::Button*> pause_actions;
    eng::ColorFill* loading_overlay = nullptr;
    eng::TextLabel* loading_title = nullptr;
    eng::ProgressMeter* loading_bar = nullptr;
    eng::TextLabel* loading_label = nullptr;

    VarnholdFollowCamera* camera_rig = nullptr;
    CameraControls* camera_controls = nullptr;
    VarnholdVirtualJoystick* virtual_joystick = nullptr;
    eng::CameraNode* stage_camera = nullptr;

private:
    eng::ScreenLayer* make_layer(eng::WorldNode& stage, int layer, const char* name);
    eng::Widget* themed(eng::Widget* w) const;
    void build_header(eng::Widget& root);
    void build_toast_holder(eng::Widget& root);
    void build_perf_controls(eng::Widget& root);
    void build_combat_status(eng::Widget& root, const StageView& view);
    void build_combat_controls(eng::ScreenLayer& layer);
    void build_placement_bar(eng::ScreenLayer& layer);
    void build_catalog(eng::Widget& content);
    void build_card(eng::Widget& content, size_t index);
    void build_actions(eng::Widget& content);
    void build_start_controls(eng::Widget& content, eng::ScreenLayer& layer);
    void build_upgrade_panel(eng::ScreenLayer& modal);
    void build_result_frame(eng::ScreenLayer& modal);
    void build_chapter_panel(eng::ScreenLayer& modal);
    void build_mount_reward_panel(eng::ScreenLayer& modal);
    void build_pause_menu(eng::ScreenLayer& modal);
    void build_loading_overlay(eng::WorldNode& stage);
    void build_camera(eng::WorldNode& stage, eng::Widget& screen);
    bool building(const StageView& view) const;
    void page_cards();

    eng::WorldNode* owner_ = nullptr;
    StageView status_view_;
    std::function<void()> after_mount_reward_;
};

}  // namespace varnhold
