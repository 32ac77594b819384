// The stage's start-up: the order of its steps, the launch request against the file, the
// tutorial hook.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/io/files.h"
#include "game/enemies/enemy_crowd.h"
#include "game/hero/player.h"
#include "game/stage_ui/varnhold_stage_tutorial.h"
#include "game/structures/varnhold_structure.h"
#include "stage_fixture.h"

using namespace varnhold;

namespace {

using vh_test::StageTest;

// Runs a stage through its start-up and checks what that leaves behind: the order of the child
// nodes, the campaign state once progress file and launch request are combined, the core's tier
// and health, and the tutorial's life. Tests that need a progress file or a session request supply
// it before start_stage(), because start-up reads both. The first test creates the stage by hand
// instead, so that it can listen for the build phase before the first tick. Saves are checked by
// reading the progress file back from the user directory.
std::vector<std::string> child_names(const eng::Node& node) {
    std::vector<std::string> out;
    for (const eng::Node* c : node.children()) out.push_back(c->name());
    return out;
}

// Builds a small progress file as JSON text. The keys for resources, region and buildings are left
// out, so each case using it also loads a file without them. progress_file(2, 3, 2, true) means
// playing stage 2, with 3 unlocked, 2 cleared and the tutorial done. The launch test later
// compares this exact text with the file on disk.
std::string progress_file(int current, int unlocked, int cleared, bool tutorial_done = false) {
    return "{\"version\": 1, \"current_stage\": " + std::to_string(current) +
           ", \"highest_unlocked_stage\": " + std::to_string(unlocked) +
           ", \"highest_cleared_stage\": " + std::to_string(cleared) +
           ", \"tutorial_done\": " + (tutorial_done ? "true" : "false") + "}";
}

}  // namespace

TEST_F(StageTest, StartUpBuildsTheSceneInOrderAndEndsInTheBuildPhase) {
    // Created directly rather than through start_stage(), since the signal below has to be
    // connected before the first step emits it.
    stage = tree.root()->make_child<VarnholdStage>(user.string());
    // The build phase is entered after the start-up has returned, before the tutorial starts.
    EXPECT_TRUE(stage->build_mode().placed_structures.empty());
    // Starts as true so that a handler that never runs also fails the check; it turns false only
    // if the signal fires while no tutorial exists yet.
    bool tutorial_before_build_phase = true;
    int entered = 0;
    stage->build_phase_entered.connect([&] {
        ++entered;
        tutorial_before_build_phase = stage->stage_tutorial() != nullptr;
    });
    // One step is enough for both events: the build phase is entered, then the tutorial appears.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(tutorial_before_build_phase);
    EXPECT_NE(stage->stage_tutorial(), nullptr);

    const std::vector<std::string> names = child_names(*stage);
    // Only the head of the child list is fixed, with nine ground tiles in a row between the lights
    // and the scenery. Children added after the player may follow in any order; CameraRig is
    // therefore looked up by name.
    const std::vector<std::string> expected_head = {
        "EnemyCrowd",  "WorldEnvironment", "SunLight",   "ObjectLightCompensation",
        "GroundTile",  "GroundTile",       "GroundTile", "GroundTile",
        "GroundTile",  "GroundTile",       "GroundTile", "GroundTile",
        "GroundTile",  "LegacyScenery",    "Enemies",    "Drops",
        "Projectiles", "VarnholdCore",     "Player"};
    // Must stop the test on failure: the range below would otherwise run past the end of a shorter
    // list.
    ASSERT_GE(names.size(), expected_head.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected_head.size()), expected_head);
    EXPECT_NE(stage->find_child("CameraRig"), nullptr);
    EXPECT_EQ(stage->enemy_crowd()->priority(), EnemyCrowd::TICK_PRIORITY);
    EXPECT_EQ(tree.first_in_group(VarnholdStage::STAGE_GROUP), stage);
    EXPECT_EQ(tree.first_in_group(VarnholdStage::PROJECTILE_POOL_GROUP), stage);

    // The core stands first in the placed list; the hero starts mounted-to-be, at its spot.
    ASSERT_EQ(stage->build_mode().placed_structures.size(), 1u);
    // placed_structures and placed_building_ids run in parallel, so the core has to hold index 0
    // in both.
    EXPECT_EQ(stage->build_mode().placed_structures[0], stage->varnhold_core());
    EXPECT_EQ(stage->build_mode().placed_building_ids[0], "core");
    EXPECT_EQ(stage->varnhold_core()->position(), BuildMode::CORE_POSITION);
    // The hero settles onto the ground in its first ticks: within a few millimetres of the spot.
    EXPECT_LT(glm::distance(stage->player()->position(), BuildMode::HERO_START), 0.01f);
    EXPECT_TRUE(stage->player()->mask_bits() & (4u | 16u | 32u));
    EXPECT_FALSE(stage->battle_state().battle_started);
    EXPECT_TRUE(stage->interface().placement_panel->visible());
    EXPECT_FALSE(stage->interface().combat_ui_controls->visible());
}

