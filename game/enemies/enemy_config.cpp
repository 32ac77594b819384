/*
 * Turns one row of the enemy type table into the settings for a single enemy at a given stage.
 * Looks and timings are copied as they stand, while health, damage and speed pass through the
 * stage rules. Ordinary enemies also take the horde factors, which a boss skips.
 */
#include "game/enemies/enemy_config.h"

#include "game/campaign/enemy_types.h"
#include "game/campaign/varnhold_stage_rules.h"

namespace varnhold {

namespace {
constexpr double DEFAULT_ATTACK_RANGE = 1.55;  // metres, for rows that name none
constexpr double DEFAULT_SPEED = 2.0;          // m/s
}  // namespace

EnemyConfig enemy_config_for(EnemyTypeId type, int stage, bool boss) {
    using R = VarnholdStageRules;
    const EnemyTypeEntry& row = enemy_type_entry(type);
    EnemyConfig c;
    c.model_path = std::string(row.model_path);
    c.animation_profile = row.animation_profile;
    c.attack_style = row.attack_style;
    c.display_name = std::string(row.display_name);
    c.attack_interval = row.attack_interval;
    c.attack_range = row.attack_range;
    c.aggro_range = row.aggro_range;
    c.model_scale = row.model_scale;
    c.attack_playback_speed = row.attack_playback_speed;
    c.move_playback_speed = row.move_playback_speed;
    c.armored = row.armored;
    c.is_boss = boss;

    const double base_health = boss ? R::boss_base_health(stage, row.max_health) : row.max_health;
    const double horde = boss ? 1.0 : R::horde_health(stage, row.attack_range > 0 ? row.attack_range : DEFAULT_ATTACK_RANGE);
    c.max_health = base_health * R::health_scale(stage) * horde;
    c.attack_damage = row.attack_damage * R::damage_scale(stage) * (boss ? 1.0 : R::HORDE_HERO_DAMAGE);
    if (boss) {
        // A boss whose row names no multiplier leaves the field unset rather than at 1.0.
        if (row.structure_damage_multiplier) c.structure_damage_multiplier = *row.structure_damage_multiplier;
    } else {
        // attack_damage already holds HORDE_HERO_DAMAGE, so dividing by it cancels it in the
        // product of the two. With factors of, say, 0.5 and 2, a row damage of 10 becomes 5, the
        // multiplier 4, and the product 20.
        c.structure_damage_multiplier = row.structure_damage_multiplier.value_or(1.0) * R::HORDE_STRUCTURE_DAMAGE /
                                        R::HORDE_HERO_DAMAGE * R::structure_damage_scale(stage);
    }
    c.speed = R::enemy_speed(stage, row.speed > 0 ? row.speed : DEFAULT_SPEED);
    if (type == EnemyTypeId::bandit_archer) c.fire_arrows = R::archer_fire_arrows(stage);
    return c;
}

}  // namespace varnhold
