// Regions with the map manager on: each chapter keeps its own buildings, a first visit pays the
// subsidy once, buildings the region's map refuses are refunded, the region memory goes through
// the progress file, and the stage switches stages within the unlocked ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/io/files.h"
#include "engine/ui/containers.h"
#include "engine/ui/text_label.h"
#include "game/build/placement_ground.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/varnhold_spawn_director.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_manager.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/stage/battle_run.h"
#include "game/stage/progress_save.h"
#include "stage_fixture.h"

using namespace varnhold;

namespace {

constexpr glm::vec2 TURRET_SPOT{8.0f, 4.0f};  // inside every chapter's base, clear of the core

// Runs the stage with the map manager on. The usual order is to fill a ProgressSave, write it to
// the user folder and then call start_stage, which reads it.
class RegionTest : public vh_test::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Has to be set before start_stage, since the stage decides while starting whether it gets
        // a map manager.
        eng::system<eng::ProjectConfig>().set_override(VarnholdMapManager::ENABLE_SETTING, eng::Value(true));
    }
    void TearDown() override {
        // The setting is held by a shared system and outlives the fixture. Left on, it would reach
        // the tests that expect the flat ground.
        eng::system<eng::ProjectConfig>().set_override(VarnholdMapManager::ENABLE_SETTING, eng::Value(false));
    }

    // A turret worth wood 30 and stone 10 standing `lift` m above a map's ground at TURRET_SPOT.
    static SavedBuilding turret_on(std::string_view map, float lift = 0.0f) {
        // The map's data is built here apart from any stage, so the turret's height can be sampled
        // from the terrain before a stage exists.
        auto record = VarnholdMapData::create(map);
        SavedBuilding b;
        b.id = "crossbow_turret";
        b.position = {TURRET_SPOT.x,
                      static_cast<float>(record->terrain->sample_height(TURRET_SPOT.x, TURRET_SPOT.y)) + lift,
                      TURRET_SPOT.y};
        b.paid_cost = ResourceBundle{{ResourceKind::wood, 30}, {ResourceKind::stone, 10}};
        return b;
    }

    // Written as the stage writes it with the map manager on (the region keys come with `world`).
    void write_save(ProgressSave save) {
        // The map is derived from the region so that the two agree. The record was passed by
        // value, so the caller's copy keeps its world unset.
        save.world = WorldRecord{VarnholdMapData::map_for_chapter(save.region), 1};
        std::ofstream(user / "varnhold_progress.json", std::ios::binary | std::ios::trunc)
            << eng::files::to_json_text(to_json(save));
    }
    ProgressSave read_save() const {
        std::ifstream in(user / "varnhold_progress.json", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Dereferenced without a check, so call it after the stage has written a readable file.
        return *read_progress_text(text).save;
    }
    int64_t stock(ResourceKind kind) { return stage->campaign().resources.get(kind); }
    std::string status() const { return stage->interface().status_label->text(); }
    // Needs a running stage with the map manager on, as the pointer is followed directly.
    MapId live_map() { return stage->regions().map_manager()->map_data->map_id; }
};

}  // namespace

