#pragma once
// How clip players set blend-shape weights on nodes they do not know (the renderer's mesh
// nodes). The module that owns such nodes installs a writer (and a reader); without one,
// blend-shape tracks do nothing.
#include <functional>
#include <optional>
#include <string_view>

namespace eng {

class Node;

// Returns false when the node has no such shape.
using BlendShapeWriter = std::function<bool(Node* node, std::string_view shape, float weight)>;
// The current weight, so a crossfade starts where the shape stands; nullopt without the shape.
using BlendShapeReader = std::function<std::optional<float>(const Node* node, std::string_view shape)>;

void set_blend_shape_writer(BlendShapeWriter writer, BlendShapeReader reader = nullptr);
const BlendShapeWriter& blend_shape_writer();
const BlendShapeReader& blend_shape_reader();

}  // namespace eng
