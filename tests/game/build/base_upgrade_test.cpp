// Selecting placed buildings and barrier runs, and raising them: the run and ruin rules alone, the
// upgrade prices and plans, and in a headless stage the taps, the two upgrade buttons, the
// upgrades themselves and their undo.
#include <gtest/gtest.h>

#include <cmath>

#include "../stage/stage_fixture.h"
#include "engine/render/camera_node.h"
#include "engine/render/material.h"
#include "engine/ui/ui.h"
#include "game/build/barrier_runs.h"
#include "game/build/base_upgrades.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/stage/progress_save.h"
#include "game/structures/varnhold_structure.h"

using namespace varnhold;

namespace {

using K = ResourceKind;

// A barrier outline 3.8 m long and 0.6 m thick, since half holds half extents. With yaw 0 the long
// side lies along x; yaw is in radians, so 1.5707963 turns the long side onto z.
Footprint wall_box(float x, float z, float yaw = 0.0f) {
    Footprint f;
    f.centre = {x, z};
    f.half = {1.9f, 0.3f};
    f.yaw = yaw;
    return f;
}

TEST(BarrierRuns, PiecesJoinWithinTheirMargins) {
    // Two walls end to end: 3.8 m long each, so centres 3.8 m + gap apart.
    const std::pair<float, bool> gaps[] = {{-0.5f, true}, {0.0f, true}, {0.09f, true}, {0.11f, false}, {1.0f, false}};
    // Only the gap between the ends matters here: centres 3.89 m apart leave 0.09 m and join, 3.91
    // m leave 0.11 m and don't. A negative gap is an overlap, which joins as well.
    for (auto [gap, joined] : gaps)
        EXPECT_EQ(barriers_join(wall_box(0, 0), wall_box(3.8f + gap, 0)), joined) << "gap " << gap;
    // Side by side, one turned a right angle: the end of one 0.08 m off the other's face.
    EXPECT_TRUE(barriers_join(wall_box(0, 0), wall_box(0, 0.3f + 1.9f + 0.08f, 1.5707963f)));
    // The turned wall reaches 1.9 m along z and the other's face lies 0.3 m from its centre, so
    // centres 2.32 m apart leave 0.12 m, just too far. The case above leaves 0.08 m.
    EXPECT_FALSE(barriers_join(wall_box(0, 0), wall_box(0, 0.3f + 1.9f + 0.12f, 1.5707963f)));
}

TEST(BarrierRuns, RunsAreBreadthFirstAndStayInTheirFamily) {
    // Walls at x = 0, 3.5, 7, 10.5, with a stake piece touching the last and a far wall alone.
    std::vector<RunPiece> pieces;
    for (float x : {0.0f, 3.5f, 7.0f, 10.5f}) pieces.push_back({wall_box(x, 0), "wall"});
    Footprint stake = wall_box(13.0f, 0);
    // The stake piece spans x from 12 to 14 while the last wall ends at 12.4, so the two overlap
    // by 0.4 m. Distance can't be what separates them in the checks below; the family has to.
    stake.half = {1.0f, 0.5f};
    pieces.push_back({stake, "stakes"});
    pieces.push_back({wall_box(30.0f, 0), "wall"});
    // From piece 1, pieces 2 and 0 are both one step away and 2 is listed first; piece 3 is two
    // steps away and comes last. The order matters because upgrades spend scarce material in it.
    EXPECT_EQ(connected_run(pieces, 1), (std::vector<size_t>{1, 2, 0, 3}));
    EXPECT_EQ(connected_run(pieces, 4), (std::vector<size_t>{4})) << "stakes never join walls";
    EXPECT_EQ(connected_run(pieces, 5), (std::vector<size_t>{5}));
    // An empty family marks a piece that is no barrier, and then even the starting piece is left
    // out, unlike the lone wall above, which forms a run of one.
    pieces[0].family = "";
    EXPECT_TRUE(connected_run(pieces, 0).empty()) << "no family, no run";
}

TEST(BarrierRuns, RuinsAreFoundJustAroundTheirFootprint) {
    const Footprint f = wall_box(0, 0);
    // The wall reaches 1.9 m along x, so these two points lie 0.25 m and 0.3 m past its end.
    // Across it the half width is 0.3 m, which puts z = 0.65 a further 0.35 m out.
    EXPECT_TRUE(footprint_holds(f, {2.15f, 0.0f}, RUIN_PICK_MARGIN));
    EXPECT_FALSE(footprint_holds(f, {2.2f, 0.0f}, RUIN_PICK_MARGIN)) << "the edge itself is outside";
    EXPECT_FALSE(footprint_holds(f, {0.0f, 0.65f}, RUIN_PICK_MARGIN));
    EXPECT_TRUE(footprint_holds(wall_box(0, 0, 1.5707963f), {0.0f, 2.1f}, RUIN_PICK_MARGIN)) << "turned with its yaw";
}

TEST(BaseUpgrades, EveryBarrierStepIsValueNeutral) {
    for (const BarrierStep& step : STRUCTURE_UPGRADES) {
        SCOPED_TRACE(std::string(step.from));
        // The lower piece's price plus the step must equal the higher piece's price in each
        // displayed resource. Otherwise building low and upgrading would be cheaper or dearer than
        // building high at once. The lookups are dereferenced directly, so both ids of a step must
        // name known buildings.
        ResourceBundle worth = find_building(step.from)->build_cost;
        merge_cost(worth, step.cost);
        const ResourceBundle& built = find_building(step.to)->build_cost;
        for (ResourceKind k : RESOURCE_DISPLAY_ORDER) EXPECT_EQ(worth.get(k), built.get(k)) << resource_kind_id(k);
        EXPECT_EQ(barrier_family(step.from), barrier_family(step.to));
    }
    EXPECT_EQ(structure_upgrade("royal_wall"), nullptr);
    EXPECT_EQ(structure_upgrade("iron_stakes"), nullptr);
    EXPECT_EQ(structure_upgrade("crossbow_turret"), nullptr);
    EXPECT_EQ(barrier_tier_level("iron_wall"), 4);
    // A building outside the barrier steps still gets level 1, not 0 or an error.
    EXPECT_EQ(barrier_tier_level("market"), 1);
}

TEST(BaseUpgrades, ReinforcementPricesSumTheSteps) {
    using E = VarnholdEquipmentTier;
    // The level a building already has is not charged, the target level is: 1 to 3 adds the costs
    // of levels 2 and 3.
    EXPECT_EQ(reinforcement_cost(1, 3), (ResourceBundle{{K::wood, 9}, {K::coin, 10}}));
    ResourceBundle to_thirteen = E::level_cost(13);
    EXPECT_EQ(reinforcement_cost(12, 13), to_thirteen);
    ResourceBundle whole;
    // The sum starts at 2 because level 1 is the starting point, so going from 1 to 20 takes
    // nineteen steps.
    for (int n = 2; n <= 20; ++n) merge_cost(whole, E::level_cost(n));
    EXPECT_EQ(reinforcement_cost(1, 20), whole);
    EXPECT_EQ(whole.get(K::crystal), 2) << "the steps to 13 and 17";
    EXPECT_TRUE(reinforcement_cost(5, 5).empty());
    EXPECT_TRUE(reinforcement_cost(8, 3).empty());
    // Levels outside 1..20 are clamped.
    EXPECT_EQ(reinforcement_cost(0, 2), E::level_cost(2));
    // The target 1000 becomes 20, leaving the single step from 19. Below, -5 and -1 both become 1,
    // so there is no step to pay for.
    EXPECT_EQ(reinforcement_cost(19, 1000), E::level_cost(20));
    EXPECT_TRUE(reinforcement_cost(-5, -1).empty());
}

TEST(BaseUpgrades, HealthSharesAndStepPlans) {
    EXPECT_DOUBLE_EQ(health_share(40.0, 160.0), 0.25);
    EXPECT_DOUBLE_EQ(health_share(40.0, 0.0), 0.0) << "no division by a zero maximum";
    EXPECT_DOUBLE_EQ(health_share(40.0, -3.0), 0.0);
    // NaN fails ordinary comparisons and spreads through arithmetic, so it has to come out as 0
    // here and not travel on into a building's health.
    EXPECT_DOUBLE_EQ(health_share(NAN, 100.0), 0.0);
    // A step the running total cannot take is skipped; a later cheaper one may still fit.
    const ResourceBundle steps[] = {{{K::wood, 3}}, {{K::wood, 3}}, {{K::wood, 3}}, {{K::wood, 1}}};
    // With 7 wood the first two steps bring the total to 6; the third would make 9 and is passed
    // over; the last fits exactly at 7. The full cost still counts all four steps, 3 + 3 + 3 + 1 =
    // 10.
    const StepPlan plan = plan_steps(steps, ResourceBundle{{K::wood, 7}});
    EXPECT_EQ(plan.affordable, (std::vector<size_t>{0, 1, 3}));
    EXPECT_EQ(plan.cost.get(K::wood), 7);
    EXPECT_EQ(plan.full_cost.get(K::wood), 10);
}

// ---- in a stage -------------------------------------------------------------------------

class BaseUpgradeTest : public vh_test::StageTest {
protected:
    // The progress text is written before the stage starts, so the stage begins with these
    // resources. The resources argument is pasted in as a JSON object. The unlocked stage decides
    // which upgrades are open, the current one which level is recommended.
    BuildMode& start(const std::string& resources, int unlocked = 1, int current = 1) {
        write_progress(R"({"version":1,"current_stage":)" + std::to_string(current) +
                       R"(,"highest_unlocked_stage":)" + std::to_string(unlocked) +
                       R"(,"tutorial_done":true,"resources":)" + resources + "}");
        start_stage();
        return stage->build_mode();
    }
    // Buildings straight into the placed list, as a save brings them; a frame lets their collision
    // come on.
    std::vector<VarnholdStructure*> place(std::vector<SavedBuilding> records) {
        BuildMode& build = stage->build_mode();
        // The count is taken before spawning, so the returned list leaves out the core and earlier
        // buildings and follows the order of the records. Tests index into it on that basis.
        const size_t first = build.placed_structures.size();
        build.spawn_saved_buildings(records);
        build.show_building_selection();
        frames(1);
        return {build.placed_structures.begin() + static_cast<std::ptrdiff_t>(first), build.placed_structures.end()};
    }
    // A health of 0 brings the building in as a ruin; leaving it out passes no stored health at
    // all.
    static SavedBuilding at(const char* id, float x, float z, int level = 1, std::optional<double> health = {}) {
        SavedBuilding b;
        b.id = id;
        b.position = {x, 0.0f, z};
        b.reinforcement_level = level;
        b.health = health;
        return b;
    }
    // A row of `count` pieces end to end along x, south of the core.
    std::vector<VarnholdStructure*> wall_row(const char* id, int count, float x0 = -7.0f, float z = 7.0f) {
        // With the default start, five pieces stand at x = -7, -3.5, 0, 3.5 and 7, so index 2 is
        // the middle one.
        std::vector<SavedBuilding> row;
        for (int i = 0; i < count; ++i) row.push_back(at(id, x0 + 3.5f * static_cast<float>(i), z));
        return place(row);
    }
    // The ground point is projected with the same camera that is handed to the selection, so the
    // pick leads back to that point. A tap toggles: on a selected piece it takes that piece out.
    void tap(glm::vec3 ground) {
        const eng::CameraNode* cam = stage->interface().stage_camera;
        stage->build_mode().toggle_structure_selection_at(cam, cam->project_to_screen(ground));
    }
    // Recycling as the build bar does it: out of the lists, half of what it cost back, freed.
    void recycle(VarnholdStructure* s) {
        BuildMode& build = stage->build_mode();
        const auto it = std::find(build.placed_structures.begin(), build.placed_structures.end(), s);
        ASSERT_NE(it, build.placed_structures.end());
        const size_t i = static_cast<size_t>(it - build.placed_structures.begin());
        // The price is looked up by the building's id, so it must be read while index i still
        // points at it. The three placed lists run in parallel, and the same index has to leave
        // all of them.
        const ResourceBundle paid = build.structure_paid_cost(s, build.placed_building_ids[i]);
        // Deselecting comes before the node is destroyed, so the selection is not left holding a
        // pointer to it.
        build.deselect_structure(s);
        build.placed_structures.erase(it);
        build.placed_building_ids.erase(build.placed_building_ids.begin() + static_cast<std::ptrdiff_t>(i));
        build.placed_positions.erase(build.placed_positions.begin() + static_cast<std::ptrdiff_t>(i));
        ResourceBundle refund;
        // Integer division rounds each kind down: 5 wood gives back 2, and a single unit gives
        // back nothing.
        for (const ResourceBundle::Entry& e : paid.entries()) refund.set(e.kind, e.amount / 2);
        refund_cost(stage->campaign().resources, refund);
        s->destroy_later();
        frames(1);
    }
    int64_t stock(K kind) { return stage->campaign().resources.get(kind); }
    std::string status() { return stage->interface().status_label->text(); }
    std::string label() { return stage->interface().placement_label->text(); }
    static std::string hint(const eng::Button* b) { return b->get_meta("action_hint").as_string(); }
    eng::Button& upgrade_button() { return *stage->interface().structure_upgrade_button; }
    eng::Button& upgrade_all_button() { return *stage->interface().barrier_upgrade_all_button; }
    // Entry 0 is the core, which has an empty id, so it is skipped. Index i here is therefore slot
    // i + 1 in the placed lists.
    std::vector<std::string> ids() {
        const auto& all = stage->build_mode().placed_building_ids;
        return {all.begin() + 1, all.end()};
    }
};

TEST_F(BaseUpgradeTest, UpgradeButtonsLeadTheActionRowHidden) {
    start(R"({"wood":10})");
    const StageInterface& ui = stage->interface();
    ASSERT_GE(ui.action_bar->child_count(), 3u);
    EXPECT_EQ(ui.action_bar->child(0), ui.structure_upgrade_button);
    EXPECT_EQ(ui.action_bar->child(1), ui.barrier_upgrade_all_button);
    EXPECT_EQ(ui.action_bar->child(2), ui.rotate_buttons[0]);
    EXPECT_FALSE(ui.structure_upgrade_button->visible()) << "nothing to catch up on an empty base";
    EXPECT_FALSE(ui.barrier_upgrade_all_button->visible());
    EXPECT_TRUE(ui.structure_upgrade_button->in_group(StageInterface::PLACEMENT_UI_GROUP));
}

TEST_F(BaseUpgradeTest, ATapTakesTheWholeRunThenSinglePieces) {
    BuildMode& build = start(R"({"wood":10})");
    const std::vector<VarnholdStructure*> walls = wall_row("wall", 5);
    // This wall stands 6 m behind the row in z, far outside the joining margin, so it forms a run
    // of its own.
    VarnholdStructure* far = place({at("wall", 9.0f, 13.0f)})[0];
    tap(walls[2]->global_position());
    const std::vector<VarnholdStructure*> expected{walls[2], walls[3], walls[1], walls[4], walls[0]};
    EXPECT_EQ(build.selected_structures(), expected) << "the tapped piece first, then breadth first";
    EXPECT_EQ(build.selection_look.marker_count(), 5u);
    EXPECT_EQ(walls[0]->highlight_overlay, build.selection_look.overlay());
    EXPECT_EQ(label(), "已选中 5 段墙/拒马，其中 0 段需要修复 · 再点某段可取消该段");

    tap(walls[1]->global_position());
    EXPECT_EQ(build.selected_structures().size(), 4u) << "a second tap drops only that piece";
    EXPECT_EQ(walls[1]->highlight_overlay, nullptr);
    EXPECT_EQ(walls[1]->find_child(SelectionLook::MARKER_NAME), nullptr);
    tap(walls[1]->global_position());
    EXPECT_EQ(build.selected_structures().size(), 5u);
    EXPECT_EQ(build.selected_structures().back(), walls[1]) << "and a third takes it alone";
    tap(far->global_position());
    EXPECT_EQ(build.selected_structures().size(), 6u) << "a piece of another run joins the selection";

    // The piece is selected at this point, so an even number of taps ends with it selected again.
    // If dropping it left its marker behind, the repeated taps would pile up discs, and the count
    // below would exceed one.
    for (int i = 0; i < 6; ++i) tap(far->global_position());
    int discs = 0;
    for (eng::Node* c : far->children()) discs += c->name() == SelectionLook::MARKER_NAME;
    EXPECT_EQ(discs, 1);

    // The beat: from 0.3 it pulses between 0.14 and 0.4, every selected piece in step.
    build.update_selection_pulse(std::acos(-1.0) / 8.0);
    // The step passed in is pi / 8, about 0.393, which brings the beat to the top of its range.
    EXPECT_NEAR(build.selection_look.overlay()->albedo_color.a, 0.4f, 1e-5f);

    tap({-12.0f, 0.0f, 12.0f});
    EXPECT_TRUE(build.selected_structures().empty()) << "open ground clears";
    EXPECT_EQ(build.selection_look.marker_count(), 0u);
    EXPECT_EQ(label(), "点击建筑可多选；再次点击该建筑取消，点击空地清空选择");
}

TEST_F(BaseUpgradeTest, FamiliesNeverMixButTiersJoin) {
    BuildMode& build = start(R"({"wood":10})");
    const std::vector<VarnholdStructure*> row =
        place({at("wall", -7.0f, 7.0f), at("stone_wall", -3.5f, 7.0f), at("reinforced_wall", 0.0f, 7.0f),
               at("wood_stakes", 2.8f, 7.0f), at("reinforced_stakes", 4.8f, 7.0f)});
    EXPECT_EQ(build.connected_barrier_line(row[0]), (std::vector<VarnholdStructure*>{row[0], row[1], row[2]}));
    EXPECT_EQ(build.connected_barrier_line(row[4]), (std::vector<VarnholdStructure*>{row[4], row[3]}));
    // This check looks at the outlines alone. Keeping the families apart is the work of
    // connected_barrier_line, so code that needs a real run must not rely on this one.
    EXPECT_TRUE(build.barriers_connected(row[2], row[3])) << "they touch, yet stay apart";
    VarnholdStructure* core = build.placed_structures[0];
    // The core has no building id and so no barrier family, which gives an empty line, without
    // even the core itself.
    EXPECT_TRUE(build.connected_barrier_line(core).empty());
    EXPECT_EQ(build.placed_building_id(core), "");
    EXPECT_EQ(build.placed_building_id(row[1]), "stone_wall");
}

TEST_F(BaseUpgradeTest, RuinsAreFoundByTheGroundAndTheCoreByItsBody) {
    BuildMode& build = start(R"({"wood":30})");
    VarnholdStructure* ruin = place({at("woodpile", 8.0f, 6.0f, 1, 0.0)})[0];
    ASSERT_TRUE(ruin->is_ruined());
    const glm::vec2 half = ruin->footprint_half_extents();
    tap({8.0f + half.x + 0.2f, 0.0f, 6.0f});
    EXPECT_EQ(build.selected_structures(), std::vector<VarnholdStructure*>{ruin}) << "0.2 m off its footprint";
    EXPECT_EQ(label(), "已选择 1 座建筑，其中 1 座需要修复") << "a ruin needs mending";
    // The core is aimed at 1 m above its base, on its body, whereas the ruin above was picked by a
    // ground point beside it.
    tap(BuildMode::CORE_POSITION + glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(build.selected_structures().back(), build.placed_structures[0]);

    // A ghost over the ruin names it.
    ASSERT_TRUE(build.select_building("crossbow_turret"));
    EXPECT_TRUE(build.selected_structures().empty()) << "choosing a building clears the selection";
    // The candidate is moved by hand onto the ruin's position, and the frame after it lets the
    // label and the buttons catch up before they are read.
    build.placement_candidate->set_position({8.0f, 0.0f, 6.0f});
    frames(1);
    EXPECT_TRUE(build.placement_blocked_by_ruin(build.placement_candidate));
    EXPECT_EQ(label(), "此处有废墟，无法摆放剑弩：点选废墟可修复或回收");
    EXPECT_FALSE(upgrade_button().visible()) << "no upgrades while placing";
    EXPECT_FALSE(upgrade_all_button().visible());
}

TEST_F(BaseUpgradeTest, ARunIsRaisedNearestFirstAndItsUndoCannotBeRecycledTwice) {
    BuildMode& build = start(R"({"wood":9})", 5);
    const std::vector<VarnholdStructure*> walls = wall_row("wall", 5);
    tap(walls[2]->global_position());
    ASSERT_EQ(build.selected_structures().size(), 5u);
    EXPECT_TRUE(upgrade_button().visible());
    EXPECT_FALSE(upgrade_all_button().visible()) << "never beside a selection";
    // Five steps at 3 wood cost 15, and the 9 in stock pay for three. The hint gives both the full
    // price and the affordable part.
    EXPECT_EQ(hint(&upgrade_button()),
              "升级 3/5 段 · 每段升一档：木材 ×15；材料只够先升离点选处最近的3段（木材 ×9）");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(upgrade_button().find_path("Level"))->text(), "Lv2");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(upgrade_button().find_path("CountBadge/Count"))->text(), "×5");
    EXPECT_TRUE(dynamic_cast<eng::Widget*>(upgrade_button().find_child("CountBadge"))->visible());

