/*
 * Keeps numbers within limits and draws the widgets that show or edit them. The meter and the
 * slider hold theirs in a RangeValue, whose set() tells whether the stored value moved; that
 * answer decides whether they repaint and, for the slider, emit. Mouse, wheel and key input all
 * ends in set_value(), so limits and signals are handled in one place. The number field works in
 * whole numbers and caches its text layout, which is rebuilt at the next measuring or drawing
 * after a change.
 */
#include "engine/ui/range_widgets.h"

#include "engine/core/format.h"
#include "engine/input/input_events.h"

#include <cmath>

namespace eng {

// Limits in the wrong order are swapped, and a NaN or infinite one leaves the old range as it was.
// The value goes through set() again to fit the new limits; the result is dropped, so nothing is
// repainted or emitted from here.
void RangeValue::set_range(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    set(value_);
}

bool RangeValue::set(double v) {
    if (!std::isfinite(v)) return false;
    // Steps count from the minimum, not from zero: in 3 to 10 with a step of 4, 8 becomes 3 +
    // round(1.25) * 4 = 7. Clamping comes second because rounding can overshoot: 10 rounds to 11
    // and is brought back to 10.
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    v = std::clamp(v, min_, max_);
    if (v == value_) return false;
    value_ = v;
    return true;
}

// --- ProgressMeter

void ProgressMeter::set_value(double v) {
    if (range_.set(v)) request_repaint();
}

void ProgressMeter::set_show_percentage(bool on) {
    show_percentage_ = on;
    queue_layout();
}

glm::vec2 ProgressMeter::content_min_size() const {
    glm::vec2 m(0);
    if (auto bg = theme_style("background")) m = glm::max(m, bg->minimum_size());
    if (auto fg = theme_style("fill")) m = glm::max(m, fg->minimum_size());
    if (show_percentage_) m.y = std::max(m.y, std::ceil(theme_font()->face(theme_font_size()).line_height()));
    return m;
}

void ProgressMeter::draw(Canvas& c) {
    Rect2 box({0, 0}, size());
    if (auto bg = theme_style("background")) c.draw_style(*bg, box);
    float w = std::round(float(range_.ratio()) * box.size.x);
    if (w > 0)
        if (auto fg = theme_style("fill")) {
            // Keep the fill's rounded end whole even when little is filled.
            float min_w = fg->minimum_size().x;
            // A 2-wide fill whose style needs 12 is drawn 12 wide, but never wider than the box.
            c.draw_style(*fg, Rect2(0, 0, std::max(w, std::min(min_w, box.size.x)), box.size.y));
        }
    if (show_percentage_) {
        TextLayout t;
        TextLayoutOptions o;
        o.font = theme_font();
        o.size = theme_font_size();
        t.build(strformat("%d%%", int(std::round(range_.ratio() * 100))), o);
        TextLook look;
        look.color = theme_color("font_color");
        c.draw_layout(t, {std::floor((box.size.x - t.width()) * 0.5f), std::floor((box.size.y - t.height()) * 0.5f)},
                      t.width(), look);
    }
}

// --- Slider

Slider::Slider(std::string name) : Widget(std::move(name)) {
    range_.set_range(0, 1);
    range_.set_step(0.01);
    set_focus_mode(FocusMode::All);
}

void Slider::set_value(double v) {
    if (range_.set(v)) {
        request_repaint();
        value_changed.emit(range_.value());
    }
}

// A height of 20 gives 9. Drawing and set_from_x() both use this radius, so the grabber sits where
// the pointer put it, apart from snapping.
float Slider::grabber_radius() const { return std::max(6.0f, std::min(12.0f, size().y * 0.5f - 1)); }

glm::vec2 Slider::content_min_size() const {
    glm::vec2 m(0, 20);
    if (auto s = theme_style("slider")) m = glm::max(m, s->minimum_size());
    return m;
}

// The grabber's centre travels from r to width - r. With a width of 218 and r = 9 the travel is
// 200, so x = 109 gives t = 0.5. The lower bound of 1 keeps a very narrow slider from dividing by
// zero or a negative length.
void Slider::set_from_x(float x) {
    float r = grabber_radius();
    float t = (x - r) / std::max(size().x - 2 * r, 1.0f);
    set_value(range_.min() + double(std::clamp(t, 0.0f, 1.0f)) * (range_.max() - range_.min()));
}

void Slider::handle_event(UserInput& e, glm::vec2 local) {
    if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e)) {
        if (!editable_) return;
        if (mb->button == MouseButton::Left) {
            e.handled = true;
            // The release ends the drag without moving the value.
            dragging_ = mb->pressed;
            if (mb->pressed) set_from_x(local.x);
        } else if (mb->pressed && (mb->button == MouseButton::WheelUp || mb->button == MouseButton::WheelDown)) {
            e.handled = true;
            // Without a step, one notch is a twentieth of the range: 0.05 for 0 to 1.
            double step = range_.step() > 0 ? range_.step() : (range_.max() - range_.min()) / 20;
            set_value(range_.value() + (mb->button == MouseButton::WheelUp ? step : -step));
        }
    } else if (auto* mm = dynamic_cast<MouseMotionEvent*>(&e); mm && dragging_ && editable_) {
        e.handled = true;
        set_from_x(local.x);
    } else if (auto* k = dynamic_cast<KeyEvent*>(&e); k && k->pressed && editable_ && has_focus()) {
        double step = range_.step() > 0 ? range_.step() : (range_.max() - range_.min()) / 20;
        if (k->key == Key::Left || k->key == Key::Right) {
            e.handled = true;
            set_value(range_.value() + (k->key == Key::Right ? step : -step));
        }
    }
}

