// Build mode's upgrades: reinforcement levels for towers and support buildings, barriers replaced
// in place by the next kind of their family, the catch-up to a stage's recommended level, and the
// undo of an upgrade from its snapshots.
#include <algorithm>

#include "engine/core/system.h"
#include "engine/core/translate.h"
#include "engine/scene/scene_registry.h"
#include "game/build/build_mode.h"
#include "game/build/placement_ghost.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// Works out which upgrades are possible, pays for them, carries them out and takes them back. The
// offer methods only read the lists, the selection and the stock, and return plans or steps; the
// upgrade methods spend first, snapshot each building before touching it, apply the change, push
// one undo action and end in finish_upgrade. Reinforcement changes a building in place, whereas a
// barrier step swaps in a new object, so the placed lists, the selection, older undo entries and
// the new snapshot must all move to that object. Undo walks the snapshots and uses the same swap
// in reverse.
double percent(double share) { return share * 100.0; }

// Nearest the point first; equal distances keep their order.
void sort_by_distance(std::vector<VarnholdStructure*>& pieces, glm::vec3 from) {
    // This order decides who gets upgraded when the stock is short, because the steps are handed
    // to plan_steps in it.
    std::stable_sort(pieces.begin(), pieces.end(), [&](const VarnholdStructure* a, const VarnholdStructure* b) {
        return glm::distance(a->global_position(), from) < glm::distance(b->global_position(), from);
    });
}

}  // namespace

// Also false without a stage, so methods that return on false may use stage_ and stock()
// afterwards.
bool BuildMode::in_build_phase() const { return stage_ && !stage_->battle_state().battle_started; }

bool BuildMode::can_build_kind(const BuildingId& id) const {
    const BuildingCatalogEntry* row = find_building(id);
    return row && stage_ && building_is_unlocked(*row, stage_->campaign().highest_unlocked_stage);
}

// ---- offers -------------------------------------------------------------------------------

int BuildMode::recommended_reinforcement_level(std::optional<int> stage) const {
    // Without a stage attached the level is that of stage 1.
    const int current = stage_ ? stage_->campaign().current_stage : 1;
    return VarnholdEquipmentTier::recommended_level(stage.value_or(current));
}

std::vector<VarnholdStructure*> BuildMode::reinforcement_catchup_targets() const {
    std::vector<VarnholdStructure*> out;
    const int level = recommended_reinforcement_level();
    for (size_t i = 1; i < placed_structures.size() && i < placed_building_ids.size(); ++i) {
        VarnholdStructure* s = placed_structures[i];
        // Ruins are left out through the active test, so the catch-up never pays for a building
        // that is down.
        if (s && s->active && is_reinforceable(placed_building_ids[i]) && s->reinforcement_level < level)
            out.push_back(s);
    }
    return out;
}

ResourceBundle BuildMode::reinforcement_cost_to_level(const VarnholdStructure* s, int level) const {
    return s ? reinforcement_cost(s->reinforcement_level, level) : ResourceBundle{};
}

bool BuildMode::barrier_can_upgrade(const VarnholdStructure* s) const {
    const BuildingId id = placed_building_id(s);
    const BarrierStep* step = structure_upgrade(id);
    // A null building gets past the two lookups above, because placed_building_id answers it with
    // an empty id; the pointer itself is read only behind the test for s.
    return s && s->active && is_line_building(id) && step && can_build_kind(std::string(step->to));
}

BarrierUpgradePlan BuildMode::barrier_upgrade_plan(const std::vector<VarnholdStructure*>& targets) const {
    std::vector<ResourceBundle> steps;
    for (const VarnholdStructure* s : targets) {
        const BarrierStep* step = structure_upgrade(placed_building_id(s));
        // One entry per target, an empty price where there is no step, because plan_steps answers
        // with indexes. If it returns 0 and 1 for three targets, the first two are the affordable
        // ones; skipping an entry would shift them.
        steps.push_back(step ? step->cost : ResourceBundle{});
    }
    const StepPlan paid = plan_steps(steps, stock());
    BarrierUpgradePlan plan;
    plan.targets = targets;
    for (size_t i : paid.affordable) plan.affordable.push_back(targets[i]);
    plan.cost = paid.cost;
    plan.full_cost = paid.full_cost;
    return plan;
}

