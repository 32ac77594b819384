/*
 * Answers pricing questions about raising buildings from constant tables and the catalogue, and
 * keeps no state of its own. Barriers move along two chains of replacement steps, walls and
 * stakes, while reinforcement sums numbered level prices. plan_steps takes a list of prices and
 * works out which of them a stock covers together, without changing the stock.
 */
#include "game/build/base_upgrades.h"

#include <algorithm>
#include <cmath>

#include "engine/core/translate.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"

namespace varnhold {

namespace {

using K = ResourceKind;

struct TierLevel {
    std::string_view id;
    int level;
};
// Walls run from 1 to 5 and stakes from 1 to 3, so each step in STRUCTURE_UPGRADES raises this
// number by exactly one.
constexpr TierLevel BARRIER_TIER_LEVEL[] = {{"wall", 1},       {"wood_stakes", 1},       {"reinforced_wall", 2},
                                            {"reinforced_stakes", 2}, {"stone_wall", 3}, {"iron_stakes", 3},
                                            {"iron_wall", 4},  {"royal_wall", 5}};

}  // namespace

constinit const std::array<BarrierStep, 6> STRUCTURE_UPGRADES = {{
    {"wall", "reinforced_wall", {{K::wood, 3}}},
    {"reinforced_wall", "stone_wall", {{K::wood, 1}, {K::stone, 4}}},
    {"stone_wall", "iron_wall", {{K::stone, 3}, {K::iron, 3}}},
    {"iron_wall", "royal_wall", {{K::stone, 6}, {K::xuantie, 2}, {K::crystal, 1}}},
    {"wood_stakes", "reinforced_stakes", {{K::wood, 2}, {K::iron, 1}}},
    {"reinforced_stakes", "iron_stakes", {{K::wood, 1}, {K::iron, 1}}},
}};

const BarrierStep* structure_upgrade(std::string_view id) {
    for (const BarrierStep& s : STRUCTURE_UPGRADES)
        if (s.from == id) return &s;
    return nullptr;
}

bool is_reinforceable(std::string_view id) {
    return std::find(REINFORCEABLE_BUILDINGS.begin(), REINFORCEABLE_BUILDINGS.end(), id) != REINFORCEABLE_BUILDINGS.end();
}

int barrier_tier_level(std::string_view id) {
    for (const TierLevel& t : BARRIER_TIER_LEVEL)
        if (t.id == id) return t.level;
    return 1;
}

ResourceBundle reinforcement_cost(int from_level, int to_level) {
    ResourceBundle total;
    const int to = VarnholdEquipmentTier::clamp_level(to_level);
    // The current level is already paid for, so from 3 to 5 sums the prices of 4 and 5, and from 5
    // to 3 never enters the loop.
    for (int n = VarnholdEquipmentTier::clamp_level(from_level) + 1; n <= to; ++n)
        merge_cost(total, VarnholdEquipmentTier::level_cost(n));
    return total;
}

std::string translated_building_name(std::string_view id) {
    const BuildingCatalogEntry* row = find_building(id);
    return row ? eng::tr(row->display_name) : std::string(id);
}

double health_share(double health, double maximum) {
    // The negated comparison also catches a NaN maximum, since any comparison with NaN is false.
    if (!(maximum > 0.0) || std::isnan(health)) return 0.0;
    return health / maximum;
}

StepPlan plan_steps(std::span<const ResourceBundle> steps, const ResourceBundle& stock) {
    StepPlan plan;
    for (size_t i = 0; i < steps.size(); ++i) {
        merge_cost(plan.full_cost, steps[i]);
        ResourceBundle with = plan.cost;
        merge_cost(with, steps[i]);
        // The sum is tried on a copy, so a skipped step leaves the running cost alone. With 6 wood
        // and steps of 3, 4 and 2 wood, 3 fits, 7 does not, 5 does: indices 0 and 2, cost 5, full
        // cost 9.
        if (!can_afford(stock, with)) continue;
        plan.cost = with;
        plan.affordable.push_back(i);
    }
    return plan;
}

}  // namespace varnhold
