#pragma once
// The two upgrade buttons at the front of the build bar's action row: an arrow, a level text and a
// count badge, shown or hidden and described by build mode; and, until the action row's shared hint
// bubble serves them, the small hint helpers they use.
#include <string>

namespace eng {
class Button;
class RowBox;
}  // namespace eng

namespace varnhold {

class StageInterface;

// A hidden 80 × 46 toolbar button without text, in the group placement_ui, put first in the row;
// its children "Arrow" (▲), "Level" and "CountBadge" holding "Count" let presses through. Hovering
// shows its hint in the row's bubble. Whoever owns the action connects its press.
eng::Button* make_upgrade_toolbar_button(StageInterface& ui, const char* name);

// Shown; "Lv%d"; the count badge "×%d" only above 1; the arrow at full strength when enabled, else
// 0.45; the hint stored for the bubble. Nothing for a null button.
void set_upgrade_button(StageInterface& ui, eng::Button* button, int level, int count, const std::string& hint,
                        bool enabled);
// Hidden, its hint cleared.
void hide_upgrade_button(StageInterface& ui, eng::Button* button);

namespace upgrade_hints {
// The hint is kept as the button's "action_hint" meta and the platform tooltip emptied; the bubble
// shows the new text at once while it stands over this button.
void set_action_hint(StageInterface& ui, eng::Button* button, const std::string& hint);
// The bubble centred over the button, 176 px above the bar's content, inside the bar's 1000 px;
// an empty hint hides it.
void show_action_hint(StageInterface& ui, eng::Button* button);
// Hidden, only when the bubble is this button's.
void hide_action_hint(StageInterface& ui, eng::Button* button);
}  // namespace upgrade_hints

}  // namespace varnhold