BarrierUpgradePlan BuildMode::selected_barrier_upgrade_plan() const {
    const std::vector<VarnholdStructure*>& picked = selection.selected();
    if (picked.size() < 2) return {};
    // A single non-barrier in the selection cancels the whole plan, whereas barriers that cannot
    // go higher are merely dropped below. Four selected walls of which one has no next kind give a
    // plan with three targets.
    for (const VarnholdStructure* s : picked)
        if (!s || !is_line_building(placed_building_id(s))) return {};
    std::vector<VarnholdStructure*> targets;
    for (VarnholdStructure* s : picked)
        if (barrier_can_upgrade(s)) targets.push_back(s);
    if (targets.empty()) return {};
    // Distance is measured from the first selected piece even when that piece is not a target
    // itself.
    sort_by_distance(targets, picked.front()->global_position());
    return barrier_upgrade_plan(targets);
}

BarrierUpgradePlan BuildMode::tier_upgrade_plan() const {
    const glm::vec3 core = !placed_structures.empty() && placed_structures[0] ? placed_structures[0]->global_position()
                                                                              : CORE_POSITION;
    for (std::string_view family : {"wall", "stakes"}) {
        // The first row with at least one upgradable piece wins, and the others wait for a later
        // press. "Lowest kind first" therefore rests on the order of a family's rows in
        // STRUCTURE_UPGRADES.
        for (const BarrierStep& step : STRUCTURE_UPGRADES) {
            if (barrier_family(step.from) != family) continue;
            std::vector<VarnholdStructure*> pieces;
            for (size_t i = 1; i < placed_structures.size() && i < placed_building_ids.size(); ++i)
                if (placed_building_ids[i] == step.from && barrier_can_upgrade(placed_structures[i]))
                    pieces.push_back(placed_structures[i]);
            if (pieces.empty()) continue;
            sort_by_distance(pieces, core);
            BarrierUpgradePlan plan = barrier_upgrade_plan(pieces);
            // barrier_upgrade_plan leaves from_id alone; the upgrade-all button needs it to name
            // the old and the next kind.
            plan.from_id = std::string(step.from);
            return plan;
        }
    }
    return {};
}

std::optional<UpgradeStep> BuildMode::selected_structure_upgrade() const {
    if (selection.size() != 1) return std::nullopt;
    VarnholdStructure* s = selection.anchor();
    const BuildingId id = placed_building_id(s);
    // The core is stopped here by its empty id, so it never gets a step.
    if (!s || id.empty()) return std::nullopt;
    UpgradeStep step;
    step.structure = s;
    // A building at level 4 gets next_level 5 and the price level_cost(5). One already at
    // MAX_LEVEL goes on to the replacement lookup instead of ending here.
    if (is_reinforceable(id) && s->reinforcement_level < VarnholdEquipmentTier::MAX_LEVEL) {
        step.kind = UpgradeStep::Kind::Reinforcement;
        step.next_level = s->reinforcement_level + 1;
        step.cost = VarnholdEquipmentTier::level_cost(step.next_level);
        return step;
    }
    const BarrierStep* barrier = structure_upgrade(id);
    if (!barrier || !can_build_kind(std::string(barrier->to))) return std::nullopt;
    step.kind = UpgradeStep::Kind::Replacement;
    step.next_id = std::string(barrier->to);
    step.cost = barrier->cost;
    return step;
}

UpgradeSnapshot BuildMode::upgrade_snapshot(VarnholdStructure* s, const ResourceBundle& step_cost) const {
    // Must be taken before the building changes, since id, level, health and paid cost are all
    // read from its present state. After a replacement the caller has to point the handle at the
    // new building.
    UpgradeSnapshot snap;
    snap.structure = StructureHandle(s);
    snap.building_id = placed_building_id(s);
    snap.level = s ? s->reinforcement_level : 1;
    snap.health = s ? s->health : 0.0;
    snap.paid_cost = structure_paid_cost(s, snap.building_id);
    snap.step_cost = step_cost;
    return snap;
}

