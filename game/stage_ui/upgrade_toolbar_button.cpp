/*
 * Makes upgrade buttons for the build bar, refreshes their level, count and enabled look, and runs
 * the hint bubble they share. A button starts hidden; set_upgrade_button shows it and
 * hide_upgrade_button takes it away, both finding its children by name. The hint text is stored on
 * the button itself, while ui.action_tooltip_source records whose hint the bubble holds. The hint
 * helpers compare against that source before they refresh or release the bubble.
 */
#include "game/stage_ui/upgrade_toolbar_button.h"

#include <algorithm>

#include "engine/core/format.h"
#include "game/stage_ui/stage_interface.h"
#include "game/stage_ui/stage_ui_parts.h"

namespace varnhold {

using P = StageUiPalette;
using namespace stage_ui_parts;

namespace {

constexpr float DIMMED_ARROW = 0.45f;
constexpr float BAR_WIDTH = 1000.0f;     // the build bar's content, px
constexpr float HINT_ABOVE_BAR = 176.0f;  // px above the bar's content

// Null for a null button, an unknown path or a node that is not a text label, so callers test the
// result before use.
eng::TextLabel* child_label(eng::Button* button, const char* path) {
    return button ? dynamic_cast<eng::TextLabel*>(button->find_path(path)) : nullptr;
}

}  // namespace

eng::Button* make_upgrade_toolbar_button(StageInterface& ui, const char* name) {
    if (!ui.action_bar) return nullptr;
    auto* b = ui.action_bar->make_child<eng::Button>("", name);
    b->set_min_size({80, 46});
    b->join_group(StageInterface::PLACEMENT_UI_GROUP);
    apply_toolbar_button_style(*b);
    auto* arrow = b->make_child<eng::TextLabel>("▲", "Arrow");
    arrow->place(eng::Anchors::at(0, 0), {6, 10}, {22, 26});
    arrow->set_align(eng::TextAlign::Center);
    arrow->set_v_align(eng::VAlign::Center);
    set_label_look(*arrow, P::UI_GROWTH, 20);
    passes(*arrow);
    auto* level = b->make_child<eng::TextLabel>("", "Level");
    level->place(eng::Anchors::at(0, 0), {28, 12}, {48, 22});
    level->set_font_override("font", make_bold_font(0.4f));
    set_label_look(*level, P::UI_TEXT, 16);
    passes(*level);
    auto* badge = b->make_child<eng::PanelBox>("CountBadge");
    // At the minimum width of 80 px the badge spans x 52 to 82, so it overhangs the right edge by
    // 2 px and the top edge by 6 px.
    badge->place(eng::Anchors::at(0, 0), {52, -6}, {30, 18});
    badge->set_style_override("panel", make_flat_style(P::UI_VERMILION, P::UI_VERMILION, 0, 8, 0));
    passes(*badge);
    auto* count = badge->make_child<eng::TextLabel>("", "Count");
    count->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    count->set_align(eng::TextAlign::Center);
    count->set_v_align(eng::VAlign::Center);
    set_label_look(*count, {1, 1, 1, 1}, 11);
    passes(*count);
    badge->set_visible(false);
    // Both handlers keep ui by reference and b as a plain pointer, so ui has to outlive the
    // button.
    b->pointer_entered.connect([&ui, b] { upgrade_hints::show_action_hint(ui, b); });
    b->pointer_left.connect([&ui, b] { upgrade_hints::hide_action_hint(ui, b); });
    // Each new button goes to index 0, so of two made in a row the later one stands first.
    ui.action_bar->move_child(b, 0);
    b->set_visible(false);
    return b;
}

void set_upgrade_button(StageInterface& ui, eng::Button* button, int level, int count, const std::string& hint,
                        bool enabled) {
    if (!button) return;
    button->set_visible(true);
    button->set_disabled(!enabled);
    // The paths must match the names given in make_upgrade_toolbar_button; a child that is not
    // found is skipped silently.
    if (eng::TextLabel* l = child_label(button, "Level")) l->set_text(eng::format_values("Lv%d", {level}));
    if (eng::TextLabel* c = child_label(button, "CountBadge/Count")) c->set_text(eng::format_values("×%d", {count}));
    if (auto* badge = dynamic_cast<eng::Widget*>(button->find_child("CountBadge"))) badge->set_visible(count > 1);
    if (eng::TextLabel* a = child_label(button, "Arrow")) a->set_tint({1, 1, 1, enabled ? 1.0f : DIMMED_ARROW});
    upgrade_hints::set_action_hint(ui, button, hint);
}

void hide_upgrade_button(StageInterface& ui, eng::Button* button) {
    if (!button) return;
    button->set_visible(false);
    // While the bubble is this button's and the pointer is over it, storing the empty hint already
    // hides the panel but leaves the source set; the next call clears the source.
    upgrade_hints::set_action_hint(ui, button, "");
    upgrade_hints::hide_action_hint(ui, button);
}

namespace upgrade_hints {

void set_action_hint(StageInterface& ui, eng::Button* button, const std::string& hint) {
    if (!button) return;
    button->set_tooltip("");
    button->set_meta("action_hint", eng::Value(hint));
    // In any other case the new text waits in the meta until the pointer next enters the button.
    if (ui.action_tooltip_source == button && button->is_hovered()) show_action_hint(ui, button);
}

void show_action_hint(StageInterface& ui, eng::Button* button) {
    if (!button || !ui.action_tooltip_panel || !ui.action_tooltip_label) return;
    const std::string hint = button->has_meta("action_hint") ? button->get_meta("action_hint").as_string() : "";
    // The source stays as it was, so a bubble emptied under the pointer comes back when
    // set_action_hint stores new text.
    if (hint.empty()) {
        ui.action_tooltip_panel->set_visible(false);
        return;
    }
    ui.action_tooltip_source = button;
    // The text goes in before the panel is measured, so that the width can follow the new hint.
    ui.action_tooltip_label->set_text(hint);
    // A long hint widens the bubble; it still stays over the bar.
    const float width =
        std::min(BAR_WIDTH, std::max(ui.action_tooltip_panel->size().x, ui.action_tooltip_panel->effective_min_size().x));
    const float bar_x = ui.action_bar ? ui.action_bar->position().x : 0.0f;
    const float x = bar_x + button->position().x + button->size().x * 0.5f - width * 0.5f;
    // A 300 px bubble over an 80 px button at x 0, with the bar at 0, would start at −110 and is
    // moved to 0; over a button at 900 it would start at 790 and is moved to 700. Capping the
    // width at BAR_WIDTH keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    ui.action_tooltip_panel->set_position({std::clamp(x, 0.0f, BAR_WIDTH - width), -HINT_ABOVE_BAR});
    ui.action_tooltip_panel->set_visible(true);
}

void hide_action_hint(StageInterface& ui, eng::Button* button) {
    // Once another button has taken the bubble, a late leave from this one must not close it.
    if (!button || ui.action_tooltip_source != button) return;
    ui.action_tooltip_source = nullptr;
    if (ui.action_tooltip_panel) ui.action_tooltip_panel->set_visible(false);
}

}  // namespace upgrade_hints

}  // namespace varnhold