TEST_F(StageTest, FirstRunPlaysStageOneWithTheStartingStock) {
    // No progress file is written and no stage is requested here, so the values below are the
    // defaults of a new campaign.
    VarnholdStage& s = start_stage();
    const CampaignState& c = s.campaign();
    EXPECT_EQ(c.current_stage, 1);
    EXPECT_EQ(c.highest_unlocked_stage, 1);
    EXPECT_EQ(c.highest_cleared_stage, 0);
    EXPECT_EQ(c.resources.get(ResourceKind::wood), 20);
    EXPECT_EQ(s.interface().start_button->text(), "开始第1关");
    EXPECT_EQ(s.interface().status_label->text(), "• 使用库存材料扩建或修复，确认后开始战斗");
    EXPECT_EQ(s.varnhold_core()->structure_name, "草屋");
    EXPECT_DOUBLE_EQ(s.varnhold_core()->health, 500.0);
    EXPECT_EQ(s.player()->weapon_index, 0);
    // Nothing was written: a plain start does not save.
    EXPECT_FALSE(std::filesystem::exists(user / "varnhold_progress.json"));
}

// One row of the launch test: the file found on disk, the request made, and the state expected
// after start-up.
struct LaunchCase {
    const char* name;
    std::string file;  // empty: no progress file
    bool test_launch;
    int stage;
    // Read only for a test launch; a normal request has no such choice.
    bool persist;
    int want_current, want_unlocked, want_cleared;
    // want_written is about the file's text differing before and after, want_tutorial about a
    // tutorial existing once the stage has started.
    bool want_written, want_tutorial;
};

class StageLaunchTest : public StageTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(StageLaunchTest, LaunchRequestMeetsTheProgressFile) {
    const LaunchCase& p = GetParam();
    // An empty text writes nothing, so start-up finds no file. A missing file is read back as an
    // empty string further down, so "no file before, none after" counts as not written.
    if (!p.file.empty()) write_progress(p.file);
    if (p.test_launch)
        session().choose_test_stage(p.stage, {{ResourceKind::iron, 5}, {ResourceKind::coin, -3}}, 150, {}, "",
                                    p.persist);
    else
        session().choose_stage(p.stage);
    VarnholdStage& s = start_stage();
    const CampaignState& c = s.campaign();
    EXPECT_EQ(c.current_stage, p.want_current);
    EXPECT_EQ(c.highest_unlocked_stage, p.want_unlocked);
    EXPECT_EQ(c.highest_cleared_stage, p.want_cleared);
    EXPECT_EQ(s.stage_tutorial() != nullptr, p.want_tutorial);
    // Written exactly when the file's text changed (or a file appeared).
    const std::string after = eng::files::read_text((user / "varnhold_progress.json").string()).value_or("");
    const bool written = after != p.file;
    EXPECT_EQ(written, p.want_written);
    // Reading consumed the request.
    EXPECT_EQ(session().selected_stage(), 0);
    if (p.test_launch) {
        // The chapter's core, at full health; additions added, negative ones ignored; level clamped.
        const int tier = VarnholdMapData::chapter_of(p.want_current);
        // The expected tier comes from the stage being played, as these rows give no region in
        // their files.
        EXPECT_EQ(s.varnhold_core()->get_meta("core_tier").as_int(), tier);
        EXPECT_DOUBLE_EQ(s.varnhold_core()->health, s.varnhold_core()->max_health);
        EXPECT_EQ(c.resources.get(ResourceKind::iron), 5);
        EXPECT_EQ(c.resources.get(ResourceKind::coin), 0);
        EXPECT_EQ(c.level, 99);
        EXPECT_EQ(s.player()->hero_level, 99);
    }
}

