/*
 * Builds its arrows once as child nodes and lends them out by flag: an arrow is free again when it
 * is neither active nor retiring, with no call to return it.
 */
#include "game/structures/varnhold_arrow_pool.h"

#include "engine/scene/tree.h"
#include "game/structures/varnhold_projectile.h"

namespace varnhold {

VarnholdArrowPool::VarnholdArrowPool(int size, std::string name) : eng::WorldNode(std::move(name)), size_(size) {}

void VarnholdArrowPool::on_ready() {
    join_group(GROUP);
    // size_ must not be negative, because the cast would turn it into a huge count.
    arrows_.reserve(static_cast<size_t>(size_));
    for (int i = 0; i < size_; ++i) {
        auto arrow = VarnholdProjectile::create();
        arrow->pooled = true;
        arrow->set_position(VarnholdProjectile::PARK_POSITION);
        arrows_.push_back(static_cast<VarnholdProjectile*>(add_child(std::move(arrow))));
    }
}

// Unlike the bolt pool, it never takes back an arrow in use.
VarnholdProjectile* VarnholdArrowPool::acquire_arrow() {
    for (VarnholdProjectile* a : arrows_)
        if (!a->active && !a->retiring) return a;
    return nullptr;
}

VarnholdProjectile* supply_arrow(eng::Node& asker) {
    eng::NodeTree* tree = asker.tree();
    if (!tree) return nullptr;
    const std::vector<eng::Node*> holders = tree->group_members(VarnholdArrowPool::GROUP);
    for (eng::Node* n : holders)
        if (auto* source = dynamic_cast<ArrowSource*>(n)) return source->acquire_arrow();
    // Reached only when no group member is an ArrowSource.
    eng::Node* parent = holders.empty() ? tree->current_scene() : holders.front();
    if (!parent) return nullptr;
    return static_cast<VarnholdProjectile*>(parent->add_child(VarnholdProjectile::create()));
}

}  // namespace varnhold
