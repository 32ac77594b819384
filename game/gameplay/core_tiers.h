#pragma once
// The core's eight tiers: name, strength, model and pose, indexed by the tier number 1..8.
#include <array>
#include <string_view>

inline constexpr int CORE_TIER_COUNT = 8;

// Index 0 holds tier 1; read through core_tier_index so every tier is clamped first.
inline constexpr std::array<std::string_view, CORE_TIER_COUNT> CORE_NAMES = {
    "草屋", "木屋", "寨主府", "水寨", "城主府", "吊脚堡", "王宫", "镇魔关"};
inline constexpr std::array<float, CORE_TIER_COUNT> CORE_MAX_HEALTH = {
    500.0f, 750.0f, 1100.0f, 1350.0f, 1600.0f, 1950.0f, 2300.0f, 2700.0f};
inline constexpr std::array<std::string_view, CORE_TIER_COUNT> CORE_MODELS = {
    "assets/buildings/zhucheng_Lv1_caowu_optimized.glb",
    "assets/buildings/zhucheng_Lv2_muwu_optimized.glb",
    "assets/buildings/zhucheng_Lv3_zhaizhufu_optimized.glb",
    "assets/buildings/core_ch4_water_fort.glb",
    "assets/buildings/zhucheng_Lv4_chengzhufu_optimized.glb",
    "assets/buildings/core_ch6_stilt_fort.glb",
    "assets/buildings/zhucheng_Lv5_wanggong_optimized.glb",
    "assets/buildings/core_ch8_demon_pass.glb"};
inline constexpr std::array<float, CORE_TIER_COUNT> CORE_MODEL_SCALES = {
    6.4f, 6.4f, 6.4f, 0.8f, 6.4f, 0.72f, 6.4f, 0.533f};
inline constexpr std::array<float, CORE_TIER_COUNT> CORE_YAW_DEG = {
    0.0f, 0.0f, 0.0f, -45.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Array index of a tier, the tier clamped into 1..8 first.
constexpr size_t core_tier_index(int tier) {
    return static_cast<size_t>((tier < 1 ? 1 : tier > CORE_TIER_COUNT ? CORE_TIER_COUNT : tier) - 1);
}
