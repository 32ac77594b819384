/*
 * Keeps counters that only rise, so a reader detects change by comparing a kept serial with the
 * current one. They start at 1, which leaves 0 free to mean never seen.
 */
#include "engine/ui/ui_state.h"

namespace eng {

namespace {
uint64_t g_layout = 1, g_drawing = 1, g_structure = 1, g_geometry = 1;
uint64_t g_whole_layout = 1, g_whole_drawing = 1;
}

namespace ui_state {
void layout_changed() {
    ++g_whole_layout;
    ++g_layout;
    geometry_changed();
}
void geometry_changed() {
    ++g_geometry;
    drawing_changed();
}
void drawing_changed() {
    ++g_whole_drawing;
    ++g_drawing;
}
// Raises all six counters through the calls below it.
void structure_changed() {
    ++g_structure;
    layout_changed();
}
void widget_drawing_changed() { ++g_drawing; }
// Leaves the whole serials alone, so other widgets keep their recordings and cached minimum sizes.
void widget_layout_changed() {
    ++g_layout;
    ++g_geometry;
    ++g_drawing;
}
void widget_moved() {
    ++g_geometry;
    ++g_drawing;
}
uint64_t layout_serial() { return g_layout; }
uint64_t drawing_serial() { return g_drawing; }
uint64_t structure_serial() { return g_structure; }
uint64_t geometry_serial() { return g_geometry; }
uint64_t whole_layout_serial() { return g_whole_layout; }
uint64_t whole_drawing_serial() { return g_whole_drawing; }
}  // namespace ui_state

}  // namespace eng
