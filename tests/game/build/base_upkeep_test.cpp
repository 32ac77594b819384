// Upkeep of the base between battles inside a headless stage: recycling's refunds, repair
// prices, repairing everything or the selection, the undo of a repair, and the action-row hint
// bubble over the buttons that drive them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../stage/stage_fixture.h"
#include "engine/input/input_events.h"
#include "engine/ui/interface.h"
#include "game/build/structure_health.h"
#include "game/campaign/resource_costs.h"
#include "game/stage/progress_save.h"
#include "game/structures/varnhold_structure.h"

using namespace varnhold;
using K = ResourceKind;

namespace varnhold {
// Bundles read as the game shows them in failure messages.
void PrintTo(const ResourceBundle& b, std::ostream* os) { *os << (b.empty() ? "(empty)" : format_cost(b)); }
}  // namespace varnhold

namespace {

// The helpers reach the game through the fixture's `stage`, so a test calls start_with before any
// of them. Wood is the one resource these tests follow, which lets each refund or price be checked
// as a single number.
class BaseUpkeepTest : public vh_test::StageTest {
protected:
    // Writes the progress file first and starts the stage second, because the stock the tests
    // count on comes from that file. The JSON lists no buildings, so placed_structures begins with
    // the core alone. The reference belongs to the running stage.
    BuildMode& start_with(int wood) {
        write_progress(R"({"version":1,"current_stage":1,"highest_unlocked_stage":80,"tutorial_done":true,)"
                       R"("resources":{"wood":)" +
                       std::to_string(wood) + "}}");
        start_stage();
        return stage->build_mode();
    }
    // Places a saved building (health share of its maximum, 0 a ruin) and returns it.
    VarnholdStructure* add(const char* id, float x, double share = 1.0, std::optional<ResourceBundle> paid = {}) {
        SavedBuilding b;
        b.id = id;
        b.position = {x, 0.0f, 12.0f};
        b.paid_cost = paid;
        BuildMode& build = stage->build_mode();
        // Spawning appends to placed_structures, which is why back() is the building just added.
        // Health can only be set afterwards, since the share is taken of the max_health that the
        // spawned structure carries.
        build.spawn_saved_buildings({b});
        VarnholdStructure* s = build.placed_structures.back();
        s->restore_health_value(s->max_health * share);
        return s;
    }
    void set_wood(int64_t wood) { stage->campaign().resources.set(K::wood, wood); }
    int64_t wood() { return stage->campaign().resources.get(K::wood); }
    std::string status() { return stage->interface().status_label->text(); }
    std::string hint(const eng::Button* b) { return ActionHints::action_hint(*b); }
    // Takes design pixels and sends the motion through the tree, the way a real pointer arrives,
    // then runs one frame so that the reaction is complete when the caller checks it.
    void point_at(glm::vec2 design_point) {
        eng::MouseMotionEvent e;
        e.position = design_point;
        tree.dispatch_input(e);
        frames(1);
    }
    // Counts what is on disk, not what stands in the stage, so it proves that a save took place.
    // The core is not among the saved buildings: the count is 0 while the core still stands.
    size_t saved_buildings() {
        std::ifstream in(user / "varnhold_progress.json");
        return nlohmann::json::parse(in)["buildings"].size();
    }
};

}  // namespace

