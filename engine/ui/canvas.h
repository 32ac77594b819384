#pragma once
// What a widget draws with: its own pixel coordinates, moved and turned on
// request, tinted by the widget's effective tint.
#include "engine/text/text_layout.h"
#include "engine/ui/paint_list.h"
#include "engine/ui/style.h"

#include <string_view>

namespace eng {

struct TextLook {
    Color color{1.0f};
    float outline = 0;  // pixels; 0: none
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};  // drawn when alpha > 0
    glm::vec2 shadow_offset{1, 1};
};

class Canvas {
public:
    Canvas(PaintList& list, const Transform2& base, Color tint);

    // Moves and turns what follows, relative to the widget's own frame.
    void set_transform(glm::vec2 offset, float rotation = 0.0f);
    void reset_transform();

    void draw_rect(const Rect2& r, Color c);
    void draw_rect_outline(const Rect2& r, Color c, float width = 1.0f);
    void draw_style(const Style& style, const Rect2& r);
    void draw_image(const std::shared_ptr<Bitmap>& image, const Rect2& r, const Rect2& uv = Rect2(0, 0, 1, 1),
                    Color tint = Color(1.0f));
    void draw_polygon(const std::vector<glm::vec2>& points, Color c, bool aa = true);
    void draw_polyline(const std::vector<glm::vec2>& points, Color c, float width = 1.0f, bool closed = false,
                       bool aa = true);
    void draw_line(glm::vec2 a, glm::vec2 b, Color c, float width = 1.0f, bool aa = true);
    void draw_circle(glm::vec2 centre, float radius, Color c, bool aa = true);
    void draw_arc(glm::vec2 centre, float radius, float start, float end, int point_count, Color c,
                  float width = 1.0f, bool aa = true);
    // Text with its baseline starting at `baseline_start`.
    void draw_text(const std::shared_ptr<Font>& font, glm::vec2 baseline_start, std::string_view text, int size,
                   Color c);
    // A laid-out block; its top-left at `top_left`, lines aligned inside box_width.
    void draw_layout(const TextLayout& layout, glm::vec2 top_left, float box_width, const TextLook& look);

    PaintList& list() { return list_; }

private:
    // A drawn mark in the advance starting at the pen (y on the baseline), for text of `size` px.
    void draw_mark(TextMark mark, glm::vec2 pen, float advance, float size, float outline, Color c);
    void draw_glyph_run(const TextLayout& layout, glm::vec2 top_left, float box_width, Color c, float outline,
                        glm::vec2 shift);
    PaintList& list_;
    Transform2 base_;
};

}  // namespace eng
