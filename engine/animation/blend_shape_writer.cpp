/*
 * Keeps one program-wide writer and reader pair in a function-local static, built on first use, so
 * even a static initialiser can install them.
 */
#include "engine/animation/blend_shape_writer.h"

namespace eng {

namespace {
struct Hooks {
    BlendShapeWriter writer;
    BlendShapeReader reader;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

void set_blend_shape_writer(BlendShapeWriter writer, BlendShapeReader reader) {
    hooks().writer = std::move(writer);
    // Installing a writer alone clears any earlier reader.
    hooks().reader = std::move(reader);
}
const BlendShapeWriter& blend_shape_writer() { return hooks().writer; }
const BlendShapeReader& blend_shape_reader() { return hooks().reader; }

}  // namespace eng
