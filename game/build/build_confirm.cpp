// Build mode's three ends of a placement: confirming pays for and builds the accepted pieces,
// undo reverts the newest building, line, upgrade or repair of this build phase with a refund,
// and the build bar's buttons are connected here.
#include "engine/core/translate.h"
#include "engine/physics/collision_shape_node.h"
#include "game/build/build_mode.h"
#include "game/build/placement_ghost.h"
#include "game/campaign/resource_costs.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

// Returns true only if at least one piece was built. Up to the check for an empty plan a failure
// leaves the candidate up, so the player can still move it; after that check the candidate is used
// up whatever the payment gives.
bool BuildMode::confirm_placement() {
    if (!placement_candidate || !stage_) return false;
    const BuildingCatalogEntry* row = candidate_row();
    if (!row) return false;
    layout_placement_line();
    const PlacementPlan plan = placement_plan();
    if (plan.accepted.empty()) {
        play_sound("ui_error");
        return false;
    }
    // The numbers in plan.accepted are used as indices into this list, so nothing may change the
    // line between making the plan and reading the segments.
    const std::vector<VarnholdStructure*> pieces = placement_segments();
    std::vector<bool> accepted(pieces.size(), false);
    for (size_t i : plan.accepted) accepted[i] = true;
    // Pieces the plan left out are freed here because line_ghosts is cleared next and no other
    // list takes them over.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!accepted[i]) free_piece(pieces[i]);
    line_ghosts.clear();
    line.reset();
    // The id is copied before it is cleared, because the placed list and the undo entry below both
    // need it.
    const BuildingId id = placement_candidate_id;
    placement_candidate = nullptr;
    placement_candidate_id.clear();

    std::vector<StructureHandle> built;
    ResourceBundle spent;
    // Entries of paid follow the order of plan.accepted, not of pieces: with accepted 0, 2 and 3,
    // paid[1] speaks for pieces[2].
    const std::vector<bool> paid = pay_per_piece(stock(), row->build_cost, plan.accepted.size());
    for (size_t k = 0; k < plan.accepted.size(); ++k) {
        VarnholdStructure* piece = pieces[plan.accepted[k]];
        // The plan covered the total; a piece the stock still could not pay is not built.
        if (!paid[k]) {
            free_piece(piece);
            continue;
        }
        merge_cost(spent, row->build_cost);
        // Keeps the price on the piece itself, where structure_paid_cost reads it for refunds and
        // for the save.
        piece->set_meta("paid_cost", row->build_cost.to_value());
        // The three lists are parallel, so a piece is added to all of them together; remove_listed
        // relies on equal indices.
        placed_structures.push_back(piece);
        placed_building_ids.push_back(id);
        placed_positions.push_back(piece->global_position());
        clear_placement_marker(*piece);
        if (piece->collision()) piece->collision()->set_disabled_deferred(false);
        built.emplace_back(piece);
    }
    // A whole line becomes one entry, so a single undo takes back every piece built by this
    // confirmation.
    if (!built.empty()) {
        UndoAction action;
        action.type = built.size() == 1 ? UndoType::Build : UndoType::BuildBatch;
        action.structures = built;
        action.building_id = id;
        undo_.push(std::move(action));
        play_sound("build_place");
    } else {
        play_sound("ui_error");
    }
    stage_->update_resource_ui();
    show_building_selection();
    if (built.size() > 1)
        stage_->set_status(eng::tr_format("已建造%s %d段，消耗%s", {eng::tr(row->display_name),
                                                                 static_cast<int64_t>(built.size()), format_cost(spent)}));
    stage_->save_varnhold_progress();
    return !built.empty();
}

// Takes one building out of the placed list and returns its paid cost. Index 0 is the core and -1
// means not listed, so both are refused and nothing is refunded.
bool BuildMode::undo_built_structure(VarnholdStructure* building) {
    const int index = listed_index(building);
    if (index <= 0) return false;
    // Deselecting comes first so the selection does not keep a pointer to a building about to be
    // destroyed. The id must be copied before remove_listed erases its entry.
    deselect_structure(building);
    const BuildingId id = placed_building_ids[static_cast<size_t>(index)];
    remove_listed(static_cast<size_t>(index));
    refund_cost(stock(), structure_paid_cost(building, id));
    building->destroy_later();
    return true;
}

