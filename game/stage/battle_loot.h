#pragma once
// What a battle gains: the loot roll of a dead enemy, the pickups' pools and placement, the
// collected loot, experience with its levels, and the gunpowder siege towers draw from the loot.
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/campaign/resource_bundle.h"
#include "game/campaign/resource_kind.h"

namespace eng {
class Node;
class RandomGenerator;
}  // namespace eng

namespace varnhold {

class VarnholdResourceDrop;

// One pickup to lay down: kind, amount and where, from the enemy's position (metres).
struct PlannedDrop {
    DropKind kind = DropKind::experience;
    int amount = 0;
    glm::vec3 offset{0.0f};
};

inline constexpr double BOSS_HEALING_CHANCE = 0.4;
inline constexpr int BOSS_HEALING_AMOUNT = 25;
inline constexpr float DROP_LIFT = 0.45f;  // metres above the given point

// The pickups of a dead enemy, drawing from `rng` in the fixed order (experience, the elite's
// crystal, then each roll; a boss: its row, then the healing chance). A type name that is no
// type reads as the bandit.
std::vector<PlannedDrop> roll_enemy_loot(std::string_view type_name, bool boss, bool elite, int stage,
                                         eng::RandomGenerator& rng);

// Adds experience toward the next level: level n needs n × 10. Gives the number of levels gained
// (several from one large pickup); level and experience change in place. Amounts below 1 add nothing.
int add_experience(int& level, int64_t& experience, int64_t amount);

// A siege shot's gunpowder (fractions of a unit) from the battle's loot: whole units move into
// the credit until it pays the shot. False when the loot runs out first; the credit keeps what
// was drawn then.
bool consume_gunpowder(ResourceBundle& battle_loot, double& credit, double amount);

// The battle's pickups, made before the fight under the stage's "Drops" node and reused.
class BattleDrops {
public:
    // Makes `count` parked pickups of every kind (the pool limits by default) under `parent`.
    // `hero` is who collects them; `on_collected` hears every pickup.
    void begin(eng::Node* parent, const eng::Node* hero);
    VarnholdResourceDrop* create_pooled_drop(DropKind kind);
    // The first free pickup of the kind is laid at position + 0.45 m up; else the amount joins the
    // nearest live pickup of the kind, whose age restarts. False when neither exists: the caller
    // credits the amount directly.
    bool spawn_drop(glm::vec3 position, DropKind kind, int amount);
    // Every live pickup but healing is collected at once.
    void collect_remaining();
    // Forgets every pickup (the scene tree frees them); an empty list stays for each kind.
    void clear();
    const std::vector<VarnholdResourceDrop*>& pool(DropKind kind) const;
    int total() const;

    std::function<void(DropKind, int)> on_collected;

private:
    std::map<DropKind, std::vector<VarnholdResourceDrop*>> pools_;
    eng::Node* parent_ = nullptr;
    const eng::Node* hero_ = nullptr;
};

}  // namespace varnhold
