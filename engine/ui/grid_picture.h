#pragma once
// A small nine-patch box (a card, a tab) composed once into a picture of its own size and drawn
// as one quad: its nine stretched pieces cost a software rasteriser eight seams of partly covered
// blocks and eight more triangles to set up, for what is the same picture every frame.
#include <array>
#include <memory>

#include "engine/text/bitmap.h"

namespace eng {

// The picture add_image_grid would draw of `texture` over the columns `xs` and rows `ys` (box
// coordinates from 0, in units of the list) with the texture's `us`, `vs` there, at `scale`
// screen pixels per unit: ceil(width x scale) by ceil(height x scale) texels from the box's top
// left, made on first use and kept. Null when the box is too large, or when its look has
// already been composed at many sizes (a box that changes size is drawn as its pieces).
std::shared_ptr<Bitmap> grid_picture(const std::shared_ptr<Bitmap>& texture, const std::array<float, 4>& xs,
                                     const std::array<float, 4>& ys, const std::array<float, 4>& us,
                                     const std::array<float, 4>& vs, bool draw_center, float scale);

}  // namespace eng