    ASSERT_TRUE(build.upgrade_selected_structure());
    EXPECT_EQ(status(), "已原位升级3段，消耗木材 ×9；还有2段材料不足");
    EXPECT_EQ(stock(K::wood), 0);
    EXPECT_EQ(ids(), (std::vector<std::string>{"wall", "reinforced_wall", "reinforced_wall", "reinforced_wall", "wall"}))
        << "the tapped piece and its two neighbours";
    // Raising a fence puts a new node in the old one's slot, so the pointers in walls no longer
    // describe the raised pieces. The list is read afresh, leaving out the core.
    const std::vector<VarnholdStructure*> now(build.placed_structures.begin() + 1, build.placed_structures.end());
    EXPECT_EQ(build.selected_structures().size(), 5u) << "the three new pieces and the two old ones";
    EXPECT_EQ(build.selected_structures().front(), now[2]);
    // The new piece counts as having cost its full price, the old wall plus the step, and
    // recycling pays half of that.
    EXPECT_EQ(build.structure_paid_cost(now[2], "reinforced_wall"), find_building("reinforced_wall")->build_cost);
    frames(1);

    // One new piece recycled (2 of its 5 wood back), then undo: the other two come back and
    // only their steps are refunded.
    recycle(now[2]);
    EXPECT_EQ(stock(K::wood), 2);
    build.undo_placement();
    EXPECT_EQ(status(), "已撤回升级：2座建筑恢复原样，返还木材 ×6");
    EXPECT_EQ(stock(K::wood), 8) << "9 paid, 2 back from recycling, 6 for the two restored steps";
    EXPECT_EQ(ids(), (std::vector<std::string>{"wall", "wall", "wall", "wall"}));
    // The restored walls must count as plain walls again. If they kept the raised price, recycling
    // them would pay back part of a step that undo has already refunded.
    for (size_t i = 1; i < build.placed_structures.size(); ++i)
        EXPECT_EQ(build.structure_paid_cost(build.placed_structures[i], "wall"), find_building("wall")->build_cost);
    EXPECT_EQ(build.selected_structures().size(), 4u) << "restored pieces selected again";
}

