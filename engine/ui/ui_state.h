#pragma once
// Change counters the interface watches to know when to lay out and redraw.
// The calls without a widget are global: the next frame lays out the whole
// screen and draws every widget again. Widgets report their own changes
// through Widget::queue_layout and Widget::request_repaint instead.
#include <cstdint>

namespace eng::ui_state {

void layout_changed();
void drawing_changed();
void structure_changed();  // widgets or layers came or went
void geometry_changed();   // a widget's rectangle moved or resized (also redraws)
// Something one widget noted for itself: the next frame redraws (only what changed).
void widget_drawing_changed();
void widget_layout_changed();
void widget_moved();  // its rectangle changed
uint64_t layout_serial();
uint64_t drawing_serial();
uint64_t structure_serial();
uint64_t geometry_serial();
// Change only with the global calls: widgets' recorded geometry and layout
// from before a change of these are not reused.
uint64_t whole_layout_serial();
uint64_t whole_drawing_serial();

}  // namespace eng::ui_state
