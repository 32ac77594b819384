#pragma once
// Reinforcement: levels 1..20 in five tiers, their growth, step prices, the level a stage calls
// for, old five-step levels, and the arithmetic of a tower hit.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/campaign/resource_bundle.h"

namespace varnhold {

class VarnholdEquipmentTier {
public:
    static constexpr int MAX_LEVEL = 20;
    static constexpr int LEVELS_PER_TIER = 4;
    static constexpr double DAMAGE_GROWTH = 1.17;
    static constexpr double HEALTH_GROWTH = 1.13;
    static constexpr double SUPPORT_EFFECT_GROWTH = 1.04;
    static constexpr double RECOMMENDED_HEALTH_SHARE = 0.75;
    static constexpr float FAST_INTERVAL_SCALE = 0.87f;
    static constexpr float SPLIT_DAMAGE_RATIO = 0.45f;
    static constexpr float SPLIT_RANGE = 4.5f;
    static constexpr float SPLASH_DAMAGE_RATIO = 0.35f;
    static constexpr float SPLASH_RADIUS = 2.2f;
    static constexpr float HORDE_SPLASH_RADIUS = 2.0f;
    static constexpr float HORDE_SPLASH_DAMAGE_RATIO = 0.35f;
    static constexpr float SLOW_FACTOR = 0.7f;
    static constexpr float BOSS_SLOW_FACTOR = 0.85f;
    static constexpr float SLOW_DURATION = 1.6f;
    static constexpr std::array<float, 5> SPLASH_WEAPON_RADIUS_SCALE = {1.0f, 1.0f, 1.2f, 1.4f, 1.4f};

    // By tier 0..4. Names and traits are Chinese source texts; colours 0xRRGGBB.
    static constexpr std::array<std::string_view, 5> TIER_NAMES = {"素木", "青铜", "白银", "鎏金", "玉髓"};
    static constexpr std::array<uint32_t, 5> TIER_COLORS = {0xd9d2c3, 0xc27a3e, 0xcfd8e2, 0xf0bd45, 0x4fd6c4};
    static constexpr std::array<std::string_view, 5> TIER_TRAITS = {
        "", "攻速 +15%", "命中分出小箭", "命中溅射", "命中减速"};

    // Levels outside 1..20 are clamped everywhere.
    static int clamp_level(int level);
    static int tier_of(int level);
    static std::string_view tier_name(int level);
    static uint32_t tier_color(int level);
    static double damage_multiplier(int level);
    static double health_multiplier(int level);
    static double support_effect_multiplier(int level);
    static float attack_interval_scale(int level);
    // Price of the step that brings a building to this level; below 2 gives the level-2 price.
    static ResourceBundle level_cost(int level);
    static int recommended_level(int stage_index);
    // A level saved on the old 1..5 scale.
    static int level_from_legacy(int old_level);

    // The arithmetic of a tower hit; the caller filters the candidates (live, in play, not the
    // target) and deals the damage.
    static constexpr std::string_view EXPLOSIVE_HIT_SOUND = "enhanced_explosive_arrow";
    static constexpr std::string_view PLAIN_HIT_SOUND = "arrow_hit";
    static std::string_view impact_sound(int tier);
    static float splash_radius(int tier);
    static float splash_damage_ratio(int tier);
    static bool hit_slows(int tier);
    static bool hit_explodes(int tier);
    // The explosion effect covers a little over half the splash (2.2 × 0.55 = 1.21 m).
    static constexpr float EXPLOSION_RADIUS_SHARE = 0.55f;
    static constexpr float explosion_radius() { return SPLASH_RADIUS * EXPLOSION_RADIUS_SHARE; }
    static bool hit_splits(int tier, bool can_split);
    static float slow_factor(bool is_boss);
    // Indices of the candidates whose horizontal (x, z) distance from the impact is within the
    // tier's splash radius, inclusive, in candidate order.
    static std::vector<size_t> splash_victims(const std::vector<glm::vec3>& candidates, glm::vec3 at, int tier);
    // The candidate nearest to the point in 3D, strictly closer than max_range; the first on ties.
    static std::optional<size_t> nearest_within(const std::vector<glm::vec3>& candidates, glm::vec3 at,
                                                float max_range);
};

}  // namespace varnhold