TEST_F(BaseUpgradeTest, OneBuildingStepsAndTheirUndo) {
    BuildMode& build = start(R"({"wood":60,"coin":40,"iron":10})", 5);
    const std::vector<VarnholdStructure*> placed =
        place({at("crossbow_turret", 8.0f, 6.0f, 4), at("flagpole", -8.0f, 6.0f, 4), at("wall", 0.0f, 9.0f)});
    VarnholdStructure* turret = placed[0];
    turret->restore_health_value(turret->max_health * 0.5);
    // The exact value is kept because undo must bring back the health itself, not one recomputed
    // from the share.
    const double health_before = turret->health;
    tap(turret->global_position());
    ASSERT_EQ(build.selected_structures(), std::vector<VarnholdStructure*>{turret});
    EXPECT_EQ(hint(&upgrade_button()), "进阶青铜 Lv5 · 生命提升，攻击或辅助效果同步提升：木材 ×7、铜钱 ×10、铁矿 ×2"
                                       "；进阶后攻速 +15%");
    EXPECT_EQ(label(), "已选择 剑弩 素木 Lv4（本关推荐 Lv1），生命 " +
                           std::to_string(static_cast<int>(std::lround(turret->health))) + "/" +
                           std::to_string(static_cast<int>(std::lround(turret->max_health))));
    ASSERT_TRUE(build.upgrade_selected_structure());
    // A reinforcement level is raised on the same node, so turret stays valid through the upgrade
    // and its undo, unlike the fence further down.
    EXPECT_EQ(turret->reinforcement_level, 5);
    EXPECT_NEAR(turret->health / turret->max_health, 0.5, 1e-9);
    EXPECT_EQ(status(), "剑弩已强化至青铜 Lv5，生命保持 50%，消耗木材 ×7、铜钱 ×10、铁矿 ×2");
    build.undo_placement();
    EXPECT_EQ(turret->reinforcement_level, 4);
    EXPECT_DOUBLE_EQ(turret->health, health_before);
    EXPECT_EQ(stock(K::wood), 60);
    EXPECT_EQ(stock(K::coin), 40);

    // Undo left the turret selected, so this tap takes it out, and the next one leaves the
    // flagpole as the whole selection.
    tap(turret->global_position());
    tap(placed[1]->global_position());
    ASSERT_EQ(build.selected_structures(), std::vector<VarnholdStructure*>{placed[1]});
    EXPECT_EQ(hint(&upgrade_button()), "进阶青铜 Lv5 · 生命提升，攻击或辅助效果同步提升：木材 ×7、铜钱 ×10、铁矿 ×2")
        << "a support building gains no trait";

    // A fence replaced in place keeps its share and is undone to the old node's kind.
    tap(placed[1]->global_position());
    VarnholdStructure* fence = placed[2];
    fence->restore_health_value(fence->max_health * 0.25);
    tap(fence->global_position());
    EXPECT_EQ(hint(&upgrade_button()), "升级为加固木栅栏 · 升级费用：木材 ×3");
    ASSERT_TRUE(build.upgrade_selected_structure());
    EXPECT_EQ(status(), "已原位升级为加固木栅栏，生命按25%继承，消耗木材 ×3");
    // Slot 3 is the fence: the core is 0, the turret 1 and the flagpole 2. A replacement keeps its
    // slot, which is why both the raised and the restored piece are found there.
    VarnholdStructure* raised = build.placed_structures[3];
    EXPECT_NE(raised, fence);
    EXPECT_EQ(build.selected_structures(), std::vector<VarnholdStructure*>{raised});
    EXPECT_NEAR(raised->health / raised->max_health, 0.25, 1e-9);
    frames(1);
    build.undo_placement();
    VarnholdStructure* back = build.placed_structures[3];
    EXPECT_EQ(build.placed_building_ids[3], "wall");
    EXPECT_DOUBLE_EQ(back->health, back->max_health * 0.25);
    EXPECT_EQ(build.selected_structures(), std::vector<VarnholdStructure*>{back});
    // Both undos gave back their full price, 7 wood for the turret and 3 for the fence, so the
    // stock is at its starting 60.
    EXPECT_EQ(stock(K::wood), 60);
}

