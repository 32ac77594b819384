/*
 * Holds what horde enemies and bosses leave behind and looks rows up by type or by type name. A
 * name is first turned into a type, then both kinds of lookup go through one shared search that
 * falls back to the bandit's row, so they return a usable reference for any input. Horde rows are
 * lists of separate chances and may name a kind twice, as fire_demon does with coin at 0.7 and
 * 0.15, so they must not be keyed by kind. Boss rows are fixed bundles whose order is the placing
 * order.
 */
#include "game/gameplay/enemy_loot.h"

#include <algorithm>

namespace {
using T = EnemyTypeId;
using D = DropKind;
using K = ResourceKind;

// Returns the first row of the given type, or the bandit's row if there is none. It works for both
// loot tables because it needs only a type member in the rows. The result refers into the table
// passed in, so that table must outlive it; the two used here are static.
template <typename Table>
const typename Table::value_type& row_or_bandit(const Table& table, EnemyTypeId type) {
    auto it = std::find_if(table.begin(), table.end(), [type](const auto& r) { return r.type == type; });
    if (it != table.end()) return *it;
    // The result of this second search is dereferenced without a check, so each table given to
    // this function must keep a bandit row. Removing it would make this read past the end.
    return *std::find_if(table.begin(), table.end(), [](const auto& r) { return r.type == T::bandit; });
}

}  // namespace

// type, experience, rolls as (kind, amount, chance)
constinit const std::array<EnemyLootEntry, 21> ENEMY_LOOT = {{
    {T::bandit, 1, {{{D::wood, 1, 0.7f}, {D::coin, 1, 0.45f}, {D::healing, 25, 0.04f}}}},
    {T::bandit_archer, 1, {{{D::wood, 1, 0.55f}, {D::coin, 1, 0.55f}, {D::healing, 25, 0.04f}}}},
    {T::niulai, 3, {{{D::wood, 2, 1.0f}, {D::stone, 1, 0.2f}, {D::coin, 1, 0.25f}, {D::healing, 25, 0.08f}}}},
    {T::wolf, 1, {{{D::wood, 1, 0.25f}, {D::coin, 1, 0.55f}, {D::healing, 25, 0.06f}}}},
    {T::fire_demon, 2, {{{D::coin, 1, 0.7f}, {D::coin, 1, 0.15f}, {D::iron, 1, 0.12f}, {D::healing, 25, 0.05f}}}},
    {T::frost_wraith, 2, {{{D::stone, 1, 0.28f}, {D::coin, 1, 0.45f}, {D::healing, 25, 0.07f}}}},
    {T::bamboo_sentinel, 2, {{{D::wood, 1, 0.65f}, {D::iron, 1, 0.15f}, {D::coin, 1, 0.35f}, {D::healing, 25, 0.04f}}}},
    {T::armored_corpse, 2, {{{D::iron, 1, 0.65f}, {D::coin, 1, 0.25f}, {D::healing, 25, 0.05f}}}},
    {T::stone_demon, 4, {{{D::stone, 2, 1.0f}, {D::stone, 1, 0.35f}, {D::coin, 1, 0.2f}, {D::healing, 25, 0.08f}}}},
    {T::flying_crow, 2, {{{D::coin, 1, 0.65f}, {D::wood, 1, 0.25f}, {D::healing, 25, 0.05f}}}},
    {T::shankui, 4, {{{D::wood, 2, 0.7f}, {D::stone, 1, 0.45f}, {D::coin, 1, 0.3f}, {D::healing, 25, 0.06f}}}},
    {T::dixingshou, 5, {{{D::stone, 2, 0.85f}, {D::iron, 1, 0.38f}, {D::coin, 1, 0.3f}, {D::healing, 25, 0.06f}}}},
    {T::powder_sapper, 5,
     {{{D::gunpowder, 2, 1.0f}, {D::iron, 1, 0.35f}, {D::coin, 1, 0.35f}, {D::healing, 25, 0.06f}}}},
    {T::corpse_shaman, 6, {{{D::coin, 2, 0.65f}, {D::crystal, 1, 0.08f}, {D::healing, 25, 0.06f}}}},
    {T::shield_guard, 6, {{{D::iron, 2, 0.75f}, {D::coin, 1, 0.3f}, {D::healing, 25, 0.05f}}}},
    {T::war_drum_demon, 7, {{{D::wood, 2, 0.75f}, {D::coin, 2, 0.55f}, {D::healing, 25, 0.05f}}}},
    {T::decay_crow, 7, {{{D::gunpowder, 1, 0.45f}, {D::crystal, 1, 0.08f}, {D::coin, 1, 0.45f}}}},
    {T::black_armor_corpse, 8, {{{D::iron, 2, 0.85f}, {D::xuantie, 1, 0.18f}, {D::coin, 1, 0.25f}}}},
    {T::stone_throwing_giant, 9, {{{D::stone, 3, 1.0f}, {D::xuantie, 1, 0.2f}, {D::coin, 1, 0.25f}}}},
    {T::demon_healer, 8, {{{D::coin, 2, 0.75f}, {D::crystal, 1, 0.1f}, {D::healing, 25, 0.12f}}}},
    {T::breach_general, 10, {{{D::xuantie, 1, 0.55f}, {D::crystal, 1, 0.15f}, {D::coin, 2, 0.65f}}}},
}};