// Follows one turret from region 1 into the region memory, through the file and back onto its map.
// The stock is checked at each step, because the subsidy for a new region must be paid a single
// time.
TEST_F(RegionTest, FirstVisitPaysOnceAndEachRegionKeepsItsBuildingsThroughTheFile) {
    ProgressSave save;
    save.current_stage = 11;
    save.highest_unlocked_stage = 11;
    save.highest_cleared_stage = 10;
    // The file's region is 1 while its stage 11 belongs to chapter 2, so the start itself has to
    // make the move and store region 1's buildings.
    save.region = 1;
    save.visited_regions = {1};
    save.buildings = {turret_on("gorge")};
    save.resources = ResourceBundle{{ResourceKind::wood, 5}};
    write_save(save);
    start_stage();
    // Stage 11 is chapter 2: region 1's turret stays behind, its worth comes as a subsidy.
    const CampaignState& c = stage->campaign();
    EXPECT_EQ(c.current_region, 2);
    EXPECT_EQ(live_map(), "mountain_valley");
    // The 5 wood saved plus the 30 the turret had cost. The stone is all subsidy, since the save
    // held none.
    EXPECT_EQ(stock(ResourceKind::wood), 35);
    EXPECT_EQ(stock(ResourceKind::stone), 10);
    EXPECT_EQ(stage->build_mode().placed_structures.size(), 1u) << "region 2 starts with the core alone";
    ASSERT_EQ(c.region_buildings.at(1).size(), 1u);
    EXPECT_EQ(c.visited_regions, (std::vector<int>{1, 2}));
    EXPECT_NE(status().find("来到新地区「山谷」"), std::string::npos) << status();
    EXPECT_TRUE(stage->interface().chapter_panel->visible());
    EXPECT_NE(stage->interface().chapter_body_label->text().find("补贴材料：木材 ×30、石料 ×10"), std::string::npos);

    // The memory goes through the file and comes back in a new stage.
    stage->save_varnhold_progress();
    const ProgressSave written = read_save();
    EXPECT_EQ(written.region, 2);
    ASSERT_EQ(written.region_buildings.at(1).size(), 1u);
    EXPECT_EQ(written.region_buildings.at(1)[0].paid_cost, save.buildings[0].paid_cost);
    // The old stage must be gone before the next one starts in the same tree, so that the memory
    // can come from nowhere but the file.
    stage->destroy_now();
    start_stage();
    // Read through the stage pointer, which start_stage has moved to the new stage. The reference
    // c above was bound to the old one.
    EXPECT_EQ(stage->campaign().region_buildings.at(1).size(), 1u);
    EXPECT_EQ(stock(ResourceKind::wood), 35) << "no second subsidy on a return to the live region";

    // Back to chapter 1: the turret stands again, no subsidy, no welcome.
    stage->interface().chapter_panel->set_visible(false);
    stage->regions().switch_to_stage(5);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(live_map(), "gorge");
    // The core and the turret. The core comes first in the list, so the turret's id is found at
    // index 1.
    ASSERT_EQ(stage->build_mode().placed_structures.size(), 2u);
    EXPECT_EQ(stage->build_mode().placed_building_ids[1], "crossbow_turret");
    EXPECT_EQ(stock(ResourceKind::wood), 35);
    // The panel was hidden before the switch, so a visible one would mean that a second welcome
    // was shown.
    EXPECT_FALSE(stage->interface().chapter_panel->visible());
    EXPECT_EQ(status(), "• 已切换到第1章「孤山」第5关");
    // And to chapter 2 again: visited, so nothing is paid.
    stage->regions().switch_to_stage(11);
    // Three moves after the first visit have left the wood at 35, so neither a return nor a reload
    // pays again.
    EXPECT_EQ(stock(ResourceKind::wood), 35);
    // The turret went back into region 1's memory when the base left it again, once and without a
    // duplicate.
    EXPECT_EQ(stage->campaign().region_buildings.at(1).size(), 1u);
}

