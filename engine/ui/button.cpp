/*
 * Turns left clicks, pointer motion and Enter or Space into press state and signals, and draws
 * push buttons, image buttons, check toggles and links from that state. Input changes the held and
 * toggled flags, draw_state() folds them with hover and disabled into one ButtonState, and the
 * draw methods pick styles, colours or images by it. Text is laid out lazily: setters mark the
 * cached layout dirty, and ensure_layout() rebuilds it, so it has to run before anything reads
 * layout_. Changes that affect the minimum size queue a layout pass, the others mostly just a
 * repaint.
 */
#include "engine/ui/button.h"

#include "engine/input/input_events.h"
#include "engine/ui/image_view.h"

#include <cmath>

namespace eng {

ButtonBase::ButtonBase(std::string name) : Widget(std::move(name)) { set_focus_mode(FocusMode::All); }

void ButtonBase::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    // A press in progress ends here without button_up or pressed; its later release finds held_
    // false and activates nothing.
    if (d) held_ = held_inside_ = false;
    request_repaint();
}

void ButtonBase::set_pressed(bool on) {
    // Does nothing outside toggle mode. Returning on an equal value also stops a listener of
    // toggled that sets the same value again from recursing.
    if (!toggle_mode_ || on == toggled_) return;
    toggled_ = on;
    on_toggle_changed();
    request_repaint();
    toggled.emit(on);
}

// Emits no signal and, unlike set_pressed(), also stores the value outside toggle mode, where
// draw_state() ignores it.
void ButtonBase::set_pressed_silently(bool on) {
    if (on == toggled_) return;
    toggled_ = on;
    on_toggle_changed();
    request_repaint();
}

// The order of the tests is the priority: disabled hides everything, pressed beats hover. A held
// button looks released while the pointer is dragged off it, but a toggle that is on stays Pressed
// even then.
ButtonState ButtonBase::draw_state() const {
    if (disabled_) return ButtonState::Disabled;
    if ((held_ && held_inside_) || (toggle_mode_ && toggled_)) return ButtonState::Pressed;
    if (is_hovered()) return ButtonState::Hover;
    return ButtonState::Normal;
}

// The new state is stored before any signal goes out, so listeners of both toggled and pressed see
// it; toggled comes first.
void ButtonBase::activate() {
    if (toggle_mode_) {
        toggled_ = !toggled_;
        on_toggle_changed();
        request_repaint();
        toggled.emit(toggled_);
    }
    pressed.emit();
}

void ButtonBase::on_pointer_lost() {
    // Let go without a press: the drag was meant for a list around it.
    if (!held_) return;
    held_ = held_inside_ = false;
    request_repaint();
    // Pairs with the button_down already sent, so listeners that act while the button is held can
    // stop.
    button_up.emit();
}

void ButtonBase::handle_event(UserInput& e, glm::vec2 local) {
    if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e); mb && mb->button == MouseButton::Left) {
        // Set before the disabled check, so a disabled button still marks left clicks as handled.
        e.handled = true;
        if (disabled_) return;
        bool inside = Rect2({0, 0}, size()).has_point(local);
        if (mb->pressed) {
            held_ = held_inside_ = true;
            request_repaint();
            button_down.emit();
        } else if (held_) {
            held_ = false;
            request_repaint();
            button_up.emit();
            // The release position decides, not held_inside_: pressing inside and letting go
            // outside gives button_down and button_up but no pressed.
            if (inside) activate();
        }
    } else if (auto* mm = dynamic_cast<MouseMotionEvent*>(&e); mm && held_) {
        bool inside = Rect2({0, 0}, size()).has_point(local);
        // Repaints only when the pointer crosses the edge during a hold, not on every motion
        // event.
        if (inside != held_inside_) {
            held_inside_ = inside;
            request_repaint();
        }
    } else if (auto* k = dynamic_cast<KeyEvent*>(&e); k && has_focus() && !disabled_ && focus_mode() == FocusMode::All) {
        // Keys act on the key going down, and echoes are skipped so that holding Enter does not
        // fire repeatedly. No button_down or button_up is sent for them.
        if ((k->key == Key::Enter || k->key == Key::Space) && k->pressed && !k->echo) {
            e.handled = true;
            activate();
        }
    }
}

