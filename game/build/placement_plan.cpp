/*
 * Decides piece by piece what can be built and paid for, and words the first refusal. Planning
 * only adds up a cost against an unchanged stock; pay_per_piece does the spending, one unit cost
 * at a time.
 */
#include "game/build/placement_plan.h"

#include <algorithm>

#include "engine/core/translate.h"
#include "game/campaign/resource_costs.h"

namespace varnhold {

PlacementPlan make_placement_plan(size_t pieces, const ResourceBundle& unit_cost, const ResourceBundle& stock,
                                  const PieceCheck& valid) {
    PlacementPlan plan;
    for (size_t i = 0; i < pieces; ++i) {
        if (!valid(i, plan.accepted)) {
            plan.states.push_back(PlacementState::Blocked);
            continue;
        }
        // The trial sum is kept only when the stock covers it. With a unit cost of 10, a stock of
        // 25 and no blocked piece, sums of 10 and 20 pass and 30 fails, so piece 2 and later ones
        // are Unaffordable.
        ResourceBundle next = plan.cost;
        merge_cost(next, unit_cost);
        if (!can_afford(stock, next)) {
            plan.states.push_back(PlacementState::Unaffordable);
            continue;
        }
        plan.cost = next;
        plan.accepted.push_back(i);
        plan.states.push_back(PlacementState::Ok);
    }
    return plan;
}

std::vector<bool> pay_per_piece(ResourceBundle& stock, const ResourceBundle& unit_cost, size_t pieces) {
    std::vector<bool> paid(pieces, false);
    for (size_t i = 0; i < pieces; ++i) paid[i] = spend_cost(stock, unit_cost);
    return paid;
}

size_t count_states(const PlacementPlan& plan, PlacementState state) {
    return static_cast<size_t>(std::count(plan.states.begin(), plan.states.end(), state));
}

std::string line_block_hint(const std::vector<PlacementState>& states, size_t pieces,
                            const std::function<std::string(size_t)>& ground_reason) {
    // The smaller count keeps the index valid for both.
    const size_t n = std::min(states.size(), pieces);
    for (size_t i = 0; i < n; ++i) {
        if (states[i] != PlacementState::Blocked) continue;
        const std::string reason = ground_reason(i);
        return eng::tr_format("：%s", {eng::tr(reason.empty() ? "与已有建筑重叠或挡住出生点" : reason)});
    }
    return {};
}

}  // namespace varnhold
