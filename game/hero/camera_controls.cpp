/*
 * Builds a toggle button with a fold-out panel that steers the follow camera: presets, rotation,
 * reset and height. Entering the tree stores the camera's id, builds the widgets once and
 * subscribes to the camera's view changes. Presses call the camera, and refresh copies its state
 * back into the caption and preset buttons, so the camera remains the one source of truth. Height
 * is different: update polls the two held buttons on every call. The camera has to be assigned
 * before this widget enters the tree.
 */
#include "game/hero/camera_controls.h"

#include <algorithm>

#include "engine/core/translate.h"
#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/text_label.h"
#include "engine/ui/theme.h"
#include "game/hero/varnhold_follow_camera.h"

namespace varnhold {

namespace {
constexpr const char* PLACEMENT_UI_GROUP = "placement_ui";
constexpr const char* JOYSTICK_EXCLUSION_GROUP = "virtual_joystick_exclusion";
constexpr float PANEL_GAP = 4.0f;  // px between the toggle and the panel

struct PresetHint {
    const char* text;
    const char* hint;
};
constexpr PresetHint LEFT = {"左转45°", "向左围绕英雄旋转 45°（J）"};
constexpr PresetHint RESET = {"复位", "恢复默认方向和高度（Home）"};
constexpr PresetHint RIGHT = {"右转45°", "向右围绕英雄旋转 45°（L）"};
constexpr PresetHint LOWER = {"降低 −", "按住降低摄像机（K）"};
constexpr PresetHint RAISE = {"升高 ＋", "按住升高摄像机（I）"};
constexpr const char* PRESET_HINT = "切换视角（V）";
}  // namespace

CameraControls::CameraControls() : eng::Widget(NODE_NAME) { set_pointer_mode(eng::PointerMode::Ignore); }

void CameraControls::on_enter_tree() {
    // The raw pointer is used only here to get the id. Later access goes through live_rig, so a
    // camera freed in the meantime is not reached through a stale pointer.
    if (rig) rig_id_ = rig->id();
    // The widgets are built on the first entry only. This must come before refresh, which writes
    // to the caption and preset buttons.
    if (!built_) build();
    if (auto* r = live_rig()) r->view_changed.connect_to(this, [this] { refresh(); });
    refresh();
    set_frame_enabled(true);
}

eng::Button* CameraControls::make_button(eng::Widget& row, const char* text, const char* hint) {
    auto* b = row.make_child<eng::Button>(eng::tr(text));
    b->set_tooltip(eng::tr(hint));
    b->set_min_size({0.0f, BUTTON_MIN_HEIGHT});
    b->set_focus_mode(eng::FocusMode::Never);
    b->set_h_flags(eng::SIZE_EXPAND_FILL);
    if (font_) b->set_font_override("font", font_);
    b->set_font_size_override("font_size", PANEL_FONT_SIZE);
    return b;
}

void CameraControls::build() {
    built_ = true;
    if (auto base = eng::Theme::fallback_font()) font_ = base->variation(PANEL_EMBOLDEN);
    place(eng::Anchors::at(1, 0), TOGGLE_OFFSET, TOGGLE_SIZE);
    toggle = make_child<eng::Button>(eng::tr("镜头"), "Toggle");
    toggle->set_tooltip(eng::tr("展开镜头设置（J/L 旋转，I/K 升降，V 切换，Home 复位）"));
    toggle->set_focus_mode(eng::FocusMode::Never);
    toggle->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    if (font_) toggle->set_font_override("font", font_);
    toggle->set_font_size_override("font_size", TOGGLE_FONT_SIZE);
    panel = make_child<eng::PanelBox>("Panel");
    panel->place(eng::Anchors::at(0, 0), {TOGGLE_SIZE.x - PANEL_MIN_WIDTH, TOGGLE_SIZE.y + PANEL_GAP},
                 {PANEL_MIN_WIDTH, 0.0f});
    panel->set_min_size({PANEL_MIN_WIDTH, 0.0f});
    panel->set_visible(false);
    // Both widgets join both groups, because the open panel lies outside the toggle's own
    // rectangle and the toggle's membership would not cover it.
    for (eng::Widget* w : {static_cast<eng::Widget*>(toggle), static_cast<eng::Widget*>(panel)}) {
        w->join_group(PLACEMENT_UI_GROUP);
        w->join_group(JOYSTICK_EXCLUSION_GROUP);
    }
    eng::PanelBox* p = panel;
    toggle->pressed.connect_to(this, [p] { p->set_visible(!p->visible()); });
    auto* column = panel->make_child<eng::ColumnBox>();
    caption = column->make_child<eng::TextLabel>("", "Caption");
    caption->set_align(eng::TextAlign::Center);
    if (font_) caption->set_font_override("font", font_);
    caption->set_font_size_override("font_size", PANEL_FONT_SIZE);
    auto* presets = column->make_child<eng::RowBox>("Presets");
    for (int i = 0; i < 4; ++i) {
        eng::Button* b = make_button(*presets, VarnholdFollowCamera::PRESET_NAMES[static_cast<size_t>(i)], PRESET_HINT);
        b->set_toggle_mode(true);
        // After the camera has taken the preset, refresh sets all four pressed states from it
        // again. A press on the preset already in use therefore doesn't leave its toggle button
        // up.
        b->pressed.connect_to(this, [this, i] {
            if (auto* r = live_rig()) r->set_preset(i);
            refresh();
        });
        preset_buttons[static_cast<size_t>(i)] = b;
    }
    auto* orbit = column->make_child<eng::RowBox>("Orbit");
    make_button(*orbit, LEFT.text, LEFT.hint)->pressed.connect_to(this, [this] { if (auto* r = live_rig()) r->rotate_view(-1.0f); });
    make_button(*orbit, RESET.text, RESET.hint)->pressed.connect_to(this, [this] { if (auto* r = live_rig()) r->reset_view(); });
    make_button(*orbit, RIGHT.text, RIGHT.hint)->pressed.connect_to(this, [this] { if (auto* r = live_rig()) r->rotate_view(1.0f); });
    auto* height = column->make_child<eng::RowBox>("Height");
    lower_button = make_button(*height, LOWER.text, LOWER.hint);
    raise_button = make_button(*height, RAISE.text, RAISE.hint);
}

// Looks the camera up by its stored id on each use. Gives null when no id was stored or the object
// found is not a follow camera, so every caller checks the result.
VarnholdFollowCamera* CameraControls::live_rig() const {
    return rig_id_ ? dynamic_cast<VarnholdFollowCamera*>(eng::object_from_id(rig_id_)) : nullptr;
}

void CameraControls::refresh() {
    VarnholdFollowCamera* rig = live_rig();
    if (!rig || !built_) return;
    caption->set_text(rig->view_caption());
    // A preset shows as pressed only while the camera has both its index and its height. Once the
    // player raises the view away from preset 2, for example, none of the four is lit, although
    // the index is still 2. The state is set silently so that showing it doesn't count as a press.
    for (int i = 0; i < 4; ++i)
        preset_buttons[static_cast<size_t>(i)]->set_pressed_silently(i == rig->preset_index && rig->at_preset_height(i));
}

// Build places the panel for its minimum width, but longer translated texts can make the rows
// wider. Moving the left edge by the actual width keeps the right edge at TOGGLE_SIZE.x, so the
// panel grows to the left.
void CameraControls::keep_panel_left_of_the_edge() {
    // The panel reaches left from the toggle's right edge however wide its rows make it.
    const float width = std::max(PANEL_MIN_WIDTH, panel->size().x);
    panel->set_position({TOGGLE_SIZE.x - width, TOGGLE_SIZE.y + PANEL_GAP});
}

void CameraControls::update(double dt) {
    // Done before the checks below, so an open panel stays in place even when there is no camera
    // or its controls are disabled.
    if (panel && panel->visible()) keep_panel_left_of_the_edge();
    VarnholdFollowCamera* rig = live_rig();
    if (!rig || !rig->controls_enabled || !is_shown() || !panel || !panel->visible()) return;
    // Raise alone gives 1, lower alone gives -1, and both together cancel to 0, which leaves the
    // camera where it is. The elapsed time goes along with the direction so that the camera can
    // scale the step by it.
    const float direction = (raise_button->is_held() ? 1.0f : 0.0f) - (lower_button->is_held() ? 1.0f : 0.0f);
    if (direction != 0.0f) rig->move_height(direction, dt);
}

}  // namespace varnhold
