/*
 * Turns a reinforcement level into a tier, multipliers and a price, and a tier into the effects of
 * a tower hit. Growth compounds from level 1, where each multiplier is 1. The hit functions take a
 * tier, not a level, so a caller goes through tier_of before asking them. Nothing is stored;
 * results depend on the arguments alone.
 */
#include "game/campaign/varnhold_equipment_tier.h"

#include <algorithm>
#include <cmath>

#include "game/campaign/varnhold_stage_rules.h"

namespace varnhold {

int VarnholdEquipmentTier::clamp_level(int level) { return std::clamp(level, 1, MAX_LEVEL); }

int VarnholdEquipmentTier::tier_of(int level) {
    // Levels 1 to 4 give 0, level 5 gives 1 and levels 17 to 20 give 4.
    return std::clamp((clamp_level(level) - 1) / LEVELS_PER_TIER, 0, 4);
}

std::string_view VarnholdEquipmentTier::tier_name(int level) { return TIER_NAMES[static_cast<size_t>(tier_of(level))]; }

uint32_t VarnholdEquipmentTier::tier_color(int level) { return TIER_COLORS[static_cast<size_t>(tier_of(level))]; }

double VarnholdEquipmentTier::damage_multiplier(int level) { return std::pow(DAMAGE_GROWTH, clamp_level(level) - 1); }

double VarnholdEquipmentTier::health_multiplier(int level) { return std::pow(HEALTH_GROWTH, clamp_level(level) - 1); }

double VarnholdEquipmentTier::support_effect_multiplier(int level) {
    return std::pow(SUPPORT_EFFECT_GROWTH, clamp_level(level) - 1);
}

float VarnholdEquipmentTier::attack_interval_scale(int level) {
    return tier_of(level) >= 1 ? FAST_INTERVAL_SCALE : 1.0f;
}

ResourceBundle VarnholdEquipmentTier::level_cost(int level) {
    // Level 13 costs 15 wood, 26 + 9 = 35 coins, 10 iron, 8 × 2 = 16 stone and 1 crystal; at level
    // 12 the stone is still 7.
    const int64_t n = std::clamp(level, 2, MAX_LEVEL);
    ResourceBundle cost;
    cost.set(ResourceKind::wood, 2 + n);
    cost.set(ResourceKind::coin, 2 * n + 3 * std::max<int64_t>(0, n - 10));
    if (n >= 4) cost.set(ResourceKind::iron, n - 3);
    if (n >= 6) cost.set(ResourceKind::stone, (n - 5) * (n <= 12 ? 1 : 2));
    if (n == 13 || n == 17) cost.set(ResourceKind::crystal, 1);
    if (n >= 17) cost.set(ResourceKind::xuantie, n - 16);
    return cost;
}

int VarnholdEquipmentTier::recommended_level(int stage_index) {
    const double t = VarnholdStageRules::health_scale(stage_index) * RECOMMENDED_HEALTH_SHARE;
    // Stage 5 has t of about 1.99; 1.17^4 is 1.87 and 1.17^5 is 2.19, so four steps give level 5.
    // Stage 1 has t = 0.75 and stops here, before the logarithm turns negative.
    if (!(t > 1.0)) return 1;
    const double steps = std::floor(std::log(t) / std::log(DAMAGE_GROWTH));
    return static_cast<int>(std::clamp(1.0 + steps, 1.0, static_cast<double>(MAX_LEVEL)));
}

int VarnholdEquipmentTier::level_from_legacy(int old_level) {
    // Keeps a growth of 1.22 per old step: each is worth about 1.27 new steps, so old levels 1 to
    // 5 become 1, 2, 4, 5 and 6.
    const int steps = std::clamp(old_level, 1, 5) - 1;
    // std::round takes halves away from zero.
    const double converted = std::round(steps * std::log(1.22) / std::log(DAMAGE_GROWTH));
    return std::clamp(1 + static_cast<int>(converted), 1, MAX_LEVEL);
}

std::string_view VarnholdEquipmentTier::impact_sound(int tier) {
    return tier >= 3 ? EXPLOSIVE_HIT_SOUND : PLAIN_HIT_SOUND;
}

float VarnholdEquipmentTier::splash_radius(int tier) { return tier >= 3 ? SPLASH_RADIUS : HORDE_SPLASH_RADIUS; }

float VarnholdEquipmentTier::splash_damage_ratio(int tier) {
    return tier >= 3 ? SPLASH_DAMAGE_RATIO : HORDE_SPLASH_DAMAGE_RATIO;
}

bool VarnholdEquipmentTier::hit_slows(int tier) { return tier >= 4; }

bool VarnholdEquipmentTier::hit_explodes(int tier) { return tier >= 3; }

bool VarnholdEquipmentTier::hit_splits(int tier, bool can_split) { return can_split && tier >= 2; }

float VarnholdEquipmentTier::slow_factor(bool is_boss) { return is_boss ? BOSS_SLOW_FACTOR : SLOW_FACTOR; }

std::vector<size_t> VarnholdEquipmentTier::splash_victims(const std::vector<glm::vec3>& candidates, glm::vec3 at,
                                                          int tier) {
    const float r = splash_radius(tier);
    std::vector<size_t> out;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Height is left out, so a candidate high above the impact is hit like one on the ground.
        const float dx = candidates[i].x - at.x, dz = candidates[i].z - at.z;
        if (dx * dx + dz * dz <= r * r) out.push_back(i);
    }
    return out;
}

std::optional<size_t> VarnholdEquipmentTier::nearest_within(const std::vector<glm::vec3>& candidates, glm::vec3 at,
                                                            float max_range) {
    std::optional<size_t> best;
    // A negative range would turn positive when squared, so it is refused first; the negated test
    // also refuses NaN.
    if (!(max_range > 0.0f)) return best;
    float best_d2 = max_range * max_range;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const glm::vec3 d = candidates[i] - at;
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (d2 < best_d2) {
            best_d2 = d2;
            best = i;
        }
    }
    return best;
}

}  // namespace varnhold