// A standing building returns half of what was paid and a ruin a quarter, rounded down for each
// kind on its own. Wood 5 standing gives floor(2.5) = 2; iron 3 from a ruin gives floor(0.75) = 0.
// A kind that rounds to nothing stays in the bundle at 0, so the status text can still name it.
TEST(BaseUpkeepRules, RecycleShareRoundsDownPerKindAndKeepsZeroKinds) {
    struct Case {
        ResourceBundle paid;
        bool ruined;
        ResourceBundle share;
    } cases[] = {
        {{{K::wood, 2}}, true, {{K::wood, 0}}},
        {{{K::wood, 2}}, false, {{K::wood, 1}}},
        {{{K::wood, 5}}, false, {{K::wood, 2}}},
        {{{K::wood, 6}, {K::stone, 1}}, false, {{K::wood, 3}, {K::stone, 0}}},
        {{{K::wood, 20}, {K::iron, 3}}, true, {{K::wood, 5}, {K::iron, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseRecycling::refund_share(c.paid, c.ruined), c.share) << format_cost(c.paid);
}

// Each kind costs its full price times the missing share of health, rounded up: 12 wood with 1%
// missing is 0.12, so 1. The 70 of 100 row guards against rounding noise, because 1 - 0.7 in
// doubles is slightly above 0.3 and a bare ceiling of ten times that would charge 4, not 3.
TEST(BaseUpkeepRules, RepairPriceFollowsTheMissingShare) {
    const ResourceBundle tower{{K::wood, 12}};
    struct Case {
        const char* what;
        ResourceBundle full;
        double health, maximum;
        ResourceBundle cost;
    } cases[] = {
        {"a sliver missing costs 1 of each kind", {{K::wood, 12}, {K::iron, 3}}, 99, 100, {{K::wood, 1}, {K::iron, 1}}},
        {"the core at half", BaseRepair::full_repair_cost(0, "core"), 500, 1000, {{K::wood, 5}}},
        {"a ruin costs the full price", tower, 0, 100, tower},
        {"full health is free", tower, 100, 100, {}},
        {"a whole share is not rounded up past it", {{K::wood, 10}}, 70, 100, {{K::wood, 3}}},
        {"a kind listed at 0 stays free", {{K::wood, 4}, {K::stone, 0}}, 50, 100, {{K::wood, 2}, {K::stone, 0}}},
        {"a maximum of 0 is never damaged", tower, 0, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseRepair::repair_cost(c.full, c.health, c.maximum), c.cost) << c.what;
    EXPECT_EQ(BaseRepair::full_repair_cost(1, "crossbow_turret"), tower);
    // An id without a known building falls back to wood 10 instead of coming out free or failing.
    EXPECT_EQ(BaseRepair::full_repair_cost(3, "no_such_building"), (ResourceBundle{{K::wood, 10}}));
    EXPECT_EQ(health_share(50, 100), 0.5);
    // A maximum of zero or less gives share 0 without dividing. That alone would read as a ruin,
    // yet the last row of the table above prices a maximum of 0 at nothing, so repair_cost has to
    // treat that case apart from the share.
    EXPECT_EQ(health_share(50, 0), 0.0);
    EXPECT_EQ(health_share(50, -3), 0.0);
}

// Follows recycling from the button's state and hint through the refund to the saved file, with
// the core selected alone, then ordinary buildings, then a ruin together with the core.
TEST_F(BaseUpkeepTest, RecyclingRefundsSharesAndNeverTakesTheCore) {
    BuildMode& build = start_with(0);
    eng::Button* recycle = stage->interface().recycle_button;
    build.select_structure(stage->varnhold_core());
    EXPECT_TRUE(recycle->disabled());
    EXPECT_EQ(hint(recycle), "未选择可回收建筑");
    // Called directly, past the disabled button, to show that the method itself refuses the core
    // and does not rely on the control being greyed out.
    build.recycling.recycle_selected_structures();
    EXPECT_EQ(status(), "主基地不能回收");
    EXPECT_EQ(build.placed_structures.size(), 1u);
    build.clear_structure_selections();

    // Three active reinforced fences that paid wood 5 each: 2 + 2 + 2, not floor(7.5).
    std::vector<VarnholdStructure*> fences;
    // The fences stand at x = -4, 0 and 4. Their paid cost is given explicitly so that the refund
    // depends on what was paid for them and not on the catalogue price.
    for (int i = 0; i < 3; ++i) fences.push_back(add("reinforced_wall", -4.0f + 4.0f * i, 1.0, {{{K::wood, 5}}}));
    for (VarnholdStructure* f : fences) build.select_structure(f);
    EXPECT_FALSE(recycle->disabled());
    EXPECT_EQ(hint(recycle), "回收选中的3座建筑");
    build.recycling.recycle_selected_structures();
    EXPECT_EQ(wood(), 6);
    EXPECT_EQ(status(), "已回收3座建筑，返还木材 ×6（主基地不可回收）");
    // Recycled buildings must leave the selection as well as the placed list, otherwise later
    // actions would work on structures that are gone.
    EXPECT_TRUE(build.selected_structures().empty());
    EXPECT_EQ(build.placed_structures.size(), 1u);
    EXPECT_TRUE(recycle->disabled()) << "the control follows the emptied selection";

    // A ruined wall that paid wood 2 returns wood 0, still named.
    VarnholdStructure* ruin = add("wall", 0.0f, 0.0, {{{K::wood, 2}}});
    ASSERT_TRUE(ruin->is_ruined());
    build.select_structure(ruin);
    // The core joins the selection on purpose: the hint counts only the ruin, recycling takes only
    // the ruin, and the core is still selected afterwards.
    build.select_structure(stage->varnhold_core());
    EXPECT_EQ(hint(recycle), "回收选中的1座建筑");
    build.recycling.recycle_selected_structures();
    // The ruin's quarter of wood 2 is 0.5, rounded down to 0, so the stock stays at the 6 earned
    // from the fences.
    EXPECT_EQ(wood(), 6);
    EXPECT_EQ(status(), "已回收1座建筑（含1处废墟），返还木材 ×0");
    EXPECT_EQ(build.selected_structures(), std::vector<VarnholdStructure*>{stage->varnhold_core()});
    frames(1);
    EXPECT_EQ(saved_buildings(), 0u) << "recycling saves";
}

// Sets up damage whose total price exceeds the stock, so that the order of payment decides what
// gets repaired. The same run then checks the undo entry, a second attempt with nothing left, and
// the undo itself.
TEST_F(BaseUpkeepTest, RepairAllGoesCoreFirstThenWeakestAndSkipsWhatItCannotPay) {
    BuildMode& build = start_with(0);
    VarnholdStructure* core = stage->varnhold_core();
    VarnholdStructure* wall = add("wall", 4.0f, 0.5);               // wood 1
    VarnholdStructure* turret = add("crossbow_turret", -4.0f, 0.0);  // a ruin: wood 12
    VarnholdStructure* fence = add("reinforced_wall", 8.0f, 1.0);    // undamaged
    VarnholdStructure* ruin = add("wall", 0.0f, 0.0);                // a ruin: wood 1
    core->restore_health_value(core->max_health * 0.6);              // wood 4, healthier than the wall
    const double wall_health = wall->health, core_health = core->health;
    // The list follows placement order and leaves out the undamaged fence. It is not the order of
    // payment, which repair_all_structures works out separately.
    ASSERT_EQ(build.repair.damaged_structures(), (std::vector<VarnholdStructure*>{core, wall, turret, ruin}));
    // Core 4, half-health wall 1, turret 12 and ruined wall 1 make 18. The two walls cost the same
    // because a wall's full price is 1 and half of it rounds up to 1.
    EXPECT_EQ(build.repair.get_repair_all_cost(), (ResourceBundle{{K::wood, 18}}));
    // Health was set directly on the structures, so the controls are refreshed by hand before
    // their state and hint are read.
    build.repair.refresh_repair_controls();
    eng::Button* button = stage->interface().repair_all_button;
    EXPECT_FALSE(button->disabled());
    EXPECT_EQ(hint(button), "修复所有建筑（木材 ×18）");
    EXPECT_EQ(stage->interface().repair_action_label->text(), "修复");

    // Wood 5: the core (4) first; the turret (12) is skipped, the ruined wall (1) is paid before
    // the half-health wall, for which nothing is left.
    set_wood(5);
    // With nothing selected, repair_by_selection repairs the whole base.
    build.repair.repair_by_selection();
    EXPECT_EQ(wood(), 0);
    EXPECT_EQ(core->health, core->max_health);
    EXPECT_TRUE(ruin->active);
    EXPECT_EQ(wall->health, wall_health);
    EXPECT_TRUE(turret->is_ruined());
    EXPECT_EQ(fence->health, fence->max_health);
    EXPECT_EQ(status(), "一键修复完成：2/4 座，消耗木材 ×5");
    ASSERT_EQ(build.undo_stack().size(), 1u);
    const UndoAction& entry = build.undo_stack().actions().back();
    ASSERT_EQ(entry.type, UndoType::Repair);
    // The entry records only the buildings that were paid for, in the order of payment, and its
    // cost is their sum: 4 for the core and 1 for the ruined wall.
    ASSERT_EQ(entry.records.size(), 2u);
    EXPECT_EQ(entry.records[0].structure.get(), core);
    EXPECT_EQ(entry.records[1].structure.get(), ruin);
    EXPECT_EQ(entry.cost, (ResourceBundle{{K::wood, 5}}));
    // The hint has already followed the repair without another refresh: 18 - 5 leaves the turret's
    // 12 and the wall's 1.
    EXPECT_EQ(hint(button), "修复所有建筑（木材 ×13）");

    // Nothing payable: nothing repaired, nothing pushed.
    build.repair.repair_all_structures();
    EXPECT_EQ(status(), "一键修复完成：0/2 座，消耗0材料");
    EXPECT_EQ(build.undo_stack().size(), 1u);

    build.undo_placement();
    // Undo returns the core to its earlier 60%, not to full or to nothing, so each record has to
    // carry the health from before the repair.
    EXPECT_EQ(core->health, core_health);
    EXPECT_TRUE(ruin->is_ruined());
    EXPECT_EQ(wood(), 5);
    EXPECT_EQ(status(), "已撤回修复：恢复2座建筑的原血量，返还木材 ×5");
    EXPECT_EQ(hint(button), "修复所有建筑（木材 ×18）");
}

TEST_F(BaseUpkeepTest, UndoOfARepairAllRuinsAgainAndRefundsOnlyWhatStillStands) {
    BuildMode& build = start_with(40);
    VarnholdStructure* turret = add("crossbow_turret", -4.0f, 0.0);
    VarnholdStructure* wall = add("wall", 4.0f, 0.0, {{{K::wood, 2}}});
    build.repair.repair_all_structures();
    // Both ruins cost their full price, 12 and 1, leaving 27.
    EXPECT_EQ(wood(), 40 - 12 - 1);
    EXPECT_TRUE(turret->active);
    EXPECT_TRUE(wall->active);

    // The wall is recycled (active now: wood 1 back); the repair's entry still holds the turret.
    build.select_structure(wall);
    // The repair made the wall active, so it pays back half of its wood 2 and the stock goes from
    // 27 to 28. As a ruin it would have returned 0.
    build.recycling.recycle_selected_structures();
    EXPECT_EQ(wood(), 28);
    frames(1);
    build.undo_placement();
    EXPECT_TRUE(turret->is_ruined()) << "repaired from a ruin, a ruin again";
    // 28 plus the turret's 12. The 1 wood spent on repairing the wall is not refunded; the total
    // equals the starting 40 only because recycling also returned 1.
    EXPECT_EQ(wood(), 40);
    EXPECT_EQ(status(), "已撤回修复：恢复1座建筑的原血量，返还木材 ×12");
    // The first undo used up the whole entry, including the record of the missing wall, so nothing
    // is left to take back.
    build.undo_placement();
    EXPECT_EQ(status(), "当前没有可撤回的建设、升级或修复操作");
}

// Unlike repairing everything, which pays for what it can, repairing a selection needs the full
// price at once: turret 12 and wall 1, so 13.
TEST_F(BaseUpkeepTest, RepairingTheSelectionIsAllOrNothing) {
    BuildMode& build = start_with(5);
    VarnholdStructure* turret = add("crossbow_turret", -4.0f, 0.0);
    VarnholdStructure* wall = add("wall", 4.0f, 0.5);
    VarnholdStructure* fence = add("reinforced_wall", 8.0f, 1.0);
    eng::Button* button = stage->interface().repair_all_button;
    build.select_structure(fence);
    EXPECT_TRUE(button->disabled());
    EXPECT_EQ(hint(button), "选中建筑无需修复");
    build.select_structure(turret);
    build.select_structure(wall);
    EXPECT_FALSE(button->disabled());
    // Three buildings are selected but the undamaged fence is neither counted nor priced.
    EXPECT_EQ(hint(button), "修复选中的2座建筑（木材 ×13）");

    build.repair.repair_by_selection();
    EXPECT_EQ(status(), "修复选中建筑的材料不足：缺少木材 ×8");
    // The stock of 5 would have paid for the wall alone. Neither building changes, no wood is
    // taken and no undo entry is pushed.
    EXPECT_EQ(wood(), 5);
    EXPECT_TRUE(turret->is_ruined());
    EXPECT_LT(wall->health, wall->max_health);
    EXPECT_TRUE(build.undo_stack().empty());

    // Exactly the price, to show that the stock may fall to 0.
    set_wood(13);
    build.repair.repair_by_selection();
    EXPECT_EQ(status(), "已修复选中的2座建筑，消耗木材 ×13");
    EXPECT_EQ(wood(), 0);
    EXPECT_TRUE(turret->active);
    EXPECT_EQ(wall->health, wall->max_health);
    ASSERT_EQ(build.undo_stack().size(), 1u);
    EXPECT_EQ(build.undo_stack().actions().back().records.size(), 2u);
    // The selection survives the repair, so the hint now describes three healthy buildings.
    EXPECT_EQ(hint(button), "选中建筑无需修复");
}

TEST_F(BaseUpkeepTest, HintBubbleSitsOverItsButtonAndBelongsToTheLastShown) {
    eng::Interface::install(tree);  // pointer motion reaches the controls
    BuildMode& build = start_with(20);
    StageInterface& ui = stage->interface();
    ActionHints& hints = ui.action_hints;
    eng::PanelBox* bubble = ui.action_tooltip_panel;
    // Before any refresh the recycle button has no hint: no bubble.
    ASSERT_TRUE(ActionHints::action_hint(*ui.recycle_button).empty());
    hints.show_action_hint(ui.recycle_button);
    EXPECT_FALSE(bubble->visible());

    build.select_structure(add("wall", 4.0f, 0.5));
    frames(1);
    eng::Button* repair = ui.repair_all_button;
    eng::Button* undo = ui.undo_button;
    hints.show_action_hint(repair);
    ASSERT_TRUE(bubble->visible());
    EXPECT_EQ(ui.action_tooltip_label->text(), "修复选中的1座建筑（木材 ×1）");
    EXPECT_EQ(hints.action_tooltip_source, repair);
    EXPECT_TRUE(repair->tooltip().empty());
    // Kept as the reference width: the later positions are computed from it and the long hint must
    // exceed it.
    const float width = bubble->size().x;
    // The button's position is relative to the bar, so the bar's own x is added before centring.
    // The clamp then holds the bubble between 0 and 1000 minus its width, even for a button near
    // an end of the row.
    const float centred = ui.action_bar->position().x + repair->position().x + repair->size().x / 2 - width / 2;
    EXPECT_EQ(bubble->position().x, std::clamp(centred, 0.0f, 1000.0f - width));
    EXPECT_LE(bubble->position().x + width, 1000.0f) << "kept inside the bar";
    EXPECT_EQ(bubble->position().y, -176.0f);

    // Moving on to the undo button hands the bubble over; leaving the old one keeps it.
    hints.show_action_hint(undo);
    // Hiding names the button being left and does nothing unless that button is the bubble's
    // current source. Without this, a late leave from the old button would close the hint of the
    // new one.
    hints.hide_action_hint(repair);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(ui.action_tooltip_label->text(), "撤回最近一次建设或修复操作");
    EXPECT_EQ(bubble->position().x,
              std::clamp(ui.action_bar->position().x + undo->position().x + undo->size().x / 2 - width / 2, 0.0f,
                         1000.0f - width));
    hints.hide_action_hint(undo);
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(hints.action_tooltip_source, nullptr);

    // A hint wider than the bubble widens it, and the wider bubble stays inside the bar.
    hints.set_action_hint(repair, "修复选中的12座建筑（木材 ×120、石料 ×30、铁矿 ×12、玄铁 ×4、灵晶 ×2）");
    hints.show_action_hint(repair);
    // The bubble takes its new width from the longer text during layout, so a frame has to run
    // before its size is measured.
    frames(1);
    EXPECT_GT(bubble->size().x, width);
    EXPECT_LE(bubble->position().x + bubble->size().x, 1000.0f);
    hints.hide_action_hint(repair);

    // The pointer itself: entering the repair button shows its hint, a new selection rewrites
    // the shown text at once, and leaving the row hides it.
    point_at(repair->global_rect().position + repair->size() / 2.0f);
    EXPECT_TRUE(bubble->visible());
    EXPECT_EQ(hints.action_tooltip_source, repair);
    // No pointer motion happens here, so the changed text comes from the selection alone: wood 1
    // for the half-health wall and 1 for the ruin.
    build.select_structure(add("wall", -4.0f, 0.0));
    EXPECT_EQ(ui.action_tooltip_label->text(), "修复选中的2座建筑（木材 ×2）");
    point_at({640, 200});
    EXPECT_FALSE(bubble->visible());
}
