// Build mode inside a headless stage: choosing, turning, dragging, confirming and undoing, the
// cards, saved buildings read back, the hero's safe spot and the hand-over to the battle.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "../stage/stage_fixture.h"
#include "engine/input/input_events.h"
#include "engine/render/camera_node.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "engine/render/mesh_node.h"
#include "game/build/milestone_scenery.h"
#include "game/build/placement_ghost.h"
#include "game/hero/player.h"
#include "game/stage/progress_save.h"
#include "game/structures/varnhold_structure.h"

using namespace varnhold;

namespace {

// Float precision is enough here, as the angles are compared with a tolerance of 1e-4.
constexpr float PI = 3.14159265f;

// Drives build mode mostly with real input events. Ground points are projected to the screen and
// sent through the tree, so picking, snapping and dragging run as they do in play.
class BuildStageTest : public vh_test::StageTest {
protected:
    // A stage whose stock holds `wood` and whose campaign has reached `unlocked`.
    BuildMode& start_with(int wood, int unlocked = 1) {
        // The stock and the unlocked stage must be on disk before start_stage. `unlocked` defaults
        // to 1, which keeps later cards locked unless a test asks for more.
        write_progress(R"({"version":1,"current_stage":1,"highest_unlocked_stage":)" + std::to_string(unlocked) +
                       R"(,"tutorial_done":true,"resources":{"wood":)" + std::to_string(wood) + R"(,"iron":10}})");
        start_stage();
        return stage->build_mode();
    }
    int64_t wood() { return stage->campaign().resources.get(ResourceKind::wood); }
    // A ground point as a design-pixel screen point.
    glm::vec2 screen_of(glm::vec3 ground) {
        // The camera answers in viewport pixels while input events use design pixels, hence the
        // scaling. If the viewport were twice the design size, the projected point would be
        // halved.
        const eng::CameraNode* cam = stage->interface().stage_camera;
        return cam->project_to_screen(ground) * eng::DESIGN_VIEWPORT / cam->viewport_size();
    }
    void mouse(glm::vec2 at, bool pressed) {
        eng::MouseButtonEvent e;
        e.position = at;
        e.pressed = pressed;
        tree.dispatch_input(e);
    }
    void move(glm::vec2 at) {
        eng::MouseMotionEvent e;
        e.position = at;
        // Marks the motion as a drag with the button held, not as a hover.
        e.left_held = true;
        tree.dispatch_input(e);
    }
    // Presses at `from`, drags to `to` in steps, releases, and lets the preview run.
    void drag(glm::vec3 from, glm::vec3 to) {
        mouse(screen_of(from), true);
        frames(1);
        // Twenty steps with a frame after each let the line grow as under a real hand. For a 12 m
        // drag each step covers 0.6 m.
        for (int i = 1; i <= 20; ++i) {
            move(screen_of(from + (to - from) * (static_cast<float>(i) / 20.0f)));
            frames(1);
        }
        mouse(screen_of(to), false);
        frames(1);
    }
    // Chooses a building and taps the ground where it should stand.
    void choose_at(BuildMode& build, const char* id, glm::vec3 at) {
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in the test may stem from a refused choice here.
        ASSERT_TRUE(build.select_building(id));
        // Press and release arrive without a frame between them, as in a quick tap. The frame
        // afterwards lets the preview judge the new spot before anyone confirms it.
        mouse(screen_of(at), true);
        mouse(screen_of(at), false);
        frames(1);
    }
    std::string status() { return stage->interface().status_label->text(); }
    // Reads the file afresh on each call, so a test sees what was saved and not what the stage
    // holds in memory.
    nlohmann::json saved() {
        std::ifstream in(user / "varnhold_progress.json");
        return nlohmann::json::parse(in);
    }
};

}  // namespace

