/*
 * Turns a pivot towards the nearest reachable enemy and fires homing bolts from the muzzle.
 * on_ready finds the model's nodes and enables frames; on_frame then plays the recoil, runs the
 * cooldowns, picks or keeps a target, turns and fires. The target is held between frames as an id
 * and checked again before use. The free functions keep the attack stats and support factor apart
 * from the turret's own state.
 */
#include "game/structures/varnhold_crossbow_turret.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/services/audio_director.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_utility_structure.h"

namespace varnhold {

namespace {

// Gives the zero vector when the horizontal length is under about 0.03; callers test for that
// instead of normalizing.
glm::vec3 flat_unit(glm::vec3 v) {
    v.y = 0.0f;
    return glm::dot(v, v) > 0.001f ? glm::normalize(v) : glm::vec3(0.0f);
}

// Back-out easing: a slight overshoot before it settles.
float back_out(float t) {
    // Starts at 0 and ends at 1, but passes 1 on the way: t = 0.5 gives about 1.09.
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

void play_sfx(const eng::Node& from, std::string_view id) {
    if (!from.tree()) return;
    if (auto* audio = from.tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME)) audio->play_sfx(id, &from);
}

// One darkened copy per source material and brightness, shared by every turret so they batch.
std::shared_ptr<eng::SurfaceMaterial> darkened(const eng::SurfaceMaterial& src, float brightness) {
    static std::map<std::pair<const eng::SurfaceMaterial*, float>, std::shared_ptr<eng::SurfaceMaterial>> made;
    auto& copy = made[{&src, brightness}];
    if (!copy) {
        copy = std::static_pointer_cast<eng::SurfaceMaterial>(src.copy());
        // Only colour is scaled; alpha stays as in the source.
        copy->albedo_color = {glm::vec3(src.albedo_color) * brightness, src.albedo_color.a};
    }
    return copy;
}

}  // namespace

void snapshot_attack_stats(std::map<std::string, double>& out, double damage, double interval) {
    out["attack_damage"] = damage;
    out["attack_interval"] = interval;
}

// Works from the base values, not the current ones, so repeated upgrades do not compound. Both
// keys must be in base, because at throws on a missing key.
void scale_attack_stats(const std::map<std::string, double>& base, int level, double& damage, double& interval) {
    damage = base.at("attack_damage") * VarnholdEquipmentTier::damage_multiplier(level);
    interval = base.at("attack_interval") * VarnholdEquipmentTier::attack_interval_scale(level);
}

// Without a tree the support part is 1, but the stage factor still applies.
double tower_support_multiplier(const eng::NodeTree* tree) {
    const double support = tree ? VarnholdUtilityStructure::attack_multiplier(*tree) : 1.0;
    return support * VarnholdStageRules::HORDE_TOWER_DAMAGE;
}

VarnholdCrossbowTurret::VarnholdCrossbowTurret(std::string name) : VarnholdStructure(std::move(name)) {}

void VarnholdCrossbowTurret::snapshot_stats(std::map<std::string, double>& out) const {
    VarnholdStructure::snapshot_stats(out);
    snapshot_attack_stats(out, attack_damage, attack_interval);
}

void VarnholdCrossbowTurret::scale_stats(const std::map<std::string, double>& base, int level) {
    VarnholdStructure::scale_stats(base, level);
    scale_attack_stats(base, level, attack_damage, attack_interval);
}

void VarnholdCrossbowTurret::darken_model() {
    std::vector<eng::MeshNode*> meshes;
    collect_descendants_of<eng::MeshNode>(meshes);
    // The clamp means this can only darken, never brighten.
    const float b = std::clamp(visual_brightness, 0.0f, 1.0f);
    for (auto* m : meshes) {
        if (m->name() == "SlotMarker") continue;
        // Off the first light layer: the stage's weak second light does not reach it.
        m->set_layer(1, false);
        m->set_layer(3, true);
        for (int s = 0; s < m->surface_count(); ++s) {
            // Surfaces without a SurfaceMaterial keep their look.
            auto* src = dynamic_cast<eng::SurfaceMaterial*>(m->effective_material(s).get());
            if (!src) continue;
            m->set_surface_override(s, darkened(*src, b));
        }
    }
}

void VarnholdCrossbowTurret::on_ready() {
    VarnholdStructure::on_ready();
    darken_model();
    pivot_ = dynamic_cast<eng::WorldNode*>(find_descendant("Pivot_Turret"));
    muzzle_ = dynamic_cast<eng::WorldNode*>(find_descendant("Socket_Muzzle"));
    turret_mesh_ = dynamic_cast<eng::WorldNode*>(find_descendant("Mesh_Turret"));
    // A model without its pivot or muzzle is reported, and the function returns before enabling
    // frames.
    if (!armed()) {
        eng::log_error("剑弩缺少 Pivot_Turret 或 Socket_Muzzle");
        return;
    }
    if (turret_mesh_) {
        // Every recoil offset is measured from this position, so kicks do not add up to a drift.
        rest_position_ = turret_mesh_->position();
        // Stored in the mesh's own axes because the pivot turns later while this vector stays
        // fixed.
        glm::vec3 local = glm::inverse(turret_mesh_->global_transform().basis) * aim_direction();
        local.y = 0.0f;
        if (glm::dot(local, local) > 0.001f) recoil_direction_ = glm::normalize(local);
    }
    set_frame_enabled(true);
}

glm::vec3 VarnholdCrossbowTurret::sight_origin() const {
    return muzzle_ ? muzzle_->global_position() : VarnholdStructure::sight_origin();
}

// The bearing follows the model, from pivot to muzzle. If either is absent or they line up
// vertically, the structure's own -z is used.
glm::vec3 VarnholdCrossbowTurret::aim_direction() const {
    if (pivot_ && muzzle_) {
        const glm::vec3 d = flat_unit(muzzle_->global_position() - pivot_->global_position());
        if (glm::dot(d, d) > 0.0f) return d;
    }
    return flat_unit(-global_transform().basis[2]);
}

bool VarnholdCrossbowTurret::target_is_valid(eng::WorldNode* enemy) {
    // The line of fire is tested last, only for a live enemy in range. Its true argument marks the
    // enemy as already tracked, matching the cached_target test in nearest_enemy.
    return enemy && is_live_enemy(enemy->id()) && reaches(enemy->global_position(), attack_range) &&
           has_line_of_fire(*enemy, true);
}

eng::WorldNode* VarnholdCrossbowTurret::nearest_enemy() {
    if (!tree()) return nullptr;
    // The buffer is reused between scans to save allocations; its contents matter only within one
    // call.
    static thread_local std::vector<EnemyRef> enemies;
    live_enemies(*tree(), enemies);
    std::erase_if(enemies, [this](const EnemyRef& e) { return !reaches(e.position, attack_range); });
    // Stable: equal distances keep group order, so battles replay.
    std::stable_sort(enemies.begin(), enemies.end(), [this](const EnemyRef& a, const EnemyRef& b) {
        return horizontal_distance_squared_to(a.position) < horizontal_distance_squared_to(b.position);
    });
    // The search stops at the first clear line, so a nearer enemy behind cover is passed over for
    // a farther one in view.
    for (const EnemyRef& e : enemies)
        if (has_line_of_fire(*e.node, e.node->id() == cached_target)) return e.node;
    return nullptr;
}

double VarnholdCrossbowTurret::support_attack_multiplier() const { return tower_support_multiplier(tree()); }

// Needs muzzle_, which on_frame ensures through armed(). Damage is fixed at launch, so later
// support changes do not affect bolts in flight. Without a bolt there is neither sound nor recoil.
void VarnholdCrossbowTurret::fire(eng::WorldNode* target) {
    VarnholdCrossbowBolt* bolt = supply_bolt(*this, false);
    if (!bolt) return;
    bolt->launch(muzzle_->global_position(), aim_direction(), target, attack_damage * support_attack_multiplier(),
                 equipment_tier(), true);
    play_sfx(*this, "tower_crossbow_fire");
    play_recoil();
}

void VarnholdCrossbowTurret::play_recoil() {
    if (!turret_mesh_ || glm::dot(recoil_direction_, recoil_direction_) == 0.0f) return;
    // The kick is instant; on_frame eases the way back. recoil_time_ counts from 0 during the
    // return and is negative at rest.
    turret_mesh_->set_position(rest_position_ - recoil_direction_ * recoil_distance);
    recoil_time_ = 0.0;
}

void VarnholdCrossbowTurret::on_frame(double dt) {
    // Runs ahead of the early return below, so a turret that goes inactive still finishes its
    // recoil.
    if (recoil_time_ >= 0.0 && turret_mesh_) {
        recoil_time_ += dt;
        const float t = std::min(1.0f, static_cast<float>(recoil_time_ / std::max(recoil_return_time, 0.001f)));
        const glm::vec3 kicked = rest_position_ - recoil_direction_ * recoil_distance;
        // An easing value of 1.09 carries the mesh past rest by about 9% of the recoil distance
        // before it settles.
        turret_mesh_->set_position(glm::mix(kicked, rest_position_, back_out(t)));
        if (t >= 1.0f) recoil_time_ = -1.0;
    }
    if (!active || !armed() || inert()) return;
    // Stops at zero, so waiting without a target does not store up extra shots.
    fire_cooldown = std::max(0.0, fire_cooldown - dt);
    target_scan_cooldown -= dt;
    auto* tracked = dynamic_cast<eng::WorldNode*>(cached_target ? eng::object_from_id(cached_target) : nullptr);
    // The periodic scan lets a nearer enemy take over from a valid target; a lost target is
    // replaced in the same frame.
    if (target_scan_cooldown <= 0.0 || !target_is_valid(tracked)) {
        tracked = nearest_enemy();
        cached_target = tracked ? tracked->id() : 0;
        target_scan_cooldown = TARGET_SCAN_INTERVAL;
    }
    if (!tracked) return;
    const glm::vec3 desired = flat_unit(tracked->global_position() - pivot_->global_position());
    // An enemy right above or below the pivot gives no bearing to turn to.
    if (glm::dot(desired, desired) == 0.0f) return;
    // With the aim along +z and the target along +x, the formula gives atan2(1, 0), a positive
    // quarter turn of yaw.
    const glm::vec3 aim = aim_direction();
    // Signed angle about +y from the aim to the desired bearing.
    const float angle = std::atan2(aim.z * desired.x - aim.x * desired.z, glm::dot(aim, desired));
    const float max_turn = turn_speed * static_cast<float>(dt);
    // Limits the turn to this frame's share without overshooting: at 3 rad/s and 0.02 s, an error
    // of 0.1 turns by 0.06.
    pivot_->set_yaw(pivot_->rotation().y + std::clamp(angle, -max_turn, max_turn));
    // Uses the error measured before this frame's turn.
    if (std::abs(angle) <= fire_angle && fire_cooldown <= 0.0) {
        fire(tracked);
        fire_cooldown = attack_interval;
    }
}

}  // namespace varnhold
