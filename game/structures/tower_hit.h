#pragma once
// Resolution of one tower hit (bolt, direct hit, siege shot): the hit itself, the impact sound,
// the tier splash (with its explosion from tier 3), the tier-4 slow and the tier-2 split bolt.
#include <glm/vec3.hpp>

namespace eng {
class Node;
class NodeTree;
class WorldNode;
}  // namespace eng

namespace varnhold {

class VarnholdCrossbowBolt;

// Nothing at all when the target is gone, out of the tree, dead or out of play. The slow
// reaches only enemies still alive after their damage. Damage that is not finite, or negative, is no hit.
void apply_tower_hit(eng::WorldNode* target, double damage, int tier, glm::vec3 at, bool can_split = true,
                     bool play_impact_sound = true);
// Slows an enemy by the tier-4 rule (0.85 for a boss, else 0.7, for 1.6 s).
void slow_enemy(eng::Node* enemy);
// The first node of `projectile_pool`, or nullptr.
eng::Node* projectile_pool_node(const eng::NodeTree& tree);
// A bolt from the pool, when there is one that gives a bolt.
VarnholdCrossbowBolt* bolt_from_pool(const eng::NodeTree& tree);

}  // namespace varnhold
