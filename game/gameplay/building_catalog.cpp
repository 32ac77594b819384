/*
 * Holds the fixed table of placeable buildings and answers three questions about it: the text id
 * of a category, the row for a building id, and whether a row is open at a given stage. A caller
 * finds a row by id and then hands that same row to the unlock test. Nothing here changes at run
 * time, so there is no state to set up and no order of calls beyond that. In each row the repair
 * cost uses only kinds found in that row's build cost, in equal or smaller amounts;
 * crossbow_turret, for example, takes 20 wood to build and 12 to repair.
 */
#include "game/gameplay/building_catalog.h"

namespace {

using K = ResourceKind;
using C = BuildingCategory;

}  // namespace

// Turns a category into its lower-case text id. The views point at string literals, so they stay
// valid for the whole run and the caller frees nothing. Other code or data may compare these
// texts, so a changed spelling has to be matched wherever the ids are read.
std::string_view building_category_id(BuildingCategory category) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a category is added.
    switch (category) {
        case C::defense: return "defense";
        case C::attack: return "attack";
        case C::economy: return "economy";
        case C::support: return "support";
    }
    // Reached only by a value that matches none of the cases, such as a number cast to the enum.
    // It reads as support, the same text as the real support category, so a caller can't tell the
    // two apart from the result.
    return "support";
}

