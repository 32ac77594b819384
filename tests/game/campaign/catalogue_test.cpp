// The building catalogue, core tiers, enemy types and loot tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/campaign/battlefields.h"
#include "engine/core/translate.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/building_slot_kind.h"
#include "game/campaign/core_tiers.h"
#include "game/campaign/enemy_loot.h"
#include "game/campaign/enemy_types.h"
#include "game/campaign/resource_costs.h"
#include "game/map/varnhold_map_data.h"
#include "game/campaign/varnhold_stage_rules.h"

using namespace varnhold;

namespace {

using K = ResourceKind;
using T = EnemyTypeId;

// Pins the campaign's static tables to known values: buildings with their prices and slots, core
// tiers, battlefields, enemy types and loot. Some tests walk a whole table to check a rule that
// must hold for each row, such as unique ids or enum order; others sample rows and feed the
// lookups bad input. The lookups differ in how they treat a miss: an unknown building gives null,
// an unknown enemy name gives no value, a core tier is clamped and loot falls back to the bandit
// row. Adding or removing rows therefore means updating the counts here.
TEST(BuildingCatalog, ShapeOfTheTable) {
    ASSERT_EQ(BUILDING_CATALOG.size(), 24u);
    std::set<std::string_view> ids;
    std::map<BuildingCategory, int> categories;
    int with_radius = 0, with_effect = 0;
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG) {
        // insert reports false in second when the id is already in the set, so a duplicated row
        // fails here and names itself.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        ++categories[row.category];
        // The bool adds 0 or 1, which counts the rows that carry their own placement radius.
        with_radius += row.placement_radius.has_value();
        with_effect += !row.effect_short.empty();
        EXPECT_FALSE(row.build_cost.empty()) << row.id;
        EXPECT_TRUE(row.scene.starts_with("scenes/gameplay/")) << row.id;
        EXPECT_TRUE(row.icon_path.starts_with("assets/ui/construction/building_")) << row.id;
    }
    EXPECT_EQ(with_radius, 6);
    EXPECT_EQ(with_effect, 15);
    // The four categories add up to the table size, 8 + 7 + 4 + 5 = 24, so moving a building to
    // another category changes two of these numbers.
    EXPECT_EQ(categories[BuildingCategory::defense], 8);
    EXPECT_EQ(categories[BuildingCategory::attack], 7);
    EXPECT_EQ(categories[BuildingCategory::economy], 4);
    EXPECT_EQ(categories[BuildingCategory::support], 5);
    EXPECT_EQ(BUILDING_CATALOG.front().id, "wood_stakes");
    EXPECT_EQ(BUILDING_CATALOG.back().id, "fortified_banner");
}

