#pragma once
// "CameraControls": the touch screen's camera keys. A "镜头" button in the top-right corner opens
// a panel with the four view presets, the two orbit steps around a reset, and hold-to-lower and
// hold-to-raise buttons under a caption naming the view. It drives the follow camera only
// through its operations and mirrors it on every view_changed.
#include <array>

#include "engine/core/object.h"
#include "engine/input/input_events.h"
#include "engine/ui/widget.h"

namespace eng {
class Button;
class PanelBox;
class TextLabel;
class Font;
}  // namespace eng

namespace varnhold {

class VarnholdFollowCamera;

class CameraControls : public eng::Widget {
public:
    static constexpr const char* NODE_NAME = "CameraControls";
    static constexpr glm::vec2 TOGGLE_SIZE{70.0f, 74.0f};  // px
    static constexpr glm::vec2 TOGGLE_OFFSET{-8.0f - 70.0f, 82.0f};  // from the top-right corner
    static constexpr float PANEL_MIN_WIDTH = 330.0f;
    static constexpr float BUTTON_MIN_HEIGHT = eng::MIN_TOUCH_TARGET;  // px
    static constexpr float PANEL_EMBOLDEN = 0.4f;
    static constexpr int PANEL_FONT_SIZE = 16;
    static constexpr int TOGGLE_FONT_SIZE = 16;  // px: the caption fits the 70 px box in every language

    CameraControls();

    VarnholdFollowCamera* rig = nullptr;  // set before entering the tree
    eng::Button* toggle = nullptr;
    eng::PanelBox* panel = nullptr;
    eng::TextLabel* caption = nullptr;
    std::array<eng::Button*, 4> preset_buttons{};
    eng::Button* lower_button = nullptr;
    eng::Button* raise_button = nullptr;

    // Caption and preset buttons from the rig's state.
    void refresh();
    // One frame of the hold buttons (also what on_frame runs).
    void update(double dt);

protected:
    void on_enter_tree() override;
    void on_frame(double dt) override { update(dt); }

private:
    void build();
    VarnholdFollowCamera* live_rig() const;
    void keep_panel_left_of_the_edge();
    eng::Button* make_button(eng::Widget& row, const char* text, const char* hint);

    eng::ObjectId rig_id_ = 0;
    std::shared_ptr<eng::Font> font_;
    bool built_ = false;
};

}  // namespace varnhold
