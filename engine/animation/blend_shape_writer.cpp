#include "engine/animation/blend_shape_writer.h"

namespace eng {

namespace {
BlendShapeWriter& writer_slot() {
    static BlendShapeWriter w;
    return w;
}
}  // namespace

void set_blend_shape_writer(BlendShapeWriter writer) { writer_slot() = std::move(writer); }
const BlendShapeWriter& blend_shape_writer() { return writer_slot(); }

}  // namespace eng
