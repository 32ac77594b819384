// The stage's world: tiles under the hero, the core per tier, the road strip, the atmosphere.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/static_body.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/mesh_node.h"
#include "game/assets/stage_standins.h"
#include "game/campaign/core_tiers.h"
#include "game/hero/player.h"
#include "game/structures/varnhold_structure.h"
#include "stage_fixture.h"

using namespace varnhold;

namespace {

using vh_test::StageTest;

// Checks how the running stage shapes its world: the core's model and strength per tier, the
// ground tiles around the hero, the road strip and the map's light and fog. Each test starts a
// stage, changes one input (tier, hero position, cleared stages or theme) and looks at the live
// nodes, stepping a frame where nodes are replaced or have to follow the hero. core_model()
// searches again on every call, so comparing its result with an earlier pointer tells whether the
// model was swapped.
eng::Node* core_model(VarnholdStage& s) { return s.varnhold_core()->visual()->find_child("Model"); }

}  // namespace

TEST_F(StageTest, CoreDressesForEveryTierClampedToOneToEight) {
    VarnholdStage& s = start_stage();
    VarnholdStructure& core = *s.varnhold_core();
    // 0 and 12 lie outside the range and must act as 1 and 8. They also stand next to those tiers,
    // so the same tier is applied twice in a row at both ends.
    for (int requested : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}) {
        SCOPED_TRACE(requested);
        const int tier = std::clamp(requested, 1, 8);
        const CoreTierEntry& row = core_tier_entry(tier);
        s.apply_core_tier(requested);
        frames(1);  // the retired model goes at the end of the frame
        EXPECT_EQ(core.structure_name, row.name);
        EXPECT_DOUBLE_EQ(core.max_health, row.max_health);
        EXPECT_EQ(core.get_meta(VarnholdStructure::META_CORE_TIER).as_int(), tier);
        EXPECT_NEAR(core.rotation().y, glm::radians(row.yaw_deg), 1e-5);
        // Only tier 6 carries this mark, so the step to tier 7 must also remove it.
        EXPECT_EQ(core.has_meta(VarnholdStructure::META_NO_FOUNDATION), tier == 6);
        ASSERT_NE(core_model(s), nullptr);
        EXPECT_NEAR(static_cast<eng::WorldNode*>(core_model(s))->scale().x, row.model_scale, 1e-4);
        // Exactly one child shows that the old model has left and not merely been joined by the
        // new one.
        EXPECT_EQ(core.visual()->child_count(), 1u);
        EXPECT_TRUE(core_model(s)->in_group(StageWorld::CAMERA_FADE_GROUP));
    }
}

TEST_F(StageTest, SameTierKeepsTheModelAndTierSixHidesTheFoundation) {
    VarnholdStage& s = start_stage();
    VarnholdStructure& core = *s.varnhold_core();
    s.apply_core_tier(6);
    frames(1);
    eng::Node* worn = core_model(s);
    // A false name shows that applying the same tier again still rewrites the core's values,
    // although the model stays.
    core.structure_name = "changed";
    s.apply_core_tier(6);
    EXPECT_EQ(core_model(s), worn);
    EXPECT_EQ(core.structure_name, "吊脚堡");
    EXPECT_TRUE(core.has_meta(VarnholdStructure::META_NO_FOUNDATION));
    // A core lifted off the ground shows its plinth, except on its stilts.
    core.set_position({0, 1.0f, -2});
    // An impossible gap is planted so that the 1.0 expected at the end, the height the core was
    // lifted to, can only come from a new measurement.
    core.foundation_gap = -1.0f;
    core.update_foundation();
    EXPECT_TRUE(core.foundation() == nullptr || !core.foundation()->visible());
    // No frame is stepped before the checks, so the change of tier itself has to bring the
    // foundation up to date.
    s.apply_core_tier(7);
    EXPECT_FALSE(core.has_meta(VarnholdStructure::META_NO_FOUNDATION));
    ASSERT_NE(core.foundation(), nullptr);
    EXPECT_TRUE(core.foundation()->visible());
    EXPECT_NEAR(core.foundation_gap, 1.0f, 1e-4);
}

TEST_F(StageTest, MissingTierModelKeepsTheModelButNotTheOldStrength) {
    VarnholdStage& s = start_stage();
    eng::Node* worn = core_model(s);
    // Takes away the model of tier 3 only; the tier's name and maximum health can still be looked
    // up, and they must change even though the old model stays.
    withdraw_core_model_standin(3);
    eng::LogCapture log;
    s.apply_core_tier(3);
    frames(1);
    EXPECT_TRUE(log.contains("主城 Lv3 模型未打包；保留当前模型"));
    EXPECT_EQ(core_model(s), worn);
    EXPECT_EQ(s.varnhold_core()->structure_name, "寨主府");
    EXPECT_DOUBLE_EQ(s.varnhold_core()->max_health, 1100.0);
    // Puts the model back for tests that run later in the same process. The checks above do not
    // end the test on failure, so this is still reached.
    register_stage_standins();
}

