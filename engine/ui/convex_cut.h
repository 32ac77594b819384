#pragma once
// Cutting a convex hole out of a list of triangles: a drop shadow is drawn only where its box
// leaves it showing, so the pixels under the box are neither shaded nor blended twice.
#include <vector>

#include "engine/ui/paint_list.h"

namespace eng {

// Replaces the triangles of `verts`/`indices` with their parts outside `hole`, a convex polygon
// given clockwise on screen (repeated points allowed). Vertex attributes on the cut edges are
// interpolated, so a triangle's gradient is kept exactly.
void cut_convex_hole(std::vector<PaintVertex>& verts, std::vector<uint32_t>& indices,
                     const std::vector<glm::vec2>& hole);

}  // namespace eng
