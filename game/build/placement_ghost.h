#pragma once
// The ghost of the building being placed: made from its catalogue scene but never listed, its
// footprint plate coloured and its body tinted by its state; ground points under the pointer,
// snapped to the half-metre grid; and a structure's footprint as the placement rules read it.
#include <memory>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/build/placement_plan.h"
#include "game/build/placement_validity.h"
#include "game/campaign/building_catalog.h"

namespace eng {
class CameraNode;
class Material;
class WorldNode;
}  // namespace eng

namespace varnhold {

class PlacementGround;
class VarnholdStructure;

inline constexpr float PLACEMENT_GRID = 0.5f;          // metres
inline constexpr float ROTATE_STEP = 0.785398163f;     // 45 degrees, radians
inline constexpr float RAY_LEVEL_EPSILON = 0.0001f;    // a flatter ray misses the ground plane

// The nearest multiple of the grid; a value exactly between two goes to the greater one.
float snap_to_grid(float value);

// The ground point under a camera ray: on terrain the ground's own ray test (within
// max_distance), else the plane y = 0; x and z snapped to the grid, y the ground height there.
// None when the ray meets no ground.
std::optional<glm::vec3> ground_point_on_ray(const glm::vec3& origin, const glm::vec3& direction,
                                             const PlacementGround& ground, float max_distance);
// The same through a screen point in the camera's viewport pixels; none without a camera.
std::optional<glm::vec3> ground_point_at_screen(const eng::CameraNode* camera, glm::vec2 screen,
                                                const PlacementGround& ground, float max_distance);

// A node's yaw in radians: the turn of its own x axis about the vertical.
float node_yaw(const eng::WorldNode& node);
// A structure's footprint from its metadata and pose; wall: in the group "wall".
Footprint structure_footprint(const VarnholdStructure& s);

// A ghost of the row's scene, named "%sPreview", active at full health, footprint metadata set,
// a plate where the scene has none, added under `parent` with its collision switched off at the
// end of the frame and its plate shown. nullptr when the scene cannot be made.
VarnholdStructure* make_placement_ghost(eng::WorldNode& parent, const BuildingCatalogEntry& row, glm::vec3 position);

// The body's overlay: none for Ok, orange for Unaffordable, red for Blocked (made once each).
void tint_placement_segment(VarnholdStructure& piece, PlacementState state);
// The tint, then the plate's own colour (green, orange, red).
void update_placement_marker(VarnholdStructure* piece, PlacementState state);
// A confirmed piece: no tint, and its plate back to the scene's own look, hidden.
void clear_placement_marker(VarnholdStructure& piece);
// The shared overlay of a state; nullptr for Ok.
std::shared_ptr<eng::Material> placement_tint_material(PlacementState state);

}  // namespace varnhold
