#include "game/build/build_mode.h"

#include <cmath>

#include "engine/render/camera_node.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// Where the ray meets the flat ground (y = 0); none when it runs level or upward.
std::optional<glm::vec3> ground_point(const glm::vec3& origin, const glm::vec3& direction, float max_distance) {
    if (!(direction.y < -1e-5f)) return std::nullopt;
    const float t = -origin.y / direction.y;
    if (t < 0.0f || t > max_distance) return std::nullopt;
    return origin + direction * t;
}

bool footprint_contains(const VarnholdStructure& s, const glm::vec3& point) {
    const glm::vec3 local = s.to_local(point);
    const glm::vec2 half = s.footprint_half_extents();
    const glm::vec3 scale = s.scale();
    return std::abs(local.x * scale.x) <= half.x && std::abs(local.z * scale.z) <= half.y;
}

}  // namespace

void BuildMode::enter_build_phase(VarnholdStructure* core) {
    if (placed_structures.empty() && core) {
        placed_structures.push_back(core);
        placed_building_ids.emplace_back(CORE_ID);
        placed_positions.push_back(core->position());
    }
    placement_candidate = nullptr;
}

int BuildMode::used_building_slots(BuildingSlotKind kind) const {
    int count = 0;
    for (size_t i = 1; i < placed_building_ids.size(); ++i)
        if (building_slot_kind(placed_building_ids[i]) == kind) ++count;
    return count;
}

void BuildMode::toggle_structure_selection_at(const eng::CameraNode* camera, glm::vec2 screen_point) {
    VarnholdStructure* hit = nullptr;
    if (camera) {
        const auto point =
            ground_point(camera->ray_origin(screen_point), camera->ray_direction(screen_point), PICK_DISTANCE);
        for (size_t i = 0; point && i < placed_structures.size() && !hit; ++i)
            if (placed_structures[i] && footprint_contains(*placed_structures[i], *point)) hit = placed_structures[i];
    }
    selected_structure = (hit && hit != selected_structure) ? hit : nullptr;
    selection_pulse = 0.0;
}

void BuildMode::update_placement_preview(double /*dt*/) {
    // No building can be chosen yet, so there is no ghost to move.
}

void BuildMode::update_selection_pulse(double dt) {
    if (selected_structure) selection_pulse += dt;
}

}  // namespace varnhold