// Builds a single piece and then a line, and undoes both, following the stock from 40 to 20, down
// by the line's cost, and back to 40.
TEST_F(BuildStageTest, ConfirmAndUndoRestoreTheStockExactly) {
    BuildMode& build = start_with(40);
    ASSERT_TRUE(build.select_building("crossbow_turret"));
    frames(1);
    ASSERT_NE(build.placement_candidate, nullptr);
    EXPECT_TRUE(stage->interface().place_button->disabled()) << "it starts ahead of the hero, on the core";
    mouse(screen_of({5.0f, 0, 3.0f}), true);
    mouse(screen_of({5.0f, 0, 3.0f}), false);
    frames(1);
    EXPECT_FALSE(stage->interface().place_button->disabled()) << "free ground beside the core";
    // A marker text: if confirming a single piece wrote any status, the marker would be gone.
    stage->set_status("before");
    ASSERT_TRUE(build.confirm_placement());
    EXPECT_EQ(wood(), 20);
    ASSERT_EQ(build.placed_structures.size(), 2u);
    // placed_building_ids runs parallel to placed_structures. Index 0 is the core in both, so the
    // turret is at 1.
    EXPECT_EQ(build.placed_building_ids[1], "crossbow_turret");
    EXPECT_EQ(build.undo_stack().actions().back().type, UndoType::Build);
    EXPECT_EQ(status(), "before") << "one piece sets no status";
    frames(1);
    VarnholdStructure* turret = build.placed_structures[1];
    EXPECT_FALSE(turret->collision()->disabled()) << "a built piece collides";
    EXPECT_FALSE(turret->slot_marker()->visible());
    EXPECT_EQ(dynamic_cast<eng::MeshNode*>(turret->slot_marker())->surface_override(0), nullptr)
        << "its plate keeps the scene's look for when it falls to a ruin";
    EXPECT_EQ(saved()["buildings"].size(), 1u);
    EXPECT_EQ(saved()["resources"]["wood"], 20);

    // A wall line south of the core: several pieces, one batch, paid piece by piece.
    ASSERT_TRUE(build.select_building("wall"));
    frames(1);
    drag({-6.0f, 0, 7.0f}, {6.0f, 0, 7.0f});
    // Counted before confirming, because the ghosts are gone afterwards. At 2 wood a piece the
    // remaining 20 pays for ten pieces at most.
    const size_t pieces = build.placement_segments().size();
    ASSERT_GE(pieces, 3u);
    const PlacementPlan plan = build.placement_plan();
    ASSERT_EQ(plan.accepted.size(), pieces) << "a line on free ground is accepted whole";
    ASSERT_TRUE(build.confirm_placement());
    EXPECT_EQ(wood(), 20 - 2 * static_cast<int64_t>(pieces));
    // The 2 are the core and the turret from the first half of the test.
    EXPECT_EQ(build.placed_structures.size(), 2 + pieces);
    EXPECT_EQ(build.undo_stack().actions().back().type, UndoType::BuildBatch);
    EXPECT_EQ(status(), "已建造木栅栏 " + std::to_string(pieces) + "段，消耗木材 ×" + std::to_string(2 * pieces));
    EXPECT_EQ(build.placement_candidate, nullptr);
    EXPECT_FALSE(stage->interface().place_button->visible());

    // Undo: the whole line, then the turret, each refunding what it paid.
    build.undo_placement();
    // A line is one entry on the undo stack, so a single undo removes all its pieces and returns
    // the stock to what it was before the line.
    EXPECT_EQ(wood(), 20);
    EXPECT_EQ(status(), "已撤回整段建造：" + std::to_string(pieces) + "段");
    build.undo_placement();
    EXPECT_EQ(wood(), 40);
    EXPECT_EQ(build.placed_structures.size(), 1u);
    frames(1);
    EXPECT_EQ(saved()["buildings"].size(), 0u);
    build.undo_placement();
    EXPECT_EQ(status(), "当前没有可撤回的建设、升级或修复操作");
}

