#include "engine/ui/ui_state.h"

namespace eng {

namespace {
uint64_t g_layout = 1, g_drawing = 1, g_structure = 1, g_geometry = 1;
}

namespace ui_state {
void layout_changed() {
    ++g_layout;
    geometry_changed();
}
void geometry_changed() {
    ++g_geometry;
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
uint64_t geometry_serial() { return g_geometry; }
}  // namespace ui_state

}  // namespace eng