TEST_F(RegionTest, ABuildingTheMapRefusesIsRemovedAndRefundedInFull) {
    ProgressSave save;
    save.current_stage = 11;
    save.highest_unlocked_stage = 11;
    save.highest_cleared_stage = 10;
    save.region = 2;
    // Region 2 is already visited, so no subsidy is mixed into the stock and the amounts below are
    // the refund alone.
    save.visited_regions = {1, 2};
    // The first turret floats 0.15 m above its ground and is refused. The second stands on the
    // surface and serves as the control.
    save.buildings = {turret_on("mountain_valley", 0.15f), turret_on("mountain_valley")};
    // Moved to the mirrored side so that the two do not overlap. The ground may be higher or lower
    // there, so its height is sampled again.
    save.buildings[1].position.x = -TURRET_SPOT.x;
    save.buildings[1].position.y =
        static_cast<float>(VarnholdMapData::create("mountain_valley")->terrain->sample_height(-TURRET_SPOT.x, TURRET_SPOT.y));
    save.resources = ResourceBundle{{ResourceKind::wood, 0}};
    write_save(save);
    start_stage();
    // The core and one turret are left of the three structures.
    EXPECT_EQ(stage->build_mode().placed_structures.size(), 2u) << "the one on its ground stays";
    EXPECT_EQ(stock(ResourceKind::wood), 30);
    EXPECT_EQ(stock(ResourceKind::stone), 10);
    EXPECT_EQ(status(), "• 1座建筑放不下「山谷」的地形，已全价退还 木材 ×30、石料 ×10");
}

// Stage 85 lies past the eighty stages of the chapters and still plays on region 8's map. A switch
// is held between 1 and the highest unlocked stage.
TEST_F(RegionTest, SwitchingKeepsTheStageWithinTheUnlockedOnesEndlessIncluded) {
    ProgressSave save;
    save.current_stage = 85;
    save.highest_unlocked_stage = 85;
    save.highest_cleared_stage = 84;
    save.region = 8;
    save.visited_regions = {1, 2, 3, 4, 5, 6, 7, 8};
    write_save(save);
    start_stage();
    EXPECT_EQ(live_map(), "lava");
    struct Case {
        int asked, played;
    };
    // Asking for 200 gives 85, while 0 and -4 both give 1. The list ends on 80 so that the file
    // can be checked for the last switch.
    for (const Case& k : {Case{85, 85}, Case{200, 85}, Case{81, 81}, Case{0, 1}, Case{-4, 1}, Case{80, 80}}) {
        stage->regions().switch_to_stage(k.asked);
        EXPECT_EQ(stage->campaign().current_stage, k.played) << k.asked;
        // The region has to follow the stage really played, not the one asked for: 200 must be
        // placed by 85.
        EXPECT_EQ(stage->campaign().current_region, VarnholdMapData::chapter_of(k.played)) << k.asked;
    }
    EXPECT_EQ(read_save().current_stage, 80) << "each switch saves";
}

TEST_F(RegionTest, TheHeroStartsOnStandableGroundOfEveryChapter) {
    ProgressSave save;
    // All stages up to 80 are open, so that no switch in the loop is pulled back to a lower stage.
    save.highest_unlocked_stage = 80;
    save.highest_cleared_stage = 79;
    write_save(save);
    start_stage();
    for (int chapter = 1; chapter <= VarnholdMapData::CHAPTER_COUNT; ++chapter) {
        // The first stage of each chapter: chapter 3 gives 21.
        stage->regions().switch_to_stage((chapter - 1) * 10 + 1);
        const VarnholdTerrainGenerator& t = *stage->regions().map_manager()->terrain();
        const glm::vec3 p = stage->player()->global_position();
        // Maps with drops are checked with the walking rule, the others with the standing rule, so
        // the test has to choose by the terrain as well.
        EXPECT_TRUE(t.has_drops() ? VarnholdMapManager::hero_walk_at(t, {p.x, p.z}) : VarnholdMapManager::hero_can_stand(t, {p.x, p.z}))
            << "chapter " << chapter;
        // The hero must be exactly on the surface before a single frame has passed, neither
        // floating nor waiting for a fall to settle.
        EXPECT_FLOAT_EQ(p.y, static_cast<float>(t.sample_height(p.x, p.z))) << "chapter " << chapter;
    }
}

