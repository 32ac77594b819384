/*
 * Finds the tree's physics service or, when there is none, installs one and hooks its world to the
 * tree's ticks and frames.
 */
#include "engine/physics/physics_service.h"

#include <memory>

#include "engine/scene/tree.h"

namespace eng {

PhysicsWorld& physics_world(NodeTree& tree) {
    // Returning early here keeps the hooks from being added twice.
    if (auto* s = tree.get_service<PhysicsService>()) return s->world;
    PhysicsService* s = tree.install_service(std::make_unique<PhysicsService>());
    NodeTree* t = &tree;
    tree.add_after_tick_hook([s, t](double) {
        if (!t->paused()) s->world.update_areas();
    });
    tree.add_after_frame_hook([s](double) { s->world.flush_deferred(); });
    return s->world;
}

}  // namespace eng