void Slider::draw(Canvas& c) {
    float r = grabber_radius();
    float track_h = 6;
    if (auto s = theme_style("slider")) track_h = std::max(track_h, s->minimum_size().y);
    Rect2 track(0, std::floor((size().y - track_h) * 0.5f), size().x, track_h);
    if (auto s = theme_style("slider")) c.draw_style(*s, track);
    float gx = r + float(range_.ratio()) * (size().x - 2 * r);
    if (auto area = theme_style(is_hovered() ? "grabber_area_highlight" : "grabber_area"))
        if (gx > 0) c.draw_style(*area, Rect2(0, track.position.y, gx, track.size.y));
    Color g = theme_color("grabber");
    if (!editable_) g.a *= 0.5f;
    c.draw_circle({gx, size().y * 0.5f + 1}, r, Color(0, 0, 0, 0.25f));
    c.draw_circle({gx, size().y * 0.5f}, r, g);
}

// --- NumberField

NumberField::NumberField(std::string name) : Widget(std::move(name)) { set_focus_mode(FocusMode::All); }

void NumberField::set_range(int min, int max) {
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    set_value(value_);
}

// The value is stored before the signal goes out, so a handler reads the new one, and a handler
// that sets the same value again returns early instead of recursing.
void NumberField::set_value(int v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    dirty_ = true;
    queue_layout();
    value_changed.emit(v);
}

void NumberField::set_suffix(std::string s) {
    suffix_ = std::move(s);
    dirty_ = true;
    queue_layout();
}

void NumberField::ensure_layout() const {
    if (!dirty_) return;
    TextLayoutOptions o;
    o.font = theme_font();
    o.size = theme_font_size();
    std::string text = std::to_string(value_);
    if (!suffix_.empty()) text += " " + suffix_;
    layout_.build(text, o);
    dirty_ = false;
}

glm::vec2 NumberField::content_min_size() const {
    ensure_layout();
    auto s = theme_style("field");
    glm::vec2 pad = s ? s->minimum_size() : glm::vec2(0);
    // One line height of extra width, plus a gap of 4, makes room for the arrows.
    float h = std::ceil(layout_.face()->line_height());
    return {pad.x + std::ceil(layout_.width()) + h + 4, pad.y + h};
}

void NumberField::handle_event(UserInput& e, glm::vec2 local) {
    if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e); mb && mb->pressed) {
        if (mb->button == MouseButton::WheelUp || mb->button == MouseButton::WheelDown) {
            e.handled = true;
            set_value(value_ + (mb->button == MouseButton::WheelUp ? 1 : -1));
        } else if (mb->button == MouseButton::Left) {
            e.handled = true;
            // The arrows take a square at the right end, as wide as the field is high. In a 120 x
            // 24 field a press at x >= 96 adds 1 when y < 12 and otherwise subtracts 1; a press
            // further left is consumed without effect.
            float arrows = size().y;
            if (local.x >= size().x - arrows) set_value(value_ + (local.y < size().y * 0.5f ? 1 : -1));
        }
    } else if (auto* k = dynamic_cast<KeyEvent*>(&e); k && k->pressed && has_focus()) {
        if (k->key == Key::Up || k->key == Key::Down) {
            e.handled = true;
            set_value(value_ + (k->key == Key::Up ? 1 : -1));
        }
    }
}

void NumberField::draw(Canvas& c) {
    ensure_layout();
    Rect2 box({0, 0}, size());
    auto s = theme_style("field");
    if (s) c.draw_style(*s, box);
    Rect2 content = s ? s->content_rect(box) : box;
    TextLook look;
    look.color = theme_color("font_color");
    c.draw_layout(layout_, {content.position.x, std::floor((size().y - layout_.height()) * 0.5f)}, layout_.width(), look);
    // Up and down arrows on the right.
    float a = size().y, cx = size().x - a * 0.5f, h = size().y;
    c.draw_polygon({{cx - a * 0.18f, h * 0.42f}, {cx + a * 0.18f, h * 0.42f}, {cx, h * 0.22f}}, look.color);
    c.draw_polygon({{cx - a * 0.18f, h * 0.58f}, {cx, h * 0.78f}, {cx + a * 0.18f, h * 0.58f}}, look.color);
}

}  // namespace eng
