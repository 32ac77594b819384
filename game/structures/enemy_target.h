#pragma once
// What towers, stakes and tower hits need of an enemy: the damage contract, the slow, and the
// state that makes it a live target. The enemies implement these; tests use small stand-ins.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace eng {
class Node;
class NodeTree;
class WorldNode;
}  // namespace eng

namespace varnhold {

// Anything that takes hits.
class Damageable {
public:
    virtual ~Damageable() = default;
    virtual void take_damage(double amount) = 0;
};

// Anything that can be slowed: factor 0..1 of its speed, for `duration` seconds.
class Slowable {
public:
    virtual ~Slowable() = default;
    virtual void apply_slow(double factor, double duration) = 0;
};

// Optional faces of an enemy for the hero's weapons: a heavy target takes the armour-piercing
// bonus of an arrow; a stagger stops the enemy for a moment after a heavy blade strike.
class HeavyArrowTarget {
public:
    virtual ~HeavyArrowTarget() = default;
    virtual bool is_heavy_arrow_target() const = 0;
};
class SwordStaggerTarget {
public:
    virtual ~SwordStaggerTarget() = default;
    virtual void apply_sword_stagger(double seconds) = 0;
};

// An enemy as towers see it. Members of the group `active_enemy` that are world nodes and
// implement this are candidates.
class EnemyTarget : public Damageable {
public:
    static constexpr const char* ENEMY_GROUP = "enemy";
    static constexpr const char* ACTIVE_GROUP = "active_enemy";
    // Named apart from the enemy's own fields (is_dead, spawn_active, is_boss), which they read;
    // the first two are also what the hero's target search asks.
    virtual bool target_is_dead() const = 0;
    virtual bool target_in_play() const = 0;
    virtual bool target_is_boss() const { return false; }
    // Flyers (the crow kind) come first for towers that put flyers first.
    virtual bool target_is_flying() const { return false; }
};

// One candidate: the node, its target face and its world position.
struct EnemyRef {
    eng::WorldNode* node = nullptr;
    EnemyTarget* target = nullptr;
    glm::vec3 position{0.0f};
};

// The target face of a node, or nullptr.
EnemyTarget* enemy_target_of(eng::Node* node);
// Still exists, in the tree, not dead and in play.
bool is_live_enemy(eng::ObjectId id);
// The live, in-play members of `active_enemy`, in group order (so ties replay the same way).
void live_enemies(const eng::NodeTree& tree, std::vector<EnemyRef>& out);

}  // namespace varnhold