// Rows: id, name, category, build cost, full repair cost, scene, half extents, radius, icon,
// unlock stage, effect text.
constinit const std::array<BuildingCatalogEntry, BUILDING_CATALOG_SIZE> BUILDING_CATALOG = {{
    {"wood_stakes", "木拒马", C::defense, {{K::wood, 2}}, {{K::wood, 1}},
     "scenes/gameplay/wood_stakes", {1.0f, 0.5f}, std::nullopt,
     "assets/ui/construction/building_wood_stakes.png", 1, ""},
    {"reinforced_stakes", "加固拒马", C::defense, {{K::wood, 4}, {K::iron, 1}}, {{K::wood, 1}, {K::iron, 1}},
     "scenes/gameplay/reinforced_stakes", {1.0f, 0.5f}, std::nullopt,
     "assets/ui/construction/building_reinforced_stakes.png", 5, ""},
    {"iron_stakes", "铁拒马", C::defense, {{K::wood, 5}, {K::iron, 2}}, {{K::wood, 1}, {K::iron, 1}},
     "scenes/gameplay/iron_stakes", {1.0f, 0.5f}, std::nullopt,
     "assets/ui/construction/building_iron_stakes.png", 20, ""},
    {"wall", "木栅栏", C::defense, {{K::wood, 2}}, {{K::wood, 1}},
     "scenes/gameplay/wall_slot", {1.9f, 0.3f}, std::nullopt,
     "assets/ui/construction/building_wood_fence.png", 1, ""},
    {"reinforced_wall", "加固木栅栏", C::defense, {{K::wood, 5}}, {{K::wood, 2}},
     "scenes/gameplay/reinforced_wall", {1.9f, 0.3f}, std::nullopt,
     "assets/ui/construction/building_reinforced_wood_fence.png", 5, ""},
    {"stone_wall", "石墙", C::defense, {{K::wood, 6}, {K::stone, 4}}, {{K::stone, 3}},
     "scenes/gameplay/stone_wall", {1.9f, 0.4f}, std::nullopt,
     "assets/ui/construction/building_stone_wall.png", 20, ""},
    {"iron_wall", "铁件加固石墙", C::defense, {{K::wood, 6}, {K::stone, 7}, {K::iron, 3}},
     {{K::stone, 2}, {K::iron, 2}}, "scenes/gameplay/iron_wall", {1.9f, 0.45f}, std::nullopt,
     "assets/ui/construction/building_iron_wall.png", 45, ""},
    {"royal_wall", "王城城墙", C::defense,
     {{K::wood, 6}, {K::stone, 13}, {K::iron, 3}, {K::xuantie, 2}, {K::crystal, 1}},
     {{K::stone, 4}, {K::xuantie, 1}}, "scenes/gameplay/royal_wall", {1.9f, 0.5f}, std::nullopt,
     "assets/ui/construction/building_royal_wall.png", 80, ""},
    {"crossbow_turret", "剑弩", C::attack, {{K::wood, 20}}, {{K::wood, 12}},
     "scenes/gameplay/crossbow_turret", {1.15f, 1.15f}, 1.05f,
     "assets/ui/construction/building_crossbow_turret.png", 1, ""},
    {"woodpile", "柴堆", C::economy, {{K::wood, 8}}, {{K::wood, 4}},
     "scenes/gameplay/woodpile_structure", {0.9f, 0.5f}, std::nullopt,
     "assets/ui/construction/building_woodpile.png", 3, "胜利木材 +15%"},
    {"flagpole", "简易旗杆", C::support, {{K::wood, 10}, {K::coin, 2}}, {{K::wood, 4}},
     "scenes/gameplay/flagpole_structure", {0.6f, 0.6f}, std::nullopt,
     "assets/ui/construction/building_flagpole.png", 3, "塔伤害 +8%"},
    {"storage_shed", "仓棚", C::economy, {{K::wood, 25}, {K::stone, 5}}, {{K::wood, 10}, {K::stone, 2}},
     "scenes/gameplay/storage_shed_structure", {2.15f, 2.1f}, std::nullopt,
     "assets/ui/construction/building_storage_shed.png", 8, "建材收益 +12%"},
    {"annex_hut", "附属小屋", C::support, {{K::wood, 35}, {K::stone, 12}}, {{K::wood, 14}, {K::stone, 5}},
     "scenes/gameplay/annex_hut_structure", {2.3f, 2.3f}, std::nullopt,
     "assets/ui/construction/building_annex_hut.png", 12, "胜利修主城 60"},
    {"watchtower", "木制瞭望台", C::attack, {{K::wood, 45}, {K::stone, 15}, {K::iron, 5}},
     {{K::wood, 18}, {K::stone, 6}}, "scenes/gameplay/watchtower_structure", {1.08f, 1.04f}, std::nullopt,
     "assets/ui/construction/building_watchtower.png", 16, "远射，优先飞行怪"},
    {"gatehouse", "木石寨楼", C::attack, {{K::wood, 60}, {K::stone, 70}, {K::iron, 15}},
     {{K::wood, 20}, {K::stone, 25}, {K::iron, 5}}, "scenes/gameplay/gatehouse_structure", {1.82f, 2.1f},
     std::nullopt, "assets/ui/construction/building_gatehouse.png", 38, "高耐久，攻击双目标"},
    {"trebuchet", "配重投石机", C::attack, {{K::wood, 35}, {K::stone, 60}, {K::iron, 10}},
     {{K::wood, 12}, {K::stone, 20}}, "scenes/gameplay/trebuchet_structure", {2.05f, 2.05f}, 2.0f,
     "assets/ui/construction/building_catapult.png", 24, "超远曲射，范围砸地"},
    {"repeater_turret", "连弩台", C::attack, {{K::wood, 30}, {K::stone, 35}, {K::iron, 18}},
     {{K::stone, 12}, {K::iron, 6}}, "scenes/gameplay/repeater_turret", {1.2f, 1.2f}, 1.15f,
     "assets/ui/construction/building_repeater_turret.png", 28, "每秒两发，清杂兵"},
    {"cannon_turret", "火炮台", C::attack, {{K::wood, 40}, {K::stone, 50}, {K::iron, 25}, {K::gunpowder, 15}},
     {{K::stone, 15}, {K::gunpowder, 6}}, "scenes/gameplay/cannon_turret", {1.15f, 1.15f}, 1.1f,
     "assets/ui/construction/building_cannon_turret.png", 32, "抛射溅射，4发耗1战利品火药"},
    {"heavy_ballista", "玄铁重弩", C::attack, {{K::stone, 60}, {K::iron, 70}, {K::xuantie, 10}, {K::crystal, 1}},
     {{K::iron, 20}, {K::xuantie, 4}}, "scenes/gameplay/heavy_ballista", {1.75f, 1.75f}, 1.7f,
     "assets/ui/construction/building_heavy_ballista.png", 61, "重矛贯穿三个目标"},
    {"armory", "军械库", C::support, {{K::wood, 80}, {K::stone, 90}, {K::iron, 60}, {K::crystal, 1}},
     {{K::wood, 25}, {K::stone, 30}, {K::iron, 20}}, "scenes/gameplay/armory_structure", {3.8f, 3.0f},
     std::nullopt, "assets/ui/construction/building_armory.png", 61, "塔伤害 +18%"},
    {"market", "市集棚", C::economy, {{K::wood, 70}, {K::stone, 45}, {K::iron, 20}, {K::coin, 50}},
     {{K::wood, 22}, {K::stone, 15}}, "scenes/gameplay/market_structure", {2.0f, 2.0f}, std::nullopt,
     "assets/ui/construction/building_market.png", 69, "铜钱收益 +20%"},
    {"palace_foundation", "王宫施工台基", C::support,
     {{K::wood, 100}, {K::stone, 160}, {K::iron, 100}, {K::crystal, 3}}, {{K::stone, 45}, {K::iron, 30}},
     "scenes/gameplay/palace_foundation_structure", {4.1f, 4.1f}, std::nullopt,
     "assets/ui/construction/building_palace_foundation.png", 75, "塔伤+10%，修城150"},
    {"powder_magazine", "火药棚", C::economy, {{K::wood, 50}, {K::stone, 35}, {K::iron, 10}},
     {{K::wood, 16}, {K::stone, 10}}, "scenes/gameplay/powder_magazine_structure", {1.5f, 1.3f}, std::nullopt,
     "assets/ui/construction/building_powder_magazine.png", 32, "胜利火药 +2"},
    {"fortified_banner", "强化旗帜", C::support, {{K::wood, 30}, {K::stone, 20}, {K::iron, 10}, {K::coin, 10}},
     {{K::wood, 10}, {K::stone, 6}}, "scenes/gameplay/fortified_banner_structure", {0.68f, 0.68f}, 0.62f,
     "assets/ui/construction/building_fortified_banner.png", 38, "塔伤害 +15%"},
}};

// Finds the row whose id equals the given text exactly, case included. The pointer leads into the
// constant table itself: it stays valid for the whole run, must not be freed, and two lookups of
// one id give the same address. The id is not always the scene or icon name: "wall" uses the scene
// wall_slot, and "trebuchet" uses the icon building_catapult.
const BuildingCatalogEntry* find_building(std::string_view id) {
    // Goes through the rows in table order and stops at the first match. The ids are unique today;
    // if a second row repeated one, this lookup would never reach it.
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG)
        if (row.id == id) return &row;
    // An unknown or empty id ends here, since no row has an empty id. Callers must check for null
    // before they read the row.
    return nullptr;
}

// Tells whether a row is open to a player whose highest unlocked stage is the given number. The
// rows are not sorted by unlock stage: trebuchet (24) comes after gatehouse (38). A list of open
// buildings therefore has to test each row and can't stop at the first locked one.
bool building_is_unlocked(const BuildingCatalogEntry& row, int highest_unlocked_stage) {
    // The bound is inclusive. iron_wall has unlock stage 45, so 44 gives false and 45 gives true.
    // The lowest unlock stage in the table is 1, so with 0 or a negative number every building is
    // locked.
    return highest_unlocked_stage >= row.unlock_stage;
}
