/*
 * Answers build mode by forwarding to the map manager or to its static terrain rules. The terrain
 * is fetched anew in each call, so a map change needs no reset here. Without a terrain the answers
 * fall back to a footing of 0 and free standing.
 */
#include "game/map/map_placement_ground.h"

#include <cmath>

#include "game/campaign/building_catalog.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_manager.h"

namespace varnhold {

bool MapPlacementGround::has_terrain() const { return manager_.has_terrain(); }

float MapPlacementGround::ground_height(float x, float z) const {
    return static_cast<float>(manager_.get_ground_height(x, z));
}

std::optional<glm::vec3> MapPlacementGround::ray_to_ground(const glm::vec3& origin, const glm::vec3& direction,
                                                           float max_distance) const {
    const glm::vec3 hit = manager_.ray_to_ground(origin, direction, max_distance);
    // The manager marks a miss by setting all three coordinates to infinity, so testing x is
    // enough.
    if (std::isinf(hit.x)) return std::nullopt;
    return hit;
}

std::string MapPlacementGround::build_block_reason(const glm::vec3& position, glm::vec2 half_sizes, float yaw,
                                                   std::string_view building_id) const {
    return manager_.build_block_reason(position, half_sizes, yaw, building_id);
}

float MapPlacementGround::footing_height(std::string_view building_id, const glm::vec3& position, float yaw) const {
    const VarnholdTerrainGenerator* t = manager_.terrain();
    if (!t) return 0.0f;
    const BuildingCatalogEntry* row = find_building(building_id);
    if (row && VarnholdMapManager::is_barrier(building_id)) {
        const double y = VarnholdMapManager::barrier_ground_y(*t, position, row->half_extents, yaw);
        // NaN means that no barrier sample was walkable; the centre height below then serves, as
        // it does for an id without a catalog row.
        if (!std::isnan(y)) return static_cast<float>(y);
    }
    return static_cast<float>(t->sample_height(position.x, position.z));
}

bool MapPlacementGround::hero_can_stand(glm::vec2 xz) const {
    const VarnholdTerrainGenerator* t = manager_.terrain();
    if (!t) return true;
    return t->has_drops() ? VarnholdMapManager::hero_walk_at(*t, xz) : VarnholdMapManager::hero_can_stand(*t, xz);
}

}  // namespace varnhold
