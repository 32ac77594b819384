/*
 * Works out how much an arrow's path must rise to clear the terrain, and rejects shots the ground
 * blocks. Callers can keep the id from terrain_of and turn it into a pointer with resolve at each
 * use, so a removed manager yields null. A NaN from plan_on means blocked and must be caught
 * before the lift reaches arc_offset.
 */
#include "game/structures/arrow_ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/tree.h"

namespace varnhold {

eng::ObjectId ArrowGround::terrain_of(const eng::NodeTree& tree) {
    eng::Node* manager = tree.first_in_group(MAP_MANAGER_GROUP);
    const auto* heights = dynamic_cast<const TerrainHeights*>(manager);
    return heights && heights->has_terrain() ? manager->id() : 0;
}

const TerrainHeights* ArrowGround::resolve(eng::ObjectId terrain) {
    if (!terrain) return nullptr;
    const auto* heights = dynamic_cast<const TerrainHeights*>(eng::object_from_id(terrain));
    return heights && heights->has_terrain() ? heights : nullptr;
}

float ArrowGround::plan_on(const TerrainHeights* terrain, glm::vec3 from, glm::vec3 to, float max_obstruction) {
    // An infinite limit switches the ground test off and gives a straight shot.
    if (!terrain || std::isinf(max_obstruction)) return 0.0f;
    const float span = std::hypot(to.x - from.x, to.z - from.z);
    // Written as a negation so that a NaN span also returns here.
    if (!(span > MIN_SPAN)) return 0.0f;
    float worst_excess = -std::numeric_limits<float>::infinity();
    float lift = 0.0f;
    for (float d = END_MARGIN; d <= span - END_MARGIN; d += STEP) {
        const float t = d / span;
        const glm::vec3 p = from + (to - from) * t;
        const float excess = terrain->terrain_height(p.x, p.z) - p.y;
        worst_excess = std::max(worst_excess, excess);
        // Solves the arc formula for the lift needed at this sample. Ground 1 m above the line
        // needs 1.8 m of lift at t = 0.5 but 5 m at t = 0.1, because the arc is low near its ends.
        if (excess > -ARC_CLEARANCE) lift = std::max(lift, (excess + ARC_CLEARANCE) / (4.0f * t * (1.0f - t)));
    }
    if (worst_excess > max_obstruction || lift > MAX_ARC_LIFT) return std::numeric_limits<float>::quiet_NaN();
    return lift;
}

float ArrowGround::arc_offset(float lift, float p) {
    const float q = std::clamp(p, 0.0f, 1.0f);
    return 4.0f * lift * q * (1.0f - q);
}

}  // namespace varnhold
