/*
 * Flies a small sphere from a raised launch point to a landing point fixed at the throw, then
 * deals at most one blow there. The constructor sets both ends of the path, on_tick moves the node
 * along it, and strike ends the flight, choosing the damage by the kind of object that the target
 * id still names.
 */
#include "game/enemies/thrown_stone.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

ThrownStone::ThrownStone(const glm::vec3& from, const glm::vec3& locked_point, eng::ObjectId target, double damage,
                         double structure_damage, std::function<void(eng::WorldNode*, double)> damage_other)
    : eng::WorldNode("ThrownStone"),
      from_(from + glm::vec3(0, LAUNCH_HEIGHT, 0)),
      to_(locked_point + glm::vec3(0, LAND_HEIGHT, 0)),
      locked_(locked_point),
      target_(target),
      damage_(damage),
      structure_damage_(structure_damage),
      damage_other_(std::move(damage_other)) {
    auto material = std::make_shared<eng::SurfaceMaterial>();
    material->albedo_color = {0x66 / 255.0f, 0x58 / 255.0f, 0x4a / 255.0f, 1.0f};
    material->roughness = 0.92f;
    make_child<eng::MeshNode>("Mesh")->set_mesh(eng::make_sphere_mesh(RADIUS, 2.0f * RADIUS, 8, 4, material));
    set_position(from_);
    set_tick_enabled(true);
}

void ThrownStone::on_enter_tree() {
    eng::WorldNode::on_enter_tree();
    join_group(TRANSIENT_GROUP);
}

void ThrownStone::on_tick(double dt) {
    if (done_) return;
    elapsed_ += dt;
    const float t = float(std::min(1.0, elapsed_ / FLIGHT_TIME));
    // Squaring t makes the stone start slowly and speed up: after 0.325 s t is 0.5 and a quarter
    // of the way is covered.
    set_position(from_ + (to_ - from_) * (t * t));
    if (t >= 1.0f) strike();
}

void ThrownStone::strike() {
    // Later ticks return at once, so no second blow can follow.
    done_ = true;
    auto* target = dynamic_cast<eng::WorldNode*>(eng::object_from_id(target_));
    // Measured from the locked point itself, not from the raised end of the flight path.
    if (target && target->is_inside_tree() && glm::distance(target->global_position(), locked_) <= HIT_RADIUS) {
        if (auto* s = dynamic_cast<VarnholdStructure*>(target)) s->take_damage(structure_damage_);
        else if (auto* e = dynamic_cast<VarnholdEnemy*>(target)) e->take_damage(damage_);
        else if (damage_other_) damage_other_(target, damage_);
    }
    destroy_later();
}

}  // namespace varnhold
