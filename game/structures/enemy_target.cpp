#include "game/structures/enemy_target.h"

#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"

namespace varnhold {

EnemyTarget* enemy_target_of(eng::Node* node) { return dynamic_cast<EnemyTarget*>(node); }

bool is_live_enemy(eng::ObjectId id) {
    auto* node = dynamic_cast<eng::Node*>(id ? eng::object_from_id(id) : nullptr);
    if (!node || !node->is_inside_tree()) return false;
    const EnemyTarget* t = enemy_target_of(node);
    return t && !t->target_is_dead() && t->target_in_play();
}

namespace {

// The group's members with their target faces (none for members that are no enemies), kept
// while the group holds the same nodes, so towers share one scan instead of casting each member.
struct Member {
    eng::Node* node;
    eng::ObjectId id;
    EnemyRef ref;
};

struct GroupSnapshot {
    eng::ObjectId root = 0;
    std::vector<Member> members;
};

bool snapshot_stale(const GroupSnapshot& s, const eng::NodeTree& tree) {
    if (s.root != tree.root()->id() || s.members.size() != tree.group_size(EnemyTarget::ACTIVE_GROUP)) return true;
    // Pointer and id checks only: a node at a reused address has a new id.
    size_t i = 0;
    bool same = true;
    tree.for_each_in_group(EnemyTarget::ACTIVE_GROUP, [&](eng::Node* n) {
        same = same && s.members[i].node == n && s.members[i].id == n->id();
        ++i;
    });
    return !same;
}

}  // namespace

void live_enemies(const eng::NodeTree& tree, std::vector<EnemyRef>& out) {
    static GroupSnapshot snap;
    if (snapshot_stale(snap, tree)) {
        snap.members.clear();
        tree.for_each_in_group(EnemyTarget::ACTIVE_GROUP, [](eng::Node* n) {
            auto* world = dynamic_cast<eng::WorldNode*>(n);
            EnemyTarget* t = world ? enemy_target_of(n) : nullptr;
            snap.members.push_back({n, n->id(), {t ? world : nullptr, t, glm::vec3(0.0f)}});
        });
        snap.root = tree.root()->id();
    }
    out.clear();
    for (const Member& m : snap.members) {
        const EnemyRef& r = m.ref;
        if (!r.target || r.target->target_is_dead() || !r.target->target_in_play()) continue;
        out.push_back({r.node, r.target, r.node->global_position()});
    }
}

}  // namespace varnhold