TEST_F(RegionTest, AMapSwitchRefusesUnknownIdsAndTellsTheHeroAndCamera) {
    start_stage();
    EXPECT_EQ(live_map(), "gorge");
    StageRegions& regions = stage->regions();
    // An unknown id is reported by the return value, and the current map stays in place.
    EXPECT_FALSE(regions.switch_map("nowhere"));
    EXPECT_EQ(live_map(), "gorge");
    ASSERT_TRUE(regions.switch_map("rift"));
    // The floor angle is stored in radians while the constant is in degrees.
    EXPECT_NEAR(stage->player()->max_floor_angle(), glm::radians(VarnholdMapManager::HERO_FLOOR_MAX_ANGLE_DEG), 1e-5);
    EXPECT_TRUE(static_cast<bool>(stage->player()->fell_off_check));
    // The check is called directly with points. At the same x and z, height 0 is still on the map
    // and 40 m below counts as fallen.
    EXPECT_FALSE(stage->player()->fell_off_check({0.0f, 0.0f, -2.0f}));
    EXPECT_TRUE(stage->player()->fell_off_check({0.0f, -40.0f, -2.0f}));
    EXPECT_TRUE(static_cast<bool>(stage->interface().camera_rig->line_clear));
    EXPECT_NEAR(stage->interface().camera_rig->map_bounds.size.x, 128.0f, 1e-3);
    EXPECT_FALSE(stage->world().legacy_scenery_root->visible());
    // A fall off a cliff puts the hero back beside the core at the ground's height.
    stage->player()->set_global_position({0.0f, -40.0f, -2.0f});
    frames(2);
    const glm::vec3 back = stage->player()->global_position();
    // Measured in the ground plane alone, around the core at (0, -2). The height is compared
    // separately with the ground where the hero landed.
    EXPECT_LT(glm::distance(glm::vec2(back.x, back.z), glm::vec2(0.0f, -2.0f)), 13.5f);
    EXPECT_NEAR(back.y, stage->regions().map_manager()->get_ground_height(back.x, back.z), 0.5);
    EXPECT_EQ(status(), "• zu跌落山崖，已回到主城旁");
    ASSERT_TRUE(regions.switch_map("grassland_legacy"));
    // Returning to the flat map has to clear what the terrain map installed, otherwise the camera
    // would go on testing lines against terrain no longer in use.
    EXPECT_FALSE(static_cast<bool>(stage->interface().camera_rig->line_clear));
    EXPECT_TRUE(stage->world().legacy_scenery_root->visible());
    EXPECT_EQ(stage->enemy_crowd()->ground(), nullptr) << "the flat map: every point walkable";
    EXPECT_EQ(regions.spawn_director()->spawn_offsets().size(), 6u);
}

TEST_F(RegionTest, TestBattlefieldsJumpToTheirChapterOrPreviewTheFlatMap) {
    // A test session at stage 35 starts in chapter 4, whose map is the riverside.
    session().choose_test_stage(35, {}, 1, {});
    start_stage();
    StageRegions& regions = stage->regions();
    EXPECT_EQ(live_map(), "riverside");
    regions.select_battlefield("mountain_valley");
    // Choosing chapter 2's map jumps to that chapter's last stage, 20, and not to its first.
    EXPECT_EQ(stage->campaign().current_stage, 20);
    // Going back to stage 20 must not shrink what is unlocked, or the later battlefields would be
    // closed.
    EXPECT_EQ(stage->campaign().highest_unlocked_stage, 35);
    EXPECT_GE(stage->campaign().highest_cleared_stage, 19);
    EXPECT_EQ(live_map(), "mountain_valley");
    regions.select_battlefield("grassland_legacy");
    EXPECT_EQ(live_map(), "grassland_legacy");
    EXPECT_EQ(stage->campaign().current_region, 2) << "the region stays; only the map under it changed";
    EXPECT_EQ(status(), "• 战场已切换为平原");
    // Outside test mode the picker's choices change nothing.
    stage->campaign().test_mode_active = false;
    regions.select_battlefield("lava");
    EXPECT_EQ(live_map(), "grassland_legacy");
}

using FlatStageTest = vh_test::StageTest;