TEST_F(StageTest, GroundTilesFollowTheHeroHalvesAwayFromZero) {
    VarnholdStage& s = start_stage();
    const auto& tiles = s.world().ground_tiles;
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(s.world().ground_tile_origin, glm::ivec2(0, 0));
    struct Case {
        float x, z;
        glm::ivec2 centre;
    };
    // Tiles are 48 wide, so the centre is the position divided by 48 and rounded: 23.9 gives 0.498
    // and stays at 0, 24 gives 0.5 and moves to 1, -24 moves to -1, and z = 100 gives 2.08, hence
    // 2. The y of centre holds the z index.
    for (const Case& c :
         {Case{23.9f, 0, {0, 0}}, Case{24.0f, 0, {1, 0}}, Case{-24.0f, 0, {-1, 0}}, Case{-23.9f, 100.0f, {0, 2}}}) {
        s.player()->set_position({c.x, 0, c.z});
        frames(1);
        EXPECT_EQ(s.world().ground_tile_origin, c.centre) << c.x << " " << c.z;
        // Row order: z = -1, 0, 1 outer, x = -1, 0, 1 inner.
        EXPECT_EQ(tiles[0]->position(), glm::vec3((c.centre.x - 1) * 48.0f, 0, (c.centre.y - 1) * 48.0f));
        // Index 4 is the middle of the nine and 5 its neighbour towards +x. For centre (0, 2) they
        // stand at (0, 0, 96) and (48, 0, 96).
        EXPECT_EQ(tiles[4]->position(), glm::vec3(c.centre.x * 48.0f, 0, c.centre.y * 48.0f));
        EXPECT_EQ(tiles[5]->position(), glm::vec3((c.centre.x + 1) * 48.0f, 0, c.centre.y * 48.0f));
    }
    EXPECT_EQ(tiles[0]->layer_bits(), 1u);
}

TEST_F(StageTest, RoadStripGrowsWithTheClearedStages) {
    VarnholdStage& s = start_stage();
    struct Case {
        int cleared;
        bool road;
    };
    // The strip appears from 12 cleared stages on; 11 is the last count without it.
    for (const Case& c : {Case{0, false}, Case{11, false}, Case{12, true}, Case{44, true}, Case{45, true}}) {
        s.campaign().highest_cleared_stage = c.cleared;
        // The tier stays at 1 throughout; applying it again is what makes the stage look at the
        // cleared count anew.
        s.apply_core_tier(1);
        frames(1);
        eng::WorldNode* road = s.world().core_road_root;
        EXPECT_EQ(road != nullptr, c.road) << c.cleared;
        EXPECT_EQ(s.find_child("CoreRoadDecal") != nullptr, c.road) << c.cleared;
        if (!road) continue;
        EXPECT_EQ(road->position(), StageWorld::ROAD_POSITION);
        EXPECT_NEAR(road->rotation().y, glm::radians(90.0f), 1e-5);
        ASSERT_NE(road->find_child("Road"), nullptr);
    }
    // Each refresh replaced the strip: one stands.
    int strips = 0;
    for (const eng::Node* c : s.children()) strips += c->name() == "CoreRoadDecal";
    EXPECT_EQ(strips, 1);
}

TEST_F(StageTest, AtmosphereTakesTheThemeOverTheDefaults) {
    VarnholdStage& s = start_stage();
    // Held by reference across all the themes below, so the atmosphere must change this
    // environment in place.
    const eng::Environment& env = *s.world().world_environment->environment();
    EXPECT_FALSE(env.fog_enabled);
    EXPECT_EQ(env.background_color, theme_color_rgb(0x87b5bd));
    EXPECT_FLOAT_EQ(s.world().sun_light->energy(), 0.83f);

    MapTheme foggy;
    foggy.fog_density = 0.003f;
    foggy.sun_energy = 0.5f;
    foggy.sky = 0x112233;
    s.world().apply_map_atmosphere(foggy);
    EXPECT_TRUE(env.fog_enabled);
    EXPECT_FLOAT_EQ(env.fog_density, 0.003f);
    EXPECT_FLOAT_EQ(env.fog_sky_affect, 0.0f);
    EXPECT_EQ(env.background_color, theme_color_rgb(0x112233));
    EXPECT_FLOAT_EQ(s.world().sun_light->energy(), 0.5f);
    // The compensation light keeps its fixed energy even when a theme dims the sun.
    EXPECT_FLOAT_EQ(s.world().compensation_light->energy(), StageWorld::COMPENSATION_ENERGY);

    // Leaves the fog density unset, which must switch off the fog of the theme before it.
    MapTheme no_fog;
    no_fog.ambient_energy = 0.4f;
    s.world().apply_map_atmosphere(no_fog);
    EXPECT_FALSE(env.fog_enabled);
    EXPECT_FLOAT_EQ(env.ambient_energy, 0.4f);
    // The empty theme of the flat map brings the defaults back.
    s.world().apply_map_atmosphere(MapTheme{});
    EXPECT_EQ(env.background_color, theme_color_rgb(0x87b5bd));
    EXPECT_FLOAT_EQ(s.world().sun_light->energy(), 0.83f);
    EXPECT_EQ(s.world().sun_light->color(), glm::vec3(1.0f));
}
