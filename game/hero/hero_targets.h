#pragma once
// Which enemies the hero's weapons may pick and hurt: a node still in the tree whose enemy face
// (the towers' or the hero's own) says it is alive and in play.
#include "engine/core/object.h"

namespace eng {
class Node;
class WorldNode;
}  // namespace eng

namespace varnhold {

// Exists, is in the tree and is not dead (in play or not).
bool hero_target_alive(const eng::Node* node);
// Alive and in play (spawn_active).
bool hero_target_live(const eng::Node* node);
// The live world node of an object id, or null.
eng::WorldNode* hero_live_node(eng::ObjectId id);

}  // namespace varnhold