TEST_F(BuildStageTest, StakeAndWallLinesAreAcceptedWhole) {
    // Neighbouring pieces of a line overlap by more than the slack; only the joint rule lets
    // them stand, for stakes as for walls.
    BuildMode& build = start_with(200);
    for (const char* id : {"wall", "wood_stakes"}) {
        SCOPED_TRACE(id);
        // Choosing the second card drops the first line's ghosts. Nothing was confirmed, so the
        // same ground is free again.
        ASSERT_TRUE(build.select_building(id));
        frames(1);
        drag({-6.0f, 0, 7.0f}, {6.0f, 0, 7.0f});
        ASSERT_GE(build.placement_segments().size(), 3u);
        EXPECT_EQ(build.placement_plan().accepted.size(), build.placement_segments().size());
    }
}

// Undo has two meanings: with a ghost out it cancels the placement and leaves the stack alone, and
// without one it takes back the last action.
TEST_F(BuildStageTest, UndoWhilePlacingOnlyDropsTheGhost) {
    BuildMode& build = start_with(40);
    choose_at(build, "crossbow_turret", {5.0f, 0, 3.0f});
    ASSERT_TRUE(build.confirm_placement());
    ASSERT_TRUE(build.select_building("wall"));
    EXPECT_FALSE(stage->interface().undo_button->disabled());
    build.undo_placement();
    EXPECT_EQ(build.placement_candidate, nullptr);
    EXPECT_EQ(build.undo_stack().size(), 1u);
    EXPECT_EQ(build.placed_structures.size(), 2u);
    // A building that is gone leaves a stale entry that undo skips.
    stage->build_mode().placed_structures[1]->destroy_now();
    build.placed_structures.pop_back();
    build.placed_building_ids.pop_back();
    build.placed_positions.pop_back();
    build.undo_placement();
    EXPECT_EQ(status(), "当前没有可撤回的建设、升级或修复操作");
    // The stale entry refunds nothing: the stock stays at 20, although the turret had cost 20.
    EXPECT_EQ(wood(), 20);
}

// A card can be closed for two reasons, stage or stock. In both the card is disabled, and
// select_building also refuses by itself and says why in the status.
TEST_F(BuildStageTest, LockedAndUnaffordableCardsAreRefusedAndDimmed) {
    BuildMode& build = start_with(20);
    // A reference to the live cards, so the checks after building and undoing see their current
    // state.
    const auto& cards = stage->interface().building_buttons;
    EXPECT_FALSE(cards.at("crossbow_turret")->disabled());
    EXPECT_TRUE(cards.at("reinforced_stakes")->disabled()) << "unlocks at stage 5";
    EXPECT_EQ(cards.at("reinforced_stakes")->tint(), card_modulation(false));
    EXPECT_FALSE(build.select_building("reinforced_stakes"));
    EXPECT_EQ(status(), "加固拒马需推进到第5关");
    EXPECT_EQ(build.placement_candidate, nullptr);

    choose_at(build, "crossbow_turret", {5.0f, 0, 3.0f});
    ASSERT_TRUE(build.confirm_placement());
    EXPECT_TRUE(cards.at("crossbow_turret")->disabled()) << "the stock is spent";
    EXPECT_FALSE(build.select_building("crossbow_turret"));
    EXPECT_EQ(status(), "材料不足：缺少木材 ×20");
    build.undo_placement();
    EXPECT_FALSE(cards.at("crossbow_turret")->disabled()) << "the refund enables it again";
}