TEST_F(BaseUpgradeTest, RuinsTakeTheirStepAndStayRuins) {
    BuildMode& build = start(R"({"wood":60,"coin":40,"iron":10})", 45);
    const std::vector<VarnholdStructure*> placed = place({at("crossbow_turret", 8.0f, 6.0f, 2, 0.0),
                                                          at("wall", -8.0f, 6.0f, 1, 0.0), at("iron_wall", 0.0f, 12.0f)});
    build.select_structure(placed[0]);
    ASSERT_TRUE(build.upgrade_selected_structure());
    EXPECT_EQ(placed[0]->reinforcement_level, 3);
    // The health share carried over is 0, so a higher level and a larger maximum don't bring the
    // ruin back to life.
    EXPECT_TRUE(placed[0]->is_ruined());
    build.clear_structure_selections();
    build.select_structure(placed[1]);
    ASSERT_TRUE(build.upgrade_selected_structure());
    EXPECT_EQ(build.placed_building_ids[2], "reinforced_wall");
    EXPECT_TRUE(build.placed_structures[2]->is_ruined()) << "a ruined fence becomes a ruined reinforced fence";
    // An iron-bound wall waits for royal walls (stage 80).
    build.clear_structure_selections();
    build.select_structure(placed[2]);
    // The plan for the selection and the barrier's own test must agree that a locked step is not
    // on offer.
    EXPECT_FALSE(build.selected_structure_upgrade());
    EXPECT_FALSE(build.barrier_can_upgrade(placed[2]));
}

