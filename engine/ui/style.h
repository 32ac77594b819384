#pragma once
// Styles: how a widget's box is drawn and how far its content sits inside it.
// Shared by pointer, so one style may serve several states.
#include "engine/text/bitmap.h"
#include "engine/ui/paint_list.h"

#include <array>
#include <memory>

namespace eng {

class Style {
public:
    virtual ~Style() = default;
    virtual void draw(PaintList& list, const Rect2& rect) const = 0;
    virtual std::shared_ptr<Style> copy() const = 0;

    float content_margin(Side s) const { return margins_[size_t(s)]; }
    void set_content_margin(Side s, float v) { margins_[size_t(s)] = v; }
    void set_content_margin_all(float v) { margins_.fill(v); }
    glm::vec2 minimum_size() const { return {margins_[0] + margins_[2], margins_[1] + margins_[3]}; }
    Rect2 content_rect(const Rect2& r) const { return r.grown(-margins_[0], -margins_[1], -margins_[2], -margins_[3]); }

private:
    std::array<float, 4> margins_{0, 0, 0, 0};
};

// Draws nothing; only margins.
class EmptyStyle : public Style {
public:
    void draw(PaintList&, const Rect2&) const override {}
    std::shared_ptr<Style> copy() const override { return std::make_shared<EmptyStyle>(*this); }
};

// Fill, border per side, rounded corners, drop shadow, soft edges. Drawn from a small picture of
// its edge around a flat middle where it can be (even borders and corners, a box longer than its
// corners), else as triangles.
class FlatStyle : public Style {
public:
    Color fill{0.6f, 0.6f, 0.6f, 1.0f};
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> border{0, 0, 0, 0};   // by Side
    std::array<float, 4> radius{0, 0, 0, 0};   // by Corner
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;
    glm::vec2 shadow_offset{0, 0};
    bool anti_aliased = true;
    bool draw_center = true;

    void set_border_width_all(float w) { border.fill(w); }
    void set_corner_radius_all(float r) { radius.fill(r); }

    void draw(PaintList& list, const Rect2& rect) const override;
    // The same look as triangles: what the picture stands for, and the way for uneven boxes.
    void draw_geometry(PaintList& list, const Rect2& rect) const;
    std::shared_ptr<Style> copy() const override { return std::make_shared<FlatStyle>(*this); }
};

// Nine-patch: corners kept, edges and centre stretched.
class NinePatchStyle : public Style {
public:
    std::shared_ptr<Bitmap> texture;  // null draws nothing
    std::array<float, 4> texture_margin{0, 0, 0, 0};  // by Side, in texture pixels
    Rect2 region;                     // empty: the whole texture
    bool draw_center = true;
    Color tint{1.0f};

    void set_texture_margin_all(float m) { texture_margin.fill(m); }
    void draw(PaintList& list, const Rect2& rect) const override;
    std::shared_ptr<Style> copy() const override { return std::make_shared<NinePatchStyle>(*this); }
};

}  // namespace eng
