/*
 * Shapes a label's text lazily and draws it with colours and offsets kept from the theme. The
 * setters store a value and ask for a layout or a repaint; those that affect shaping also set
 * dirty_. ensure_layout rebuilds the shared layout_ when a size query or a draw needs it, so
 * several changes in a row cost one build. The theme look is kept apart from the layout, because a
 * colour change needs no new shaping.
 */
#include "engine/ui/text_label.h"

#include <cmath>

namespace eng {

TextLabel::TextLabel(std::string text, std::string name) : Widget(std::move(name)), text_(std::move(text)) {}

void TextLabel::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
    queue_layout();
}

void TextLabel::set_align(TextAlign a) {
    align_ = a;
    // The layout is built with the alignment, so it is stale, but the minimum size does not follow
    // from it and a repaint is enough.
    dirty_ = true;
    request_repaint();
}
void TextLabel::set_v_align(VAlign a) {
    valign_ = a;
    request_repaint();
}
void TextLabel::set_wrap(bool on) {
    wrap_ = on;
    dirty_ = true;
    queue_layout();
}
void TextLabel::set_ellipsis(bool on) {
    ellipsis_ = on;
    dirty_ = true;
    queue_layout();
}
void TextLabel::set_line_spacing(float px) {
    spacing_ = px;
    dirty_ = true;
    queue_layout();
}

void TextLabel::on_resized() {
    // Width shapes the text only when wrapping or shortening it.
    if ((wrap_ || ellipsis_) && size().x != built_width_) {
        dirty_ = true;
        queue_layout();
    }
}

void TextLabel::ensure_layout() const {
    float width = size().x;
    if (!dirty_ && (!(wrap_ || ellipsis_) || width == built_width_)) return;
    TextLayoutOptions o;
    o.font = theme_font();
    o.size = theme_font_size();
    o.align = align_;
    o.line_spacing = spacing_;
    // Before the first layout the width is unknown: measure unwrapped.
    o.max_width = (wrap_ || ellipsis_) && width > 0 ? width : 0;
    o.wrap = wrap_;
    o.ellipsis = ellipsis_;
    layout_.build(text_, o);
    built_width_ = width;
    dirty_ = false;
}

const TextLayout& TextLabel::layout() const {
    ensure_layout();
    return layout_;
}

float TextLabel::text_width() const { return layout().width(); }

glm::vec2 TextLabel::content_min_size() const {
    ensure_layout();
    // Empty text still reserves one line, as long as the layout has a face to measure.
    float line = layout_.face() ? layout_.face()->line_height() : 0;
    float h = std::ceil(std::max(layout_.height(), line));
    // Any width will do when wrapped; the height is that of the text at the current width, so a
    // resize queues layout again.
    if (wrap_) return {1, h};
    if (ellipsis_) return {0, std::ceil(line)};
    return {std::ceil(layout_.width()), h};
}

void TextLabel::on_enter_tree() {
    Widget::on_enter_tree();
    // New parents may bring another theme.
    look_kept_ = false;
}

const TextLook& TextLabel::kept_look() {
    // The count covers every theme, so an edit anywhere costs one new lookup here.
    if (look_kept_ && look_edits_ == Theme::edit_count()) return look_;
    look_.color = theme_color("font_color");
    look_.outline = int(theme_constant("outline_size", 0));
    look_.outline_color = theme_color("font_outline_color");
    look_.shadow_color = theme_color("font_shadow_color");
    look_.shadow_offset = {theme_constant("shadow_offset_x", 1), theme_constant("shadow_offset_y", 1)};
    look_kept_ = true;
    // Read after the lookups, since the first one may build the fallback theme, whose setters
    // raise the count.
    look_edits_ = Theme::edit_count();
    return look_;
}

void TextLabel::draw(Canvas& c) {
    ensure_layout();
    const TextLook& look = kept_look();
    float y = 0;
    // Text 17 high in a box 40 high starts at floor(11.5) = 11, a whole pixel. Text taller than
    // the box gives a negative y and sticks out at both ends.
    if (valign_ == VAlign::Center) y = std::floor((size().y - layout_.height()) * 0.5f);
    else if (valign_ == VAlign::Bottom) y = size().y - layout_.height();
    c.draw_layout(layout_, {0, y}, size().x, look);
}

}  // namespace eng