TEST_F(BuildStageTest, GhostTurnsInEighthsAndFollowsTheGrid) {
    BuildMode& build = start_with(40);
    ASSERT_TRUE(build.select_building("crossbow_turret"));
    VarnholdStructure* ghost = build.placement_candidate;
    // Turns are measured against the ghost's first yaw, so the test does not depend on the
    // direction a new piece faces.
    const float start = structure_footprint(*ghost).yaw;
    build.rotate_placement(1.0f);
    // std::remainder brings the difference into the range from -PI to PI, so whole turns drop out
    // and 0 and 2 PI compare as equal.
    EXPECT_NEAR(std::remainder(structure_footprint(*ghost).yaw - start, 2 * PI), PI / 4, 1e-4f);
    // Seven more turns make eight of 45 degrees each, a full circle.
    for (int i = 0; i < 7; ++i) build.rotate_placement(1.0f);
    EXPECT_NEAR(std::remainder(structure_footprint(*ghost).yaw - start, 2 * PI), 0.0f, 1e-4f);
    // Q turns left, a held key's repeats do nothing.
    eng::KeyEvent q;
    q.key = eng::Key::Q;
    q.pressed = true;
    tree.dispatch_input(q);
    eng::KeyEvent repeat = q;
    repeat.echo = true;
    tree.dispatch_input(repeat);
    // Only the first key event counts. Had the repeat turned it too, the difference would be -PI /
    // 2.
    EXPECT_NEAR(std::remainder(structure_footprint(*ghost).yaw - start, 2 * PI), -PI / 4, 1e-4f);

    // A press moves it to the ground point under the pointer, snapped to half metres.
    mouse(screen_of({2.3f, 0, 6.1f}), true);
    frames(1);
    mouse(screen_of({2.3f, 0, 6.1f}), false);
    const glm::vec3 p = ghost->global_position();
    // On a grid of 0.5, 2.3 goes up to 2.5 and 6.1 goes down to 6.0.
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.z, 6.0f);
    // The ghost shares the group of real structures although placed_structures leaves it out. Code
    // that walks the group meets ghosts too.
    EXPECT_TRUE(ghost->in_group(VarnholdStructure::GROUP));
    EXPECT_EQ(build.placed_structures.size(), 1u) << "a ghost is never listed";
}

TEST_F(BuildStageTest, GhostOverTheCoreIsRefused) {
    BuildMode& build = start_with(40);
    ASSERT_TRUE(build.select_building("crossbow_turret"));
    // Moved directly and not with the pointer; the next frame judges the spot and updates the
    // button.
    build.placement_candidate->set_position(BuildMode::CORE_POSITION);
    frames(1);
    EXPECT_TRUE(stage->interface().place_button->disabled());
    EXPECT_EQ(build.placement_plan().states, std::vector<PlacementState>{PlacementState::Blocked});
    // Confirming checks the plan itself, so a blocked piece costs nothing even when the button is
    // bypassed.
    EXPECT_FALSE(build.confirm_placement());
    EXPECT_NE(build.placement_candidate, nullptr) << "the ghost stays";
    EXPECT_EQ(wood(), 40);
}

// Values from a save are not taken as they stand: levels are held between 1 and 20, and a negative
// paid cost counts as 0. A building without a stored cost uses its catalogue price.
TEST_F(BuildStageTest, SavedBuildingsComeBackClamped) {
    BuildMode& build = start_with(10);
    SavedBuilding hostile;
    hostile.id = "woodpile";
    hostile.position = {8.0f, 0.0f, 8.0f};
    hostile.reinforcement_level = 1000000;
    hostile.paid_cost = ResourceBundle{{ResourceKind::wood, -50}, {ResourceKind::stone, 3}};
    // A copy of the first with its own place, a level below the range and no stored cost.
    SavedBuilding low = hostile;
    low.position = {-8.0f, 0.0f, 8.0f};
    low.reinforcement_level = -7;
    low.paid_cost.reset();
    build.spawn_saved_buildings({hostile, low});
    ASSERT_EQ(build.placed_structures.size(), 3u);
    EXPECT_EQ(build.placed_structures[1]->reinforcement_level, 20);
    EXPECT_EQ(build.placed_structures[2]->reinforcement_level, 1);
    const ResourceBundle paid = build.structure_paid_cost(build.placed_structures[1], "woodpile");
    EXPECT_EQ(paid.get(ResourceKind::wood), 0) << "a negative stored cost refunds nothing";
    EXPECT_EQ(paid.get(ResourceKind::stone), 3);
    EXPECT_TRUE(build.undo_built_structure(build.placed_structures[1]));
    // The stock stays at 10. Were the stored -50 applied as it is, removing the building would
    // take wood away.
    EXPECT_EQ(wood(), 10);
    // Without a stored cost the row's own counts.
    EXPECT_EQ(build.structure_paid_cost(build.placed_structures[1], "woodpile"), find_building("woodpile")->build_cost);
    const std::vector<SavedBuilding> out = build.serialize_buildings();
    // Only the remaining woodpile is written out; the core is left out of the list.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position, low.position);
    EXPECT_EQ(out[0].reinforcement_level, 1);
    build.remove_placed_buildings();
    ASSERT_EQ(build.placed_structures.size(), 1u);
    EXPECT_EQ(build.placed_building_ids[0], "core");
    EXPECT_TRUE(build.serialize_buildings().empty());
}

