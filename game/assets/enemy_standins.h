#pragma once
// Stand-in models of the 24 enemy types and the bandit's sword, each at the path the enemy type
// table names, so every enemy is told apart at a glance by build and colour. The types of one
// family (people, horned beasts, pawed beasts, horned pawed beasts, birds) share one body model,
// so a wave draws in a few instanced calls; each type's build and colour come with its path.
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace varnhold {

inline constexpr const char* SWORD_MODEL_PATH = "assets/weapons/changdao_optimized.glb";

// Registers every enemy model and the sword; paths already registered are left as they are.
void register_enemy_standins();

// How a type's stand-in is made from its family body: the model's scale (x across, y up, z
// along) and the colour its meshes are tinted with.
struct EnemyStandinBody {
    glm::vec3 scale{1.0f};
    glm::vec4 tint{1.0f};
};
// The body of the stand-in registered at that model path; none for other paths (a real model).
std::optional<EnemyStandinBody> enemy_standin_body(std::string_view model_path);

}  // namespace varnhold