TEST_F(FlatStageTest, WithoutTheMapManagerASwitchKeepsTheBuildingsAndTheFlatGround) {
    // The world is left unset, as it is for a stage without the map manager.
    ProgressSave save;
    save.current_stage = 11;
    save.highest_unlocked_stage = 11;
    save.highest_cleared_stage = 10;
    std::ofstream(user / "varnhold_progress.json", std::ios::binary | std::ios::trunc)
        << eng::files::to_json_text(to_json(save));
    start_stage();
    EXPECT_EQ(stage->regions().map_manager(), nullptr);
    stage->regions().switch_to_stage(5);
    EXPECT_EQ(stage->campaign().current_stage, 5);
    // Stage 5 belongs to chapter 1, yet the region does not follow the stage while there are no
    // maps to move between.
    EXPECT_EQ(stage->campaign().current_region, 2) << "no region is entered: the file's stays";
    EXPECT_EQ(stage->world().ground_tiles.size(), 9u);
    EXPECT_EQ(stage->interface().status_label->text(), "• 使用库存材料扩建或修复，确认后开始战斗");
}

// The build mode and the enemy crowd each ask the ground through their own interface. Their
// answers are compared with the terrain at the same points, so they cannot drift apart from the
// map shown.
TEST_F(RegionTest, BuildModeAsksTheTerrainAndMilestonesMoveOffTheRoads) {
    start_stage();  // stage 1: the gorge
    const PlacementGround& ground = stage->build_mode().ground();
    VarnholdMapManager& maps = *stage->regions().map_manager();
    const VarnholdTerrainGenerator& t = *maps.terrain();
    ASSERT_TRUE(ground.has_terrain());
    ASSERT_NE(stage->enemy_crowd()->ground(), nullptr);
    EXPECT_EQ(stage->enemy_crowd()->ground()->enemy_can_step(30, 40), VarnholdMapManager::enemy_can_step(t, {30, 40}));
    EXPECT_EQ(ground.ground_height(30, -2), static_cast<float>(maps.get_ground_height(30, -2)));
    EXPECT_EQ(ground.hero_can_stand({0, 2.5f}), VarnholdMapManager::hero_walk_at(t, {0, 2.5f}));
    // The ray starts 30 m up and points straight down, so the hit must be at the ground height of
    // that same x and z.
    const auto hit = ground.ray_to_ground({0, 30, 3}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->y, maps.get_ground_height(0, 3), 1e-3);

    std::vector<MilestonePlace> taken;
    MilestoneEntry gate;
    gate.collision = MilestoneCollision::Gate;
    const auto sited_gate = stage->regions().place_milestone_on_map(gate, taken);
    ASSERT_TRUE(sited_gate.has_value());
    // The gate ignores any position in its entry and is sited 2 m inside the edge of the base.
    EXPECT_NEAR(t.base_distance(glm::vec2(sited_gate->position.x, sited_gate->position.z)), t.base_radius - 2.0, 1e-3);
    // A house whose fixed place lies on the first road moves to a free spot inside the base.
    MilestoneEntry house;
    house.collision = MilestoneCollision::Box;
    house.collision_size = {3, 2, 3};
    const glm::vec2 on_road = t.roads[0][2];
    house.position = {on_road.x, 0, on_road.y};
    const auto sited = stage->regions().place_milestone_on_map(house, taken);
    ASSERT_TRUE(sited.has_value());
    const glm::vec2 p{sited->position.x, sited->position.z};
    // Half the diagonal of the 3 by 3 footprint is about 2.12 m. A clearance above that keeps the
    // corners off the road at any rotation.
    EXPECT_GT(t.road_clearance(p), glm::length(glm::vec2(3, 3)) / 2);
    EXPECT_LT(t.base_distance(p), t.base_radius);
    // Each sited milestone adds its place to the list, so the same list must be passed on for
    // later ones to avoid the earlier.
    EXPECT_EQ(taken.size(), 2u);
    // On a map with props the gate is not shown.
    ASSERT_TRUE(stage->regions().switch_map("royal_city"));
    EXPECT_FALSE(stage->regions().place_milestone_on_map(gate, taken).has_value());
}

