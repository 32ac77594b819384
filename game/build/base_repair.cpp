/*
 * Prices repairs by the share of health missing and carries them out for the selection or for the
 * whole base. Each price comes from one pure calculation, fed with the building's full repair cost
 * and its current health. The two repair actions differ in payment: a selection is all or nothing,
 * while repairing everything goes building by building as far as the stock reaches. Both record
 * the earlier health and the cost for undo before healing, and finish with the same refresh.
 */
#include "game/build/base_repair.h"

#include <algorithm>
#include <cmath>

#include "engine/core/translate.h"
#include "game/build/structure_health.h"
#include "game/campaign/resource_costs.h"
#include "game/stage/varnhold_stage.h"

namespace varnhold {

// Entry 0 takes the default wood price without looking at its id; so does any other entry whose id
// is not in the catalogue.
ResourceBundle BaseRepair::full_repair_cost(size_t index, const BuildingId& id) {
    if (index >= 1)
        if (const BuildingCatalogEntry* row = find_building(id)) return row->full_repair_cost;
    return {{ResourceKind::wood, DEFAULT_FULL_REPAIR_WOOD}};
}

ResourceBundle BaseRepair::repair_cost(const ResourceBundle& full, double health, double maximum) {
    ResourceBundle cost;
    // Written as a negated comparison so that a NaN health also costs nothing. Past this point a
    // maximum of 0 or less counts as wholly damaged, which avoids the division.
    if (!(health < maximum)) return cost;
    // (maximum - health) / maximum, kept as one product so whole healths give whole prices.
    const double missing = maximum > 0.0 ? std::clamp((maximum - health) / maximum, 0.0, 1.0) : 1.0;
    // Rounds up kind by kind: with 75 of 100 health, a full price of 10 wood gives 10 * 0.25 =
    // 2.5, so 3, and a full price of 2 stone gives 1.
    for (const ResourceBundle::Entry& e : full.entries()) {
        // A kind listed at 0 is free: the one-piece minimum is for kinds the building needs.
        const int64_t amount =
            e.amount <= 0 ? 0 : std::max<int64_t>(1, static_cast<int64_t>(std::ceil(static_cast<double>(e.amount) * missing)));
        cost.set(e.kind, amount);
    }
    return cost;
}

ResourceBundle BaseRepair::get_structure_repair_cost(const VarnholdStructure* s) const {
    if (!stage_ || !structure_is_valid(s) || !below_full_health(*s)) return {};
    const BuildMode& build = stage_->build_mode();
    // Searches by position because the price depends on the index as well as the id. A building
    // that is not listed costs nothing.
    for (size_t i = 0; i < build.placed_structures.size(); ++i)
        if (build.placed_structures[i] == s)
            return repair_cost(full_repair_cost(i, build.placed_building_id(s)), s->health, s->max_health);
    return {};
}

std::vector<VarnholdStructure*> BaseRepair::damaged_structures() const {
    std::vector<VarnholdStructure*> out;
    if (!stage_) return out;
    for (VarnholdStructure* s : stage_->build_mode().placed_structures)
        if (structure_is_valid(s) && below_full_health(*s)) out.push_back(s);
    return out;
}

// Adds up prices already rounded for each building, so two at 2.5 wood come to 6, not 5.
ResourceBundle BaseRepair::get_repair_all_cost() const {
    ResourceBundle total;
    for (const VarnholdStructure* s : damaged_structures()) merge_cost(total, get_structure_repair_cost(s));
    return total;
}

void BaseRepair::refresh_repair_controls() {
    if (!stage_) return;
    StageInterface& ui = stage_->interface();
    eng::Button* button = ui.repair_all_button;
    if (!button) return;
    button->set_text("");
    if (ui.repair_action_label) ui.repair_action_label->set_text(eng::tr("修复"));
    const std::vector<VarnholdStructure*>& selected = stage_->build_mode().selected_structures();
    std::string hint;
    // An empty selection makes the button stand for the whole base, matching the choice made in
    // repair_by_selection.
    if (selected.empty()) {
        const bool none = damaged_structures().empty();
        button->set_disabled(none);
        hint = none ? eng::tr("当前没有受损建筑") : eng::tr_format("修复所有建筑（%s）", {format_cost(get_repair_all_cost())});
    } else {
        int64_t count = 0;
        ResourceBundle total;
        for (const VarnholdStructure* s : selected) {
            if (!structure_is_valid(s) || !below_full_health(*s)) continue;
            ++count;
            merge_cost(total, get_structure_repair_cost(s));
        }
        button->set_disabled(count == 0);
        hint = count == 0 ? eng::tr("选中建筑无需修复")
                          : eng::tr_format("修复选中的%d座建筑（%s）", {count, format_cost(total)});
    }
    ui.action_hints.set_action_hint(button, hint);
}

void BaseRepair::repair_by_selection() {
    if (!stage_) return;
    if (stage_->build_mode().selected_structures().empty()) repair_all_structures();
    else repair_selected_structure();
}

// Takes the records by value so that callers can move theirs in; they must not read them
// afterwards.
void BaseRepair::push_undo(std::vector<RepairRecord> records, const ResourceBundle& spent) {
    UndoAction action;
    action.type = UndoType::Repair;
    action.records = std::move(records);
    action.cost = spent;
    stage_->build_mode().undo_stack().push(std::move(action));
}

void BaseRepair::repair_selected_structure() {
    if (!stage_ || stage_->battle_state().battle_started) return;
    BuildMode& build = stage_->build_mode();
    std::vector<RepairRecord> records;
    std::vector<VarnholdStructure*> targets;
    ResourceBundle total;
    for (VarnholdStructure* s : build.selected_structures()) {
        if (!structure_is_valid(s) || !below_full_health(*s)) continue;
        // Cost and health are captured before anything is healed; after restore_full_health the
        // old health would be lost to undo.
        const ResourceBundle cost = get_structure_repair_cost(s);
        records.push_back({StructureHandle(s), s->health, cost});
        targets.push_back(s);
        merge_cost(total, cost);
    }
    if (targets.empty()) return;
    ResourceBundle& stock = stage_->campaign().resources;
    // The whole selection is paid for in one go, so a shortage leaves every building as it was.
    if (!spend_cost(stock, total)) {
        build.play_sound("ui_error");
        stage_->set_status(eng::tr_format("修复选中建筑的材料不足：缺少%s", {format_shortage(stock, total)}));
        return;
    }
    for (VarnholdStructure* s : targets) s->restore_full_health();
    push_undo(std::move(records), total);
    build.play_sound("repair_complete");
    stage_->set_status(
        eng::tr_format("已修复选中的%d座建筑，消耗%s", {static_cast<int64_t>(targets.size()), format_cost(total)}));
    build.update_selection_label();
    after_repair();
}

void BaseRepair::repair_all_structures() {
    if (!stage_ || stage_->battle_state().battle_started) return;
    if (get_repair_all_cost().empty()) return;
    BuildMode& build = stage_->build_mode();
    std::vector<VarnholdStructure*> order = damaged_structures();
    const VarnholdStructure* core = stage_->varnhold_core();
    // The core comes first, then the lowest share of health: a core at 90%, a tower at 50% and a
    // wall at 20% are served as core, wall, tower. Order matters because early repairs use up the
    // stock. The stable sort keeps placement order on ties.
    std::stable_sort(order.begin(), order.end(), [core](const VarnholdStructure* a, const VarnholdStructure* b) {
        if ((a == core) != (b == core)) return a == core;
        return health_share(a->health, a->max_health) < health_share(b->health, b->max_health);
    });
    ResourceBundle& stock = stage_->campaign().resources;
    std::vector<RepairRecord> records;
    ResourceBundle spent;
    for (VarnholdStructure* s : order) {
        const ResourceBundle cost = get_structure_repair_cost(s);
        // One the stock cannot pay is skipped; a cheaper one further down may still be.
        if (!spend_cost(stock, cost)) continue;
        records.push_back({StructureHandle(s), s->health, cost});
        merge_cost(spent, cost);
        s->restore_full_health();
    }
    // Counted before the records are moved into the undo entry, since the message below still
    // needs the number.
    const auto repaired = static_cast<int64_t>(records.size());
    if (repaired > 0) push_undo(std::move(records), spent);
    build.play_sound(repaired > 0 ? "repair_complete" : "ui_error");
    stage_->set_status(eng::tr_format("一键修复完成：%d/%d 座，消耗%s",
                                      {repaired, static_cast<int64_t>(order.size()),
                                       spent.empty() ? eng::tr("0材料") : format_cost(spent)}));
    after_repair();
}

void BaseRepair::after_repair() {
    stage_->build_mode().refresh_after_base_change();
}

}  // namespace varnhold
