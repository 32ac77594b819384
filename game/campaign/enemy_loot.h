#pragma once
// What a horde enemy and a boss leave behind, and the sizes of a battle's object pools.
#include <array>
#include <span>
#include <string_view>

#include "game/campaign/enemy_type_id.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

// One chance at a pickup; the chance is the base one, which the loot roll scales down.
// An amount of 0 marks an unused slot.
struct LootRoll {
    DropKind kind = DropKind::wood;
    int amount = 0;
    float chance = 0.0f;
};

// Loot of an enemy that is not the stage's boss.
struct EnemyLootEntry {
    EnemyTypeId type = EnemyTypeId::bandit;
    int experience = 1;
    std::array<LootRoll, 4> roll_slots{};

    // Each tried once per kill, in order.
    std::span<const LootRoll> rolls() const {
        size_t n = 0;
        while (n < roll_slots.size() && roll_slots[n].amount > 0) ++n;
        return {roll_slots.data(), n};
    }
};

// Loot of the stage's boss: one pickup per drop, placed in this order.
struct BossLootEntry {
    EnemyTypeId type = EnemyTypeId::bandit;
    int experience = 8;
    ResourceBundle drops;
};

// 21 rows; the boss-only types have none.
extern const std::array<EnemyLootEntry, 21> ENEMY_LOOT;
// 24 rows, one per type.
extern const std::array<BossLootEntry, ENEMY_TYPE_COUNT> BOSS_LOOT;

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
    {.kind = DropKind::experience, .limit = 48},
    {.kind = DropKind::wood, .limit = 48},
    {.kind = DropKind::stone, .limit = 32},
    {.kind = DropKind::iron, .limit = 32},
    {.kind = DropKind::gunpowder, .limit = 24},
    {.kind = DropKind::xuantie, .limit = 20},
    {.kind = DropKind::coin, .limit = 24},
    {.kind = DropKind::crystal, .limit = 12},
    {.kind = DropKind::healing, .limit = 12},
}};

int drop_pool_limit(DropKind kind);

}  // namespace varnhold