// Splits each wave's preview text into parts and adds up the numbers, so a change in the text's
// layout has to be matched here.
TEST_F(RegionTest, TheWavesRoutePreviewCountsEveryEnemyOnItsRoadAndNamesTheBossRoad) {
    start_stage();  // stage 1: the gorge
    const BattleRun* run = stage->battle().run();
    ASSERT_NE(run, nullptr);
    ASSERT_FALSE(run->road_names.empty());
    const int waves = VarnholdStageRules::waves_per_stage(1);
    for (int w = 1; w <= waves; ++w) {
        SCOPED_TRACE(w);
        const std::string preview = run->wave_route_preview(w);
        int counted = 0;
        bool boss = false;
        size_t from = 0;
        // The comparison includes the end so that an empty preview still yields one empty part,
        // which then fails the check for a space. After the last part, from lies beyond the end
        // and the loop stops.
        while (from <= preview.size()) {
            size_t end = preview.find(" · ", from);
            if (end == std::string::npos) end = preview.size();
            const std::string part = preview.substr(from, end - from);
            // The boss part names a road and carries no number, so it must be picked out before
            // the number is read.
            if (part.rfind("首领走", 0) == 0) {
                boss = true;
            } else {
                // Searched from the back, because the number follows the last space and a road
                // name could contain one itself.
                const size_t space = part.rfind(' ');
                ASSERT_NE(space, std::string::npos) << part;
                const std::string road = part.substr(0, space);
                EXPECT_NE(std::find(run->road_names.begin(), run->road_names.end(), road), run->road_names.end())
                    << road;
                const int n = std::stoi(part.substr(space + 1));
                EXPECT_GT(n, 0);
                counted += n;
            }
            // The separator's length in bytes is needed here, as its middle dot takes more than
            // one byte in UTF-8.
            from = end + std::string(" · ").size();
        }
        // Waves are numbered from 1 and the list of counts from 0.
        EXPECT_EQ(counted, VarnholdStageRules::wave_counts(1)[size_t(w - 1)]);
        // The boss is announced for the last wave and for no other.
        EXPECT_EQ(boss, w == waves);
    }
    ASSERT_TRUE(stage->regions().switch_map("grassland_legacy"));
    EXPECT_EQ(run->wave_route_preview(1), "") << "the flat map has no roads to name";
}

TEST_F(RegionTest, WinningTheChaptersLastStageMovesTheBaseToTheNextRegion) {
    ProgressSave save;
    // Stage 10 is the last of chapter 1, so winning it leads to stage 11 and with it to region 2.
    save.current_stage = 10;
    save.highest_unlocked_stage = 10;
    save.highest_cleared_stage = 9;
    save.region = 1;
    save.visited_regions = {1};
    write_save(save);
    start_stage();
    ASSERT_EQ(stage->campaign().current_region, 1);
    stage->start_battle();
    // The win is declared directly, with no fighting. The battle has to be started before, and the
    // return to the build phase comes after the level is finished.
    stage->finish_level(true, "won");
    ASSERT_TRUE(stage->battle_state().level_finished);
    stage->battle().run()->return_to_build_phase();
    frames(2);
    const CampaignState& c = stage->campaign();
    EXPECT_EQ(c.current_stage, 11);
    EXPECT_EQ(c.current_region, 2);
    EXPECT_EQ(live_map(), "mountain_valley");
    const glm::vec3 hero = stage->player()->global_position();
    // The hero must have been moved with the base: the height is compared with the new map's
    // ground under the hero.
    EXPECT_NEAR(hero.y, stage->regions().map_manager()->get_ground_height(hero.x, hero.z), 0.5) << "on the new map";
    // The test makes no save call of its own, so the move must have been written along the way.
    EXPECT_EQ(read_save().region, 2);
}
