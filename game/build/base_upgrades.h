#pragma once
// The rules of raising placed buildings: the kind that replaces each barrier kind in place and the
// price of that step, the kinds that take reinforcement levels, the level number shown for each
// barrier kind, the price between two reinforcement levels, a building's health share, and paying
// a list of steps in order as far as a stock goes.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/campaign/resource_bundle.h"

namespace varnhold {

// A barrier kind, the kind that replaces it and the price of that step. A piece's old build cost
// plus its step is exactly the new kind's build cost, so an upgraded piece is worth what a newly
// built one is.
struct BarrierStep {
    std::string_view from;
    std::string_view to;
    ResourceBundle cost;
};
extern const std::array<BarrierStep, 6> STRUCTURE_UPGRADES;
// The step of a barrier kind; nullptr for the top kinds (royal_wall, iron_stakes) and non-barriers.
const BarrierStep* structure_upgrade(std::string_view id);

inline constexpr std::array<std::string_view, 12> REINFORCEABLE_BUILDINGS = {
    "crossbow_turret", "watchtower", "gatehouse", "trebuchet", "repeater_turret", "cannon_turret",
    "heavy_ballista",  "flagpole",   "annex_hut", "armory",    "palace_foundation", "fortified_banner"};
bool is_reinforceable(std::string_view id);

// The level number the upgrade buttons show for a barrier kind (wall 1 ... royal_wall 5); 1 for
// any other kind.
int barrier_tier_level(std::string_view id);

// The summed step prices from `from_level` + 1 up to `to_level` (both clamped to 1..20); empty
// when the target is not higher.
ResourceBundle reinforcement_cost(int from_level, int to_level);

// The catalogue name of a kind, translated; the id itself for anything else.
std::string translated_building_name(std::string_view id);

// health / maximum; 0 when the maximum is not above 0 or either is not a number.
double health_share(double health, double maximum);

class VarnholdStructure;

// What one selected building is offered: a reinforcement level or its barrier's next kind.
struct UpgradeStep {
    enum class Kind { Reinforcement, Replacement };
    Kind kind = Kind::Reinforcement;
    VarnholdStructure* structure = nullptr;
    int next_level = 1;       // Reinforcement
    std::string next_id;      // Replacement
    ResourceBundle cost;
};

// Barrier pieces to raise one kind each, in paying order (nearest first).
struct BarrierUpgradePlan {
    std::vector<VarnholdStructure*> targets;
    std::vector<VarnholdStructure*> affordable;  // those the stock pays for, same order
    ResourceBundle cost;       // of the affordable ones
    ResourceBundle full_cost;  // of every target
    std::string from_id;       // the whole-base plan only: the kind being raised
};

// Steps paid in order while the stock holds: a step the running total cannot take is skipped and
// the next one tried (a later, cheaper step may still fit).
struct StepPlan {
    std::vector<size_t> affordable;  // indices into the steps, in order
    ResourceBundle cost;             // of the affordable steps
    ResourceBundle full_cost;        // of every step
};
StepPlan plan_steps(std::span<const ResourceBundle> steps, const ResourceBundle& stock);

}  // namespace varnhold