// --- Button

Button::Button(std::string text, std::string name) : ButtonBase(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
    queue_layout();
}
void Button::set_icon(std::shared_ptr<Bitmap> icon) {
    icon_ = std::move(icon);
    queue_layout();
}
void Button::set_flat(bool on) {
    flat_ = on;
    request_repaint();
}
void Button::set_text_wrap(bool on) {
    wrap_ = on;
    dirty_ = true;
    queue_layout();
}
void Button::set_align(TextAlign a) {
    align_ = a;
    // The alignment is one of the options given to build(), so the cached layout is stale after a
    // change.
    dirty_ = true;
    request_repaint();
}
void Button::set_icon_max_width(float w) {
    icon_max_width_ = w;
    queue_layout();
}

void Button::on_resized() {
    // The height of wrapped text depends on the width, so a new width needs another layout pass.
    // Comparing with the width last built for ends the cycle once the size settles.
    if (wrap_ && size().x != built_width_) {
        dirty_ = true;
        queue_layout();
    }
}

std::shared_ptr<Style> Button::state_style() const {
    switch (draw_state()) {
        case ButtonState::Disabled: return theme_style("disabled");
        case ButtonState::Pressed: return theme_style("pressed");
        case ButtonState::Hover: return theme_style("hover");
        default: return theme_style("normal");
    }
}

Color Button::state_font_color() const {
    switch (draw_state()) {
        case ButtonState::Disabled: return theme_color("font_disabled_color");
        case ButtonState::Pressed: return theme_color("font_pressed_color");
        case ButtonState::Hover: return theme_color("font_hover_color");
        // The focus colour replaces only the normal one; disabled, pressed and hover colours win
        // over it.
        default: return has_focus() ? theme_color("font_focus_color") : theme_color("font_color");
    }
}

glm::vec2 Button::icon_size() const {
    if (!icon_) return {0, 0};
    glm::vec2 s(float(icon_->width()), float(icon_->height()));
    // Only shrinks, keeping the proportions: a 64x32 icon with a limit of 16 is scaled by 0.25 to
    // 16x8. A limit of 0 means none.
    if (icon_max_width_ > 0 && s.x > icon_max_width_) s *= icon_max_width_ / s.x;
    return s;
}

void Button::ensure_layout() const {
    auto normal = theme_style("normal");
    glm::vec2 pad = normal ? normal->minimum_size() : glm::vec2(0);
    float width = wrap_ ? size().x - pad.x - icon_size().x : 0;
    if (!dirty_ && (!wrap_ || built_width_ == size().x)) return;
    TextLayoutOptions o;
    o.font = theme_font();
    o.size = theme_font_size();
    o.align = align_;
    // Before the button has a size, the width left after padding is zero or negative; the text is
    // then built as unwrapped, and rebuilt once size().x differs from built_width_.
    o.wrap = wrap_ && width > 0;
    o.max_width = o.wrap ? width : 0;
    layout_.build(text_, o);
    built_width_ = size().x;
    dirty_ = false;
}

glm::vec2 Button::content_min_size() const {
    ensure_layout();
    auto normal = theme_style("normal");
    glm::vec2 pad = normal ? normal->minimum_size() : glm::vec2(0);
    glm::vec2 icon = icon_size();
    float sep = icon_ && !text_.empty() ? theme_constant("h_separation", 4) : 0;
    float line = layout_.face() ? layout_.face()->line_height() : 0;
    // Wrapped text asks for no width of its own, as it adapts to the width given; its height comes
    // from the layout at the current width.
    float text_w = wrap_ ? 0 : std::ceil(layout_.width());
    float text_h = text_.empty() ? 0 : std::ceil(std::max(layout_.height(), line));
    return {pad.x + icon.x + sep + text_w, pad.y + std::max(icon.y, text_h)};
}

