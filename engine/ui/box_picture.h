#pragma once
// A rounded box's edge, border, soft rim and drop shadow rasterised once into a small picture and
// drawn as nine pieces around a flat middle. Drawn as geometry instead, one box is a few hundred
// thin triangles, each of which a rasteriser sets up and walks on its own. A short side (a meter,
// a toast, a round button) is rasterised at its own length instead of stretched, so that the box
// is three pieces or one: thin pieces cost a rasteriser nearly as much as full ones.
#include <algorithm>
#include <array>
#include <memory>

#include "engine/text/bitmap.h"
#include "engine/ui/paint_list.h"

namespace eng {

// A corner's radius as a box of `size` draws it: at most half its shorter side. Its picture and
// its triangles must agree on this.
inline float fitted_corner_radius(float radius, glm::vec2 size) {
    return std::clamp(radius, 0.0f, std::max(0.0f, std::min(size.x, size.y) * 0.5f));
}

// Everything a box's picture depends on besides its size and the screen's scale.
struct BoxLook {
    Color fill, border_color, shadow_color;
    float border = 0, radius = 0, shadow_size = 0;
    glm::vec2 shadow_offset{0, 0};
    bool anti_aliased = true, draw_center = true;
};

struct BoxPicture {
    std::shared_ptr<Bitmap> bitmap;
    // In units of the list: how far the picture reaches beyond the box (left, top, right, bottom)
    // and how much of it stays unstretched from each of its edges.
    std::array<float, 4> reach{}, margin{};
    // Texels: where the middle column and row are (stretched over the box's straight stretch);
    // -1 where the picture holds the box's whole width or height, texel for texel.
    int middle_x = -1, middle_y = -1;
    float texel = 1;  // a texel's size in units of the list
};

// The picture of `look` for a box of `size` at `scale` screen pixels per unit, made on first use
// and kept. Null when it would be too large for the interface's picture atlas.
const BoxPicture* box_picture(const BoxLook& look, glm::vec2 size, float scale);

// Draws the box from its picture; its middle is a flat fill of the look's fill colour.
void draw_box_picture(PaintList& list, const BoxPicture& picture, const BoxLook& look, const Rect2& box);

}  // namespace eng
