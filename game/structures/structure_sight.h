#pragma once
// A shooter's line of fire, one per structure: a ray over the physics world (buildings and
// terrain) from the shooter to the target's aim point, each answer kept for a short while.
// Stands in until the terrain-aware line of fire of the enemies arrives; same calls.
#include <cstdint>
#include <limits>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace eng {
class NodeTree;
class WorldNode;
}  // namespace eng

namespace varnhold {

class StructureSight {
public:
    static constexpr float DEFAULT_MAX_OBSTRUCTION = 3.0f;  // metres of terrain a shot may pass
    static constexpr float UNLIMITED = std::numeric_limits<float>::infinity();
    static constexpr double CACHE_SECONDS = 0.2;
    static constexpr double LOCK_HOLD_SECONDS = 0.3;
    static constexpr std::size_t CACHE_LIMIT = 96;
    // What blocks a shot: buildings (layer 1) and the terrain's layer.
    static constexpr uint32_t BLOCKING_MASK = 1u | 16u;

    explicit StructureSight(float max_obstruction = DEFAULT_MAX_OBSTRUCTION) : limit_(max_obstruction) {}

    // Whether a shot from `from` reaches the target's position raised by `aim_height`. `shooter`
    // (its own body) is never in the way. A blocked target stays visible while `locked` and less
    // than 0.3 s have passed since it was first found blocked.
    bool can_see(eng::NodeTree& tree, glm::vec3 from, const eng::WorldNode& target, float aim_height = 0.8f,
                 bool locked = false, eng::BodyId shooter = 0);
    float limit() const { return limit_; }
    std::size_t cached() const { return cache_.size(); }

private:
    struct Answer {
        bool clear = true;
        double asked_at = 0.0;
        double blocked_since = -1.0;  // -1: not blocked
    };
    bool ray_clear(eng::NodeTree& tree, glm::vec3 from, glm::vec3 to, const eng::WorldNode& target,
                   eng::BodyId shooter) const;

    float limit_;
    std::unordered_map<eng::ObjectId, Answer> cache_;
};

}  // namespace varnhold
