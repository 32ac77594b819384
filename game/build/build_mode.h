#pragma once
// Build mode: the placed buildings (the core first), the building being placed, the selection,
// and the hero's safe spot beside the core. Placing, lines, upgrades and recycling grow here.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/campaign/building_catalog.h"
#include "game/campaign/building_slot_kind.h"

namespace eng {
class CameraNode;
}

namespace varnhold {

class VarnholdStructure;

class BuildMode {
public:
    static constexpr const char* CORE_ID = "core";
    static constexpr glm::vec3 CORE_POSITION{0.0f, 0.0f, -2.0f};
    static constexpr glm::vec2 CORE_HALF_EXTENTS{3.0f, 2.65f};
    static constexpr glm::vec3 HERO_START{0.0f, 0.0f, 3.2f};
    static constexpr float PICK_DISTANCE = 200.0f;  // metres along the camera ray

    // The build phase begins: the core is entry 0 of the placed list when the list is empty;
    // nothing is being placed or selected.
    void enter_build_phase(VarnholdStructure* core);

    // Placed buildings of a slot kind, the core not counted.
    int used_building_slots(BuildingSlotKind kind) const;
    // The structure under the screen point (a ray from the camera to the ground, then the
    // footprints) becomes the selection, or leaves it when it was selected; empty ground clears
    // the selection.
    void toggle_structure_selection_at(const eng::CameraNode* camera, glm::vec2 screen_point);
    // Per-frame upkeep of the build phase: the ghost and the selection pulse.
    void update_placement_preview(double dt);
    void update_selection_pulse(double dt);

    // Parallel lists; entry 0 is the core with the id "core".
    std::vector<VarnholdStructure*> placed_structures;
    std::vector<BuildingId> placed_building_ids;
    std::vector<glm::vec3> placed_positions;
    VarnholdStructure* placement_candidate = nullptr;
    VarnholdStructure* selected_structure = nullptr;
    double selection_pulse = 0.0;  // seconds into the selection's glow
};

}  // namespace varnhold
