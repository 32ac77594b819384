#pragma once
// The build bar's hint bubble: each action-row button keeps its hint text in its `action_hint`
// meta and shows it in the bubble over the row while the pointer is on it, never as a platform
// tooltip. The bubble belongs to one button at a time, the one it was last shown for.
#include <string>

namespace eng {
class Button;
class PanelBox;
class TextLabel;
class Widget;
}  // namespace eng

namespace varnhold {

class ActionHints {
public:
    static constexpr const char* META = "action_hint";
    static constexpr float BAR_WIDTH = 1000.0f;  // the bubble stays inside x 0 .. BAR_WIDTH
    static constexpr float BUBBLE_Y = -176.0f;   // px above the top of the bar's content

    // The action row and the bubble with its text; all three live as long as the build bar.
    void attach(eng::Widget* action_bar, eng::PanelBox* bubble, eng::TextLabel* label);

    // Stores the hint (plain text; empty for none) and empties the button's own tooltip; a
    // bubble showing this button's hint under the pointer shows the new text. Null: nothing.
    void set_action_hint(eng::Button* button, const std::string& hint);
    // The bubble, centred over the button, takes its hint; an empty hint only hides the bubble.
    void show_action_hint(eng::Button* button);
    // Hides the bubble only when it shows this button's hint.
    void hide_action_hint(const eng::Button* button);
    // The hint stored on a button; empty for none.
    static std::string action_hint(const eng::Button& button);

    // The button whose hint the bubble shows; nullptr while hidden.
    eng::Button* action_tooltip_source = nullptr;

private:
    eng::Widget* action_bar_ = nullptr;
    eng::PanelBox* bubble_ = nullptr;
    eng::TextLabel* label_ = nullptr;
};

}  // namespace varnhold
