#pragma once
// The building scenes of the catalogue, built in code: each root is the building's structure
// kind with its fields, `Visual` (the model), `Collision`, `HealthBar`, `SlotMarker` and, for the
// stakes, `DamageArea`.
#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace varnhold {

// Registers every catalogue row's scene, the material and effect stand-ins; again changes nothing.
void register_structure_scenes();
// A building scene made directly (nullptr for a scene that is no catalogue row's).
std::unique_ptr<eng::Node> make_structure_scene(std::string_view scene_path);

}  // namespace varnhold