void BuildMode::record_upgrade_action(std::vector<UpgradeSnapshot> records, const ResourceBundle& cost) {
    // Keeps an action that would restore nothing off the undo stack.
    if (records.empty()) return;
    UndoAction action;
    action.type = UndoType::Upgrade;
    action.upgrades = std::move(records);
    action.cost = cost;
    undo_.push(std::move(action));
    refresh_undo_control();
}

// ---- carrying them out --------------------------------------------------------------------

bool BuildMode::upgrade_selected_structure() {
    if (!in_build_phase()) return false;
    if (const BarrierUpgradePlan plan = selected_barrier_upgrade_plan(); !plan.targets.empty())
        return upgrade_barriers(plan);
    const std::optional<UpgradeStep> step = selected_structure_upgrade();
    // Also taken when something is selected that offers no step, in line with what the button
    // shows then.
    if (!step) return upgrade_all_to_recommended();
    // Payment precedes every change, so a refusal leaves the building and the selection as they
    // were.
    if (!spend_cost(stock(), step->cost)) {
        play_sound("ui_error");
        stage_->set_status(eng::tr_format("升级材料不足：缺少%s", {format_shortage(stock(), step->cost)}));
        return false;
    }
    VarnholdStructure* s = step->structure;
    // Read before the upgrade and used for the status text only; replace_structure works out its
    // own share.
    const double share = health_share(s->health, s->max_health);
    UpgradeSnapshot snap = upgrade_snapshot(s, step->cost);
    if (step->kind == UpgradeStep::Kind::Reinforcement) {
        s->apply_reinforcement_level(step->next_level, true);
        record_upgrade_action({snap}, step->cost);
        stage_->set_status(eng::tr_format(
            "%s已强化至%s Lv%d，生命保持 %.0f%%，消耗%s",
            {eng::tr(s->structure_name), eng::tr(VarnholdEquipmentTier::tier_name(step->next_level)),
             step->next_level, percent(share), format_cost(step->cost)}));
    } else {
        // The old object is about to be freed, so the selection must let go of it first. If the
        // replacement fails, the price goes back and the same building is selected again.
        deselect_structure(s);
        VarnholdStructure* replaced = replace_structure(s, step->next_id);
        if (!replaced) {
            refund_cost(stock(), step->cost);
            select_structure(s);
            return false;
        }
        // replace_structure redirects only entries already on the undo stack, and this snapshot is
        // not there yet. Left on the old building, the handle would lead undo to an object that is
        // gone.
        snap.structure = StructureHandle(replaced);
        select_structure(replaced);
        record_upgrade_action({snap}, step->cost);
        stage_->set_status(eng::tr_format("已原位升级为%s，生命按%.0f%%继承，消耗%s",
                                          {translated_building_name(step->next_id), percent(share), format_cost(step->cost)}));
    }
    finish_upgrade();
    return true;
}

bool BuildMode::upgrade_all_barrier_tier() {
    if (!in_build_phase()) return false;
    const BarrierUpgradePlan plan = tier_upgrade_plan();
    return !plan.targets.empty() && upgrade_barriers(plan);
}

