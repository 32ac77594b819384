#pragma once
// The terrain maps' stand-ins: ground textures, the ground, water and fade shaders, and the prop,
// bridge and scenery models, made in code whenever the packaged file is missing.

namespace varnhold {

// Registers every map stand-in once; calling it again changes nothing.
void register_map_standins();

}  // namespace varnhold
