#pragma once
// Base statistics of the 24 enemy types before any stage scaling.
#include <array>
#include <optional>
#include <string_view>

#include "game/campaign/enemy_type_id.h"

namespace varnhold {

// One row. The required values default to the enemy base class's own; an absent optional value
// leaves the enemy class's value in force.
struct EnemyTypeEntry {
    EnemyTypeId id = EnemyTypeId::bandit;
    std::string_view display_name = "流寇";  // Chinese source text
    std::string_view model_path = "assets/enemies/biansailiukou_optimized.glb";
    AnimationProfile animation_profile = AnimationProfile::human;
    float max_health = 54.0f;
    float attack_damage = 11.0f;
    float attack_interval = 1.15f;  // seconds
    float attack_range = 1.55f;     // metres
    float speed = 2.15f;            // metres a second
    std::optional<AttackStyle> attack_style;  // absent: the plain weapon style
    std::optional<float> aggro_range;
    std::optional<float> model_scale;
    std::optional<float> attack_playback_speed;
    std::optional<float> move_playback_speed;
    std::optional<float> structure_damage_multiplier;
    bool armored = false;  // a heavy target for the armour-piercing arrow
};

// Indexed by EnemyTypeId.
extern const std::array<EnemyTypeEntry, ENEMY_TYPE_COUNT> ENEMY_TYPES;

inline const EnemyTypeEntry& enemy_type_entry(EnemyTypeId id) { return ENEMY_TYPES[static_cast<size_t>(id)]; }

}  // namespace varnhold