TEST_F(BuildStageTest, HeroFindsTheFirstFreeSpotBesideTheCore) {
    BuildMode& build = start_with(10);
    // With nothing built, the hero gets the near spot in front of the core.
    EXPECT_EQ(build.safe_player_spawn_position(), glm::vec3(0.0f, 0.0f, 2.5f));
    auto wall_at = [](glm::vec3 p, float yaw) {
        SavedBuilding b;
        b.id = "wall";
        b.position = p;
        b.rotation_y = yaw;
        return b;
    };
    // The first two walls close in on the near spot from both sides, which sends the search to a
    // ring of 5 m around the core. The others stand to its west, north and east; the eastern one,
    // turned by a quarter at x 3.4, still leaves x 5 free.
    build.spawn_saved_buildings({wall_at({-1.5f, 0, 2.5f}, 0), wall_at({1.5f, 0, 2.5f}, 0),
                                 wall_at({-4.6f, 0, -2.0f}, 0), wall_at({0.0f, 0, -6.5f}, 0),
                                 wall_at({3.4f, 0, -2.0f}, PI / 2)});
    const glm::vec3 ring = build.safe_player_spawn_position();
    EXPECT_NEAR(ring.x, 5.0f, 1e-4f);
    EXPECT_NEAR(ring.z, -2.0f, 1e-4f) << "5 m east of the core, the ring's first point";

    // A fall puts the hero there at rest, with the notice.
    Player* hero = stage->player();
    // Far off and below the ground, as after a fall. The signal is emitted by hand, so the test
    // does not wait for a real drop.
    hero->set_global_position({40.0f, -30.0f, 40.0f});
    hero->fell_off_map.emit();
    EXPECT_LT(glm::distance(hero->global_position(), ring), 1e-3f);
    EXPECT_EQ(hero->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(status(), "• zu跌落山崖，已回到主城旁");
}

TEST_F(BuildStageTest, StartingTheBattleDropsTheGhostAndSavesTheBuildings) {
    BuildMode& build = start_with(40);
    choose_at(build, "crossbow_turret", {5.0f, 0, 3.0f});
    ASSERT_TRUE(build.confirm_placement());
    // Leaves a wall ghost out on purpose, so that starting the battle has something to drop.
    ASSERT_TRUE(build.select_building("wall"));
    stage->interface().start_button->pressed.emit();
    EXPECT_TRUE(stage->battle_state().battle_started);
    EXPECT_EQ(build.placement_candidate, nullptr);
    EXPECT_FALSE(build.select_building("wall")) << "no placing in battle";
    // No frame runs between the press and this read, so the file must already be up to date when
    // the press returns. It holds the turret but not the wall, which was only a ghost.
    const nlohmann::json file = saved();
    ASSERT_EQ(file["buildings"].size(), 1u);
    EXPECT_EQ(file["buildings"][0]["id"], "crossbow_turret");
    EXPECT_EQ(file["resources"]["wood"], 20);
}

// The stone gate takes the place of the fort gate and does not join it, while houses, flag and
// lanterns are added to it. The houses path appears twice because each entry is one object to set
// up.
TEST(Milestones, ShownByProgress) {
    struct Case {
        int progress;
        std::vector<std::string_view> paths;
    };
    const std::string_view fort = "assets/settlement/wood_fort_gate", stone = "assets/settlement/stone_city_gate",
                           houses = "assets/environment/quillane_houses", flag = "assets/environment/royal_flag_base",
                           lanterns = "assets/environment/capital_lanterns";
    const Case cases[] = {{19, {}},
                          {20, {fort}},
                          {45, {stone}},
                          {53, {stone, houses, houses}},
                          {69, {stone, houses, houses, flag, lanterns}}};
    // Comparing whole vectors checks the order of the entries as well as which ones are present.
    for (const Case& c : cases) {
        std::vector<std::string_view> got;
        for (const MilestoneEntry& e : milestones_for_progress(c.progress)) got.push_back(e.path);
        EXPECT_EQ(got, c.paths) << "progress " << c.progress;
    }
}

TEST_F(BuildStageTest, MilestonesStandOnTheFlatWorldAndBlockEveryone) {
    write_progress(R"({"version":1,"current_stage":12,"highest_unlocked_stage":60,"highest_cleared_stage":59,"tutorial_done":true})");
    start_stage();
    eng::WorldNode* root = stage->build_mode().milestone_scenery.root();
    ASSERT_NE(root, nullptr);
    // Progress 59 lies between the table rows for 53 and 69, so neither flag nor lanterns stand
    // yet.
    ASSERT_EQ(root->child_count(), 3u) << "the stone gate and two houses at progress 59";
    auto* gate = dynamic_cast<eng::WorldNode*>(root->child(0));
    EXPECT_EQ(gate->global_position(), glm::vec3(0.0f, 0.0f, 8.5f));
    EXPECT_TRUE(gate->in_group("camera_fade"));
    auto* posts = dynamic_cast<eng::StaticBody*>(gate->find_child("GateCollision"));
    ASSERT_NE(posts, nullptr);
    EXPECT_EQ(posts->child_count(), 2u);
    EXPECT_EQ(posts->layer_bits(), 1u);
    EXPECT_NE(root->child(1)->find_child("SceneryCollision"), nullptr);

    // On a terrain map a siting rule may drop an entry; what stands blocks the hero only.
    const MilestoneSiting drop_houses = [](const MilestoneEntry& e, std::vector<MilestonePlace>& taken)
        -> std::optional<MilestoneEntry> {
        // A siting rule drops an entry by returning nothing. Here that removes the houses, which
        // use box collision, and leaves the gate.
        if (e.collision == MilestoneCollision::Box) return std::nullopt;
        // An entry that is kept also notes its place in `taken`, so the rule can see it when it is
        // asked about later entries.
        taken.push_back({e.position, 3.0f});
        return e;
    };
    stage->build_mode().milestone_scenery.refresh(*stage, 59, &drop_houses);
    frames(1);
    // refresh builds a new root, so the earlier pointer must not be used any more and is fetched
    // again.
    root = stage->build_mode().milestone_scenery.root();
    ASSERT_EQ(root->child_count(), 1u);
    auto* terrain_posts = dynamic_cast<eng::StaticBody*>(root->child(0)->find_child("GateCollision"));
    ASSERT_NE(terrain_posts, nullptr);
    EXPECT_EQ(terrain_posts->layer_bits(), 4u);
    int named = 0;
    // Counts by name among the stage's children, because a leftover old root would not show
    // through root(), which returns only the current one.
    for (eng::Node* n : stage->children()) named += n->name() == "MilestoneScenery";
    EXPECT_EQ(named, 1) << "the old node is gone";
}

// On the left half of the screen a touch moves the building only if it lands close to a piece. The
// two distances tried here, 110 and 130 pixels, put the limit between them.
TEST_F(BuildStageTest, LeftHalfTouchDragsOnlyNearAPiece) {
    BuildMode& build = start_with(40);
    ASSERT_TRUE(build.select_building("crossbow_turret"));
    VarnholdStructure* ghost = build.placement_candidate;
    ghost->set_position({-8.0f, 0.0f, 1.0f});
    const glm::vec2 at = screen_of(ghost->global_position());
    // Makes sure the farther touch is still on the left half. Past the middle it would always
    // drag, and the miss below would prove nothing.
    ASSERT_LT(at.x + 130.0f, eng::DESIGN_VIEWPORT.x * 0.5f) << "the piece stands on the left half";
    auto touch = [&](glm::vec2 p, bool pressed) {
        eng::TouchEvent e;
        e.finger = 1;
        e.position = p;
        e.pressed = pressed;
        tree.dispatch_input(e);
        frames(1);
    };
    touch(at + glm::vec2(130.0f, 0.0f), true);
    // -1 stands for no finger dragging; during a drag the field holds the finger's number.
    EXPECT_EQ(build.placement_drag_touch, -1);
    EXPECT_EQ(ghost->global_position(), glm::vec3(-8.0f, 0.0f, 1.0f));
    touch(at + glm::vec2(130.0f, 0.0f), false);

    touch(at + glm::vec2(110.0f, 0.0f), true);
    EXPECT_EQ(build.placement_drag_touch, 1);
    eng::TouchDragEvent drag;
    drag.finger = 1;
    drag.position = screen_of({-5.0f, 0.0f, 1.0f});
    tree.dispatch_input(drag);
    frames(1);
    // The piece goes to the ground point under the finger. The 110 pixels between the finger and
    // the piece at the first touch are not kept as an offset.
    EXPECT_EQ(ghost->global_position(), glm::vec3(-5.0f, 0.0f, 1.0f));
    touch(drag.position, false);
    EXPECT_EQ(build.placement_drag_touch, -1);
    // The right half always drags.
    EXPECT_TRUE(build.touch_can_drag_building({1000.0f, 100.0f}));
}

// Tips open in two ways, by hover with a mouse and by a long hold on a touchscreen. The test
// switches touchscreen_cards itself, so the machine it runs on does not matter.
TEST_F(BuildStageTest, TipsFollowHoverAndTheGhost) {
    BuildMode& build = start_with(40);
    build.touchscreen_cards = false;
    StageInterface& ui = stage->interface();
    ui.select_catalog_category("defense");
    build.on_card_hovered("wall");
    EXPECT_EQ(build.building_tip_id, "wall");
    EXPECT_TRUE(build.building_tip_panel->visible());
    EXPECT_EQ(build.building_tip_title->text(), "木栅栏");
    build.on_card_hovered("crossbow_turret");
    // The turret's card is on the attack page while the defense page is open, so the wall's tip
    // stays.
    EXPECT_EQ(build.building_tip_id, "wall") << "no tip for a card off the page";

    ui.catalog_tabs.at("attack")->pressed.emit();
    EXPECT_FALSE(build.building_tip_panel->visible()) << "a new tab closes the tip";
    ui.select_catalog_category("defense");

    ASSERT_TRUE(build.select_building("wood_stakes"));
    build.on_card_hovered("wall");
    build.hide_building_tip("wall");
    EXPECT_EQ(build.building_tip_id, "wood_stakes") << "leaving a card brings back the placed building's tip";
    build.cancel_placement_candidate();
    // With the ghost cancelled there is no chosen building for the tip to fall back to, so it
    // closes.
    build.show_building_selection();
    EXPECT_FALSE(build.building_tip_panel->visible());

    // By touch a hold of 0.4 s opens it and the release closes it, choosing nothing.
    build.touchscreen_cards = true;
    build.on_card_hovered("wall");
    EXPECT_FALSE(build.building_tip_panel->visible()) << "no hover tips on a touchscreen";
    eng::TouchEvent down;
    down.pressed = true;
    down.position = {600, 640};
    build.on_card_input(down, "wall");
    // Thirty frames have to last longer than the 0.4 s hold.
    frames(30);
    EXPECT_EQ(build.building_tip_id, "wall");
    eng::TouchEvent up;
    build.on_card_input(up, "wall");
    // A real button reports a press after the finger lifts, even after a long hold. That one press
    // is swallowed, so reading a tip does not start a placement.
    build.on_card_pressed("wall");
    EXPECT_FALSE(build.building_tip_panel->visible());
    EXPECT_EQ(build.placement_candidate, nullptr);
    build.on_card_pressed("wall");
    EXPECT_NE(build.placement_candidate, nullptr) << "the next tap chooses";
}

TEST_F(BuildStageTest, UndoingARepairRestoresHealthAndRefundsOnlyWhatStillStands) {
    BuildMode& build = start_with(10);
    SavedBuilding ruin;
    ruin.id = "woodpile";
    ruin.position = {8.0f, 0.0f, 8.0f};
    // Health in a save is in points, not a share: 0 gives a ruin, and the 30 below is read back as
    // 30.
    ruin.health = 0.0;
    SavedBuilding worn = ruin;
    worn.position = {-8.0f, 0.0f, 8.0f};
    worn.health = 30.0;
    build.spawn_saved_buildings({ruin, worn});
    VarnholdStructure* a = build.placed_structures[1];
    VarnholdStructure* b = build.placed_structures[2];
    ASSERT_TRUE(a->is_ruined());
    // What a repair of both pushes: each building's health before it and its share of the cost.
    a->restore_full_health();
    b->restore_full_health();
    UndoAction repair;
    repair.type = UndoType::Repair;
    repair.records = {{StructureHandle(a), 0.0, {{ResourceKind::wood, 4}}}, {StructureHandle(b), 30.0, {{ResourceKind::wood, 2}}}};
    build.undo_stack().push(repair);
    build.undo_placement();
    EXPECT_TRUE(a->is_ruined()) << "a building repaired from a ruin is a ruin again";
    EXPECT_DOUBLE_EQ(b->health, 30.0);
    EXPECT_EQ(wood(), 16);
    EXPECT_EQ(status(), "已撤回修复：恢复2座建筑的原血量，返还木材 ×6");

    // A building gone since: only the rest is restored and refunded.
    a->restore_full_health();
    b->restore_full_health();
    build.undo_stack().push(repair);
    // Removing the woodpile refunds its own build cost, so the stock is read only after this. The
    // undo that follows then adds just the 4 recorded for the other building.
    build.undo_built_structure(b);
    frames(1);
    const int64_t before = wood();
    build.undo_placement();
    EXPECT_EQ(wood(), before + 4);
    EXPECT_EQ(status(), "已撤回修复：恢复1座建筑的原血量，返还木材 ×4");
}

// A drawn line has no turned form: rotating gives up all pieces but one, which returns to where
// the drag began and turns there.
TEST_F(BuildStageTest, TurningCollapsesADrawnLineToItsStart) {
    BuildMode& build = start_with(40);
    ASSERT_TRUE(build.select_building("wall"));
    drag({-6.0f, 0, 7.0f}, {6.0f, 0, 7.0f});
    ASSERT_GT(build.placement_segments().size(), 1u);
    // Copied before the turn, since the turn changes the line. The check above makes sure that a
    // line was really drawn.
    const glm::vec3 start = *build.line.start;
    build.rotate_placement(1.0f);
    frames(1);
    ASSERT_EQ(build.placement_segments().size(), 1u);
    const glm::vec3 at = build.placement_candidate->global_position();
    EXPECT_NEAR(at.x, start.x, 1e-4f);
    EXPECT_NEAR(at.z, start.z, 1e-4f);
    // The line ran along x with its pieces at yaw 0, so one turn leaves exactly an eighth.
    EXPECT_NEAR(std::remainder(structure_footprint(*build.placement_candidate).yaw, 2 * PI), PI / 4, 1e-4f);
    // Another card frees the ghost and its line; the undo stack is untouched.
    ASSERT_TRUE(build.select_building("wood_stakes"));
    EXPECT_TRUE(build.line_ghosts.empty());
    EXPECT_FALSE(build.line.started());
    EXPECT_TRUE(build.undo_stack().empty());
}
