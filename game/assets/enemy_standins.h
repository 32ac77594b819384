#pragma once
// Stand-in models of the 24 enemy types and the bandit's sword, each at the path the enemy type
// table names, so every enemy is told apart at a glance by shape and colour.
namespace varnhold {

inline constexpr const char* SWORD_MODEL_PATH = "assets/weapons/changdao_optimized.glb";

// Registers every enemy model and the sword; paths already registered are left as they are.
void register_enemy_standins();

}  // namespace varnhold
