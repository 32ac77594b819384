#pragma once
// The node tree's collision world: installed on first use, areas refreshed after every tick
// (not while the tree is paused), deferred shape changes applied at the end of every frame.
#include "engine/physics/physics_world.h"

namespace eng {

class NodeTree;

class PhysicsService {
public:
    PhysicsWorld world;
};

// The tree's collision world, made on first use.
PhysicsWorld& physics_world(NodeTree& tree);

}  // namespace eng
