/*
 * Holds two constant loot tables, one for ordinary kills and one for stage bosses, with the
 * lookups that read them. The name overloads first turn the text into an id and then join the id
 * overloads, so both forms end in the same linear search. That search answers a miss with the
 * bandit's row, so the lookups return a reference into a static table and have no failure value to
 * test. Ordinary rows hold chances to be rolled, while boss rows hold fixed amounts. The pool size
 * lookup is separate and scans its own small table.
 */
#include "game/campaign/enemy_loot.h"

#include <algorithm>

namespace varnhold {

namespace {
using T = EnemyTypeId;
using D = DropKind;
using K = ResourceKind;

// Serves both tables, whose row types differ but share a type member. It searches by that member
// instead of indexing, because the rows do not follow the enum order: frost_wraith is enumerator
// 0, yet row 0 of both tables is the bandit. Rows may therefore be moved freely. The returned
// reference points into the table passed in, so that table must outlive it; the two static tables
// do.
template <typename Table>
const typename Table::value_type& row_or_bandit(const Table& table, EnemyTypeId type) {
    // The first match wins, so a second row for the same type would never be read.
    auto it = std::find_if(table.begin(), table.end(), [type](const auto& r) { return r.type == type; });
    if (it != table.end()) return *it;
    // Both tables must keep a bandit row, because this result is dereferenced without comparing it
    // to the end. With crow_king and ENEMY_LOOT the first search finds nothing, so the caller gets
    // the bandit's row with experience 1.
    return *std::find_if(table.begin(), table.end(), [](const auto& r) { return r.type == T::bandit; });
}

}  // namespace

// Fill slots from the front without gaps, since rolls() stops at the first amount of 0. The bandit
// lists three rolls and leaves the fourth slot at its default amount 0, so its span has length 3;
// niulai uses all four and the array bound ends the count. A kind may appear twice as two separate
// rolls: stone_demon has 2 stone at 1.0 and 1 stone at 0.35, an average of 2 + 0.35 = 2.35 stone
// at base chances. A type left out of this table compiles and quietly gets the bandit's loot.
constinit const std::array<EnemyLootEntry, 21> ENEMY_LOOT = {{
    {.type = T::bandit,
     .experience = 1,
     .roll_slots = {{{.kind = D::wood, .amount = 1, .chance = 0.7f},
                     {.kind = D::coin, .amount = 1, .chance = 0.45f},
                     {.kind = D::healing, .amount = 25, .chance = 0.04f}}}},
    {.type = T::bandit_archer,
     .experience = 1,
     .roll_slots = {{{.kind = D::wood, .amount = 1, .chance = 0.55f},
                     {.kind = D::coin, .amount = 1, .chance = 0.55f},
                     {.kind = D::healing, .amount = 25, .chance = 0.04f}}}},
    {.type = T::niulai,
     .experience = 3,
     .roll_slots = {{{.kind = D::wood, .amount = 2, .chance = 1.0f},
                     {.kind = D::stone, .amount = 1, .chance = 0.2f},
                     {.kind = D::coin, .amount = 1, .chance = 0.25f},
                     {.kind = D::healing, .amount = 25, .chance = 0.08f}}}},
    {.type = T::wolf,
     .experience = 1,
     .roll_slots = {{{.kind = D::wood, .amount = 1, .chance = 0.25f},
                     {.kind = D::coin, .amount = 1, .chance = 0.55f},
                     {.kind = D::healing, .amount = 25, .chance = 0.06f}}}},
    {.type = T::fire_demon,
     .experience = 2,
     .roll_slots = {{{.kind = D::coin, .amount = 1, .chance = 0.7f},
                     {.kind = D::coin, .amount = 1, .chance = 0.15f},
                     {.kind = D::iron, .amount = 1, .chance = 0.12f},
                     {.kind = D::healing, .amount = 25, .chance = 0.05f}}}},
    {.type = T::frost_wraith,
     .experience = 2,
     .roll_slots = {{{.kind = D::stone, .amount = 1, .chance = 0.28f},
                     {.kind = D::coin, .amount = 1, .chance = 0.45f},
                     {.kind = D::healing, .amount = 25, .chance = 0.07f}}}},
    {.type = T::bamboo_sentinel,
     .experience = 2,
     .roll_slots = {{{.kind = D::wood, .amount = 1, .chance = 0.65f},
                     {.kind = D::iron, .amount = 1, .chance = 0.15f},
                     {.kind = D::coin, .amount = 1, .chance = 0.35f},
                     {.kind = D::healing, .amount = 25, .chance = 0.04f}}}},
    {.type = T::armored_corpse,
     .experience = 2,
     .roll_slots = {{{.kind = D::iron, .amount = 1, .chance = 0.65f},
                     {.kind = D::coin, .amount = 1, .chance = 0.25f},
                     {.kind = D::healing, .amount = 25, .chance = 0.05f}}}},
    {.type = T::stone_demon,
     .experience = 4,
     .roll_slots = {{{.kind = D::stone, .amount = 2, .chance = 1.0f},
                     {.kind = D::stone, .amount = 1, .chance = 0.35f},
                     {.kind = D::coin, .amount = 1, .chance = 0.2f},
                     {.kind = D::healing, .amount = 25, .chance = 0.08f}}}},
    {.type = T::flying_crow,
     .experience = 2,
     .roll_slots = {{{.kind = D::coin, .amount = 1, .chance = 0.65f},
                     {.kind = D::wood, .amount = 1, .chance = 0.25f},
                     {.kind = D::healing, .amount = 25, .chance = 0.05f}}}},
    {.type = T::shankui,
     .experience = 4,
     .roll_slots = {{{.kind = D::wood, .amount = 2, .chance = 0.7f},
                     {.kind = D::stone, .amount = 1, .chance = 0.45f},
                     {.kind = D::coin, .amount = 1, .chance = 0.3f},
                     {.kind = D::healing, .amount = 25, .chance = 0.06f}}}},
    {.type = T::dixingshou,
     .experience = 5,
     .roll_slots = {{{.kind = D::stone, .amount = 2, .chance = 0.85f},
                     {.kind = D::iron, .amount = 1, .chance = 0.38f},
                     {.kind = D::coin, .amount = 1, .chance = 0.3f},
                     {.kind = D::healing, .amount = 25, .chance = 0.06f}}}},
    {.type = T::powder_sapper,
     .experience = 5,
     .roll_slots = {{{.kind = D::gunpowder, .amount = 2, .chance = 1.0f},
                     {.kind = D::iron, .amount = 1, .chance = 0.35f},
                     {.kind = D::coin, .amount = 1, .chance = 0.35f},
                     {.kind = D::healing, .amount = 25, .chance = 0.06f}}}},
    {.type = T::corpse_shaman,
     .experience = 6,
     .roll_slots = {{{.kind = D::coin, .amount = 2, .chance = 0.65f},
                     {.kind = D::crystal, .amount = 1, .chance = 0.08f},
                     {.kind = D::healing, .amount = 25, .chance = 0.06f}}}},
    {.type = T::shield_guard,
     .experience = 6,
     .roll_slots = {{{.kind = D::iron, .amount = 2, .chance = 0.75f},
                     {.kind = D::coin, .amount = 1, .chance = 0.3f},
                     {.kind = D::healing, .amount = 25, .chance = 0.05f}}}},
    {.type = T::war_drum_demon,
     .experience = 7,
     .roll_slots = {{{.kind = D::wood, .amount = 2, .chance = 0.75f},
                     {.kind = D::coin, .amount = 2, .chance = 0.55f},
                     {.kind = D::healing, .amount = 25, .chance = 0.05f}}}},
    {.type = T::decay_crow,
     .experience = 7,
     .roll_slots = {{{.kind = D::gunpowder, .amount = 1, .chance = 0.45f},
                     {.kind = D::crystal, .amount = 1, .chance = 0.08f},
                     {.kind = D::coin, .amount = 1, .chance = 0.45f}}}},
    {.type = T::black_armor_corpse,
     .experience = 8,
     .roll_slots = {{{.kind = D::iron, .amount = 2, .chance = 0.85f},
                     {.kind = D::xuantie, .amount = 1, .chance = 0.18f},
                     {.kind = D::coin, .amount = 1, .chance = 0.25f}}}},
    {.type = T::stone_throwing_giant,
     .experience = 9,
     .roll_slots = {{{.kind = D::stone, .amount = 3, .chance = 1.0f},
                     {.kind = D::xuantie, .amount = 1, .chance = 0.2f},
                     {.kind = D::coin, .amount = 1, .chance = 0.25f}}}},
    {.type = T::demon_healer,
     .experience = 8,
     .roll_slots = {{{.kind = D::coin, .amount = 2, .chance = 0.75f},
                     {.kind = D::crystal, .amount = 1, .chance = 0.1f},
                     {.kind = D::healing, .amount = 25, .chance = 0.12f}}}},
    {.type = T::breach_general,
     .experience = 10,
     .roll_slots = {{{.kind = D::xuantie, .amount = 1, .chance = 0.55f},
                     {.kind = D::crystal, .amount = 1, .chance = 0.15f},
                     {.kind = D::coin, .amount = 2, .chance = 0.65f}}}},
}};

// Every enemy type has a row here, including the three that ENEMY_LOOT lacks. Amounts are certain,
// with no chance attached, and the order inside a bundle matters because pickups are placed in
// that order; each row ends with its crystals. Unlike the roll slots above, a bundle cannot hold a
// kind twice: writing wood 8 and then wood 3 would leave 3, not 11. The constant initialization
// relies on the bundle's constexpr constructor, so the table is ready before any dynamic
// initialization runs.
constinit const std::array<BossLootEntry, ENEMY_TYPE_COUNT> BOSS_LOOT = {{
    {.type = T::bandit, .experience = 8, .drops = {{K::wood, 8}, {K::coin, 8}, {K::crystal, 1}}},
    {.type = T::wolf, .experience = 8, .drops = {{K::wood, 8}, {K::coin, 8}, {K::crystal, 1}}},
    {.type = T::fire_demon, .experience = 9, .drops = {{K::wood, 8}, {K::coin, 9}, {K::crystal, 1}}},
    {.type = T::frost_wraith, .experience = 9, .drops = {{K::wood, 8}, {K::coin, 9}, {K::crystal, 1}}},
    {.type = T::bandit_archer, .experience = 9, .drops = {{K::wood, 9}, {K::coin, 9}, {K::crystal, 1}}},
    {.type = T::bamboo_sentinel, .experience = 10, .drops = {{K::wood, 10}, {K::coin, 9}, {K::crystal, 1}}},
    {.type = T::shankui, .experience = 15, .drops = {{K::wood, 8}, {K::stone, 5}, {K::coin, 12}, {K::crystal, 1}}},
    {.type = T::dixingshou, .experience = 16, .drops = {{K::stone, 8}, {K::iron, 4}, {K::coin, 13}, {K::crystal, 1}}},
    {.type = T::corpse_shaman,
     .experience = 20,
     .drops = {{K::iron, 6}, {K::gunpowder, 5}, {K::coin, 17}, {K::crystal, 2}}},
    {.type = T::shield_guard,
     .experience = 21,
     .drops = {{K::iron, 10}, {K::stone, 4}, {K::coin, 18}, {K::crystal, 2}}},
    {.type = T::decay_crow,
     .experience = 24,
     .drops = {{K::gunpowder, 8}, {K::iron, 4}, {K::coin, 20}, {K::crystal, 2}}},
    {.type = T::demon_healer,
     .experience = 28,
     .drops = {{K::xuantie, 5}, {K::wood, 10}, {K::coin, 24}, {K::crystal, 2}}},
    {.type = T::breach_general,
     .experience = 34,
     .drops = {{K::iron, 14}, {K::xuantie, 8}, {K::coin, 28}, {K::crystal, 3}}},
    {.type = T::niulai, .experience = 12, .drops = {{K::wood, 8}, {K::stone, 3}, {K::coin, 8}, {K::crystal, 1}}},
    {.type = T::armored_corpse, .experience = 10, .drops = {{K::iron, 6}, {K::wood, 3}, {K::coin, 8}, {K::crystal, 1}}},
    {.type = T::stone_demon, .experience = 14, .drops = {{K::stone, 10}, {K::iron, 2}, {K::coin, 10}, {K::crystal, 1}}},
    {.type = T::flying_crow, .experience = 14, .drops = {{K::wood, 6}, {K::coin, 12}, {K::crystal, 1}}},
    {.type = T::golden_horn_bull,
     .experience = 18,
     .drops = {{K::wood, 12}, {K::stone, 8}, {K::coin, 15}, {K::crystal, 2}}},
    {.type = T::powder_sapper,
     .experience = 18,
     .drops = {{K::gunpowder, 12}, {K::iron, 5}, {K::coin, 16}, {K::crystal, 2}}},
    {.type = T::war_drum_demon,
     .experience = 22,
     .drops = {{K::wood, 12}, {K::iron, 8}, {K::coin, 20}, {K::crystal, 2}}},
    {.type = T::black_armor_corpse,
     .experience = 26,
     .drops = {{K::iron, 14}, {K::xuantie, 4}, {K::coin, 22}, {K::crystal, 2}}},
    {.type = T::stone_throwing_giant,
     .experience = 30,
     .drops = {{K::stone, 18}, {K::xuantie, 6}, {K::coin, 25}, {K::crystal, 2}}},
    {.type = T::crow_king,
     .experience = 36,
     .drops = {{K::gunpowder, 12}, {K::xuantie, 8}, {K::coin, 30}, {K::crystal, 3}}},
    {.type = T::black_armor_demon_king,
     .experience = 50,
     .drops = {{K::iron, 20}, {K::xuantie, 15}, {K::coin, 50}, {K::crystal, 5}}},
}};

// Three valid ids take the bandit fallback here: crow_king, black_armor_demon_king and
// golden_horn_bull. The result alone does not show this; compare its type with the requested id to
// tell a real row from the fallback.
const EnemyLootEntry& enemy_loot(EnemyTypeId type) { return row_or_bandit(ENEMY_LOOT, type); }

const EnemyLootEntry& enemy_loot(std::string_view type_name) {
    // Two different misses lead to the same row. A text that is no type name becomes the bandit id
    // at this point, while "golden_horn_bull" converts to a valid id and misses later, in the
    // table search.
    return enemy_loot(enemy_type_from_name(type_name).value_or(T::bandit));
}

// Since all 24 types have a row, a named enumerator finds its own; the fallback matters only for a
// value outside the enum. The same type pays differently by role: a bandit gives 1 experience from
// the ordinary table and 8 from this one.
const BossLootEntry& boss_loot(EnemyTypeId type) { return row_or_bandit(BOSS_LOOT, type); }

const BossLootEntry& boss_loot(std::string_view type_name) {
    // An unknown name reads as a bandit boss, so it still yields experience 8 and a full set of
    // drops, not an empty result.
    return boss_loot(enemy_type_from_name(type_name).value_or(T::bandit));
}

// Looks a limit up by kind, so the order of the limit rows is free. For example, coin gives 24 and
// healing gives 12.
int drop_pool_limit(DropKind kind) {
    for (const DropPoolLimit& p : DROP_POOL_LIMITS)
        if (p.kind == kind) return p.limit;
    // A kind without a row gets 0 and not some default size, so a new drop kind needs its own row
    // in DROP_POOL_LIMITS.
    return 0;
}

}  // namespace varnhold
