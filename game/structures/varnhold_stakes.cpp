/*
 * Two paths reach the same damage check: the area's arrival signal strikes on first touch, and
 * each tick tries again for bodies still inside. Both share one map of remaining seconds per enemy
 * id, so neither can strike within an interval the other began.
 */
#include "game/structures/varnhold_stakes.h"

#include "engine/core/log.h"
#include "engine/physics/trigger_area.h"
#include "game/structures/enemy_target.h"

namespace varnhold {

VarnholdStakes::VarnholdStakes(std::string name) : VarnholdStructure(std::move(name)) {}

void VarnholdStakes::on_ready() {
    VarnholdStructure::on_ready();
    area_ = dynamic_cast<eng::TriggerArea*>(find_descendant("DamageArea"));
    if (!area_) {
        eng::log_error("structures: " + name() + " lacks DamageArea and hurts nobody");
        return;
    }
    area_->body_arrived.connect_to(this, [this](eng::Node* body) { contact(body); });
    set_tick_enabled(true);
}

void VarnholdStakes::contact(eng::Node* body) {
    if (!active || !body || !body->in_group(EnemyTarget::ENEMY_GROUP)) return;
    auto* target = dynamic_cast<Damageable*>(body);
    if (!target) return;
    // The entry outlives the contact, so an enemy that steps out and back in still waits out its
    // interval.
    auto it = contact_cooldowns.find(body->id());
    if (it != contact_cooldowns.end() && it->second > 0.0) return;
    target->take_damage(contact_damage);
    contact_cooldowns[body->id()] = contact_interval;
}

void VarnholdStakes::on_tick(double dt) {
    // Cooldowns run down before bodies are tested, so one reaching 0 here allows a hit in this
    // same tick.
    for (auto it = contact_cooldowns.begin(); it != contact_cooldowns.end();) {
        if (!eng::is_alive(it->first)) {
            it = contact_cooldowns.erase(it);
            continue;
        }
        it->second = std::max(0.0, it->second - dt);
        ++it;
    }
    if (!area_) return;
    for (eng::Node* body : area_->bodies_inside()) contact(body);
}

}  // namespace varnhold
