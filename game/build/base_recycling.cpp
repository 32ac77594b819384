/*
 * Turns the current selection into refunds and removes the buildings from the base. One filter
 * decides what may go, and both the button and the action use it, so they agree on the count. The
 * action gathers all the shares, pays them back in one step and then has build mode refresh
 * itself.
 */
#include "game/build/base_recycling.h"

#include <cmath>

#include "engine/core/translate.h"
#include "game/build/structure_health.h"
#include "game/campaign/resource_costs.h"
#include "game/stage/varnhold_stage.h"

namespace varnhold {

ResourceBundle BaseRecycling::refund_share(const ResourceBundle& paid, bool ruined) {
    const double ratio = ruined ? RUIN_REFUND_RATIO : ACTIVE_REFUND_RATIO;
    // A building that cost 5 wood gives back 2 when active (2.5 rounded down) and 1 as a ruin
    // (1.25 rounded down).
    ResourceBundle share;
    for (const ResourceBundle::Entry& e : paid.entries())
        share.set(e.kind, std::max<int64_t>(0, static_cast<int64_t>(std::floor(static_cast<double>(e.amount) * ratio))));
    return share;
}

std::vector<VarnholdStructure*> BaseRecycling::recyclable_selected_structures() const {
    std::vector<VarnholdStructure*> out;
    if (!stage_) return out;
    const BuildMode& build = stage_->build_mode();
    for (VarnholdStructure* s : build.selected_structures()) {
        if (!structure_is_valid(s) || s == stage_->varnhold_core() || !(s->active || s->is_ruined())) continue;
        // Starts at 1, so a building listed only at entry 0 is never offered. The two lists run in
        // parallel, and the scan stops at the end of the shorter one.
        for (size_t i = 1; i < build.placed_structures.size() && i < build.placed_building_ids.size(); ++i)
            if (build.placed_structures[i] == s && find_building(build.placed_building_ids[i])) out.push_back(s);
    }
    return out;
}

void BaseRecycling::refresh_recycle_control() {
    if (!stage_) return;
    StageInterface& ui = stage_->interface();
    eng::Button* button = ui.recycle_button;
    if (!button) return;
    const size_t count = recyclable_selected_structures().size();
    button->set_disabled(count == 0);
    button->set_text("");
    ui.action_hints.set_action_hint(button, count == 0 ? eng::tr("未选择可回收建筑")
                                                       : eng::tr_format("回收选中的%d座建筑", {static_cast<int64_t>(count)}));
}

void BaseRecycling::recycle_selected_structures() {
    if (!stage_ || stage_->battle_state().battle_started) return;
    BuildMode& build = stage_->build_mode();
    // The list is a copy, so taking buildings out of build mode below does not disturb the loop.
    const std::vector<VarnholdStructure*> doomed = recyclable_selected_structures();
    if (doomed.empty()) {
        build.play_sound("ui_error");
        stage_->set_status(eng::tr("主基地不能回收"));
        return;
    }
    ResourceBundle refund;
    int ruins = 0;
    for (VarnholdStructure* s : doomed) {
        const bool ruined = s->is_ruined();
        if (ruined) ++ruins;
        // The paid cost and building id are read before the building is unlisted, while build mode
        // still holds its entry.
        merge_cost(refund, refund_share(build.structure_paid_cost(s, build.placed_building_id(s)), ruined));
        build.unlist_structure(s);
        // Removal is deferred, so the building is hidden at once.
        s->set_visible(false);
        s->destroy_later();
    }
    // Paid back once for the whole selection, so the total in the status matches what was handed
    // over.
    refund_cost(stage_->campaign().resources, refund);
    const std::string refund_text = refund.empty() ? eng::tr("无") : format_cost(refund);
    const auto count = static_cast<int64_t>(doomed.size());
    stage_->set_status(ruins > 0 ? eng::tr_format("已回收%d座建筑（含%d处废墟），返还%s", {count, ruins, refund_text})
                                 : eng::tr_format("已回收%d座建筑，返还%s（主基地不可回收）", {count, refund_text}));
    build.refresh_after_base_change();
}

}  // namespace varnhold
