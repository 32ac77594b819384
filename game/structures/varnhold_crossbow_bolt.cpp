/*
 * Flies a bolt from launch to retire, one step per frame. Homing and the hit test run on
 * flight_base, a path without the arc, while the node is drawn at that point plus the arc's lift.
 * A flight ends by timeout, loss of the target, a hit or the ground, and each of these goes
 * through retire. Only a hit calls apply_tower_hit.
 */
#include "game/structures/varnhold_crossbow_bolt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/scene/tree.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/enemies/varnhold_line_of_fire.h"
#include "game/structures/enemy_target.h"
#include "game/structures/tower_hit.h"
#include "game/structures/varnhold_hit_effect.h"

namespace varnhold {

namespace {

glm::vec3 rgb(uint32_t c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f}; }

// Materials are indexed by tier, 0 to 4; the two meshes serve all tiers.
struct BoltLooks {
    std::shared_ptr<eng::Mesh> shaft, head;
    std::array<std::shared_ptr<eng::SurfaceMaterial>, 5> shaft_tier, head_tier;
};

// Two meshes and ten materials for every bolt of the process.
const BoltLooks& looks() {
    static const BoltLooks l = [] {
        BoltLooks b;
        auto shaft = std::make_shared<eng::SurfaceMaterial>();
        shaft->albedo_color = glm::vec4(rgb(0x9b6738), 1.0f);
        shaft->roughness = 0.72f;
        auto head = std::make_shared<eng::SurfaceMaterial>();
        head->albedo_color = glm::vec4(rgb(0x51565c), 1.0f);
        head->metallic = 0.45f;
        head->roughness = 0.48f;
        b.shaft = eng::make_box_mesh({0.055f, 0.055f, 0.72f});
        b.head = eng::make_cylinder_mesh(0.0f, 0.085f, 0.22f, 8);
        b.shaft_tier[0] = shaft;
        b.head_tier[0] = head;
        for (int t = 1; t < 5; ++t) {
            const glm::vec3 c = rgb(VarnholdEquipmentTier::TIER_COLORS[t]);
            // Copied so that the tier 0 material keeps its own colour.
            auto s = std::static_pointer_cast<eng::SurfaceMaterial>(shaft->copy());
            // The shaft keeps 55% of its wood colour: red 0.61 mixed with a tier red of 1.0 gives
            // about 0.78. The head takes the tier colour whole.
            s->albedo_color = glm::vec4(glm::mix(glm::vec3(shaft->albedo_color), c, 0.45f), 1.0f);
            auto h = std::static_pointer_cast<eng::SurfaceMaterial>(head->copy());
            h->albedo_color = glm::vec4(c, 1.0f);
            h->metallic = 0.7f;
            h->roughness = 0.3f;
            if (t >= 3) {
                h->emission_enabled = s->emission_enabled = true;
                h->emission = s->emission = c;
                h->emission_energy = 1.4f;
                s->emission_energy = 0.5f;
            }
            b.shaft_tier[t] = s;
            b.head_tier[t] = h;
        }
        return b;
    }();
    return l;
}

}  // namespace

VarnholdCrossbowBolt::VarnholdCrossbowBolt() : eng::WorldNode("CrossbowBolt") {}

std::unique_ptr<VarnholdCrossbowBolt> VarnholdCrossbowBolt::create() {
    auto bolt = std::make_unique<VarnholdCrossbowBolt>();
    const BoltLooks& l = looks();
    auto* shaft = bolt->make_child<eng::MeshNode>("Shaft");
    shaft->set_mesh(l.shaft);
    shaft->set_cast_shadow(false);
    auto* head = bolt->make_child<eng::MeshNode>("Head");
    head->set_mesh(l.head);
    head->set_cast_shadow(false);
    // A quarter turn about x lays the cylinder's y axis along -z, the bolt's flight direction.
    head->set_rotation({-1.5707963f, 0.0f, 0.0f});
    // Half the shaft (0.36) plus half the head (0.11), so the head starts where the shaft ends.
    head->set_position({0.0f, 0.0f, -0.47f});
    bolt->set_tier(0);
    return bolt;
}

void VarnholdCrossbowBolt::on_enter_tree() { join_group(TRANSIENT_GROUP); }

// Applies the flag to visibility and frame calls; a fresh bolt therefore stays hidden and idle
// until launch.
void VarnholdCrossbowBolt::on_ready() { set_bolt_active(active); }

void VarnholdCrossbowBolt::set_tier(int value) {
    tier = std::clamp(value, 0, 4);
    const BoltLooks& l = looks();
    // Set on the node rather than the mesh, because all bolts share the mesh.
    if (auto* s = find_child_of<eng::MeshNode>("Shaft")) s->set_surface_override(0, l.shaft_tier[tier]);
    if (auto* h = find_child_of<eng::MeshNode>("Head")) h->set_surface_override(0, l.head_tier[tier]);
}

// The flag, visibility and frame calls must change together: the pools pick bolts by the flag
// alone.
void VarnholdCrossbowBolt::set_bolt_active(bool value) {
    active = value;
    set_visible(value);
    set_frame_enabled(value);
}

