#pragma once
// The stage's stand-ins: what a stage loads by path (core models, scenery, the hero, the ground
// and road textures, the grass shader) made in code, used whenever the real file is missing.
#include <array>
#include <string_view>

namespace varnhold {

inline constexpr std::string_view GRASS_TEXTURE = "assets/ground/grass_ground_battle.png";
inline constexpr std::string_view GRASS_SHADER = "shaders/grass_scene";
inline constexpr std::string_view DIRT_ROAD_TEXTURE = "assets/environment/decals/dirt_road.png";
inline constexpr std::string_view STONE_ROAD_TEXTURE = "assets/environment/decals/stone_road.png";
inline constexpr std::string_view HERO_MODEL = "assets/characters/zu";
// The flat map's four scenery models, in the order the scenery spots cycle through them.
inline constexpr std::array<std::string_view, 4> LEGACY_SCENERY_MODELS = {
    "assets/ground/rock_cluster_optimized", "assets/ground/dead_tree_optimized", "assets/ground/pine_tree_optimized",
    "assets/ground/bamboo_cluster_optimized"};

// Registers every stand-in above and the core's eight tier models; calling it again changes nothing.
void register_stage_standins();

// Withdraws the core model stand-in of a tier (tests of a missing packaged model).
void withdraw_core_model_standin(int tier);

}  // namespace varnhold
