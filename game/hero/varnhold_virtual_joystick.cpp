/*
 * Turns one finger or the left mouse button into a movement vector. on_input decides which pointer
 * holds the stick; press fixes the centre, set_value_from turns later positions into a value, and
 * end_input returns it to zero. Other code reads value, while draw shows the same state, so each
 * change asks for a repaint.
 */
#include "game/hero/varnhold_virtual_joystick.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/input_events.h"
#include "engine/scene/tree.h"
#include "engine/ui/canvas.h"
#include "engine/ui/interface.h"

namespace varnhold {

namespace {
const eng::Color BASE_COLOR{0.05f, 0.05f, 0.07f, 0.35f};
const eng::Color RING_COLOR{0.95f, 0.78f, 0.3f, 0.9f};
const eng::Color KNOB_COLOR{0.98f, 0.55f, 0.15f, 0.85f};
}  // namespace

VarnholdVirtualJoystick::VarnholdVirtualJoystick() : eng::Widget("VirtualJoystick") {
    set_pointer_mode(eng::PointerMode::Ignore);
    set_focus_mode(eng::FocusMode::Never);
}

void VarnholdVirtualJoystick::on_enter_tree() {
    join_group(GROUP);
    set_input_enabled(true);
}

void VarnholdVirtualJoystick::end_input() {
    touch_index = -1;
    active = false;
    value = glm::vec2(0.0f);
    request_repaint();
}

bool VarnholdVirtualJoystick::is_in_joystick_area(glm::vec2 point) const {
    // Outside a tree the exclusion groups cannot be looked up, so only the half-screen test
    // applies.
    if (tree()) {
        for (const char* group : {PLACEMENT_UI_GROUP, EXCLUSION_GROUP}) {
            for (eng::Node* n : tree()->group_members(group)) {
                auto* w = dynamic_cast<eng::Widget*>(n);
                if (w && w->is_shown() && w->global_rect().has_point(point)) return false;
            }
        }
    }
    const eng::Interface* ui = interface();
    // Without an interface the design width stands in; a point exactly on the middle line still
    // counts.
    const float width = ui ? ui->visible_size().x : eng::DESIGN_VIEWPORT.x;
    return point.x <= width * 0.5f;
}

void VarnholdVirtualJoystick::press(glm::vec2 point) {
    active = true;
    // The stick is centred where the pointer lands, so a press alone gives no movement.
    center = point;
    value = glm::vec2(0.0f);
    request_repaint();
}

void VarnholdVirtualJoystick::set_value_from(glm::vec2 point) {
    // With a radius of 96, a drag of 48 px gives 0.5, 200 px is cut to 1, and 10 px (0.104) falls
    // in the dead zone. A radius of zero or a length that is not finite gives zero.
    glm::vec2 v = radius > 0.0f ? (point - center) / radius : glm::vec2(0.0f);
    const float len = glm::length(v);
    if (!std::isfinite(len)) v = glm::vec2(0.0f);
    else if (len > 1.0f) v /= len;
    value = len < deadzone ? glm::vec2(0.0f) : v;
    request_repaint();
}

// Pointer events are watched, never consumed: the interface and the world still see them.
void VarnholdVirtualJoystick::on_input(eng::UserInput& event) {
    if (auto* touch = dynamic_cast<eng::TouchEvent*>(&event)) {
        // Further fingers are ignored while one holds the stick, and only that finger's release
        // ends it.
        if (touch->pressed && touch_index < 0 && is_in_joystick_area(touch->position)) {
            touch_index = touch->finger;
            press(touch->position);
        } else if (!touch->pressed && touch->finger == touch_index) {
            end_input();
        }
    } else if (auto* drag = dynamic_cast<eng::TouchDragEvent*>(&event)) {
        if (drag->finger == touch_index) set_value_from(drag->position);
    } else if (auto* button = dynamic_cast<eng::MouseButtonEvent*>(&event)) {
        if (button->button != eng::MouseButton::Left) return;
        if (button->pressed && is_in_joystick_area(button->position)) {
            mouse_down = true;
            press(button->position);
        } else if (!button->pressed && mouse_down) {
            mouse_down = false;
            end_input();
        }
    } else if (auto* motion = dynamic_cast<eng::MouseMotionEvent*>(&event)) {
        if (mouse_down) set_value_from(motion->position);
    }
}

void VarnholdVirtualJoystick::draw(eng::Canvas& canvas) {
    if (!active) return;
    const glm::vec2 origin = global_rect().position;
    // The centre is kept in global coordinates, while drawing is relative to the widget's own
    // corner.
    const glm::vec2 c = center - origin;
    canvas.draw_circle(c, radius, BASE_COLOR);
    canvas.draw_arc(c, radius, 0.0f, 6.2831853f, RING_SEGMENTS + 1, RING_COLOR, RING_WIDTH);
    canvas.draw_circle(c + value * radius, knob_radius, KNOB_COLOR);
}

}  // namespace varnhold
