#include "game/stage_ui/upgrade_toolbar_button.h"


#include "engine/core/format.h"
#include "game/stage_ui/stage_interface.h"
#include "game/stage_ui/stage_ui_parts.h"

namespace varnhold {

using P = StageUiPalette;
using namespace stage_ui_parts;

namespace {

constexpr float DIMMED_ARROW = 0.45f;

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
    b->pointer_entered.connect([&ui, b] { ui.action_hints.show_action_hint(b); });
    b->pointer_left.connect([&ui, b] { ui.action_hints.hide_action_hint(b); });
    ui.action_bar->move_child(b, 0);
    b->set_visible(false);
    return b;
}

void set_upgrade_button(StageInterface& ui, eng::Button* button, int level, int count, const std::string& hint,
                        bool enabled) {
    if (!button) return;
    button->set_visible(true);
    button->set_disabled(!enabled);
    if (eng::TextLabel* l = child_label(button, "Level")) l->set_text(eng::format_values("Lv%d", {level}));
    if (eng::TextLabel* c = child_label(button, "CountBadge/Count")) c->set_text(eng::format_values("×%d", {count}));
    if (auto* badge = dynamic_cast<eng::Widget*>(button->find_child("CountBadge"))) badge->set_visible(count > 1);
    if (eng::TextLabel* a = child_label(button, "Arrow")) a->set_tint({1, 1, 1, enabled ? 1.0f : DIMMED_ARROW});
    ui.action_hints.set_action_hint(button, hint);
}

void hide_upgrade_button(StageInterface& ui, eng::Button* button) {
    if (!button) return;
    button->set_visible(false);
    ui.action_hints.set_action_hint(button, "");
    ui.action_hints.hide_action_hint(button);
}



}  // namespace varnhold
