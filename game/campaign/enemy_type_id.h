#pragma once
// Enemy type ids, animation profiles and attack styles, with their text ids.
#include <array>
#include <optional>
#include <string_view>

namespace varnhold {

// In the order of the enemy-type table; the last three only ever appear as bosses.
enum class EnemyTypeId {
    frost_wraith, bamboo_sentinel, fire_demon, bandit, bandit_archer, wolf, armored_corpse, niulai,
    stone_demon, flying_crow, shankui, dixingshou, powder_sapper, corpse_shaman, shield_guard,
    war_drum_demon, decay_crow, black_armor_corpse, stone_throwing_giant, demon_healer, breach_general,
    crow_king, black_armor_demon_king, golden_horn_bull,
};
inline constexpr int ENEMY_TYPE_COUNT = 24;

std::string_view enemy_type_name(EnemyTypeId id);
std::optional<EnemyTypeId> enemy_type_from_name(std::string_view name);
// The 21 types that have pools (all but crow_king, black_armor_demon_king, golden_horn_bull).
bool is_horde_type(EnemyTypeId id);

enum class AnimationProfile {
    frost, bamboo, human, wolf, bull, flying_crow, shankui, dixingshou, powder_sapper, corpse_shaman,
    shield_guard, war_drum_demon, decay_crow, black_armor_corpse, stone_throwing_giant, demon_healer,
    breach_general, crow_king, black_armor_demon_king,
};
std::string_view animation_profile_name(AnimationProfile profile);

// weapon is the class default; the others come from table rows.
enum class AttackStyle {
    weapon, unarmed, headbutt, heavy_slam, wind_blast, claw, bite, staff, shield, drum, armored, throw_,
    heal, command, demon_king,
};
// "throw" for throw_ (a C++ keyword).
std::string_view attack_style_name(AttackStyle style);

}  // namespace varnhold