TEST(BuildingCatalog, RowsAndLookups) {
    const BuildingCatalogEntry* crossbow = find_building("crossbow_turret");
    ASSERT_NE(crossbow, nullptr);
    EXPECT_EQ(crossbow->build_cost, (ResourceBundle{{K::wood, 20}}));
    // The radius is optional. Comparing it with a plain value also fails when it is absent, so no
    // separate has_value check is needed.
    EXPECT_EQ(crossbow->placement_radius, 1.05f);

    const BuildingCatalogEntry* royal = find_building("royal_wall");
    ASSERT_NE(royal, nullptr);
    EXPECT_EQ(royal->display_name, "王城城墙");
    EXPECT_EQ(royal->build_cost,
              (ResourceBundle{{K::wood, 6}, {K::stone, 13}, {K::iron, 3}, {K::xuantie, 2}, {K::crystal, 1}}));
    EXPECT_EQ(royal->full_repair_cost, (ResourceBundle{{K::stone, 4}, {K::xuantie, 1}}));
    EXPECT_EQ(royal->unlock_stage, 80);
    EXPECT_FLOAT_EQ(royal->half_extents.y, 0.5f);

    const BuildingCatalogEntry* wall = find_building("wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->scene, "scenes/gameplay/wall_slot");
    // The icon file is named independently of the building id: wall uses the wood fence picture
    // and trebuchet the catapult one. Building the path from the id would break both.
    EXPECT_EQ(wall->icon_path, "assets/ui/construction/building_wood_fence.png");
    EXPECT_EQ(find_building("trebuchet")->icon_path, "assets/ui/construction/building_catapult.png");
    EXPECT_EQ(find_building("cannon_turret")->effect_short, "抛射溅射，4发耗1战利品火药");

    // Ids match exactly and with case, so "WALL" does not find "wall". The core is not a catalogue
    // row either, which means callers must handle null for it.
    for (const char* unknown : {"core", "", "retired_tower", "WALL"})
        EXPECT_EQ(find_building(unknown), nullptr) << unknown;
}

TEST(BuildingCatalog, CostsShowInTheirListedOrder) {
    struct Case {
        const char* id;
        const char* build;
        const char* repair;
        int unlock;
    };
    // One row of each cost shape: single kind, coin, crystal, gunpowder, repair lighter than build.
    const Case cases[] = {
        {"wood_stakes", "木材 ×2", "木材 ×1", 1},
        {"iron_wall", "木材 ×6、石料 ×7、铁矿 ×3", "石料 ×2、铁矿 ×2", 45},
        {"royal_wall", "木材 ×6、石料 ×13、铁矿 ×3、玄铁 ×2、灵晶 ×1", "石料 ×4、玄铁 ×1", 80},
        {"flagpole", "木材 ×10、铜钱 ×2", "木材 ×4", 3},
        {"gatehouse", "木材 ×60、石料 ×70、铁矿 ×15", "木材 ×20、石料 ×25、铁矿 ×5", 38},
        {"cannon_turret", "木材 ×40、石料 ×50、铁矿 ×25、火药 ×15", "石料 ×15、火药 ×6", 32},
        {"heavy_ballista", "石料 ×60、铁矿 ×70、玄铁 ×10、灵晶 ×1", "铁矿 ×20、玄铁 ×4", 61},
        {"market", "木材 ×70、石料 ×45、铁矿 ×20、铜钱 ×50", "木材 ×22、石料 ×15", 69},
        {"palace_foundation", "木材 ×100、石料 ×160、铁矿 ×100、灵晶 ×3", "石料 ×45、铁矿 ×30", 75},
        {"fortified_banner", "木材 ×30、石料 ×20、铁矿 ×10、铜钱 ×10", "木材 ×10、石料 ×6", 38},
    };
    // The expected strings use the Chinese separator and resource names, so the locale is set here
    // instead of relying on what an earlier test left behind.
    eng::set_current_locale("zh_CN");
    for (const Case& c : cases) {
        const BuildingCatalogEntry* row = find_building(c.id);
        // Stops before the null row would be dereferenced below.
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(format_cost(row->build_cost), c.build) << c.id;
        EXPECT_EQ(format_cost(row->full_repair_cost), c.repair) << c.id;
        EXPECT_EQ(row->unlock_stage, c.unlock) << c.id;
    }
}

TEST(BuildingCatalog, SlotKindsAndUnlocks) {
    const std::set<std::string_view> barriers = {"wall",        "reinforced_wall", "stone_wall",
                                                 "iron_wall",   "royal_wall",      "wood_stakes",
                                                 "reinforced_stakes", "iron_stakes"};
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG) {
        // The barrier list is tested before the category, so those eight ids count as walls
        // whatever category they have. Of the remaining rows, attack buildings go to tower slots
        // and all others to function slots.
        const BuildingSlotKind want = barriers.count(row.id)                     ? BuildingSlotKind::wall
                                      : row.category == BuildingCategory::attack ? BuildingSlotKind::tower
                                                                                 : BuildingSlotKind::function;
        EXPECT_EQ(building_slot_kind(row.id), want) << row.id;
    }
    EXPECT_EQ(building_slot_kind("gatehouse"), BuildingSlotKind::tower);
    EXPECT_EQ(building_slot_kind("annex_hut"), BuildingSlotKind::function);
    // An id outside the catalogue still gets a slot kind: find_building knows no "core", yet it
    // maps to function here.
    EXPECT_EQ(building_slot_kind("core"), BuildingSlotKind::function);
    EXPECT_EQ(building_slot_kind_id(BuildingSlotKind::tower), "tower");

    const BuildingCatalogEntry& stakes = *find_building("iron_stakes");  // unlock stage 20
    // The unlock stage itself counts as unlocked: 19 is too early for a stage 20 building, 20 is
    // enough, and it stays unlocked from then on.
    EXPECT_FALSE(building_is_unlocked(stakes, 19));
    EXPECT_TRUE(building_is_unlocked(stakes, 20));
    EXPECT_TRUE(building_is_unlocked(stakes, 85));
    EXPECT_TRUE(building_is_unlocked(*find_building("wall"), 1));
    // Stage 0 lies before the first playable stage, so even a building open from stage 1 is
    // locked.
    EXPECT_FALSE(building_is_unlocked(*find_building("wall"), 0));
}

