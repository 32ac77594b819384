#pragma once
// The hero's fixed numbers: upgrade ids and their caps, the rank tables of the six skills, and
// the constants of damage, burn, growth and the mount.
#include <array>
#include <optional>
#include <string_view>

namespace varnhold {

inline constexpr int UNLIMITED_GROWTH = -1;
inline constexpr int SKILL_RANKS = 3;  // every skill has ranks 1 to 3

struct GrowthCapEntry {
    std::string_view id;
    int cap = UNLIMITED_GROWTH;
};
// In the order of `growth_counts` and of the saved record.
inline constexpr std::array<GrowthCapEntry, 10> GROWTH_CAPS = {{
    {.id = "power", .cap = UNLIMITED_GROWTH},
    {.id = "haste", .cap = 5},
    {.id = "speed", .cap = 4},
    {.id = "vitality", .cap = UNLIMITED_GROWTH},
    {.id = "pierce_arrow", .cap = SKILL_RANKS},
    {.id = "multi_arrow", .cap = SKILL_RANKS},
    {.id = "explosive_arrow", .cap = SKILL_RANKS},
    {.id = "sword_sweep", .cap = SKILL_RANKS},
    {.id = "sword_heavy", .cap = SKILL_RANKS},
    {.id = "sword_guard", .cap = SKILL_RANKS},
}};
inline constexpr std::array<std::string_view, 3> BOW_SKILLS = {"multi_arrow", "pierce_arrow", "explosive_arrow"};
inline constexpr std::array<std::string_view, 3> SWORD_SKILLS = {"sword_sweep", "sword_heavy", "sword_guard"};

// Cap of an upgrade id (UNLIMITED_GROWTH for power and vitality); none for other ids.
constexpr std::optional<int> growth_id_cap(std::string_view id) {
    for (const GrowthCapEntry& e : GROWTH_CAPS)
        if (e.id == id) return e.cap;
    return std::nullopt;
}
constexpr bool is_bow_skill(std::string_view id) {
    for (std::string_view s : BOW_SKILLS)
        if (s == id) return true;
    return false;
}
constexpr bool is_sword_skill(std::string_view id) {
    for (std::string_view s : SWORD_SKILLS)
        if (s == id) return true;
    return false;
}

// Rank tables, index = a skill's count 0 to 3 (0: not learned).
using RankTable = std::array<double, SKILL_RANKS + 1>;
inline constexpr RankTable ARMOR_BONUSES = {0.0, 0.15, 0.3, 0.45};
inline constexpr RankTable BLAST_RADII = {0.0, 1.8, 2.2, 2.6};       // metres
inline constexpr RankTable BLAST_SHARES = {0.0, 0.3, 0.4, 0.5};
inline constexpr RankTable SWEEP_RANGES = {0.0, 2.4, 2.7, 3.0};      // metres
inline constexpr RankTable SWEEP_ANGLES = {0.0, 100.0, 125.0, 150.0};  // degrees
inline constexpr RankTable SWEEP_RATIOS = {0.0, 0.6, 0.7, 0.8};
inline constexpr RankTable HEAVY_BONUSES = {0.0, 0.35, 0.55, 0.75};
inline constexpr RankTable HEAVY_STAGGERS = {0.0, 0.15, 0.22, 0.3};  // seconds
inline constexpr RankTable GUARD_REDUCTION = {0.0, 0.15, 0.22, 0.3};

// A table's value at a rank clamped to 0..3.
constexpr double rank_value(const RankTable& table, long long rank) {
    return table[static_cast<size_t>(rank < 0 ? 0 : (rank > SKILL_RANKS ? SKILL_RANKS : rank))];
}

inline constexpr double FLINCH_HEALTH_RATIO = 0.08;
inline constexpr double BURN_TICK = 0.5;          // seconds
inline constexpr double GUARD_DURATION = 0.45;    // seconds
inline constexpr double DEFEAT_DELAY = 1.2;       // seconds from the lethal hit to `defeated`
inline constexpr double MOUNT_SPEED_MULTIPLIER = 1.5;
inline constexpr double POWER_STEP_ATTACK = 3.0;
inline constexpr double HASTE_STEP_FACTOR = 1.1;
inline constexpr double SPEED_STEP = 0.3;         // m/s
inline constexpr double VITALITY_STEP_HEALTH = 20.0;

}  // namespace varnhold
