#include "game/structures/enemy_target.h"

#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"

namespace varnhold {

EnemyTarget* enemy_target_of(eng::Node* node) { return dynamic_cast<EnemyTarget*>(node); }

bool is_live_enemy(eng::ObjectId id) {
    auto* node = dynamic_cast<eng::Node*>(id ? eng::object_from_id(id) : nullptr);
    if (!node || !node->is_inside_tree()) return false;
    const EnemyTarget* t = enemy_target_of(node);
    return t && !t->is_dead() && t->spawn_active();
}

void live_enemies(const eng::NodeTree& tree, std::vector<EnemyRef>& out) {
    out.clear();
    tree.for_each_in_group(EnemyTarget::ACTIVE_GROUP, [&out](eng::Node* n) {
        auto* world = dynamic_cast<eng::WorldNode*>(n);
        EnemyTarget* t = enemy_target_of(n);
        if (!world || !t || t->is_dead() || !t->spawn_active()) return;
        out.push_back({world, t, world->global_position()});
    });
}

}  // namespace varnhold
