/*
 * Resolves a hit in a fixed order: direct damage, slow, splash, explosion, then at most one split
 * bolt. Enemies are re-checked by id after each round of damage, because damage can take them out
 * of play midway. The split bolt comes from the pool node and re-enters these rules when it lands.
 */
#include "game/structures/tower_hit.h"

#include <cmath>
#include <vector>

#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/services/audio_director.h"
#include "game/structures/enemy_target.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_hit_effect.h"

namespace varnhold {

namespace {

using Tier = VarnholdEquipmentTier;

void play_sound(eng::NodeTree& tree, std::string_view id) {
    if (auto* audio = tree.root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME)) audio->play_sfx(id);
}

}  // namespace

eng::Node* projectile_pool_node(const eng::NodeTree& tree) { return tree.first_in_group(VarnholdBoltPool::GROUP); }

VarnholdCrossbowBolt* bolt_from_pool(const eng::NodeTree& tree) {
    // The group's first node may be an arrow holder, since both pools join a group of the same
    // name; the cast then gives null, as it does for no node.
    auto* pool = dynamic_cast<BoltSource*>(projectile_pool_node(tree));
    return pool ? pool->acquire_bolt() : nullptr;
}

void slow_enemy(eng::Node* enemy) {
    auto* slowable = dynamic_cast<Slowable*>(enemy);
    if (!slowable) return;
    const EnemyTarget* t = enemy_target_of(enemy);
    slowable->apply_slow(Tier::slow_factor(t && t->target_is_boss()), Tier::SLOW_DURATION);
}

void apply_tower_hit(eng::WorldNode* target, double damage, int tier, glm::vec3 at, bool can_split,
                     bool play_impact_sound) {
    // Zero damage passes and still counts as a hit.
    if (!target || !is_live_enemy(target->id()) || !std::isfinite(damage) || damage < 0.0) return;
    eng::NodeTree& tree = *target->tree();
    // Clamped before any tier rule is asked, so a tier of 7 acts as 4.
    tier = std::clamp(tier, 0, 4);
    if (play_impact_sound) play_sound(tree, Tier::impact_sound(tier));
    const eng::ObjectId target_id = target->id();
    enemy_target_of(target)->take_damage(damage);
    if (Tier::hit_slows(tier) && is_live_enemy(target_id)) slow_enemy(target);

    // Splash: every other live enemy within the tier's radius, horizontally.
    std::vector<EnemyRef> enemies;
    live_enemies(tree, enemies);
    std::vector<glm::vec3> positions;
    // Kept index for index with positions: the indices that the tier rules return are used on this
    // list.
    std::vector<EnemyRef> others;
    for (const EnemyRef& e : enemies) {
        if (e.node->id() == target_id) continue;
        others.push_back(e);
        positions.push_back(e.position);
    }
    const double splash = damage * Tier::splash_damage_ratio(tier);
    for (size_t i : Tier::splash_victims(positions, at, tier)) {
        const eng::ObjectId id = others[i].node->id();
        // Damage to an earlier victim may have ended this one too.
        if (!is_live_enemy(id)) continue;
        others[i].target->take_damage(splash);
        if (Tier::hit_slows(tier) && is_live_enemy(id)) slow_enemy(others[i].node);
    }
    eng::Node* pool = projectile_pool_node(tree);
    if (Tier::hit_explodes(tier) && pool)
        VarnholdHitEffect::spawn(pool, at, HitEffectStyle::explosion, Tier::explosion_radius());

    // Split: a smaller bolt to the nearest other enemy still alive after the splash.
    if (!Tier::hit_splits(tier, can_split)) return;
    // Listed afresh, since the splash may have killed some of the first list.
    live_enemies(tree, enemies);
    positions.clear();
    others.clear();
    for (const EnemyRef& e : enemies) {
        if (e.node->id() == target_id) continue;
        others.push_back(e);
        positions.push_back(e.position);
    }
    const auto next = Tier::nearest_within(positions, at, Tier::SPLIT_RANGE);
    if (!next) return;
    if (VarnholdCrossbowBolt* bolt = bolt_from_pool(tree)) {
        const glm::vec3 to = others[*next].position - at;
        // The final false stops a split bolt from splitting again, so one shot yields at most one
        // extra bolt.
        bolt->launch(at, to, others[*next].node, damage * Tier::SPLIT_DAMAGE_RATIO, tier, false);
    }
}

}  // namespace varnhold
