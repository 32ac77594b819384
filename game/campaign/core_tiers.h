#pragma once
// The core's eight tiers: name, strength, model and pose, one row per tier 1..8.
#include <array>
#include <cstddef>
#include <string_view>

namespace varnhold {

inline constexpr int CORE_TIER_COUNT = 8;

struct CoreTierEntry {
    int tier = 1;
    std::string_view name;        // Chinese source text
    float max_health = 500.0f;
    std::string_view model_path;  // packaged model, or its stand-in
    float model_scale = 1.0f;     // uniform
    float yaw_deg = 0.0f;         // turn about +y
};

// Row i holds tier i + 1; read through core_tier_entry so every tier is clamped first.
inline constexpr std::array<CoreTierEntry, CORE_TIER_COUNT> CORE_TIERS = {{
    {.tier = 1, .name = "草屋", .max_health = 500.0f,
     .model_path = "assets/buildings/zhucheng_Lv1_caowu_optimized.glb", .model_scale = 6.4f},
    {.tier = 2, .name = "木屋", .max_health = 750.0f,
     .model_path = "assets/buildings/zhucheng_Lv2_muwu_optimized.glb", .model_scale = 6.4f},
    {.tier = 3, .name = "寨主府", .max_health = 1100.0f,
     .model_path = "assets/buildings/zhucheng_Lv3_zhaizhufu_optimized.glb", .model_scale = 6.4f},
    {.tier = 4, .name = "水寨", .max_health = 1350.0f,
     .model_path = "assets/buildings/core_ch4_water_fort.glb", .model_scale = 0.8f, .yaw_deg = -45.0f},
    {.tier = 5, .name = "城主府", .max_health = 1600.0f,
     .model_path = "assets/buildings/zhucheng_Lv4_chengzhufu_optimized.glb", .model_scale = 6.4f},
    {.tier = 6, .name = "吊脚堡", .max_health = 1950.0f,
     .model_path = "assets/buildings/core_ch6_stilt_fort.glb", .model_scale = 0.72f},
    {.tier = 7, .name = "王宫", .max_health = 2300.0f,
     .model_path = "assets/buildings/zhucheng_Lv5_wanggong_optimized.glb", .model_scale = 6.4f},
    {.tier = 8, .name = "镇魔关", .max_health = 2700.0f,
     .model_path = "assets/buildings/core_ch8_demon_pass.glb", .model_scale = 0.533f},
}};

// The tier stands on stilts over water: the core shows no foundation block.
inline constexpr int NO_FOUNDATION_CORE_TIER = 6;

constexpr int clamp_core_tier(int tier) { return tier < 1 ? 1 : tier > CORE_TIER_COUNT ? CORE_TIER_COUNT : tier; }

// The row of a tier, the tier clamped into 1..8 first.
constexpr const CoreTierEntry& core_tier_entry(int tier) {
    return CORE_TIERS[static_cast<std::size_t>(clamp_core_tier(tier) - 1)];
}

}  // namespace varnhold
