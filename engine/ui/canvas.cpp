/*
 * Turns a widget's drawing calls into entries on a shared PaintList. Shapes are forwarded almost
 * unchanged, while text is laid out, then sent as glyph quads in one or more passes by
 * draw_glyph_run. The list holds the current transform and tint, which the constructor sets and
 * which apply to what is added afterwards.
 */
#include "engine/ui/canvas.h"

#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace eng {

// The transform and tint are written into the list itself, so a Canvas built later on the same
// list replaces them for this one too. The list is held by reference and must outlive the canvas.
Canvas::Canvas(PaintList& list, const Transform2& base, Color tint) : list_(list), base_(base) {
    list_.set_transform(base_);
    list_.set_tint(tint);
}

// Starts from base_ on each call, so moves do not add up: an offset of {10, 0} followed by {5, 0}
// leaves 5, not 15.
void Canvas::set_transform(glm::vec2 offset, float rotation) {
    list_.set_transform(base_ * Transform2::moved(offset) * Transform2::turned(rotation));
}

void Canvas::reset_transform() { list_.set_transform(base_); }

void Canvas::draw_rect(const Rect2& r, Color c) { list_.add_rect(r, c); }

void Canvas::draw_rect_outline(const Rect2& r, Color c, float w) {
    glm::vec2 p = r.position, e = r.end();
    list_.add_polyline({p, {e.x, p.y}, e, {p.x, e.y}}, c, w, true, false);
}

void Canvas::draw_style(const Style& style, const Rect2& r) { style.draw(list_, r); }

void Canvas::draw_image(const std::shared_ptr<Bitmap>& image, const Rect2& r, const Rect2& uv, Color tint) {
    list_.add_image(r, image, uv, tint);
}

void Canvas::draw_polygon(const std::vector<glm::vec2>& pts, Color c, bool aa) { list_.add_polygon(pts, c, aa); }

void Canvas::draw_polyline(const std::vector<glm::vec2>& pts, Color c, float w, bool closed, bool aa) {
    list_.add_polyline(pts, c, w, closed, aa);
}

void Canvas::draw_line(glm::vec2 a, glm::vec2 b, Color c, float w, bool aa) { list_.add_polyline({a, b}, c, w, false, aa); }

void Canvas::draw_circle(glm::vec2 centre, float radius, Color c, bool aa) { list_.add_circle(centre, radius, c, aa); }

void Canvas::draw_arc(glm::vec2 centre, float radius, float start, float end, int n, Color c, float w, bool aa) {
    list_.add_arc(centre, radius, start, end, n, c, w, aa);
}

// Layouts are placed by their top edge, so the ascent is taken off the baseline: with an ascent of
// 12, a baseline at y 40 puts the top at 28. The layout is rebuilt on each call; for text drawn
// repeatedly, keep a TextLayout and use draw_layout.
void Canvas::draw_text(const std::shared_ptr<Font>& font, glm::vec2 baseline_start, std::string_view text, int size,
                       Color c) {
    TextLayout layout;
    TextLayoutOptions o;
    o.font = font;
    o.size = size;
    layout.build(text, o);
    float ascent = layout.face()->ascent();
    TextLook look;
    look.color = c;
    draw_layout(layout, baseline_start - glm::vec2(0, ascent), 0, look);
}

void Canvas::draw_mark(TextMark mark, glm::vec2 pen, float advance, float size, float outline, Color c) {
    // A caret a third of an em wide and two thirds as tall, centred in its
    // advance around the middle of the lower-case letters.
    const float half_w = size * 0.18f + outline, half_h = size * 0.11f + outline;
    // For 20 px text without outline the caret is 7.2 wide and 4.4 tall, centred 6.6 above the
    // baseline.
    const glm::vec2 mid(pen.x + advance * 0.5f, pen.y - size * 0.33f);
    // y grows downwards, so a tip of 1 puts the point below the flat edge.
    const float tip = mark == TextMark::CaretDown ? 1.0f : -1.0f;
    list_.add_polygon({{mid.x - half_w, mid.y - tip * half_h}, {mid.x + half_w, mid.y - tip * half_h}, {mid.x, mid.y + tip * half_h}},
                      c);
}

void Canvas::draw_glyph_run(const TextLayout& layout, glm::vec2 top_left, float box_width, Color c, float outline,
                            glm::vec2 shift) {
    if (!layout.face()) return;
    // Glyphs are rasterised for the screen's pixels, not the design pixels,
    // so text stays sharp on screens larger than the design viewport.
    const float s = list_.pixel_scale();
    // Faces for the scale in steps of 1/8, so that resizing a window does not
    // fill the atlas with glyphs of every size it passed through.
    const float raster = std::max(std::round(s * 8.0f) / 8.0f, 0.125f);
    // 16 px text at scale 1.5 takes the 24 px face; line and pen positions still come from the
    // layout in design pixels.
    FontFace* face = raster == 1.0f ? layout.face() : &layout.font()->face_at(float(layout.size()) * raster);
    const auto& pages = glyph_atlas().pages();
    // Pen positions land on whole screen pixels when the canvas is not turned.
    bool snap = list_.transform().is_translation();
    glm::vec2 o = list_.transform().origin;
    for (const TextLine& line : layout.lines()) {
        float x0 = top_left.x + layout.line_start(line, box_width) + shift.x;
        for (int i = line.first; i < line.first + line.count; ++i) {
            const PlacedGlyph& g = layout.glyphs()[size_t(i)];
            if (g.mark != TextMark::None) {
                draw_mark(g.mark, {x0 + g.x + shift.x, top_left.y + g.y + shift.y}, g.advance, float(layout.size()),
                          outline, c);
                // A mark is a polygon and has no image in the atlas.
                continue;
            }
            const GlyphImage& img = face->glyph(g.glyph, outline * raster);
            // Skipping a glyph leaves its neighbours in place, because their positions come from
            // the layout.
            if (img.page < 0 || size_t(img.page) >= pages.size()) continue;
            glm::vec2 pen(x0 + g.x, top_left.y + g.y + shift.y);
            // Rounds in screen space, then returns to local units. With s 1.5, origin 10 and pen
            // 3.2, 19.8 rounds to 20 and the pen becomes 3.33.
            if (snap) pen = glm::round((o + pen) * s) / s - o;
            // Image sizes are divided by the real scale, not the stepped one, so that one image
            // pixel covers one screen pixel.
            Rect2 r(pen.x + img.left / s, pen.y - img.top / s, float(img.width) / s, float(img.height) / s);
            list_.add_glyph_quad(r, pages[size_t(img.page)], img, c);
        }
    }
}

// Passes go from back to front: shadow, outline, then fill. The fill must come last, or the wider
// outline glyphs would cover it.
void Canvas::draw_layout(const TextLayout& layout, glm::vec2 top_left, float box_width, const TextLook& look) {
    if (look.shadow_color.a > 0) {
        draw_glyph_run(layout, top_left, box_width, look.shadow_color, 0, look.shadow_offset);
        if (look.outline > 0) draw_glyph_run(layout, top_left, box_width, look.shadow_color, look.outline, look.shadow_offset);
    }
    if (look.outline > 0 && look.outline_color.a > 0)
        draw_glyph_run(layout, top_left, box_width, look.outline_color, look.outline, {0, 0});
    draw_glyph_run(layout, top_left, box_width, look.color, 0, {0, 0});
}

}  // namespace eng
