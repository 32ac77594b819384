/*
 * Answers whether a node can still be hurt or picked, asking EnemyTarget first and HeroTarget only
 * if that cast fails. hero_live_node adds the lookup by id, so a caller can store an id and test
 * it again later.
 */
#include "game/hero/hero_targets.h"

#include "engine/core/object.h"
#include "engine/scene/world_node.h"
#include "game/hero/hero_weapon.h"
#include "game/structures/enemy_target.h"

namespace varnhold {

bool hero_target_alive(const eng::Node* node) {
    if (!node || !node->is_inside_tree() || !dynamic_cast<const eng::WorldNode*>(node)) return false;
    if (const auto* t = dynamic_cast<const EnemyTarget*>(node)) return !t->target_is_dead();
    if (const auto* t = dynamic_cast<const HeroTarget*>(node)) return !t->target_is_dead();
    // A world node with neither face has no death state to ask about and counts as alive.
    return true;
}

bool hero_target_live(const eng::Node* node) {
    if (!hero_target_alive(node)) return false;
    if (const auto* t = dynamic_cast<const EnemyTarget*>(node)) return t->target_in_play();
    if (const auto* t = dynamic_cast<const HeroTarget*>(node)) return t->target_in_play();
    return true;
}

eng::WorldNode* hero_live_node(eng::ObjectId id) {
    auto* node = dynamic_cast<eng::WorldNode*>(id ? eng::object_from_id(id) : nullptr);
    return hero_target_live(node) ? node : nullptr;
}

}  // namespace varnhold
