/*
 * Holds a layer's number, visibility and offset, and tells ui_state which kind of change occurred:
 * structure for the number and for entering or leaving the tree, layout for visibility, drawing
 * for the offset.
 */
#include "engine/ui/screen_layer.h"

#include "engine/ui/ui_state.h"

namespace eng {

ScreenLayer::ScreenLayer(int layer, std::string name) : Node(std::move(name)), layer_(layer) {}

void ScreenLayer::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ui_state::structure_changed();
}

void ScreenLayer::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    ui_state::layout_changed();
}

void ScreenLayer::set_offset(glm::vec2 o) {
    offset_ = o;
    ui_state::drawing_changed();
}

void ScreenLayer::on_enter_tree() { ui_state::structure_changed(); }
void ScreenLayer::on_exit_tree() { ui_state::structure_changed(); }

}  // namespace eng