TEST(CoreTiers, TablesClampTheTier) {
    EXPECT_EQ(core_tier_entry(1).name, "草屋");
    EXPECT_EQ(core_tier_entry(8).name, "镇魔关");
    EXPECT_FLOAT_EQ(core_tier_entry(6).max_health, 1950.0f);
    EXPECT_FLOAT_EQ(core_tier_entry(4).yaw_deg, -45.0f);
    EXPECT_FLOAT_EQ(core_tier_entry(8).model_scale, 0.533f);
    // Tiers count from 1, not 0. This confirms that each row is returned for its own number before
    // the clamps are tried.
    for (int tier = 1; tier <= CORE_TIER_COUNT; ++tier) EXPECT_EQ(core_tier_entry(tier).tier, tier);
    // Tiers below 1 give the first row and tiers above 8 the last, so a bad tier still yields a
    // usable entry rather than a read outside the table.
    EXPECT_EQ(core_tier_entry(0).tier, 1);
    EXPECT_EQ(core_tier_entry(-3).tier, 1);
    EXPECT_EQ(core_tier_entry(9).tier, 8);
    EXPECT_EQ(core_tier_entry(1000).tier, 8);
    EXPECT_EQ(BATTLEFIELDS.front().map_id, "grassland_legacy");
    EXPECT_EQ(BATTLEFIELDS.back().display_name, "熔岩炼狱");
    // Every battlefield is a catalogue map, named as the catalogue names it.
    for (const BattlefieldEntry& b : BATTLEFIELDS) {
        // The map name is kept in two tables, and this fails if only one of them is renamed.
        EXPECT_EQ(VarnholdMapData::map_name(b.map_id), b.display_name) << b.map_id;
        EXPECT_NE(VarnholdMapData::create(b.map_id), nullptr) << b.map_id;
    }
}

TEST(EnemyTypes, RowsKeepTheirOptionalKeys) {
    // Rows must stand in enum order, with the row at index i carrying the id of value i. A type
    // inserted in the middle of the enum needs its row at the same place in the table.
    for (int i = 0; i < ENEMY_TYPE_COUNT; ++i) EXPECT_EQ(static_cast<int>(ENEMY_TYPES[i].id), i);

    const EnemyTypeEntry& bandit = enemy_type_entry(T::bandit);
    EXPECT_EQ(bandit.display_name, "边塞流寇");
    EXPECT_FALSE(bandit.attack_style.has_value());
    EXPECT_FALSE(bandit.aggro_range.has_value());  // the class's own aggro range stays
    EXPECT_FALSE(bandit.armored);

    const EnemyTypeEntry& niulai = enemy_type_entry(T::niulai);
    // An empty optional never equals a value, so this checks both that the attack style is set and
    // which one it is.
    EXPECT_EQ(niulai.attack_style, AttackStyle::headbutt);
    EXPECT_EQ(niulai.model_scale, 1.7f);
    EXPECT_EQ(niulai.move_playback_speed, 0.75f);
    EXPECT_EQ(niulai.structure_damage_multiplier, 1.5f);

    EXPECT_TRUE(enemy_type_entry(T::armored_corpse).armored);
    EXPECT_TRUE(enemy_type_entry(T::black_armor_corpse).armored);
    EXPECT_EQ(enemy_type_entry(T::flying_crow).aggro_range, 11.0f);
    EXPECT_EQ(enemy_type_entry(T::stone_throwing_giant).attack_style, AttackStyle::throw_);
    // The enumerator ends in an underscore because throw is a C++ keyword; its text name has none.
    EXPECT_EQ(attack_style_name(AttackStyle::throw_), "throw");
    EXPECT_EQ(enemy_type_entry(T::golden_horn_bull).model_path, "assets/enemies/golden_horn_bull.glb");
    EXPECT_FLOAT_EQ(enemy_type_entry(T::black_armor_demon_king).max_health, 650.0f);

    for (int i = 0; i < ENEMY_TYPE_COUNT; ++i) {
        const T type = static_cast<T>(i);
        // Names must be distinct and convertible both ways. Two types sharing a name would fail
        // here, since one of them would read back as the other.
        EXPECT_EQ(enemy_type_from_name(enemy_type_name(type)), type);
    }
    EXPECT_EQ(enemy_type_name(T::golden_horn_bull), "golden_horn_bull");
    EXPECT_EQ(enemy_type_from_name("decay_crow"), T::decay_crow);
    EXPECT_EQ(enemy_type_from_name("dragon"), std::nullopt);
}