void VarnholdCrossbowBolt::face_direction(glm::vec3 direction) {
    // Too short to give a direction; the previous orientation stays.
    if (glm::dot(direction, direction) < 1e-6f) return;
    const glm::vec3 d = glm::normalize(direction);
    // Within about 11 degrees of vertical, world up is nearly parallel to the flight and the cross
    // product below would shrink towards zero, so -z stands in.
    const glm::vec3 up = std::abs(glm::dot(d, glm::vec3(0, 1, 0))) > 0.98f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    const glm::vec3 z = -d;
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    const glm::vec3 y = glm::cross(z, x);
    glm::mat3 basis(x, y, z);
    // Roll about the flight axis, then the split shots' smaller size.
    basis = basis * glm::mat3(glm::rotate(glm::mat4(1.0f), roll_, glm::vec3(0, 0, 1)));
    // The basis is built anew on each call, so the 0.7 scale does not compound.
    set_basis(basis * (can_split ? 1.0f : SPLIT_SCALE));
}

void VarnholdCrossbowBolt::launch(glm::vec3 origin, glm::vec3 direction, eng::WorldNode* target_enemy,
                                  double shot_damage, int shot_tier, bool splits) {
    set_position(origin);
    // Kept as an id, not a pointer, because the enemy may be gone before the bolt arrives.
    target = target_enemy ? target_enemy->id() : 0;
    damage = shot_damage;
    set_tier(shot_tier);
    can_split = splits;
    // At 18 m/s, 1.2 s allows about 21.6 m of flight.
    lifetime = MAX_LIFETIME;
    velocity = glm::dot(direction, direction) > 1e-12f ? glm::normalize(direction) * SPEED : glm::vec3(0.0f);
    flight_base = origin;
    flat_traveled = 0.0f;
    arc_lift = 0.0f;
    terrain = VarnholdLineOfFire::terrain_of(tree());
    if (target_enemy && terrain) {
        const glm::vec3 aim = target_enemy->global_position() + glm::vec3(0.0f, AIM_HEIGHT, 0.0f);
        // A blocked shot flies without an arc (and normally ends on the ground).
        const float lift = VarnholdLineOfFire::plan_on(terrain.get(), origin, aim);
        arc_lift = std::isnan(lift) ? 0.0f : lift;
    }
    roll_ = 0.0f;
    // Needs can_split and roll_ already set, since both shape the basis.
    face_direction(direction);
    set_bolt_active(true);
}

// Safe to call for either kind of bolt: a pooled one is parked far below the map for reuse, an
// unpooled one asks to be destroyed.
void VarnholdCrossbowBolt::retire() {
    target = 0;
    if (!pooled) {
        set_bolt_active(false);
        destroy_later();
        return;
    }
    set_bolt_active(false);
    set_position(PARK_POSITION);
}

void VarnholdCrossbowBolt::on_frame(double dt) {
    lifetime -= static_cast<float>(dt);
    auto* enemy = dynamic_cast<eng::WorldNode*>(target ? eng::object_from_id(target) : nullptr);
    // No damage is dealt here; a bolt whose target dies does not look for another.
    if (lifetime <= 0.0f || !enemy || !is_live_enemy(target)) {
        retire();
        return;
    }
    const glm::vec3 aim = enemy->global_position() + glm::vec3(0.0f, AIM_HEIGHT, 0.0f);
    const glm::vec3 to_target = aim - flight_base;
    if (glm::length(to_target) <= HIT_DISTANCE) {
        // Parked before the hit, so a split shot can reuse this very bolt.
        const glm::vec3 at = global_position();
        // Copied out because a split inside apply_tower_hit may relaunch this bolt and overwrite
        // its fields.
        const double hit_damage = damage;
        const int hit_tier = tier;
        const bool splits = can_split;
        retire();
        apply_tower_hit(enemy, hit_damage, hit_tier, at, splits);
        return;
    }
    // The vector is longer than HIT_DISTANCE here, so it can be normalized.
    velocity = glm::normalize(to_target) * SPEED;
    const glm::vec3 step = velocity * static_cast<float>(dt);
    const float remaining = std::hypot(to_target.x, to_target.z);
    flight_base += step;
    flat_traveled += std::hypot(step.x, step.z);
    // The arc re-spans itself every frame as the target moves; its apex stays at mid-flight.
    glm::vec3 drawn = flight_base;
    // The arc position is the share of horizontal distance flown: 6 m flown with 12 m remaining
    // gives 1/3. The 0.001 floor prevents division by zero on a purely vertical flight.
    if (arc_lift > 0.0f)
        drawn.y += VarnholdLineOfFire::arc_offset(arc_lift, flat_traveled / std::max(flat_traveled + remaining, 0.001f));
    // The drawn point is tested, not flight_base, so an arc can clear a ridge that the straight
    // path would hit.
    if (terrain && flat_traveled > GROUND_TEST_AFTER) {
        const float ground = VarnholdLineOfFire::ground_height(terrain.get(), drawn);
        if (drawn.y < ground) {
            // Spawned under the parent, and before retire moves the bolt away. This is only an
            // effect: no enemy takes damage.
            VarnholdHitEffect::spawn(parent(), {drawn.x, ground, drawn.z}, HitEffectStyle::ground_slam, GROUND_BURST_RADIUS);
            retire();
            return;
        }
    }
    roll_ = std::fmod(roll_ + SPIN_SPEED * static_cast<float>(dt), 6.2831853f);
    // Must precede set_position: it points the bolt along its drawn movement, and afterwards the
    // difference would be zero.
    face_direction(drawn - global_position());
    set_position(drawn);
}

}  // namespace varnhold
