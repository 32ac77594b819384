#pragma once
// The build phase's undo stack: confirmed buildings and lines, upgrades and repairs, newest last.
// Entries name their buildings by weak handle, so an entry whose buildings have all gone
// (recycled, removed by a region change) is stale and is dropped when undo reaches it.
#include <vector>

#include "engine/core/object.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

class VarnholdStructure;

enum class UndoType { Build, BuildBatch, Upgrade, Repair };

using StructureHandle = eng::WeakHandle<VarnholdStructure>;

// A building's health before a repair and what that repair cost.
struct RepairRecord {
    StructureHandle structure;
    double health = 0.0;
    ResourceBundle cost;
};

// One building before an upgrade. `structure` is the live node (after a replacement in place,
// the new one); `step_cost` is what this building's own upgrade cost, so an undo refunds only the
// buildings it restores.
struct UpgradeSnapshot {
    StructureHandle structure;
    BuildingId building_id;
    int level = 1;
    double health = 0.0;
    ResourceBundle paid_cost;
    ResourceBundle step_cost;
};

struct UndoAction {
    UndoType type = UndoType::Build;
    std::vector<StructureHandle> structures;  // Build: one; BuildBatch: the pieces in order
    BuildingId building_id;
    std::vector<RepairRecord> records;      // Repair
    std::vector<UpgradeSnapshot> upgrades;  // Upgrade, in the order the buildings were raised
    ResourceBundle cost;                    // Upgrade and Repair: the total paid
};

class UndoStack {
public:
    void push(UndoAction action) { actions_.push_back(std::move(action)); }
    void clear() { actions_.clear(); }
    bool empty() const { return actions_.empty(); }
    size_t size() const { return actions_.size(); }
    const std::vector<UndoAction>& actions() const { return actions_; }

    // At least one named building still exists.
    static bool is_live(const UndoAction& action);
    // Drops stale entries from the top; true when a live entry remains.
    bool drop_stale();
    // The newest entry, taken off; call after drop_stale() found one.
    UndoAction pop();
    // An upgrade that replaced a node: every entry naming the old one names the new one.
    void rewrite(const VarnholdStructure* old_node, const VarnholdStructure* new_node);

private:
    std::vector<UndoAction> actions_;
};

}  // namespace varnhold
