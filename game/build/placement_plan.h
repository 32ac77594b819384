#pragma once
// The placement plan: for every piece of the current placement (one ghost or a whole line) whether
// it may be built and paid for, and what the accepted pieces cost together.
#include <functional>
#include <string>
#include <vector>

#include "game/campaign/resource_bundle.h"

namespace varnhold {

// Ok: may be built and is paid for; Blocked: refused by a placement rule; Unaffordable: allowed,
// but the stock does not cover it together with the pieces accepted before it.
enum class PlacementState { Ok, Blocked, Unaffordable };

struct PlacementPlan {
    std::vector<size_t> accepted;  // piece indices, in piece order
    std::vector<PlacementState> states;  // one per piece
    ResourceBundle cost;           // of the accepted pieces together
};

// Whether piece i may stand, given the pieces accepted so far.
using PieceCheck = std::function<bool(size_t piece, const std::vector<size_t>& accepted)>;

// Each piece in order is judged against the listed buildings and the earlier accepted pieces only;
// blocked pieces cost nothing.
PlacementPlan make_placement_plan(size_t pieces, const ResourceBundle& unit_cost, const ResourceBundle& stock,
                                  const PieceCheck& valid);

// Spends the unit cost once per piece, in order, all or nothing each: a piece the stock no longer
// covers is left unpaid (false) and must not be built.
std::vector<bool> pay_per_piece(ResourceBundle& stock, const ResourceBundle& unit_cost, size_t pieces);

size_t count_states(const PlacementPlan& plan, PlacementState state);

// "：%s" with the first blocked piece's ground refusal (untranslated, from `ground_reason`), or
// with "与已有建筑重叠或挡住出生点" when the ground allows it; empty when nothing is blocked.
// The result is translated.
std::string line_block_hint(const std::vector<PlacementState>& states, size_t pieces,
                            const std::function<std::string(size_t)>& ground_reason);

}  // namespace varnhold
