/*
 * Keeps three serials for changes to the UI's structure, layout and drawing, and a tree node whose
 * setters raise the one that fits. A structure change also raises layout, and a layout change also
 * raises drawing, so a reader need only compare the serial it depends on.
 */
#include "engine/ui/canvas_layer.h"

#include "engine/ui/ui_state.h"

namespace eng {

namespace {
uint64_t g_layout = 1, g_drawing = 1, g_structure = 1;
}

namespace ui_state {
void layout_changed() {
    ++g_layout;
    ++g_drawing;
}
void drawing_changed() { ++g_drawing; }
void structure_changed() {
    ++g_structure;
    layout_changed();
}
uint64_t layout_serial() { return g_layout; }
uint64_t drawing_serial() { return g_drawing; }
uint64_t structure_serial() { return g_structure; }
}  // namespace ui_state

CanvasLayer::CanvasLayer(int layer, std::string name) : Node(std::move(name)), layer_(layer) {}

void CanvasLayer::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ui_state::structure_changed();
}

void CanvasLayer::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    ui_state::layout_changed();
}

// Moving a layer raises only the drawing serial, so it asks for no new layout.
void CanvasLayer::set_offset(glm::vec2 o) {
    offset_ = o;
    ui_state::drawing_changed();
}

void CanvasLayer::on_enter_tree() { ui_state::structure_changed(); }
void CanvasLayer::on_exit_tree() { ui_state::structure_changed(); }

}  // namespace eng
