#pragma once
// The ground under the hero's arrows: the map's terrain heights when a map manager offers them,
// the arc that lifts a shot over that terrain, and the height an arc adds part-way. With no
// terrain (the flat ground at height 0) there is no arc and no ground test.
#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace eng {
class NodeTree;
}

namespace varnhold {

// What a map manager (group `map_manager`) offers when its map has terrain.
class TerrainHeights {
public:
    virtual ~TerrainHeights() = default;
    // False for a flat map: then no arc and no ground test.
    virtual bool has_terrain() const = 0;
    // Ground height in metres at the x and z of a point.
    virtual float terrain_height(float x, float z) const = 0;
};

struct ArrowGround {
    static constexpr const char* MAP_MANAGER_GROUP = "map_manager";
    static constexpr float DEFAULT_MAX_OBSTRUCTION = 3.0f;  // metres of terrain a shot may pass
    static constexpr float STEP = 1.0f, END_MARGIN = 1.0f;  // sampling of the line, metres
    static constexpr float ARC_CLEARANCE = 0.8f;            // metres the arc keeps above the ground
    static constexpr float MAX_ARC_LIFT = 7.0f;
    static constexpr float MIN_SPAN = 2.0f;                 // metres; shorter shots never arc

    // The id of the first map manager with terrain; 0 for flat ground or no manager.
    static eng::ObjectId terrain_of(const eng::NodeTree& tree);
    // The terrain of that id, or nullptr once it is gone or flat.
    static const TerrainHeights* resolve(eng::ObjectId terrain);
    // The lift carrying a shot from `from` to `to` over the terrain: 0 without terrain, for short
    // shots or a clear line; NaN when the shot is blocked (more than max_obstruction of
    // ground in the way, or a lift above 7 m).
    static float plan_on(const TerrainHeights* terrain, glm::vec3 from, glm::vec3 to,
                         float max_obstruction = DEFAULT_MAX_OBSTRUCTION);
    // 4 × lift × p × (1 − p), p clamped to 0..1.
    static float arc_offset(float lift, float p);
};

}  // namespace varnhold
