#pragma once
// How clip players set blend-shape weights on nodes they do not know (the renderer's mesh
// nodes). The module that owns such nodes installs a writer; without one, blend-shape tracks
// do nothing.
#include <functional>
#include <string_view>

namespace eng {

class Node;

// Returns false when the node has no such shape.
using BlendShapeWriter = std::function<bool(Node* node, std::string_view shape, float weight)>;

void set_blend_shape_writer(BlendShapeWriter writer);
const BlendShapeWriter& blend_shape_writer();

}  // namespace eng