// A normal request moves only within the unlocked stages: over a file at 2 with 3 unlocked, 3 is
// taken, while 5 and -4 leave 2. A test launch of stage 30 over 40/50/49 plays as 30/30/29 and
// leaves the file alone; with persist it keeps 50 and 49 and rewrites the file. The tutorial needs
// a normal launch of stage 1, not yet cleared and not marked done. The last argument names each
// test after its row, so names must be unique and fit for test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageLaunchTest,
    ::testing::Values(
        LaunchCase{"NormalWithinUnlocked", progress_file(2, 3, 2, true), false, 3, false, 3, 3, 2, false, false},
        LaunchCase{"NormalAboveUnlockedIsIgnored", progress_file(2, 3, 2, true), false, 5, false, 2, 3, 2, false,
                   false},
        LaunchCase{"NormalNegativeIsIgnored", progress_file(2, 3, 2, true), false, -4, false, 2, 3, 2, false, false},
        LaunchCase{"TestNotPersisting", progress_file(40, 50, 49), true, 30, false, 30, 30, 29, false, false},
        LaunchCase{"TestPersisting", progress_file(40, 50, 49), true, 30, true, 30, 50, 49, true, false},
        LaunchCase{"FreshFirstStage", "", false, 1, false, 1, 1, 0, false, true},
        LaunchCase{"FirstStageOnceCleared", progress_file(1, 2, 1), false, 1, false, 1, 2, 1, false, false},
        LaunchCase{"FirstStageTutorialDone", progress_file(1, 1, 0, true), false, 1, false, 1, 1, 0, false, false},
        LaunchCase{"TestFirstStageHasNoTutorial", "", true, 1, false, 1, 1, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageTest, TutorialStartsOnceAndItsEndIsSaved) {
    VarnholdStage& s = start_stage();
    VarnholdStageTutorial* first = s.stage_tutorial();
    ASSERT_NE(first, nullptr);
    // A second start while a tutorial is running must keep the existing one, which the unchanged
    // pointer shows.
    s.start_tutorial();
    EXPECT_EQ(s.stage_tutorial(), first);
    first->finish();
    // Finishing twice before the frame ends must do no harm.
    first->finish();
    // The tutorial is gone from the stage after this frame, so first is not used again.
    frames(1);
    EXPECT_EQ(s.stage_tutorial(), nullptr);
    EXPECT_TRUE(s.campaign().tutorial_done);
    // A missing file becomes an empty object, so the check below fails on the default false
    // instead of the parser throwing.
    const auto saved =
        nlohmann::json::parse(eng::files::read_text((user / "varnhold_progress.json").string()).value_or("{}"));
    EXPECT_EQ(saved.value("tutorial_done", false), true);
    EXPECT_EQ(s.find_child("StageTutorial"), nullptr);
}

TEST_F(StageTest, LoadedRegionPicksTheCoreTierAndStoredHealth) {
    // The stored health of 600 lies below the tier's maximum of 1100, so a core reset to full
    // health would be noticed. Region 3 selects the tier.
    write_progress(
        "{\"version\": 1, \"current_stage\": 25, \"highest_unlocked_stage\": 25, \"highest_cleared_stage\": 24, "
        "\"region\": 3, \"core_health\": 600.0}");
    VarnholdStage& s = start_stage();
    EXPECT_EQ(s.varnhold_core()->structure_name, "寨主府");
    EXPECT_DOUBLE_EQ(s.varnhold_core()->max_health, 1100.0);
    EXPECT_DOUBLE_EQ(s.varnhold_core()->health, 600.0);
}

TEST_F(StageTest, BuildingsTheStageCannotStandUpYetSurviveASave) {
    // The building entry has to come through load and save with its id and position, or a player's
    // building would vanish from the file at the next save.
    write_progress(
        "{\"version\": 1, \"current_stage\": 3, \"highest_unlocked_stage\": 3, \"highest_cleared_stage\": 2, "
        "\"tutorial_done\": true, \"buildings\": [{\"id\": \"wall\", \"position\": [4.0, 0.0, 1.5], \"rotation_y\": 0.5}]}");
    VarnholdStage& s = start_stage();
    EXPECT_EQ(s.save_varnhold_progress(), SaveOutcome::Written);
    const auto saved =
        nlohmann::json::parse(eng::files::read_text((user / "varnhold_progress.json").string()).value_or("{}"));
    // These two checks stop the test before the entry is indexed; a missing "buildings" key would
    // show up here as null, not as an array.
    ASSERT_TRUE(saved["buildings"].is_array());
    ASSERT_EQ(saved["buildings"].size(), 1u);
    EXPECT_EQ(saved["buildings"][0]["id"], "wall");
    EXPECT_DOUBLE_EQ(saved["buildings"][0]["position"][0].get<double>(), 4.0);
}
