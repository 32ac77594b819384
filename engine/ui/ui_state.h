#pragma once
// Change counters the interface watches to know when to lay out and redraw.
#include <cstdint>

namespace eng::ui_state {

void layout_changed();
void drawing_changed();
void structure_changed();  // widgets or layers came or went
void geometry_changed();   // a widget's rectangle moved or resized (also redraws)
uint64_t layout_serial();
uint64_t drawing_serial();
uint64_t structure_serial();
uint64_t geometry_serial();

}  // namespace eng::ui_state