bool BuildMode::upgrade_barriers(const BarrierUpgradePlan& plan) {
    // Expects a plan with at least one target, because the message takes its price from the first;
    // both callers check that.
    if (plan.affordable.empty()) {
        const BarrierStep* first = structure_upgrade(placed_building_id(plan.targets.front()));
        play_sound("ui_error");
        stage_->set_status(
            eng::tr_format("升级材料不足：每段至少需要%s", {format_cost(first ? first->cost : ResourceBundle{})}));
        return false;
    }
    // The price of all affordable pieces is taken at once; pieces that fail in the loop get their
    // share back one by one.
    if (!spend_cost(stock(), plan.cost)) return false;
    // A copy, because deselect_structure changes the live selection during the loop. Each replaced
    // pointer is exchanged in it, and pieces left as they were keep theirs.
    std::vector<VarnholdStructure*> remembered = selection.selected();
    std::vector<UpgradeSnapshot> records;
    int replaced = 0;
    for (VarnholdStructure* old : plan.affordable) {
        const BarrierStep* step = structure_upgrade(placed_building_id(old));
        UpgradeSnapshot snap = upgrade_snapshot(old, step->cost);
        deselect_structure(old);
        VarnholdStructure* fresh = replace_structure(old, std::string(step->to));
        if (!fresh) {
            // A kind that cannot be made keeps the old piece and its price.
            refund_cost(stock(), step->cost);
            continue;
        }
        snap.structure = StructureHandle(fresh);
        records.push_back(std::move(snap));
        std::replace(remembered.begin(), remembered.end(), old, fresh);
        ++replaced;
    }
    // Summed from the records, not taken from plan.cost. If three pieces at 10 wood each were paid
    // and one failed, 30 were spent, 10 refunded, and both the undo action and the message say 20.
    // It has to be done before records is moved away.
    ResourceBundle spent;
    for (const UpgradeSnapshot& r : records) merge_cost(spent, r.step_cost);
    record_upgrade_action(std::move(records), spent);
    // Rebuilds the selection in its former order with the new objects, so the run stays selected
    // for a further step.
    if (!remembered.empty()) {
        clear_structure_selections();
        for (VarnholdStructure* s : remembered) select_structure(s);
    }
    std::string text = eng::tr_format("已原位升级%d段，消耗%s", {replaced, format_cost(spent)});
    // Counts only targets the stock could not cover: 5 targets with 3 affordable leave 2.
    const size_t left = plan.targets.size() - plan.affordable.size();
    if (left > 0) text += eng::tr_format("；还有%d段材料不足", {static_cast<int64_t>(left)});
    stage_->set_status(text);
    finish_upgrade();
    return replaced > 0;
}

bool BuildMode::upgrade_all_to_recommended() {
    if (!in_build_phase()) return false;
    const std::vector<VarnholdStructure*> targets = reinforcement_catchup_targets();
    const int level = recommended_reinforcement_level();
    if (targets.empty()) {
        stage_->set_status(eng::tr_format("当前可强化建筑均已达到第%d关推荐 Lv%d",
                                          {stage_->campaign().current_stage, level}));
        return false;
    }
    // A single total is checked and spent before the first building is raised, which is what makes
    // the catch-up all or nothing.
    ResourceBundle total;
    for (const VarnholdStructure* s : targets) merge_cost(total, reinforcement_cost_to_level(s, level));
    if (!spend_cost(stock(), total)) {
        play_sound("ui_error");
        stage_->set_status(eng::tr_format("全部追平材料不足：缺少%s", {format_shortage(stock(), total)}));
        return false;
    }
    std::vector<UpgradeSnapshot> records;
    for (VarnholdStructure* s : targets) {
        // The snapshot and its step cost must come before the raise. Going from level 2 to 5 has a
        // price, but asked afterwards the same call would compare 5 with 5 and give an empty cost,
        // and undo would refund nothing.
        records.push_back(upgrade_snapshot(s, reinforcement_cost_to_level(s, level)));
        s->apply_reinforcement_level(level, true);
    }
    record_upgrade_action(std::move(records), total);
    stage_->set_status(eng::tr_format("已将%d座建筑追平至推荐 Lv%d，消耗%s",
                                      {static_cast<int64_t>(targets.size()), level, format_cost(total)}));
    finish_upgrade();
    return true;
}

void BuildMode::finish_upgrade() {
    play_sound("ui_confirm");
    // A raised building's level and health show in the line; with nothing selected it keeps its text.
    if (!selection.empty()) update_selection_label();
    refresh_after_base_change();
}

void BuildMode::refresh_after_base_change() {
    if (!stage_) return;
    stage_->update_resource_ui();
    update_building_buttons();
    refresh_structure_upgrade_button();
    recycling.refresh_recycle_control();
    repair.refresh_repair_controls();
    refresh_undo_control();
    // Saved last, after the callers have finished changing the stock and the placed lists.
    stage_->save_varnhold_progress();
}

