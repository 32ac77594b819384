/*
 * Draws plain widgets from theme styles, theme colours or a stored colour, each filling its own
 * size.
 */
#include "engine/ui/simple_widgets.h"

#include <cmath>

namespace eng {

void Panel::draw(Canvas& c) {
    if (auto s = theme_style("panel")) c.draw_style(*s, Rect2({0, 0}, size()));
}

ColorFill::ColorFill(Color color, std::string name) : Widget(std::move(name)), color_(color) {}

void ColorFill::set_color(Color c) {
    color_ = c;
    request_repaint();
}

void ColorFill::draw(Canvas& c) { c.draw_rect(Rect2({0, 0}, size()), color_); }

Divider::Divider(bool vertical, std::string name) : Widget(std::move(name)), vertical_(vertical) {}

// Only the thickness is asked for; the length is left at 0, so it has to come from whoever sizes
// the divider.
glm::vec2 Divider::content_min_size() const {
    float t = theme_constant("thickness", 2);
    return vertical_ ? glm::vec2(t, 0) : glm::vec2(0, t);
}

void Divider::draw(Canvas& c) {
    if (auto s = theme_style("separator")) {
        c.draw_style(*s, Rect2({0, 0}, size()));
        return;
    }
    // Without a "separator" style the line is drawn by hand, centred across the box and floored to
    // a whole unit.
    float t = theme_constant("thickness", 2);
    Color col = theme_color("color");
    if (vertical_) c.draw_rect(Rect2(std::floor((size().x - t) * 0.5f), 0, t, size().y), col);
    else c.draw_rect(Rect2(0, std::floor((size().y - t) * 0.5f), size().x, t), col);
}

}  // namespace eng
