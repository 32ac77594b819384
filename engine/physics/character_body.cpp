/*
 * Runs the slide mover on the node's body and carries the resulting place back to the node.
 */
#include "engine/physics/character_body.h"

#include "engine/physics/physics_world.h"

namespace eng {

bool CharacterBody::slide(double dt) {
    PhysicsBody* b = body();
    if (!b || !b->world() || !is_inside_tree()) return false;
    // The node's place goes in first, so a move made since the last slide is the starting point.
    b->set_transform(global_transform());
    mover_.move(*b->world(), *b, dt);
    follow_body();
    return !mover_.collisions().empty();
}

std::optional<MotionHit> CharacterBody::probe_motion(const glm::vec3& motion) const {
    PhysicsBody* b = body();
    if (!b || !b->world() || !is_inside_tree()) return std::nullopt;
    return b->world()->cast_motion(*b, global_transform(), motion);
}

}  // namespace eng