VarnholdStructure* BuildMode::replace_structure(VarnholdStructure* old, const BuildingId& next_id) {
    const int index = listed_index(old);
    const BuildingCatalogEntry* row = find_building(next_id);
    // Every check that can fail comes before the first change to the stage, the lists or the old
    // building, so callers may simply refund on nullptr.
    if (index <= 0 || !row || !stage_) return nullptr;
    std::unique_ptr<eng::Node> node = eng::system<eng::SceneRegistry>().build_scene(std::string(row->scene));
    auto* fresh = dynamic_cast<VarnholdStructure*>(node.get());
    if (!fresh) return nullptr;
    // Ownership passes from node to owned only once the cast has succeeded; until then node would
    // free a scene of the wrong type on return. fresh stays usable as a plain pointer after the
    // stage takes owned.
    node.release();
    std::unique_ptr<eng::Node> owned(fresh);
    const double share = health_share(old->health, old->max_health);
    fresh->set_position(old->global_position());
    fresh->set_yaw(node_yaw(*old));
    // Pose, half extents and radius are set before add_child, so the building enters the tree with
    // them in place.
    fresh->set_meta(VarnholdStructure::META_HALF_EXTENTS, row->half_extents);
    if (row->placement_radius) fresh->set_meta(VarnholdStructure::META_RADIUS, *row->placement_radius);
    stage_->add_child(std::move(owned));
    // Level before health, because the level affects the maximum the share is applied to. An old
    // wall at 150 of 300 has a share of 0.5, so a new one with a maximum of 400 ends at 200.
    fresh->apply_reinforcement_level(old->reinforcement_level, false);
    fresh->restore_health_ratio(share);
    const size_t at = static_cast<size_t>(index);
    // The same index is reused in all three lists, which keeps them parallel and the building's
    // place in save order unchanged.
    placed_structures[at] = fresh;
    if (at < placed_building_ids.size()) placed_building_ids[at] = next_id;
    if (at < placed_positions.size()) placed_positions[at] = fresh->global_position();
    // From now on the building counts as having cost the new kind's build price, not the old price
    // plus the step. Undo writes the snapshot's amount back over this.
    fresh->set_meta("paid_cost", row->build_cost.to_value());
    // Without this, earlier undo entries for the old building would lose their target once it is
    // freed.
    undo_.rewrite(old, fresh);
    // The old building exists until the deferred destruction runs, so it is hidden at once to
    // avoid showing two pieces in one spot.
    old->set_visible(false);
    old->destroy_later();
    return fresh;
}

// ---- undo ---------------------------------------------------------------------------------

void BuildMode::undo_upgrade_action(const UndoAction& action) {
    if (!stage_) return;
    ResourceBundle refund;
    int restored = 0;
    for (const UpgradeSnapshot& snap : action.upgrades) {
        VarnholdStructure* s = snap.structure.get();
        // Buildings freed or unlisted since the upgrade are passed over; the rest of the action
        // still goes through.
        if (!s || listed_index(s) <= 0) continue;
        const bool was_selected = selection.contains(s);
        if (was_selected) deselect_structure(s);
        // A different id means the upgrade was a replacement, so the former kind is built again in
        // place. If that fails the upgraded piece stays, is reselected if it was selected, and
        // adds nothing to the refund.
        if (placed_building_id(s) != snap.building_id) {
            VarnholdStructure* back = replace_structure(s, snap.building_id);
            if (!back) {
                if (was_selected) select_structure(s);
                continue;
            }
            s = back;
        }
        // The level goes first, then the exact health, since changing the level can alter health.
        // A tower snapped at 180 is given 180 again, not a share of its present health.
        if (s->reinforcement_level != snap.level) s->apply_reinforcement_level(snap.level, false);
        s->restore_health_value(snap.health);
        // Needed after a swap back too, because replace_structure has just stored the plain build
        // cost there.
        s->set_meta("paid_cost", snap.paid_cost.to_value());
        if (was_selected) select_structure(s);
        // Only what the restored buildings cost: a piece recycled since was paid out by recycling.
        merge_cost(refund, snap.step_cost);
        ++restored;
    }
    // Paid out once, after the loop, so the stock and the message use the same sum.
    refund_cost(stock(), refund);
    stage_->set_status(eng::tr_format("已撤回升级：%d座建筑恢复原样，返还%s", {restored, format_cost(refund)}));
    if (!selection.empty()) update_selection_label();
    refresh_after_base_change();
}

}  // namespace varnhold
