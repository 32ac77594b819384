#pragma once
// The stage interface's pictures made in code, used whenever the packaged art is missing: the
// construction panels, cards, tabs and buttons (nine-patches), the resource, tab, action and
// building icons, the stage banner and the weapon icons.
namespace varnhold {

// Registers every interface stand-in at the path the interface loads it from; calling it again
// changes nothing.
void register_ui_standins();

}  // namespace varnhold
