/*
 * Keeps hint texts as meta on the buttons themselves and moves one shared bubble between them. The
 * button last shown with a non-empty hint is remembered as the source, which decides whether a new
 * text refreshes the bubble and whether a hide request counts.
 */
#include "game/stage_ui/action_hints.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/stage_ui/font_fitting.h"

namespace varnhold {

void ActionHints::attach(eng::Widget* action_bar, eng::PanelBox* bubble, eng::TextLabel* label) {
    action_bar_ = action_bar;
    bubble_ = bubble;
    label_ = label;
}

std::string ActionHints::action_hint(const eng::Button& button) {
    return button.has_meta(META) ? button.get_meta(META).as_string() : std::string();
}

void ActionHints::set_action_hint(eng::Button* button, const std::string& hint) {
    if (!button) return;
    button->set_tooltip("");
    button->set_meta(META, eng::Value(hint));
    if (action_tooltip_source == button && button->is_hovered()) show_action_hint(button);
}

void ActionHints::show_action_hint(eng::Button* button) {
    if (!bubble_ || !label_ || !button) return;
    const std::string hint = action_hint(*button);
    if (hint.empty()) {
        bubble_->set_visible(false);
        return;
    }
    action_tooltip_source = button;
    label_->set_text(hint);
    // A hint longer than the bubble widens it; the wider box must stay inside the bar too.
    const float width = std::max(pinned_width(*bubble_), bubble_->effective_min_size().x);
    const float row_x = action_bar_ ? action_bar_->position().x : 0.0f;
    const float x = row_x + button->position().x + button->size().x * 0.5f - width * 0.5f;
    // The centred x is held inside the bar: a 200 px bubble that would start at 850 is moved to
    // 1000 - 200 = 800. The inner max keeps the upper bound from going below 0 for a bubble wider
    // than the bar, since std::clamp needs low <= high.
    bubble_->set_position({std::clamp(x, 0.0f, std::max(0.0f, BAR_WIDTH - width)), BUBBLE_Y});
    bubble_->set_visible(true);
}

void ActionHints::hide_action_hint(const eng::Button* button) {
    // A late hide from the button the pointer has left must not close the bubble another button
    // has taken over.
    if (!button || action_tooltip_source != button) return;
    action_tooltip_source = nullptr;
    if (bubble_) bubble_->set_visible(false);
}

}  // namespace varnhold
