#pragma once
// The battle's enemy pools: enemies made before the fight, parked, handed out under the
// living-enemy cap with the elite roll and a spawn point, and taken back after death.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/task.h"
#include "game/campaign/enemy_type_id.h"

namespace eng {
class Node;
class NodeTree;
class RandomGenerator;
class WorldNode;
}  // namespace eng

namespace varnhold {

class EnemyCrowd;
class VarnholdEnemy;
class VarnholdSpawnDirector;
class VarnholdStructure;

// The 21 horde types in pool-filling order.
extern const std::array<EnemyTypeId, 21> POOLED_ENEMY_TYPES;

// What every pooled enemy is wired to.
struct EnemyWiring {
    eng::Node* enemies_parent = nullptr;  // the stage's "Enemies" node
    eng::WorldNode* player = nullptr;
    VarnholdStructure* core = nullptr;
    EnemyCrowd* crowd = nullptr;
    std::function<void(VarnholdEnemy*, bool)> on_died;
    std::function<void(eng::WorldNode*, double)> damage_other;  // blows on the hero
};

class BattlePools {
public:
    static constexpr int ENEMY_POOL_LIMIT_PER_TYPE = 160;
    static constexpr int POOL_SPARE = 6;
    static constexpr double CAP_POLL = 0.1;  // seconds between cap checks
    static constexpr float PARK_DEPTH = -50.0f;  // metres
    // Fixed spawn points round the core when there is no spawn director.
    static const std::array<glm::vec3, 6> SPAWN_OFFSETS;
    static constexpr float SPAWN_JITTER = 1.5f;

    // The scene of an enemy type.
    static std::string scene_for(EnemyTypeId type);
    static std::string pool_name(EnemyTypeId type, bool boss);
    // A type's pool size: its share of the cap plus spare, never above its count or the limit.
    static int pool_size(int count, int cap, int total);

    // The stage number the configurations are scaled for, and the wiring of new enemies.
    void begin(int stage, const EnemyWiring& wiring);
    // Makes one parked enemy of the type and appends it to its pool. A missing scene logs once
    // and falls back to the base enemy, so the battle never waits for it.
    VarnholdEnemy* create_pooled_enemy(EnemyTypeId type, bool boss);
    // The longest parked enemy of the pool, or none. A dry horde pool grows by one.
    VarnholdEnemy* take(EnemyTypeId type, bool boss);
    // Elite roll (never two in a row, never a boss), then activation at `position`.
    void hand_out(VarnholdEnemy* enemy, bool boss, double elite_chance, const glm::vec3& position,
                  eng::RandomGenerator& rng);
    // The spawn point: from the director, else the fixed offsets with jitter.
    static glm::vec3 spawn_point(VarnholdSpawnDirector* director, const glm::vec3& core, int spawn_index,
                                 eng::RandomGenerator& rng);
    // Back into its pool; ignored when the pool is gone (after clean-up) or it is already there.
    void on_enemy_recycle_ready(VarnholdEnemy* enemy);
    // Waits (0.1 s steps, counting during pause) while `active` reaches the cap; the boss never waits.
    // `ended` ends the wait early; the answer is false then.
    static eng::Task<bool> wait_for_room(eng::NodeTree& tree, std::function<size_t()> active, int cap, bool boss,
                                         std::function<bool()> ended);
    // Frees nothing (the enemies belong to the scene tree); forgets every pool.
    void clear();

    const std::map<std::string, std::vector<VarnholdEnemy*>>& pools() const { return pools_; }
    bool previous_spawn_was_elite = false;

private:
    std::map<std::string, std::vector<VarnholdEnemy*>> pools_;
    int stage_ = 1;
    EnemyWiring wiring_;
    bool warned_missing_scene_ = false;
};

}  // namespace varnhold