void Button::draw(Canvas& c) {
    ensure_layout();
    Rect2 box({0, 0}, size());
    ButtonState st = draw_state();
    auto style = state_style();
    // A flat button loses its box only in the Normal state; hover, pressed and disabled still show
    // theirs.
    if (style && !(flat_ && st == ButtonState::Normal)) c.draw_style(*style, box);
    // Focus goes over the state's box and under the text: themes often use a filled style for it.
    if (has_focus() && st != ButtonState::Disabled)
        if (auto f = theme_style("focus")) c.draw_style(*f, box);
    // The content box comes from the normal style in every state, so text and icon do not shift
    // when styles with other margins are drawn.
    auto normal = theme_style("normal");
    Rect2 content = normal ? normal->content_rect(box) : box;
    glm::vec2 icon = icon_size();
    float sep = icon_ && !text_.empty() ? theme_constant("h_separation", 4) : 0;
    float text_w = layout_.width();
    // Icon, gap and text are placed as one block. With a content width of 100, an icon of 16, a
    // gap of 4 and text of 40, the block is 60 and centring starts it 20 pixels in.
    float block = icon.x + sep + (text_.empty() ? 0 : text_w);
    float x = content.position.x;
    if (align_ == TextAlign::Center) x += std::floor((content.size.x - block) * 0.5f);
    else if (align_ == TextAlign::End) x += content.size.x - block;
    if (icon_) {
        c.draw_image(icon_, Rect2(x, std::floor(content.position.y + (content.size.y - icon.y) * 0.5f), icon.x, icon.y));
        x += icon.x + sep;
    }
    if (!text_.empty()) {
        TextLook look;
        look.color = state_font_color();
        look.outline = int(theme_constant("outline_size", 0));
        look.outline_color = theme_color("font_outline_color");
        float y = std::floor(content.position.y + (content.size.y - layout_.height()) * 0.5f);
        // Wrapped lines align inside the content box; one line is placed as a block.
        if (wrap_) c.draw_layout(layout_, {content.position.x + icon.x + sep, y}, content.size.x - icon.x - sep, look);
        else c.draw_layout(layout_, {x, y}, text_w, look);
    }
}

// --- ImageButton

void ImageButton::set_image(ButtonState s, std::shared_ptr<Bitmap> image) {
    images_[int(s)] = std::move(image);
    queue_layout();
}
void ImageButton::set_focus_image(std::shared_ptr<Bitmap> image) {
    focus_ = std::move(image);
    request_repaint();
}
void ImageButton::set_keep_aspect(bool on) {
    keep_aspect_ = on;
    request_repaint();
}
void ImageButton::set_ignore_image_size(bool on) {
    ignore_size_ = on;
    queue_layout();
}

glm::vec2 ImageButton::content_min_size() const {
    // Only the Normal image sets the minimum size, so a change of state never resizes the button.
    const auto& n = images_[int(ButtonState::Normal)];
    if (ignore_size_ || !n) return {0, 0};
    return {float(n->width()), float(n->height())};
}

void ImageButton::draw(Canvas& c) {
    auto img = images_[int(draw_state())];
    // States without an image of their own fall back to the Normal one.
    if (!img) img = images_[int(ButtonState::Normal)];
    auto paint = [&](const std::shared_ptr<Bitmap>& b) {
        if (!b) return;
        Rect2 r, uv;
        fit_image(keep_aspect_ ? ImageFit::KeepAspectCentered : ImageFit::Scale,
                  {float(b->width()), float(b->height())}, size(), r, uv);
        c.draw_image(b, r, uv);
    };
    paint(img);
    if (has_focus() && !disabled()) paint(focus_);
}

// --- CheckToggle

CheckToggle::CheckToggle(std::string text, Look look, std::string name)
    : Button(std::move(text), std::move(name)), look_(look) {
    // Without toggle mode, activate() would not flip the mark and set_pressed() would be ignored.
    set_toggle_mode(true);
    set_align(TextAlign::Begin);
    set_flat(true);
}

// Scales with the font: at size 16 the box is 18x18 and the switch 32x18.
glm::vec2 CheckToggle::mark_size() const {
    float h = float(theme_font_size());
    return look_ == Look::Box ? glm::vec2(std::round(h * 1.1f)) : glm::vec2(std::round(h * 2.0f), std::round(h * 1.1f));
}

glm::vec2 CheckToggle::content_min_size() const {
    glm::vec2 base = Button::content_min_size();
    glm::vec2 m = mark_size();
    // The 6 is the gap draw() leaves between mark and text; the two must stay equal or the text
    // overruns the requested width.
    return {base.x + m.x + 6, std::max(base.y, m.y + 4)};
}

