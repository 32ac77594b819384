#pragma once
// Repairing the base between battles: the price of mending a building (its full repair cost
// times the share of health it misses), the damaged buildings, repairing the selection all or
// nothing, repairing everything it can pay for (core first, weakest next), the repair button,
// and the undo entries repairs push.
#include <vector>

#include "game/build/undo_stack.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

class VarnholdStage;
class VarnholdStructure;

class BaseRepair {
public:
    // What mending the core, or a building outside the catalogue, from 0 to full costs.
    static constexpr int64_t DEFAULT_FULL_REPAIR_WOOD = 10;

    // The catalogue row's full repair cost for a building listed at `index` >= 1 with a catalogue
    // id; wood 10 for the core and anything else.
    static ResourceBundle full_repair_cost(size_t index, const BuildingId& id);
    // The price of mending from `health` to `maximum`: empty at full health; otherwise per kind
    // of `full`, max(1, ceil(amount x missing share)), and 0 for a kind listed at 0 or below.
    static ResourceBundle repair_cost(const ResourceBundle& full, double health, double maximum);

    void attach(VarnholdStage& stage) { stage_ = &stage; }

    // Empty for none, for a building not in the placed list and for one at full health.
    ResourceBundle get_structure_repair_cost(const VarnholdStructure* s) const;
    // Valid listed buildings below full health, the core and ruins included, in list order.
    std::vector<VarnholdStructure*> damaged_structures() const;
    ResourceBundle get_repair_all_cost() const;
    // The repair button's state and hint: for the selection, or for everything when none.
    void refresh_repair_controls();

    // The repair button: the selection when there is one, else everything.
    void repair_by_selection();
    // Build phase only: every damaged selected building, or none when the stock cannot pay all.
    void repair_selected_structure();
    // Build phase only: the core first, then the lowest health share first, skipping what the
    // stock cannot pay at its turn.
    void repair_all_structures();

    // After a repair or its undo: build mode's refresh after a base change.
    void after_repair();

private:
    void push_undo(std::vector<RepairRecord> records, const ResourceBundle& spent);

    VarnholdStage* stage_ = nullptr;
};

}  // namespace varnhold
