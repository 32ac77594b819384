#pragma once
// The main menu's pictures made in code, used whenever the packaged art is missing: the courtyard
// background, the title plaque, the page and gear icons, zu's portrait and the codex portraits.
namespace varnhold {

// Registers each picture at the path the menu loads it from; calling it again changes nothing.
void register_frontend_standins();

}  // namespace varnhold