void BuildMode::undo_placement() {
    if (!stage_) return;
    play_sound("ui_cancel");
    // An unconfirmed candidate is dropped before the stack is touched, so the newest built entry
    // is reverted only by the next press.
    if (placement_candidate) {
        cancel_placement_candidate();
        show_building_selection();
        return;
    }
    if (!undo_.drop_stale()) {
        stage_->set_status(eng::tr("当前没有可撤回的建设、升级或修复操作"));
        refresh_undo_control();
        return;
    }
    UndoAction action = undo_.pop();
    if (action.type == UndoType::Upgrade) {
        undo_upgrade_action(action);
        return;
    }
    if (action.type == UndoType::Repair) {
        ResourceBundle refund;
        int restored = 0;
        // A record whose building is gone is skipped and its cost is not returned. With three
        // records of 2 wood each and one building gone, two buildings get their old health back
        // and 4 wood is refunded.
        for (const RepairRecord& r : action.records) {
            VarnholdStructure* s = r.structure.get();
            if (!s) continue;
            s->restore_health_value(r.health);
            merge_cost(refund, r.cost);
            ++restored;
        }
        refund_cost(stock(), refund);
        stage_->set_status(eng::tr_format("已撤回修复：恢复%d座建筑的原血量，返还%s", {restored, format_cost(refund)}));
        stage_->update_resource_ui();
        update_building_buttons();
        refresh_undo_control();
        stage_->save_varnhold_progress();
        return;
    }
    int removed = 0;
    // Each piece refunds itself inside undo_built_structure, so this loop only counts. Pieces that
    // are gone or no longer listed add nothing, and when none is removed there is nothing to save.
    for (const StructureHandle& handle : action.structures)
        if (VarnholdStructure* s = handle.get(); s && undo_built_structure(s)) ++removed;
    if (removed == 0) {
        refresh_undo_control();
        return;
    }
    stage_->update_resource_ui();
    show_building_selection();
    if (removed > 1) stage_->set_status(eng::tr_format("已撤回整段建造：%d段", {removed}));
    stage_->save_varnhold_progress();
}

void BuildMode::refresh_undo_control() {
    if (!stage_) return;
    // A candidate alone keeps the button enabled even with an empty stack, because undo_placement
    // then cancels that candidate.
    if (eng::Button* undo = stage_->interface().undo_button) undo->set_disabled(!placement_candidate && undo_.empty());
}

// The handlers capture this object by pointer, so it has to outlive any press that can still reach
// them.
void BuildMode::connect_build_bar() {
    StageInterface& ui = stage_->interface();
    if (ui.place_button) ui.place_button->pressed.connect_to(stage_, [this] { confirm_placement(); });
    if (ui.undo_button) ui.undo_button->pressed.connect_to(stage_, [this] { undo_placement(); });
    if (ui.rotate_buttons[0]) ui.rotate_buttons[0]->pressed.connect_to(stage_, [this] { rotate_placement(-1.0f); });
    if (ui.rotate_buttons[1]) ui.rotate_buttons[1]->pressed.connect_to(stage_, [this] { rotate_placement(1.0f); });
    if (ui.start_button) ui.start_button->pressed.connect_to(stage_, [this] { stage_->start_battle(); });
    if (ui.structure_upgrade_button)
        ui.structure_upgrade_button->pressed.connect_to(stage_, [this] { upgrade_selected_structure(); });
    if (ui.barrier_upgrade_all_button)
        ui.barrier_upgrade_all_button->pressed.connect_to(stage_, [this] { upgrade_all_barrier_tier(); });
    for (const auto& [id, card] : ui.building_buttons) connect_card(id);
    // A new page or tab hides the card a tip stood over.
    for (const auto& [category, tab] : ui.catalog_tabs) tab->pressed.connect_to(stage_, [this] { close_building_tip(); });
    for (eng::Button* arrow : {ui.catalog_page_left, ui.catalog_page_right})
        if (arrow) arrow->pressed.connect_to(stage_, [this] { close_building_tip(); });
}

}  // namespace varnhold
