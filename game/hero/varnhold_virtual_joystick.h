#pragma once
// The on-screen movement stick for phones: it appears where a finger (or the left mouse button)
// goes down on the free left half of the screen and gives a direction of length 0 to 1.
#include <glm/vec2.hpp>

#include "engine/ui/widget.h"

namespace eng {
class NodeTree;
}

namespace varnhold {

class VarnholdVirtualJoystick : public eng::Widget {
public:
    static constexpr const char* GROUP = "virtual_joystick";
    static constexpr const char* PLACEMENT_UI_GROUP = "placement_ui";
    static constexpr const char* EXCLUSION_GROUP = "virtual_joystick_exclusion";
    static constexpr int RING_SEGMENTS = 48;
    static constexpr float RING_WIDTH = 4.0f;  // px

    VarnholdVirtualJoystick();

    // x to the right, y down the screen; length at most 1; zero inside the dead zone and idle.
    glm::vec2 value{0.0f};
    int touch_index = -1;  // the finger holding the stick; -1 for none
    bool mouse_down = false;
    bool active = false;
    glm::vec2 center{0.0f};  // design pixels
    float radius = 96.0f;     // px, full deflection
    float knob_radius = 40.0f;
    float deadzone = 0.12f;   // 0 … 0.5

    // Releases the stick (the mouse-held flag stays).
    void end_input();
    // The left half of the view, outside every visible control of the two exclusion groups.
    bool is_in_joystick_area(glm::vec2 point) const;

    // Pointer handling, also called by tests with design-pixel points.
    void press(glm::vec2 point);
    void set_value_from(glm::vec2 point);

protected:
    void on_enter_tree() override;
    void on_input(eng::UserInput& event) override;
    void draw(eng::Canvas& canvas) override;
};

}  // namespace varnhold
