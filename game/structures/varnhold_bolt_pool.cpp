/*
 * Builds its bolts once as child nodes and lends them by their active flag, which launch sets and
 * retire clears.
 */
#include "game/structures/varnhold_bolt_pool.h"

#include "engine/scene/tree.h"
#include "game/structures/tower_hit.h"
#include "game/structures/varnhold_crossbow_bolt.h"

namespace varnhold {

VarnholdBoltPool::VarnholdBoltPool(int size, std::string name) : eng::WorldNode(std::move(name)), size_(size) {}

void VarnholdBoltPool::on_ready() {
    join_group(GROUP);
    for (int i = 0; i < size_; ++i) {
        auto bolt = VarnholdCrossbowBolt::create();
        // Makes retire park the bolt instead of destroying it, so the pointers in bolts_ stay
        // usable.
        bolt->pooled = true;
        bolt->set_position(VarnholdCrossbowBolt::PARK_POSITION);
        bolts_.push_back(static_cast<VarnholdCrossbowBolt*>(add_child(std::move(bolt))));
    }
}

VarnholdCrossbowBolt* VarnholdBoltPool::acquire_bolt() {
    VarnholdCrossbowBolt* least = nullptr;
    for (auto* b : bolts_) {
        if (!b->active) return b;
        // With all in flight and 0.9, 0.2 and 0.5 s left, the second is handed out and its next
        // launch replaces its flight. Ties keep the earlier bolt.
        if (!least || b->lifetime < least->lifetime) least = b;
    }
    return least;
}

VarnholdCrossbowBolt* supply_bolt(eng::Node& asker, bool root_fallback) {
    eng::NodeTree* tree = asker.tree();
    if (!tree) return nullptr;
    // Null here also covers a group node that is no BoltSource.
    if (auto* bolt = bolt_from_pool(*tree)) return bolt;
    eng::Node* parent = projectile_pool_node(*tree);
    if (!parent) parent = tree->current_scene();
    if (!parent && root_fallback) parent = tree->root();
    if (!parent) return nullptr;
    return static_cast<VarnholdCrossbowBolt*>(parent->add_child(VarnholdCrossbowBolt::create()));
}

}  // namespace varnhold
