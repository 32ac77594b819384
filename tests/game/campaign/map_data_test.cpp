// The map catalogue and the route data of map records.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/map/varnhold_map_data.h"

using namespace varnhold;

namespace {

using M = VarnholdMapData;

// Tests the map catalogue in three steps: stage numbers lead to chapters, chapters to map ids and
// core tiers, and ids to full map records with routes, versions and themes. The flat map is the
// exception among the records, with no terrain, routes or theme, and it also stands in for
// chapters outside the range. Each create call builds a new record and gives null for an unknown
// id, so callers own what they get and must check it.
TEST(MapCatalogue, ChapterOfStage) {
    // A chapter spans ten stages, so 10 is still in chapter 1 and 11 opens chapter 2. The ends are
    // clamped: 0 and below give 1, while 81 and above stay at 8.
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {10, 1}, {11, 2}, {80, 8}, {81, 8}, {500, 8},
                                         {INT_MIN, 1}, {INT_MAX, 8}};
    for (auto [stage, chapter] : cases) EXPECT_EQ(M::chapter_of(stage), chapter) << stage;
}

TEST(MapCatalogue, MapsTiersAndNames) {
    EXPECT_EQ(M::map_for_chapter(0), "grassland_legacy");
    // A chapter past the last falls back to the flat map instead of being clamped to lava. The
    // core tier below does clamp, with 12 giving 8, so the two must not be assumed to agree.
    EXPECT_EQ(M::map_for_chapter(9), "grassland_legacy");
    EXPECT_EQ(M::map_for_chapter(-1), "grassland_legacy");
    EXPECT_EQ(M::map_for_chapter(1), "gorge");
    EXPECT_EQ(M::map_for_chapter(3), "rift");
    EXPECT_EQ(M::map_for_chapter(8), "lava");
    EXPECT_EQ(M::core_tier_for_chapter(12), 8);
    EXPECT_EQ(M::core_tier_for_chapter(0), 1);
    EXPECT_EQ(M::map_name("riverside"), "河畔城堡");
    EXPECT_EQ(M::map_name("grassland_legacy"), "平原");
    // An unknown id is returned as its own name, so a missing row shows up as a raw id and not as
    // blank text.
    EXPECT_EQ(M::map_name("atlantis"), "atlantis");
    const std::pair<const char*, float> beyond[] = {{"gorge", 70}, {"mountain_valley", 70}, {"basin", 70},
                                                    {"rift", 95}, {"riverside", 95}, {"swamp", 200},
                                                    {"royal_city", 200}, {"lava", 200}};
    for (auto [id, distance] : beyond) EXPECT_FLOAT_EQ(M::spawn_beyond(id), distance) << id;
}

TEST(MapRecords, FlatMap) {
    auto flat = M::create("grassland_legacy");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->spawn_offsets.size(), 6u);
    EXPECT_EQ(flat->spawn_offsets[4], glm::vec3(0, 0, -22));
    EXPECT_TRUE(flat->wave_routes.empty());
    // With no wave routes there is no road to point at, and -1 marks that. Code must test for it
    // before using the value as an index.
    EXPECT_EQ(flat->boss_route, -1);
    EXPECT_TRUE(flat->endless_ground);
    EXPECT_TRUE(flat->legacy_scenery);
    EXPECT_FALSE(flat->terrain);
    EXPECT_TRUE(flat->theme().empty());
    // The key joins id, version and a number with two decimals, and ends in an empty part for this
    // map without a theme.
    EXPECT_EQ(flat->terrain_cache_key(), "grassland_legacy:1:0.00:");
}

TEST(MapRecords, UnknownIdGivesNone) {
    // Ids are matched exactly, so a change of case or a trailing space is enough to miss.
    for (const char* id : {"", "atlantis", "GORGE", "grassland_legacy "}) EXPECT_EQ(M::create(id), nullptr) << id;
}

