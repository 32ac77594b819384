#pragma once
// The configuration handed to an enemy: its type row scaled for the stage. Every value is
// optional; an absent one leaves the enemy's own field as it is (see VarnholdEnemy::configure).
#include <optional>
#include <string>

#include "game/campaign/enemy_type_id.h"

namespace varnhold {

struct EnemyConfig {
    std::optional<std::string> model_path;
    std::optional<AnimationProfile> animation_profile;
    std::optional<AttackStyle> attack_style;
    std::optional<std::string> display_name;
    std::optional<double> max_health, attack_damage, attack_interval, attack_range, aggro_range, speed;
    std::optional<double> model_scale, model_yaw_degrees, attack_playback_speed, move_playback_speed;
    std::optional<double> structure_damage_multiplier, body_radius, body_height;
    std::optional<bool> armored, is_boss, fire_arrows;
};

// The row of `type` scaled for `stage` (1 or more), for an ordinary enemy or the stage's boss:
// health, damage to the hero and to buildings, and speed follow the campaign rules.
EnemyConfig enemy_config_for(EnemyTypeId type, int stage, bool boss);

}  // namespace varnhold