void CheckToggle::draw(Canvas& c) {
    ensure_layout();
    Rect2 box({0, 0}, size());
    ButtonState st = draw_state();
    // A toggle that is on also reports Pressed, so is_held() is needed to highlight it only during
    // an actual press.
    if (st == ButtonState::Hover || (st == ButtonState::Pressed && is_held()))
        if (auto s = theme_style("hover")) c.draw_style(*s, box);
    auto normal = theme_style("normal");
    Rect2 content = normal ? normal->content_rect(box) : box;
    glm::vec2 m = mark_size();
    glm::vec2 at(content.position.x, std::floor(content.position.y + (content.size.y - m.y) * 0.5f));
    Color on_col = theme_color("font_hover_color");
    Color ink = disabled() ? theme_color("font_disabled_color") : theme_color("font_color");
    auto rounded = std::make_shared<FlatStyle>();
    rounded->set_corner_radius_all(look_ == Look::Box ? 3.0f : m.y * 0.5f);
    rounded->set_border_width_all(2);
    rounded->border_color = ink;
    rounded->fill = is_pressed() ? Color(0.3f, 0.55f, 0.85f, 1) : Color(0, 0, 0, 0.25f);
    c.draw_style(*rounded, Rect2(at, m));
    if (look_ == Look::Box) {
        // The tick's points are fractions of the mark, so it scales along: in an 18 pixel box it
        // runs through about (4, 9), (7.6, 13) and (14, 5.4).
        if (is_pressed())
            c.draw_polyline({at + m * glm::vec2(0.22f, 0.52f), at + m * glm::vec2(0.42f, 0.72f), at + m * glm::vec2(0.78f, 0.3f)},
                            on_col, std::max(2.0f, m.x * 0.12f));
    } else {
        // The 4 covers the border of 2 and a gap of 2. In a 32x18 switch the knob has radius 5 and
        // its centre moves from 9 (off) to 23 (on), the centres of the rounded ends.
        float r = m.y * 0.5f - 4;
        float cx = is_pressed() ? at.x + m.x - m.y * 0.5f : at.x + m.y * 0.5f;
        c.draw_circle({cx, at.y + m.y * 0.5f}, r, on_col);
    }
    if (!text().empty()) {
        TextLook look;
        look.color = state_font_color();
        float y = std::floor(content.position.y + (content.size.y - layout_.height()) * 0.5f);
        c.draw_layout(layout_, {at.x + m.x + 6, y}, layout_.width(), look);
    }
}

// --- LinkText

LinkText::LinkText(std::string text, std::string name) : ButtonBase(std::move(name)), text_(std::move(text)) {
    // Replaces the base's FocusMode::All, which handle_event() requires for keys, so Enter and
    // Space do not activate a link.
    set_focus_mode(FocusMode::Click);
}

void LinkText::set_text(std::string text) {
    text_ = std::move(text);
    dirty_ = true;
    queue_layout();
}

void LinkText::ensure_layout() const {
    // Links never wrap, so unlike Button's layout this one does not depend on the widget's width.
    if (!dirty_) return;
    TextLayoutOptions o;
    o.font = theme_font();
    o.size = theme_font_size();
    layout_.build(text_, o);
    dirty_ = false;
}

glm::vec2 LinkText::content_min_size() const {
    ensure_layout();
    // The height uses the face's line height rather than the layout's, so an empty link still
    // takes up a line.
    return {std::ceil(layout_.width()), std::ceil(layout_.face()->line_height()) + 2};
}

void LinkText::draw(Canvas& c) {
    ensure_layout();
    TextLook look;
    ButtonState st = draw_state();
    look.color = st == ButtonState::Pressed ? theme_color("font_pressed_color")
                 : st == ButtonState::Hover ? theme_color("font_hover_color")
                                            : theme_color("font_color");
    c.draw_layout(layout_, {0, 0}, layout_.width(), look);
    // The underline follows the first line's baseline, rounded to a whole pixel; with no lines the
    // baseline counts as 0.
    float base = layout_.lines().empty() ? 0 : layout_.lines()[0].baseline;
    c.draw_rect(Rect2(0, std::round(base + 2), std::ceil(layout_.width()), 1), look.color);
}

}  // namespace eng
