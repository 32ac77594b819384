/*
 * Builds a stage's interface and camera in one pass, then offers small calls that switch phases
 * and write texts into what was built. The builders keep pointers to the nodes they create, and
 * many panels start hidden and are later shown or hidden rather than rebuilt. Control lists and
 * node groups tie the parts together: one list follows the build and battle phases, and one group
 * answers whether a point lies on the placement interface. The last view drawn in the compact
 * battle line is kept so that the collapse button can redraw it.
 */
#include "game/stage_ui/stage_interface.h"

#include <cmath>

#include "engine/core/translate.h"
#include "engine/input/input_events.h"
#include "engine/render/camera_node.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui_images.h"
#include "game/assets/ui_standins.h"
#include "game/hero/camera_controls.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/stage_ui/font_fitting.h"
#include "game/stage_ui/stage_ui_parts.h"

namespace varnhold {

using P = StageUiPalette;
using namespace stage_ui_parts;

// ---- layers and theme ------------------------------------------------------------------------

eng::ScreenLayer* StageInterface::make_layer(eng::WorldNode& stage, int layer, const char* name) {
    return stage.make_child<eng::ScreenLayer>(layer, name);
}

// Reads varnhold_theme as it is at the time of the call, so the theme has to be created before the
// first widget is passed in. Returns the same widget.
eng::Widget* StageInterface::themed(eng::Widget* w) const {
    w->set_theme(varnhold_theme);
    return w;
}

// Order matters here: the theme comes before any themed() call, and the interface root comes
// before the header, the status box and the camera controls that are placed in it.
void StageInterface::build(eng::WorldNode& stage, const StageView& view) {
    // Kept because the build toast later creates its tween on this node and through its tree.
    owner_ = &stage;
    register_ui_standins();
    ui_layer = make_layer(stage, INTERFACE_LAYER, "UI");
    ui_root = ui_layer->make_child<eng::Widget>("Root");
    ui_root->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    ui_root->set_pointer_mode(eng::PointerMode::Pass);
    varnhold_theme = create_varnhold_theme();
    themed(ui_root);

    build_header(*ui_root);
    build_toast_holder(*ui_root);
    build_perf_controls(*ui_root);
    build_combat_status(*ui_root, view);

    combat_layer = make_layer(stage, COMBAT_LAYER, "CombatControlsUI");
    build_combat_controls(*combat_layer);

    placement_layer = make_layer(stage, PLACEMENT_LAYER, "PlacementUI");
    build_placement_bar(*placement_layer);

    modal_canvas = make_layer(stage, MODAL_LAYER, "ModalUI");
    // The level-up choice is pressed while the game is paused: only the modal layer's panels
    // take input then (the interface root stops with the game).
    build_upgrade_panel(*modal_canvas);
    build_result_frame(*modal_canvas);
    build_chapter_panel(*modal_canvas);
    build_mount_reward_panel(*modal_canvas);
    build_pause_menu(*modal_canvas);
    build_loading_overlay(stage);
    build_camera(stage, *ui_root);
}

// ---- header ----------------------------------------------------------------------------------

void StageInterface::build_header(eng::Widget& root) {
    resource_bar = root.make_child<VarnholdResourceBar>();
    // Offsets count from the top right corner: -800 plus the width of 720 puts the bar's right
    // edge 80 px in from the screen edge.
    resource_bar->place(eng::Anchors::at(1, 0), {-800, 14}, {720, 60});

    trade_tab = root.make_child<eng::Button>("", "TradeTab");
    trade_tab->place(eng::Anchors::at(1, 0), {-178, 68}, {96, eng::MIN_TOUCH_TARGET});
    dark_tab_look(*trade_tab, 17);
    trade_tab->set_style_override("normal", make_tab_style(TAB_FILL_NORMAL));
    trade_tab->set_style_override("hover", make_tab_style(TAB_FILL_HOVER));
    trade_tab->set_style_override("pressed", make_tab_style(TAB_FILL_PRESSED));
    trade_tab->set_style_override("focus", std::make_shared<eng::EmptyStyle>());
    // PLACEMENT_UI_GROUP is what placement_ui_contains searches, so a point on this tab counts as
    // interface while the tab is shown.
    join(*trade_tab, {PLACEMENT_UI_GROUP, JOYSTICK_EXCLUSION_GROUP});
    trade_tab->set_visible(false);

    boss_bar = root.make_child<BossBar>();
}

// The holder is a fixed strip, 800 px wide and 44 px high, centred at the top; the toast sits in
// the middle of it and can take its width from the text. The strip, panel and label all ignore the
// pointer, so the message does not take presses.
void StageInterface::build_toast_holder(eng::Widget& root) {
    auto* holder = root.make_child<eng::CenterBox>("ToastHolder");
    holder->set_anchors({0.5f, 0, 0.5f, 0});
    holder->set_offsets(-400, 88, 400, 132);
    holder->set_pointer_mode(eng::PointerMode::Ignore);
    build_toast = holder->make_child<eng::PanelBox>("BuildToast");
    build_toast->set_pointer_mode(eng::PointerMode::Ignore);
    auto backing = make_flat_style({0.1f, 0.06f, 0.03f, 0.85f}, eng::color_hex("#b47a35"), 2, 16, 0);
    backing->set_content_margin(eng::Side::Left, 20);
    backing->set_content_margin(eng::Side::Right, 20);
    backing->set_content_margin(eng::Side::Top, 6);
    backing->set_content_margin(eng::Side::Bottom, 7);
    build_toast->set_style_override("panel", backing);
    build_toast_label = build_toast->make_child<eng::TextLabel>("", "Text");
    build_toast_label->set_pointer_mode(eng::PointerMode::Ignore);
    build_toast_label->set_align(eng::TextAlign::Center);
    build_toast_label->set_v_align(eng::VAlign::Center);
    build_toast_label->set_font_override("font", make_bold_font(0.45f));
    set_label_look(*build_toast_label, eng::color_hex("#fff3d6"), 18);
    // Starts hidden; update_build_toast shows it when the status text changes during building.
    build_toast->set_visible(false);
}

void StageInterface::build_perf_controls(eng::Widget& root) {
    perf_button = root.make_child<eng::Button>(eng::tr("帧率"), "PerfToggle");
    perf_button->place(eng::Anchors::at(0, 0), {398, 140}, {124, eng::MIN_TOUCH_TARGET});
    perf_button->set_font_size_override("font_size", 15);
    apply_texture_button_styles(*perf_button, "secondary", 12);
    join(*perf_button, {PLACEMENT_UI_GROUP, JOYSTICK_EXCLUSION_GROUP});
    perf_button->set_visible(false);
    perf_label = root.make_child<eng::TextLabel>("", "PerfStats");
    // Placed from the button's own numbers: the same left edge, and a top that is the button's top
    // plus its height plus a 4 px gap. Moving the button means changing both.
    perf_label->place(eng::Anchors::at(0, 0), {398, 140 + eng::MIN_TOUCH_TARGET + 4}, {260, 170});
    perf_label->set_pointer_mode(eng::PointerMode::Ignore);
    set_label_look(*perf_label, eng::color_hex("#fff4d6"), 15, 5);
    perf_label->set_visible(false);
    // The handler captures the label pointer itself and flips its visibility, so it does not go
    // through this object.
    eng::TextLabel* label = perf_label;
    perf_button->pressed.connect([label] { label->set_visible(!label->visible()); });
}

// ---- battle status box -----------------------------------------------------------------------

void StageInterface::build_combat_status(eng::Widget& root, const StageView& view) {
    combat_status_panel = root.make_child<eng::PanelBox>("CombatStatus");
    combat_status_panel->place(eng::Anchors::at(0, 0), {10, 10}, {300, 52});
    combat_status_panel->join_group(JOYSTICK_EXCLUSION_GROUP);
    combat_status_panel->set_style_override("panel",
                                            make_flat_style(TAB_FILL_NORMAL, eng::color_hex("#9a6a35"), 5, 22, 14, 7));
    auto* holder = combat_status_panel->make_child<eng::Widget>("Content");
    holder->set_pointer_mode(eng::PointerMode::Pass);

    combat_status_full = holder->make_child<eng::ColumnBox>("Full");
    combat_status_full->set_anchors(eng::Anchors::fill());
    // The right edge is pulled in by 28 px, which keeps the column's text away from the toggle at
    // that side; the compact line does the same with 34 px.
    combat_status_full->set_offsets(0, 0, -28, 0);
    combat_status_full->set_constant_override("separation", 7);
    combat_status_full->set_visible(false);
    // Takes the stage number and name from the view passed at build time. The name comes from
    // VarnholdStageRules, while the stage tab's caption uses the battlefield's name.
    title_label = combat_status_full->make_child<eng::TextLabel>(
        eng::tr_format("第%d关 · %s", {view.current_stage, VarnholdStageRules::stage_name(view.current_stage)}),
        "Title");
    set_label_look(*title_label, {1, 1, 1, 1}, 0, 3, DARK_OUTLINE);
    stage_row = combat_status_full->make_child<eng::RowBox>("StageRow");
    stage_row->set_constant_override("separation", 12);
    auto* banner = stage_row->make_child<eng::ImageView>("Banner");
    banner->set_image(eng::load_ui_image(std::string(BUILD_UI) + "ornament_stage_banner.png"));
    banner->set_fit(eng::ImageFit::KeepAspectCentered);
    banner->set_ignore_image_size(true);
    banner->set_min_size({68, 88});
    wave_label = stage_row->make_child<eng::TextLabel>(eng::tr("建设阶段"), "WaveLabel");
    wave_label->set_v_flags(eng::SIZE_ALIGN_CENTER);
    set_label_look(*wave_label, eng::color_hex("#ffd25a"), 20, 3, DARK_OUTLINE);
    combat_status_full->make_child<eng::Divider>(false, "Separator");
    // Doubles as the source of the build toast: set_status writes here and update_build_toast
    // reads it back, even while the status box is hidden. It must exist for either to have an
    // effect.
    status_label = combat_status_full->make_child<eng::TextLabel>("", "StatusLabel");
    status_label->set_wrap(true);
    set_label_look(*status_label, eng::color_hex("#ffdc83"), 0, 3, DARK_OUTLINE);
    resource_label = combat_status_full->make_child<eng::TextLabel>("", "ResourceLabel");
    resource_label->set_wrap(true);
    set_label_look(*resource_label, {1, 1, 1, 1}, 0, 3, DARK_OUTLINE);

    combat_status_compact = holder->make_child<eng::TextLabel>("", "Compact");
    combat_status_compact->set_anchors(eng::Anchors::fill());
    combat_status_compact->set_offsets(0, 0, -34, 0);
    combat_status_compact->set_align(eng::TextAlign::Center);
    combat_status_compact->set_v_align(eng::VAlign::Center);
    combat_status_compact->set_pointer_mode(eng::PointerMode::Ignore);
    combat_status_compact->set_font_override("font", make_bold_font(0.45f));
    set_label_look(*combat_status_compact, eng::color_hex("#fff3d6"), 17);

    combat_status_toggle = holder->make_child<eng::Button>("▼", "Toggle");
    // A finger-sized box, inside the collapsed panel (300 x 52).
    combat_status_toggle->place(eng::Anchors::at(0, 0), {240, 0}, {eng::MIN_TOUCH_TARGET, eng::MIN_TOUCH_TARGET});
    combat_status_toggle->set_flat(true);
    combat_status_toggle->set_color_override("font_color", eng::color_hex("#ffd25a"));
    combat_status_toggle->set_color_override("font_hover_color", eng::color_hex("#ffe9a0"));
    StageInterface* self = this;
    // The toggle keeps the wave and enemy count that the compact line last showed.
    combat_status_toggle->pressed.connect(
        [self] { self->set_combat_status_collapsed(!self->combat_status_collapsed, self->status_view_); });
    // Fills the compact line and also stores the view, so the toggle has something to redraw from
    // if it is pressed before the first update.
    update_compact_combat_status(view);
}

// The flag is stored before the panel is tested, so the choice is kept even when there is no panel
// to change.
void StageInterface::set_combat_status_collapsed(bool collapsed, const StageView& view) {
    combat_status_collapsed = collapsed;
    if (!combat_status_panel) return;
    combat_status_full->set_visible(!collapsed);
    combat_status_compact->set_visible(collapsed);
    // Only the height changes with the state, 52 px collapsed and 238 px open. The toggle is
    // placed from the top left, so it stays put when the box grows.
    combat_status_panel->set_size({300, collapsed ? 52.0f : 238.0f});
    combat_status_toggle->set_text(collapsed ? "▼" : "▲");
    update_compact_combat_status(view);
}

// Called by the builder, by the collapse switch and with fresh views; each time it rewrites the
// whole line.
void StageInterface::update_compact_combat_status(const StageView& view) {
    if (!combat_status_compact) return;
    const std::string wave =
        view.wave <= 0
            ? eng::tr("建设阶段")
            : eng::tr_format("第 %d/%d 波", {view.wave, VarnholdStageRules::waves_per_stage(view.current_stage)});
    combat_status_compact->set_text(eng::tr_format("%s\u3000剩余敌人：%d", {wave, view.alive_enemies}));
    // When the toggle calls this, view is status_view_ itself and the assignment changes nothing.
    status_view_ = view;
}

// ---- combat controls -------------------------------------------------------------------------

void StageInterface::build_combat_controls(eng::ScreenLayer& layer) {
    // First, so the buttons above it take their presses before the stick does.
    virtual_joystick = layer.make_child<VarnholdVirtualJoystick>();
    virtual_joystick->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    // Widgets in combat_ui_controls are hidden and shown by show_build_phase. A new top-level
    // battle control has to be added to the list, or it would stay on screen while building.
    combat_ui_controls.push_back(virtual_joystick);

    attack_button = layer.make_child<eng::Button>("", "AttackButton");
    themed(attack_button);
    attack_button->place(eng::Anchors::at(1, 1), {-205, -235}, {175, 175});
    attack_button->set_icon(eng::load_ui_image(std::string(BUILD_UI) + "icon_battle.png"));
    attack_button->set_icon_max_width(96);
    attack_button->join_group(ATTACK_BUTTON_GROUP);
    // The qualifier names the free function in the namespace, not a member of this class.
    varnhold::apply_round_attack_style(*attack_button);
    combat_ui_controls.push_back(attack_button);

    weapon_slot_box = layer.make_child<eng::Widget>("WeaponSlots");
    themed(weapon_slot_box);
    // This box overlaps the attack button's rectangle: it spans 310 to 105 px from the right edge,
    // the button 205 to 30. The slots inside are placed so that they keep clear of the button.
    weapon_slot_box->place(eng::Anchors::at(1, 1), {-310, -340}, {205, 312});
    weapon_slot_box->set_pointer_mode(eng::PointerMode::Pass);
    combat_ui_controls.push_back(weapon_slot_box);
    // Positions inside the box that curve round the attack button. The second slot, at x 20 and 72
    // px wide, runs from 290 to 218 px from the right screen edge, 13 px short of the button's
    // left side at 205.
    const glm::vec2 slots[3] = {{105, 0}, {20, 62}, {0, 150}};
    // The loop runs over weapon_buttons but indexes slots, so the array must not hold more than
    // three entries unless positions are added. Node names count from 1, so index 0 becomes
    // WeaponSlot1.
    for (size_t i = 0; i < weapon_buttons.size(); ++i) {
        eng::Button* b = weapon_slot_box->make_child<eng::Button>("", "WeaponSlot" + std::to_string(i + 1));
        b->place(eng::Anchors::at(0, 0), slots[i], {72, 72});
        // Without the qualifier the member function of the same name would be found first; it
        // forwards to this one.
        varnhold::apply_weapon_slot_style(*b, false);
        auto* icon = b->make_child<eng::ImageView>("Icon");
        // A 9 px border on each side: 9 + 54 + 9 makes the slot's 72.
        icon->place(eng::Anchors::at(0, 0), {9, 9}, {54, 54});
        icon->set_fit(eng::ImageFit::KeepAspectCentered);
        icon->set_ignore_image_size(true);
        // The icon covers most of the slot, so it ignores the pointer and leaves presses to the
        // button.
        icon->set_pointer_mode(eng::PointerMode::Ignore);
        weapon_buttons[i] = b;
    }
    auto_attack_button = weapon_slot_box->make_child<eng::Button>(eng::tr("自动\n开"), "AutoAttackButton");
    auto_attack_button->place(eng::Anchors::at(0, 0), {0, 238}, {72, 72});
    auto_attack_button->set_font_size_override("font_size", 14);
    mount_button = weapon_slot_box->make_child<eng::Button>("", "MountButton");
    // The negative x puts the button outside the box, to its left: it ends at -88 + 72 = -16,
    // leaving 16 px to the auto-attack button at 0.
    mount_button->place(eng::Anchors::at(0, 0), {-88, 238}, {72, 72});
    mount_button->set_tooltip(eng::tr("上马 / 下马（F）；马倒下后花材料复活"));
    mount_button->set_font_size_override("font_size", 14);
    // Phase changes act on the parent box, so this button's own flag survives them and has to be
    // set separately.
    mount_button->set_visible(false);
}

// ---- modal panels ----------------------------------------------------------------------------

void StageInterface::build_upgrade_panel(eng::ScreenLayer& modal) {
    upgrade_panel = modal.make_child<eng::PanelBox>("UpgradePanel");
    themed(upgrade_panel);
    upgrade_panel->place(eng::Anchors::at(0.5f, 0.5f), {-330, -150}, {660, 300});
    upgrade_panel->set_pause_mode(eng::PauseMode::Always);
    // An empty column is left here for the choices; the panel stays hidden until they are wanted.
    upgrade_box = upgrade_panel->make_child<eng::ColumnBox>("UpgradeBox");
    upgrade_panel->set_visible(false);
}

// The dimmer is created before the panel, which keeps it behind, and it covers the whole screen.
// Both are set to run while the game is paused.
void StageInterface::build_result_frame(eng::ScreenLayer& modal) {
    result_dim = modal.make_child<eng::ColorFill>(eng::Color{0.05f, 0.06f, 0.04f, 0.6f}, "ResultDim");
    result_dim->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    result_dim->set_pause_mode(eng::PauseMode::Always);
    result_dim->set_visible(false);
    result_panel = modal.make_child<eng::PanelBox>("ResultPanel");
    themed(result_panel);
    result_panel->place(eng::Anchors::at(0.5f, 0.5f), {-300, -200}, {600, 400});
    // Fixes the width at 600 and leaves the height at 0, so the minimum height comes from the
    // content.
    result_panel->set_min_size({600, 0});
    result_panel->set_pause_mode(eng::PauseMode::Always);
    result_panel->set_style_override("panel", make_flat_style(P::UI_PARCHMENT, P::UI_WOOD_DARK, 3, 12, 18, 5));
    result_panel->set_visible(false);
    eng::ColorFill* dim = result_dim;
    eng::PanelBox* panel = result_panel;
    // The dimmer follows the panel through this signal, so callers only show or hide the panel.
    // Both were hidden by hand above, because the connection did not exist yet.
    result_panel->visibility_changed.connect([dim, panel] { dim->set_visible(panel->visible()); });
}

// Title and body are created empty for later text. The enter button does nothing but hide the
// panel, and while shown the panel counts as placement interface through its group.
void StageInterface::build_chapter_panel(eng::ScreenLayer& modal) {
    chapter_panel = modal.make_child<eng::PanelBox>("ChapterIntro");
    themed(chapter_panel);
    chapter_panel->place(eng::Anchors::at(0.5f, 0.5f), {-280, -170}, {560, 340});
    chapter_panel->join_group(PLACEMENT_UI_GROUP);
    auto* column = chapter_panel->make_child<eng::ColumnBox>();
    column->set_constant_override("separation", 14);
    chapter_title_label = column->make_child<eng::TextLabel>("", "Title");
    chapter_title_label->set_align(eng::TextAlign::Center);
    chapter_title_label->set_font_size_override("font_size", 28);
    chapter_body_label = column->make_child<eng::TextLabel>("", "Body");
    chapter_body_label->set_wrap(true);
    chapter_body_label->set_min_size({500, 180});
    chapter_body_label->set_font_size_override("font_size", 19);
    auto* enter = column->make_child<eng::Button>(eng::tr("进入新地区"), "EnterButton");
    enter->set_min_size({0, 52});
    enter->set_font_size_override("font_size", 20);
    apply_texture_button_styles(*enter, "secondary", 18);
    eng::PanelBox* panel = chapter_panel;
    enter->pressed.connect([panel] { panel->set_visible(false); });
    chapter_panel->set_visible(false);
}

// Same pairing as the result frame: the dimmer is made first and then follows the panel's
// visibility. Title, buttons and dimmer stay usable in a paused game through PauseMode::Always on
// the panel and the dimmer.
void StageInterface::build_pause_menu(eng::ScreenLayer& modal) {
    pause_dim = modal.make_child<eng::ColorFill>(eng::Color{0.06f, 0.08f, 0.04f, 0.5f}, "PauseDim");
    pause_dim->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    pause_dim->set_pause_mode(eng::PauseMode::Always);
    pause_dim->set_visible(false);
    pause_panel = modal.make_child<eng::PanelBox>("PausePanel");
    themed(pause_panel);
    pause_panel->place(eng::Anchors::at(0.5f, 0.5f), {-175, -178}, {350, 356});
    pause_panel->set_pause_mode(eng::PauseMode::Always);
    auto* column = pause_panel->make_child<eng::ColumnBox>("Actions");
    column->set_constant_override("separation", 10);
    pause_title = column->make_child<eng::TextLabel>(eng::tr("战斗暂停"), "Title");
    pause_title->set_align(eng::TextAlign::Center);
    pause_title->set_font_override("font", make_bold_font(0.5f));
    pause_title->set_font_size_override("font_size", 22);
    // The first text of each pair is an id, the second the caption, which is translated when the
    // button is made. The id must be unique, since it is the key in pause_actions and part of the
    // node name: "resume" becomes "Pause_resume".
    const std::pair<const char*, const char*> entries[] = {
        {"resume", "继续战斗"}, {"settings", "设置"}, {"retreat", "撤离 · 回主城"}, {"home", "返回主页"}};
    for (const auto& [id, text] : entries) {
        auto* b = column->make_child<eng::Button>(eng::tr(text), std::string("Pause_") + id);
        b->set_min_size({0, 58});
        b->set_font_override("font", make_bold_font(0.45f));
        b->set_font_size_override("font_size", 19);
        // No handler is connected here; the map lets other code find a button by its id and attach
        // the action.
        pause_actions[id] = b;
    }
    pause_panel->set_visible(false);
    eng::ColorFill* dim = pause_dim;
    eng::PanelBox* panel = pause_panel;
    pause_panel->visibility_changed.connect([dim, panel] { dim->set_visible(panel->visible()); });
}

// Gets a layer of its own rather than a place among the modal panels, and starts hidden. The fill
// is 94% opaque, so the scene behind it is almost covered.
void StageInterface::build_loading_overlay(eng::WorldNode& stage) {
    loading_layer = make_layer(stage, LOADING_LAYER, "LoadingUI");
    loading_overlay =
        loading_layer->make_child<eng::ColorFill>(eng::Color{0.07f, 0.05f, 0.03f, 0.94f}, "LoadingOverlay");
    themed(loading_overlay);
    loading_overlay->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    loading_overlay->set_pause_mode(eng::PauseMode::Always);
    auto* column = loading_overlay->make_child<eng::ColumnBox>("Column");
    column->place(eng::Anchors::at(0.5f, 0.5f), {-240, -60}, {480, 120});
    loading_title = column->make_child<eng::TextLabel>(eng::tr("正在准备战场"), "Heading");
    loading_title->set_align(eng::TextAlign::Center);
    loading_title->set_font_override("font", make_bold_font(0.5f));
    set_label_look(*loading_title, P::UI_TEXT_LIGHT, 26);
    loading_bar = column->make_child<eng::ProgressMeter>("Bar");
    // Progress is a fraction, so 0.5 is half full. The step of 0.001 allows a thousand positions;
    // a coarse step would make a 0 to 1 bar jump.
    loading_bar->range().set_range(0.0, 1.0);
    loading_bar->range().set_step(0.001);
    loading_bar->set_show_percentage(false);
    loading_bar->set_min_size({0, 18});
    loading_bar->set_style_override("background", make_flat_style({0.16f, 0.10f, 0.06f, 1}, P::UI_WOOD_DARK, 2, 9, 0));
    loading_bar->set_style_override("fill", make_flat_style(P::UI_GOLD, eng::color_hex("#ffd75c"), 1, 9, 0));
    loading_label = column->make_child<eng::TextLabel>("", "Label");
    loading_label->set_align(eng::TextAlign::Center);
    set_label_look(*loading_label, P::UI_PARCHMENT, 17);
    loading_overlay->set_visible(false);
}

void StageInterface::build_camera(eng::WorldNode& stage, eng::Widget& screen) {
    auto rig = std::make_unique<VarnholdFollowCamera>();
    // The path goes up to the stage and down to a child with the player's node name, so the player
    // has to be a direct child of the same stage as the rig. It is set before the rig joins the
    // tree.
    rig->target_path = std::string("../") + Player::NODE_NAME;
    // Ownership moves to the stage with the unique_ptr; camera_rig is a plain pointer to the node
    // that add_child hands back and is valid as long as the stage keeps it.
    camera_rig = static_cast<VarnholdFollowCamera*>(stage.add_child(std::move(rig)));
    stage_camera = camera_rig->make_child<eng::CameraNode>("Camera");
    stage_camera->set_position({0, CAMERA_HEIGHT, CAMERA_DISTANCE});
    // CAMERA_PITCH is given in degrees and negated, so a positive constant tilts the camera
    // downward from its raised position.
    stage_camera->set_rotation({glm::radians(-CAMERA_PITCH), 0, 0});
    stage_camera->set_fov(CAMERA_FOV);
    stage_camera->make_current();
    // Called after position, rotation and field of view are set, so the rig is handed a camera
    // already in its starting pose.
    camera_rig->setup_camera(stage_camera);
    auto controls = std::make_unique<CameraControls>();
    // The rig is assigned before the controls join the tree, so they already have it when they are
    // added.
    controls->rig = camera_rig;
    camera_controls = static_cast<CameraControls*>(screen.add_child(std::move(controls)));
    // The toggle is looked up after add_child and may be absent, in which case there is nothing to
    // style.
    if (camera_controls->toggle) apply_texture_button_styles(*camera_controls->toggle, "action", 22);
}

// ---- what the stage writes -------------------------------------------------------------------

void StageInterface::apply_weapon_slot_style(eng::Button& button, bool selected) const {
    // The qualifier is essential: this member has the same name and parameters, so an unqualified
    // call would call itself without end.
    varnhold::apply_weapon_slot_style(button, selected);
}

void StageInterface::apply_toggle_button_style(eng::Button& button, bool enabled) const {
    varnhold::apply_toggle_button_style(button, enabled);
}

// Swaps the two sets of controls in one call. The placement panel's visibility is also what
// building() reads, so this decides whether status changes appear as toasts before the battle.
void StageInterface::show_build_phase(bool build_phase) {
    if (placement_panel) placement_panel->set_visible(build_phase);
    for (eng::Widget* w : combat_ui_controls) w->set_visible(!build_phase);
}

void StageInterface::set_start_stage(int stage) {
    if (!start_button_label || !start_button) return;
    const std::string caption = eng::tr_format("开始第%d关", {stage});
    start_button_label->set_text(caption);
    // The room is the button's width, not the label's, less START_LABEL_INSET. pinned_width lets
    // this work before the first layout when the button is pinned at a point.
    const FontFit fit = shrink_font_to_fit(start_button_label->theme_font(), caption, START_LABEL_SIZE,
                                           START_LABEL_MIN_SIZE, pinned_width(*start_button) - START_LABEL_INSET);
    start_button_label->set_font_size_override("font_size", fit.size);
}

// Writes the label and nothing else; during building the toast picks the text up at the next
// sync_build_header_extras.
void StageInterface::set_status(const std::string& text) {
    if (status_label) status_label->set_text(text);
}

// Tells whether a screen point lies on a shown widget of the placement group, stopping at the
// first hit. Hidden members are skipped, so a closed chapter panel does not block the area it
// would cover.
bool StageInterface::placement_ui_contains(const eng::NodeTree& tree, glm::vec2 point) const {
    for (eng::Node* n : tree.group_members(PLACEMENT_UI_GROUP)) {
        // A group can hold nodes that are not widgets; for those the cast gives null and they are
        // passed over.
        auto* w = dynamic_cast<eng::Widget*>(n);
        if (w && w->is_shown() && w->global_rect().has_point(point)) return true;
    }
    return false;
}

}  // namespace varnhold