TEST(MapRecords, TerrainMapRoutes) {
    using Routes = std::vector<std::vector<int>>;
    // The outer index is the wave and the inner numbers are roads. A road may be listed twice in a
    // wave, as in {2, 0, 2}, so these lists are not sets.
    const Routes three = {{0}, {2}, {0, 2}, {2, 0, 2}, {0, 2, 0}};
    const std::pair<const char*, Routes> cases[] = {
        {"gorge", three}, {"mountain_valley", three}, {"rift", three}, {"riverside", three},
        {"swamp", three}, {"royal_city", three},
        {"basin", {{0}, {2}, {0, 2}, {0, 2, 3}, {0, 2, 3}}},
        {"lava", {{0}, {2}, {0, 2}, {0, 2, 3}, {0, 2, 3, 4}}},
    };
    for (const auto& [id, routes] : cases) {
        auto map = M::create(id);
        ASSERT_TRUE(map) << id;
        EXPECT_EQ(map->wave_routes, routes) << id;
        for (const auto& wave : map->wave_routes)
            EXPECT_EQ(std::count(wave.begin(), wave.end(), 1), 0) << id << ": road 1 carries only pinned types";
        EXPECT_EQ(map->boss_route, 0);
        EXPECT_FALSE(map->endless_ground);
        EXPECT_FALSE(map->legacy_scenery);
        EXPECT_TRUE(map->terrain_scenery);
        EXPECT_FLOAT_EQ(map->max_walk_slope_deg, 20.0f);
        // Wolves are pinned to road 1, which has an opening stage of 5 and road 0 as its fallback.
        // The flying crow is pinned to road 0.
        EXPECT_EQ(map->type_routes.at(EnemyTypeId::wolf), 1);
        EXPECT_EQ(map->type_routes.at(EnemyTypeId::dixingshou), 2);
        EXPECT_EQ(map->type_routes.at(EnemyTypeId::flying_crow), 0);
        // Types without a pin are absent from the map. Reading them with at() would throw, so look
        // first.
        EXPECT_EQ(map->type_routes.count(EnemyTypeId::bandit), 0u);
        EXPECT_EQ(map->route_open_stage.at(1), 5);
        EXPECT_EQ(map->route_fallback.at(1), 0);
        EXPECT_FALSE(map->theme().empty()) << id;
    }
}

TEST(MapRecords, VersionsKeysAndRepeatability) {
    const std::pair<const char*, int> versions[] = {{"gorge", 3}, {"mountain_valley", 6}, {"rift", 4}, {"lava", 4}};
    for (auto [id, version] : versions) EXPECT_EQ(M::create(id)->terrain_version, version) << id;
    // Only the start of the key is compared, since what follows the last colon is not fixed by
    // this test.
    EXPECT_TRUE(M::create("gorge")->terrain_cache_key().starts_with("gorge:3:1.00:"));

    auto a = M::create("basin"), b = M::create("basin");
    // Compares the pointers themselves: two calls give two objects, so changing one record can't
    // affect another.
    EXPECT_NE(a, b);  // records are built anew, never shared
    EXPECT_EQ(a->wave_routes, b->wave_routes);
    EXPECT_EQ(a->type_routes, b->type_routes);
    EXPECT_EQ(a->terrain_cache_key(), b->terrain_cache_key());
}

TEST(MapThemes, RowsAndAbsentKeys) {
    const MapTheme& gorge = map_theme_for("gorge");
    // Theme fields are optional, and an absent one means the default applies; it must not be read
    // as zero.
    EXPECT_FALSE(gorge.sky.has_value());  // the stage's default atmosphere applies
    EXPECT_EQ(gorge.fog_color, 0xa9c7cfu);
    EXPECT_EQ(gorge.trees, (std::vector<SceneryWeight>{{"pine", 0.75f}, {"dead", 0.25f}}));

    const MapTheme& swamp = map_theme_for("swamp");
    EXPECT_EQ(swamp.ambient_energy, 0.4f);
    EXPECT_EQ(swamp.saturation, 0.6f);
    EXPECT_EQ(swamp.tree_density, 0.7f);
    EXPECT_EQ(swamp.road_tint, glm::vec3(0.48f, 0.42f, 0.32f));

    const MapTheme& lava = map_theme_for("lava");
    EXPECT_EQ(lava.water_texture, "assets/ground/lava_surface.png");
    EXPECT_EQ(lava.ground, "lava");
    EXPECT_FALSE(lava.tree_density.has_value());
    EXPECT_FALSE(map_theme_for("gorge").water_texture.has_value());

    // A record's theme must equal the row looked up by id, so both ways of reaching it agree.
    EXPECT_EQ(M::create("rift")->theme(), map_theme_for("rift"));
    EXPECT_TRUE(map_theme_for("grassland_legacy").empty());
    const glm::vec3 sky = theme_color_rgb(MapTheme::DEFAULT_SKY);
    // Each channel is one byte scaled to 0..1: 0x87 is 135, and 135 / 255 is about 0.529.
    EXPECT_NEAR(sky.r, 0x87 / 255.0f, 1e-6);
    EXPECT_NEAR(sky.b, 0xbd / 255.0f, 1e-6);
}

}  // namespace
