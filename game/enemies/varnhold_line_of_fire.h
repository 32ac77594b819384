#pragma once
// Whether a shot passes over the terrain and how high it must arc to clear it, for towers, the
// hero and ranged enemies. Only terrain obstructs: buildings, walls and bodies are met in flight.
// On the flat map, or without a map manager, every shot is clear and straight.
//
// A plan is one float, the arc lift in metres: 0 is a straight shot; above 0 the height of the
// apex over the straight line of an arc 4 × lift × p × (1 − p) over the flight fraction p; NaN
// means there is no shot.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace eng {
class NodeTree;
class WorldNode;
}  // namespace eng

namespace varnhold {

class VarnholdTerrainGenerator;

class VarnholdLineOfFire {
public:
    VarnholdLineOfFire() = delete;

    static constexpr float STEP = 1.0f;                     // m: widest spacing of terrain samples
    static constexpr float END_MARGIN = 1.0f;               // m at each end left unsampled
    static constexpr float DEFAULT_MAX_OBSTRUCTION = 3.0f;  // m the terrain may rise over the line
    static constexpr float ARC_CLEARANCE = 0.8f;            // m an arc keeps above the terrain
    static constexpr float MAX_ARC_LIFT = 7.0f;             // m
    static constexpr float UNLIMITED = std::numeric_limits<float>::infinity();

    // The loaded map's terrain: the first map manager's, when its map has terrain; none otherwise
    // (no tree, no manager, the flat map). Shared, so a shot in flight keeps it across a map change.
    static std::shared_ptr<const VarnholdTerrainGenerator> terrain_of(const eng::NodeTree* tree);
    // The terrain's height at the x and z of `at`; -inf without terrain.
    static float ground_height(const VarnholdTerrainGenerator* terrain, glm::vec3 at);
    // 0 under an infinite limit, else plan_on over terrain_of(tree).
    static float plan(const eng::NodeTree* tree, glm::vec3 from, glm::vec3 to,
                      float max_obstruction = DEFAULT_MAX_OBSTRUCTION);
    // The plan of a shot from `from` to `to`: 0 without terrain, under an infinite limit, for
    // 2 m or less of horizontal flight, or where the line passes above the terrain everywhere;
    // NaN when the terrain rises more than the limit above the line or the lift would exceed 7 m.
    static float plan_on(const VarnholdTerrainGenerator* terrain, glm::vec3 from, glm::vec3 to,
                         float max_obstruction = DEFAULT_MAX_OBSTRUCTION);
    // plan_on over any ground: `height_at(x, z)` gives its height in metres.
    template <class HeightAt>
    static float plan_over(const HeightAt& height_at, glm::vec3 from, glm::vec3 to,
                           float max_obstruction = DEFAULT_MAX_OBSTRUCTION);
    // plan is not NaN.
    static bool can_fire(const eng::NodeTree* tree, glm::vec3 from, glm::vec3 to,
                         float max_obstruction = DEFAULT_MAX_OBSTRUCTION);
    // 4 × lift × c × (1 − c), c = p clamped to [0, 1]: the height an arc adds at fraction p.
    static float arc_offset(float lift, float p);

    // One shooter's memory of what it can see: an answer per target reused for 0.2 s, and a
    // locked target kept visible for 0.3 s after the terrain first hides it. Times come from the
    // program's monotonic clock, which runs on while the game is paused.
    class Sight {
    public:
        static constexpr double CACHE_TIME = 0.2;  // s
        static constexpr double HOLD_TIME = 0.3;   // s
        static constexpr std::size_t CACHE_LIMIT = 96;

        // 0: only a straight line counts; infinite: everything is visible.
        explicit Sight(float limit = DEFAULT_MAX_OBSTRUCTION) : max_obstruction_(limit) {}

        // Whether the shooter may fire from `from` at the target's position raised by
        // `aim_height` now. Callers pass live targets only.
        bool can_see(const eng::NodeTree* tree, glm::vec3 from, const eng::WorldNode& target, float aim_height = 0.8f,
                     bool locked = false);
        float max_obstruction() const { return max_obstruction_; }
        std::size_t cached() const { return cache_.size(); }

    private:
        struct Answer {
            double time = 0.0;  // s
            bool visible = true;
        };
        float max_obstruction_;
        std::unordered_map<eng::ObjectId, Answer> cache_;
        std::unordered_map<eng::ObjectId, double> blocked_since_;  // s, per locked target
    };
};

template <class HeightAt>
float VarnholdLineOfFire::plan_over(const HeightAt& height_at, glm::vec3 from, glm::vec3 to, float max_obstruction) {
    if (max_obstruction == UNLIMITED) return 0.0f;
    const float flat = std::hypot(to.x - from.x, to.z - from.z);
    // Short shots, and shots with no usable length, fly straight.
    if (!(flat > 2.0f * END_MARGIN) || !std::isfinite(flat)) return 0.0f;
    const float span = flat - 2.0f * END_MARGIN;
    const int n = static_cast<int>(std::ceil(span / STEP));
    float worst = -std::numeric_limits<float>::infinity();
    float lift = 0.0f;
    for (int k = 0; k <= n; ++k) {
        const float t = (END_MARGIN + span * static_cast<float>(k) / static_cast<float>(n)) / flat;
        const glm::vec3 p = from + (to - from) * t;
        const float excess = static_cast<float>(height_at(p.x, p.z)) - p.y;
        worst = std::max(worst, excess);
        if (excess > -ARC_CLEARANCE) lift = std::max(lift, (excess + ARC_CLEARANCE) / (4.0f * t * (1.0f - t)));
    }
    if (!(worst > 0.0f)) return 0.0f;
    if (worst > max_obstruction || lift > MAX_ARC_LIFT) return std::numeric_limits<float>::quiet_NaN();
    return lift;
}

}  // namespace varnhold
