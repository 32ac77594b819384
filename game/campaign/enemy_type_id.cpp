/*
 * Converts enemy types, animation profiles and attack styles to text by position, and enemy types
 * back from text. Each array must follow its enum's order, since an id is used directly as an
 * index.
 */
#include "game/campaign/enemy_type_id.h"

namespace varnhold {

namespace {

// An enumerator inserted in the middle needs its name at the same position: bandit is 3 in both
// lists, and a mismatch would shift each later name.
constexpr std::array<std::string_view, ENEMY_TYPE_COUNT> TYPE_NAMES = {
    "frost_wraith", "bamboo_sentinel", "fire_demon", "bandit", "bandit_archer", "wolf", "armored_corpse",
    "niulai", "stone_demon", "flying_crow", "shankui", "dixingshou", "powder_sapper", "corpse_shaman",
    "shield_guard", "war_drum_demon", "decay_crow", "black_armor_corpse", "stone_throwing_giant",
    "demon_healer", "breach_general", "crow_king", "black_armor_demon_king", "golden_horn_bull"};

// Profiles have their own numbering: wolf is 3 here but 5 among the types.
constexpr std::array<std::string_view, 19> PROFILE_NAMES = {
    "frost", "bamboo", "human", "wolf", "bull", "flying_crow", "shankui", "dixingshou", "powder_sapper",
    "corpse_shaman", "shield_guard", "war_drum_demon", "decay_crow", "black_armor_corpse",
    "stone_throwing_giant", "demon_healer", "breach_general", "crow_king", "black_armor_demon_king"};

constexpr std::array<std::string_view, 15> STYLE_NAMES = {
    "weapon", "unarmed", "headbutt", "heavy_slam", "wind_blast", "claw", "bite", "staff",
    "shield", "drum", "armored", "throw", "heal", "command", "demon_king"};

}  // namespace

std::string_view enemy_type_name(EnemyTypeId id) { return TYPE_NAMES[static_cast<size_t>(id)]; }

// The match is exact and case-sensitive.
std::optional<EnemyTypeId> enemy_type_from_name(std::string_view name) {
    for (size_t i = 0; i < TYPE_NAMES.size(); ++i)
        if (TYPE_NAMES[i] == name) return static_cast<EnemyTypeId>(i);
    return std::nullopt;
}

// Works by exclusion, so a newly added type counts as horde unless it is named here.
bool is_horde_type(EnemyTypeId id) {
    return id != EnemyTypeId::crow_king && id != EnemyTypeId::black_armor_demon_king &&
           id != EnemyTypeId::golden_horn_bull;
}

std::string_view animation_profile_name(AnimationProfile profile) {
    return PROFILE_NAMES[static_cast<size_t>(profile)];
}

std::string_view attack_style_name(AttackStyle style) { return STYLE_NAMES[static_cast<size_t>(style)]; }

}  // namespace varnhold
