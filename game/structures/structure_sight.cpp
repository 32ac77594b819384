/*
 * Decides whether a shot has a free line to its target. can_see answers from a per-target cache
 * and casts a new ray through ray_clear once an answer is too old. A locked target gets a short
 * grace after it is first blocked.
 */
#include "game/structures/structure_sight.h"

#include <array>
#include <cmath>

#include "engine/physics/body_node.h"
#include "engine/physics/physics_service.h"
#include "engine/scene/tree.h"

namespace varnhold {

bool StructureSight::ray_clear(eng::NodeTree& tree, glm::vec3 from, glm::vec3 to, const eng::WorldNode& target,
                               eng::BodyId shooter) const {
    if (std::isinf(limit_)) return true;
    std::array<eng::BodyId, 1> exclude{shooter};
    eng::QueryFilter filter;
    filter.mask = BLOCKING_MASK;
    if (shooter) filter.exclude = exclude;
    const auto hit = eng::physics_world(tree).cast_ray(from, to, filter);
    if (!hit) return true;
    // The target's own body (or a part of it) is no obstacle.
    auto* node = dynamic_cast<eng::Node*>(hit->collider);
    return node && (node == &target || target.is_ancestor_of(node) || node->is_ancestor_of(&target));
}

bool StructureSight::can_see(eng::NodeTree& tree, glm::vec3 from, const eng::WorldNode& target, float aim_height,
                             bool locked, eng::BodyId shooter) {
    const double now = static_cast<double>(tree.tick_count()) / 60.0;
    // The whole cache goes, grace times included, when a new target would exceed the limit.
    if (cache_.size() >= CACHE_LIMIT && !cache_.contains(target.id())) cache_.clear();
    Answer& a = cache_[target.id()];
    const bool fresh = a.asked_at > 0.0 && now - a.asked_at < CACHE_SECONDS;
    if (!fresh) {
        const glm::vec3 aim = target.global_position() + glm::vec3(0.0f, aim_height, 0.0f);
        a.clear = ray_clear(tree, from, aim, target, shooter);
        // Zero means never asked, so an answer at tick 0 is stored as 1e-9.
        a.asked_at = now > 0.0 ? now : 1e-9;
        // Later blocked rays leave blocked_since alone: blocked at 10.0 and again at 10.2, the
        // lock still ends at 10.3.
        if (a.clear) a.blocked_since = -1.0;
        else if (a.blocked_since < 0.0) a.blocked_since = now;
    }
    if (a.clear) return true;
    return locked && now - a.blocked_since < LOCK_HOLD_SECONDS;
}

}  // namespace varnhold
