#pragma once
// Stand-in models of the buildings, made in code from shared unit shapes and palette materials
// (so copies batch): each carries the named meshes, pivots and sockets its kind looks up.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/world_node.h"

namespace varnhold {

// The model of a building scene by its file name ("crossbow_turret", "stone_wall" …); an empty
// node for a name it does not know.
std::unique_ptr<eng::WorldNode> make_structure_model(std::string_view profile);
// The plate shown while a building is an empty slot.
std::unique_ptr<eng::WorldNode> make_slot_marker(float half_x, float half_z);

// The drop models, one (kind id, model path) pair each.
void register_drop_standins(const std::vector<std::pair<std::string, std::string>>& kinds_and_paths);
// The hit effects' pictures, generated, under the effects' folder, and their dissolve shader.
void register_effect_standins(std::string_view vfx_dir, std::string_view dissolve_shader);

}  // namespace varnhold
