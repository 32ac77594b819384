#pragma once
// What a horde enemy and a boss leave behind, and the sizes of a battle's object pools.
#include <array>
#include <string_view>
#include <vector>

#include "game/gameplay/enemy_type_id.h"
#include "game/gameplay/resource_bundle.h"

// One chance at a pickup; the chance is the base one, which the loot roll scales down.
struct LootRoll {
    DropKind kind = DropKind::wood;
    int amount = 1;
    float chance = 1.0f;
};

// Loot of an enemy that is not the stage's boss.
struct EnemyLootEntry {
    EnemyTypeId type = EnemyTypeId::bandit;
    int experience = 1;
    std::vector<LootRoll> rolls;  // each tried once per kill, in order
};

// Loot of the stage's boss: one pickup per drop, placed in this order.
struct BossLootEntry {
    EnemyTypeId type = EnemyTypeId::bandit;
    int experience = 8;
    ResourceBundle drops;
};

// 21 rows; the boss-only types have none.
extern const std::vector<EnemyLootEntry> ENEMY_LOOT;
// 24 rows, one per type.
extern const std::vector<BossLootEntry> BOSS_LOOT;

// A type without a row, or a name that is no type (the enemy_type metadata), reads as the bandit's row.
const EnemyLootEntry& enemy_loot(EnemyTypeId type);
const EnemyLootEntry& enemy_loot(std::string_view type_name);
const BossLootEntry& boss_loot(EnemyTypeId type);
const BossLootEntry& boss_loot(std::string_view type_name);

// Chance that an elite horde enemy also leaves one crystal.
inline constexpr float ELITE_CRYSTAL_CHANCE = 0.03f;

// Objects a battle makes before it starts and reuses until it ends.
inline constexpr int ENEMY_POOL_LIMIT_PER_TYPE = 160;
inline constexpr int ARROW_POOL_LIMIT = 48;
inline constexpr int BOLT_POOL_LIMIT = 40;

struct DropPoolLimit {
    DropKind kind;
    int limit;
};
inline constexpr std::array<DropPoolLimit, DROP_KIND_COUNT> DROP_POOL_LIMITS = {{
    {DropKind::experience, 48}, {DropKind::wood, 48}, {DropKind::stone, 32}, {DropKind::iron, 32},
    {DropKind::gunpowder, 24}, {DropKind::xuantie, 20}, {DropKind::coin, 24}, {DropKind::crystal, 12},
    {DropKind::healing, 12},
}};

int drop_pool_limit(DropKind kind);
