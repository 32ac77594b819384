/*
 * Keeps undo entries in step with buildings that vanish or are replaced: drop_stale clears dead
 * entries off the top before pop, and rewrite redirects handles to a new node.
 */
#include "game/build/undo_stack.h"

#include "game/structures/varnhold_structure.h"

namespace varnhold {

bool UndoStack::is_live(const UndoAction& action) {
    for (const StructureHandle& s : action.structures)
        if (s) return true;
    for (const RepairRecord& r : action.records)
        if (r.structure) return true;
    for (const UpgradeSnapshot& u : action.upgrades)
        if (u.structure) return true;
    return false;
}

bool UndoStack::drop_stale() {
    while (!actions_.empty() && !is_live(actions_.back())) actions_.pop_back();
    // Stale entries beneath a live one remain, so size() may count them.
    return !actions_.empty();
}

UndoAction UndoStack::pop() {
    // Needs a non-empty stack, as back() has no valid result otherwise.
    UndoAction top = std::move(actions_.back());
    actions_.pop_back();
    return top;
}

void UndoStack::rewrite(const VarnholdStructure* old_node, const VarnholdStructure* new_node) {
    const StructureHandle from(old_node), to(new_node);
    // Covers buried entries too, since several may name the same building.
    for (UndoAction& a : actions_) {
        for (StructureHandle& s : a.structures)
            if (s == from) s = to;
        for (RepairRecord& r : a.records)
            if (r.structure == from) r.structure = to;
        for (UpgradeSnapshot& u : a.upgrades)
            if (u.structure == from) u.structure = to;
    }
}

}  // namespace varnhold