TEST(EnemyTypes, WavesNeverDrawBossOnlyTypes) {
    // A spread of stages, endless ones included.
    for (int s = 1; s <= 120; s += (s < 30 ? 1 : 7)) {
        for (int w = 1; w <= VarnholdStageRules::waves_per_stage(s); ++w)
            for (int i = 0; i < 60; ++i) EXPECT_TRUE(is_horde_type(VarnholdStageRules::enemy_type(s, w, i))) << s;
    }
}

TEST(EnemyLoot, RowsAndBanditFallback) {
    EXPECT_EQ(ENEMY_LOOT.size(), 21u);
    EXPECT_EQ(BOSS_LOOT.size(), 24u);
    // These three bosses have no row of their own in the ordinary loot table. The returned entry's
    // type is bandit, not the type asked for, so callers must not read the enemy's identity from
    // it.
    for (T boss_only : {T::crow_king, T::black_armor_demon_king, T::golden_horn_bull}) {
        const EnemyLootEntry& loot = enemy_loot(boss_only);
        EXPECT_EQ(loot.type, T::bandit);
        EXPECT_EQ(loot.experience, 1);
        EXPECT_EQ(loot.rolls().size(), 3u);
    }
    EXPECT_EQ(enemy_loot("no_such_enemy").type, T::bandit);
    EXPECT_EQ(enemy_loot("").type, T::bandit);
    // The boss table has the same bandit fallback for unknown names.
    EXPECT_EQ(boss_loot("no_such_enemy").type, T::bandit);

    const EnemyLootEntry& fire = enemy_loot("fire_demon");
    // An assertion rather than an expectation, because the lines below index into the rolls.
    ASSERT_EQ(fire.rolls().size(), 4u);
    EXPECT_EQ(fire.rolls()[0].kind, DropKind::coin);
    // A kind may appear in more than one roll, so rolls must not be merged or keyed by kind.
    EXPECT_EQ(fire.rolls()[1].kind, DropKind::coin);  // two separate coin rolls
    EXPECT_FLOAT_EQ(fire.rolls()[1].chance, 0.15f);
    const EnemyLootEntry& stone = enemy_loot(T::stone_demon);
    EXPECT_EQ(stone.rolls()[0].kind, DropKind::stone);
    EXPECT_EQ(stone.rolls()[1].kind, DropKind::stone);

    const BossLootEntry& king = boss_loot(T::black_armor_demon_king);
    EXPECT_EQ(king.experience, 50);
    EXPECT_EQ(king.drops, (ResourceBundle{{K::iron, 20}, {K::xuantie, 15}, {K::coin, 50}, {K::crystal, 5}}));
    // Drop order is placing order, not display order.
    EXPECT_EQ(boss_loot(T::demon_healer).drops.entries().front().kind, K::xuantie);
}

TEST(EnemyLoot, PoolLimits) {
    int drops = 0;
    for (const DropPoolLimit& p : DROP_POOL_LIMITS) drops += p.limit;
    // The total covers every kind of drop, with the 48 for experience included, so raising one
    // pool's limit must be matched here.
    EXPECT_EQ(drops, 252);
    EXPECT_EQ(drop_pool_limit(DropKind::experience), 48);
    EXPECT_EQ(drop_pool_limit(DropKind::crystal), 12);
    EXPECT_EQ(ENEMY_POOL_LIMIT_PER_TYPE, 160);
}

}  // namespace