// type, experience, drops in placing order
constinit const std::array<BossLootEntry, ENEMY_TYPE_COUNT> BOSS_LOOT = {{
    {T::bandit, 8, {{K::wood, 8}, {K::coin, 8}, {K::crystal, 1}}},
    {T::wolf, 8, {{K::wood, 8}, {K::coin, 8}, {K::crystal, 1}}},
    {T::fire_demon, 9, {{K::wood, 8}, {K::coin, 9}, {K::crystal, 1}}},
    {T::frost_wraith, 9, {{K::wood, 8}, {K::coin, 9}, {K::crystal, 1}}},
    {T::bandit_archer, 9, {{K::wood, 9}, {K::coin, 9}, {K::crystal, 1}}},
    {T::bamboo_sentinel, 10, {{K::wood, 10}, {K::coin, 9}, {K::crystal, 1}}},
    {T::shankui, 15, {{K::wood, 8}, {K::stone, 5}, {K::coin, 12}, {K::crystal, 1}}},
    {T::dixingshou, 16, {{K::stone, 8}, {K::iron, 4}, {K::coin, 13}, {K::crystal, 1}}},
    {T::corpse_shaman, 20, {{K::iron, 6}, {K::gunpowder, 5}, {K::coin, 17}, {K::crystal, 2}}},
    {T::shield_guard, 21, {{K::iron, 10}, {K::stone, 4}, {K::coin, 18}, {K::crystal, 2}}},
    {T::decay_crow, 24, {{K::gunpowder, 8}, {K::iron, 4}, {K::coin, 20}, {K::crystal, 2}}},
    {T::demon_healer, 28, {{K::xuantie, 5}, {K::wood, 10}, {K::coin, 24}, {K::crystal, 2}}},
    {T::breach_general, 34, {{K::iron, 14}, {K::xuantie, 8}, {K::coin, 28}, {K::crystal, 3}}},
    {T::niulai, 12, {{K::wood, 8}, {K::stone, 3}, {K::coin, 8}, {K::crystal, 1}}},
    {T::armored_corpse, 10, {{K::iron, 6}, {K::wood, 3}, {K::coin, 8}, {K::crystal, 1}}},
    {T::stone_demon, 14, {{K::stone, 10}, {K::iron, 2}, {K::coin, 10}, {K::crystal, 1}}},
    {T::flying_crow, 14, {{K::wood, 6}, {K::coin, 12}, {K::crystal, 1}}},
    {T::golden_horn_bull, 18, {{K::wood, 12}, {K::stone, 8}, {K::coin, 15}, {K::crystal, 2}}},
    {T::powder_sapper, 18, {{K::gunpowder, 12}, {K::iron, 5}, {K::coin, 16}, {K::crystal, 2}}},
    {T::war_drum_demon, 22, {{K::wood, 12}, {K::iron, 8}, {K::coin, 20}, {K::crystal, 2}}},
    {T::black_armor_corpse, 26, {{K::iron, 14}, {K::xuantie, 4}, {K::coin, 22}, {K::crystal, 2}}},
    {T::stone_throwing_giant, 30, {{K::stone, 18}, {K::xuantie, 6}, {K::coin, 25}, {K::crystal, 2}}},
    {T::crow_king, 36, {{K::gunpowder, 12}, {K::xuantie, 8}, {K::coin, 30}, {K::crystal, 3}}},
    {T::black_armor_demon_king, 50, {{K::iron, 20}, {K::xuantie, 15}, {K::coin, 50}, {K::crystal, 5}}},
}};

// Three types have no horde row: golden_horn_bull, crow_king and black_armor_demon_king. Asking
// for crow_king here gives the bandit's row, with 1 experience and wood at 0.7.
const EnemyLootEntry& enemy_loot(EnemyTypeId type) { return row_or_bandit(ENEMY_LOOT, type); }

const EnemyLootEntry& enemy_loot(std::string_view type_name) {
    // A name that is no type becomes bandit before the search, so the caller gets no sign that the
    // name was wrong.
    return enemy_loot(enemy_type_from_name(type_name).value_or(T::bandit));
}

// Each of the 24 types has a boss row, so the fallback in the search matters only for a type added
// without one. crow_king gives its own 36 experience here, unlike in the horde lookup.
const BossLootEntry& boss_loot(EnemyTypeId type) { return row_or_bandit(BOSS_LOOT, type); }

const BossLootEntry& boss_loot(std::string_view type_name) {
    // An unknown name gives the bandit's boss row: 8 experience, 8 wood, 8 coin and 1 crystal.
    return boss_loot(enemy_type_from_name(type_name).value_or(T::bandit));
}

// Looks up how many pickups of one kind a battle's pool may hold, for example 48 for wood and 12
// for crystal.
int drop_pool_limit(DropKind kind) {
    for (const DropPoolLimit& p : DROP_POOL_LIMITS)
        if (p.kind == kind) return p.limit;
    // A kind without a row gets a limit of 0, so a new drop kind needs its own entry in the limits
    // table.
    return 0;
}