TEST_F(BaseUpgradeTest, TheCatchUpAndTheTopLevel) {
    // Stage 10 recommends Lv8.
    BuildMode& build = start(R"({"wood":500,"coin":500,"iron":100,"stone":100})", 10, 10);
    const std::vector<VarnholdStructure*> towers = place(
        {at("crossbow_turret", 8.0f, 6.0f, 1), at("watchtower", -8.0f, 6.0f, 5), at("crossbow_turret", 8.0f, 12.0f, 20),
         at("crossbow_turret", -8.0f, 12.0f, 1, 0.0)});
    // Two towers are counted: one going from 1 to 8 and one from 5 to 8. The Lv20 tower is past
    // the goal, and the Lv1 one with health 0 is a ruin.
    ResourceBundle total = reinforcement_cost(1, 8);
    merge_cost(total, reinforcement_cost(5, 8));
    EXPECT_TRUE(upgrade_button().visible());
    EXPECT_EQ(hint(&upgrade_button()), "全部强化至 Lv8（2） · 批量强化到关卡推荐等级：" + format_cost(total))
        << "ruins and buildings at the level are left out";
    tap(towers[2]->global_position());
    EXPECT_EQ(hint(&upgrade_button()), "全部强化至 Lv8（2） · 批量强化到关卡推荐等级：" + format_cost(total))
        << "a Lv20 building offers the catch-up instead";
    const ResourceBundle before = stage->campaign().resources;
    // The same call serves the catch-up: the selected Lv20 tower has no step of its own, so the
    // action shown on the button is carried out.
    ASSERT_TRUE(build.upgrade_selected_structure());
    EXPECT_EQ(towers[0]->reinforcement_level, 8);
    EXPECT_EQ(towers[1]->reinforcement_level, 8);
    EXPECT_EQ(towers[3]->reinforcement_level, 1);
    EXPECT_EQ(status(), "已将2座建筑追平至推荐 Lv8，消耗" + format_cost(total));
    EXPECT_FALSE(upgrade_button().visible()) << "a Lv20 building with nothing left to catch up";
    EXPECT_FALSE(build.upgrade_all_to_recommended());
    EXPECT_EQ(status(), "当前可强化建筑均已达到第10关推荐 Lv8");
    // The whole batch goes back in one undo. The refused catch-up just before must not have
    // recorded anything, or this undo would not reach the two raised towers.
    build.undo_placement();
    EXPECT_EQ(towers[0]->reinforcement_level, 1);
    EXPECT_EQ(towers[1]->reinforcement_level, 5);
    EXPECT_EQ(stage->campaign().resources, before);
}

