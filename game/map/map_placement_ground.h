#pragma once
// Build mode's questions about the ground, answered by the map manager's loaded terrain.
#include "game/build/placement_ground.h"

namespace varnhold {

class VarnholdMapManager;

class MapPlacementGround : public PlacementGround {
public:
    // The manager must outlive this object.
    explicit MapPlacementGround(const VarnholdMapManager& manager) : manager_(manager) {}

    bool has_terrain() const override;
    float ground_height(float x, float z) const override;
    std::optional<glm::vec3> ray_to_ground(const glm::vec3& origin, const glm::vec3& direction,
                                           float max_distance) const override;
    std::string build_block_reason(const glm::vec3& position, glm::vec2 half_sizes, float yaw,
                                   std::string_view building_id) const override;
    // A barrier stands on its lowest walkable sample (the centre's height when none is walkable);
    // any other building on the height at its centre.
    float footing_height(std::string_view building_id, const glm::vec3& position, float yaw) const override;
    // The walk grid on terrains with drops, the direct stand test on the others.
    bool hero_can_stand(glm::vec2 xz) const override;

private:
    const VarnholdMapManager& manager_;
};

}  // namespace varnhold