TEST_F(BaseUpgradeTest, UpgradeAllRaisesTheLowestWallsNearestTheCoreFirst) {
    BuildMode& build = start(R"({"wood":6,"iron":5})", 5);
    // The walls are listed out of order of distance, at z = 14, 6 and 10, so raising them in list
    // order would give a different result from the one expected below.
    place({at("wall", 0.0f, 14.0f), at("wall", 0.0f, 6.0f), at("wood_stakes", 8.0f, 6.0f), at("wall", 0.0f, 10.0f)});
    ASSERT_TRUE(upgrade_all_button().visible());
    EXPECT_EQ(hint(&upgrade_all_button()),
              "全部木栅栏升一档（3） · 全部升级为加固木栅栏：木材 ×9；材料只够先升离主城最近的2段（木材 ×6）");
    ASSERT_TRUE(build.upgrade_all_barrier_tier());
    EXPECT_EQ(ids(), (std::vector<std::string>{"wall", "reinforced_wall", "wood_stakes", "reinforced_wall"}));
    EXPECT_EQ(status(), "已原位升级2段，消耗木材 ×6；还有1段材料不足");
    EXPECT_TRUE(build.selected_structures().empty());
    // The 6 wood are spent, so nothing can be raised. The call answers false and the status names
    // the price of one piece.
    EXPECT_FALSE(build.upgrade_all_barrier_tier());
    EXPECT_EQ(status(), "升级材料不足：每段至少需要木材 ×3");
    // Stone walls are locked before stage 20, so with the last fence raised the stakes come next.
    stage->campaign().resources.set(K::wood, 5);
    // Of the 5 wood, 3 go to the last plain fence. The hint must then already offer the stakes,
    // without a frame passing in between.
    ASSERT_TRUE(build.upgrade_all_barrier_tier());
    EXPECT_EQ(hint(&upgrade_all_button()), "全部木拒马升一档（1） · 全部升级为加固拒马：木材 ×2、铁矿 ×1");
}

}  // namespace
