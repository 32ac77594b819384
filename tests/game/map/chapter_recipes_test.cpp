// The chapter recipes: their fields and roads, the royal city and lava props, and the map records
// that carry them.
#include <gtest/gtest.h>

#include <map>

#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_chapter_maps.h"
#include "game/map/varnhold_map_data.h"

using namespace varnhold;

namespace {

using varnhold::TerrainProp;
using varnhold::VarnholdChapterMaps;
using varnhold::VarnholdMapData;
using varnhold::VarnholdTerrainGenerator;

std::map<std::string_view, int> count_kinds(const std::vector<TerrainProp>& props) {
    std::map<std::string_view, int> n;
    for (const TerrainProp& p : props) ++n[p.kind];
    return n;
}

std::vector<const TerrainProp*> of_kind(const VarnholdTerrainGenerator& g, std::string_view kind) {
    std::vector<const TerrainProp*> out;
    for (const TerrainProp& p : g.props)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

TEST(ChapterRecipes, FieldsRoadsAndPads) {
    struct Case {
        const char* map;
        size_t roads, pads, hero_paths;
        bool drops;
        float base_radius;
        glm::vec2 base_centre;
    };
    const Case cases[] = {
        {"gorge", 3, 6, 0, true, 11, {0, -2}},          {"mountain_valley", 3, 6, 0, false, 11, {0, -2}},
        {"rift", 3, 6, 0, true, 12, {0, -2}},           {"riverside", 3, 6, 0, true, 8, {-5.3033f, -7.3033f}},
        {"basin", 4, 12, 4, false, 14, {0, -2}},        {"swamp", 3, 6, 6, true, 9, {0, 5.5f}},
        {"royal_city", 3, 0, 8, false, 9, {0, -2}},     {"lava", 5, 18, 11, true, 12, {0, -2}},
    };
    for (const Case& c : cases) {
        auto g = VarnholdChapterMaps::terrain_for(c.map);
        ASSERT_TRUE(g) << c.map;
        EXPECT_EQ(g->roads.size(), c.roads) << c.map;
        EXPECT_EQ(g->road_names.size(), c.roads) << c.map;
        EXPECT_EQ(g->pads.size(), c.pads) << c.map;
        EXPECT_EQ(g->hero_paths.size(), c.hero_paths) << c.map;
        EXPECT_EQ(g->has_drops(), c.drops) << c.map;
        EXPECT_EQ(g->base_radius, c.base_radius) << c.map;
        EXPECT_EQ(g->flat_radius, c.base_radius - 1) << c.map;
        EXPECT_EQ(g->base_half_length, 0.0f) << c.map;
        EXPECT_LT(glm::length(g->base_center() - c.base_centre), 1e-4f) << c.map;
        // The core stands on level ground in every base.
        EXPECT_NEAR(g->height_at(g->base_center().x, g->base_center().y), g->center.y, 1e-9) << c.map;
        EXPECT_EQ(g->walkable_mask(g->base_center().x, g->base_center().y), 1.0) << c.map;
    }
    EXPECT_EQ(VarnholdChapterMaps::build("gorge"), nullptr);  // a function of the generator, not of the chapter maps
    EXPECT_EQ(VarnholdChapterMaps::terrain_for("grassland_legacy"), nullptr);
}

TEST(ChapterRecipes, RepeatableAndDistinct) {
    std::map<std::string, const char*> keys;
    for (std::string_view id : VarnholdMapData::CHAPTER_MAPS) {
        auto a = VarnholdChapterMaps::terrain_for(id), b = VarnholdChapterMaps::terrain_for(id);
        EXPECT_EQ(a->cache_key(), b->cache_key()) << id;
        for (auto [x, z] : {std::pair{-37.3, 21.9}, {12.25, -40.5}, {50.0, 50.0}})
            EXPECT_EQ(a->height_at(x, z), b->height_at(x, z)) << id;
        EXPECT_EQ(keys.count(a->cache_key()), 0u) << id;
        keys[a->cache_key()] = id.data();
    }
}

TEST(ChapterRecipes, MapSpecificPadsAndPaths) {
    // The rift's arch road turns without a bend pad; its west hairpin and east switchback have one.
    auto rift = VarnholdChapterMaps::rift();
    ASSERT_EQ(rift->pads.size(), 6u);
    EXPECT_LT(glm::length(rift->pads[0].point - glm::vec2(-25, -45)), 1e-4f);
    EXPECT_EQ(rift->bridges.size(), 3u);
    EXPECT_EQ(rift->bridges[1].kind, varnhold::BridgeKind::StoneArch);
    // Bridge stretches are flat at the level their near end reached.
    const varnhold::Polyline& west = rift->roads[0];
    std::vector<float> deck;
    for (size_t i = 0; i < west.size(); ++i)
        if (west[i].x == -40.0f && west[i].y <= -18.5f && west[i].y >= -38.5f) deck.push_back(rift->road_heights[0][i]);
    ASSERT_GE(deck.size(), 8u);
    for (float level : deck) EXPECT_EQ(level, deck.front());
    EXPECT_LT(deck.front(), 0.0f);

    auto basin = VarnholdChapterMaps::basin();
    const glm::vec2 spur = basin->pads[8].point;
    EXPECT_NEAR(basin->height_at(spur.x, spur.y), 3.2, 1e-6);
    EXPECT_EQ(basin->enemy_walkable_mask(spur.x, spur.y), 0.0);  // only the hero reaches the spurs
    EXPECT_EQ(basin->walkable_mask(spur.x, spur.y), 1.0);

    auto swamp = VarnholdChapterMaps::swamp();
    for (const varnhold::TerrainPad& pad : swamp->pads) {
        EXPECT_EQ(pad.radius, 2.5f);
        EXPECT_EQ(pad.band, 1.0f);
    }
    EXPECT_EQ(swamp->pillars.size(), 5u);
    // Chasm floor of a chasm map with water stays at least 1 m under it.
    EXPECT_LE(swamp->height_at(-45, 40), swamp->water_level - 1.0 + 1e-9);
}

TEST(RoyalCity, Props) {
    auto g = VarnholdChapterMaps::royal_city();
    auto n = count_kinds(g->props);
    EXPECT_EQ(n["outer_gate"], 3);
    EXPECT_EQ(n["inner_gate"], 3);
    EXPECT_EQ(n["paifang"], 1);
    EXPECT_EQ(n["palace_stairs"], 3);
    EXPECT_EQ(n["ward_steps"], 8);
    EXPECT_EQ(n["corner_tower"], 4);
    EXPECT_EQ(n["houses"], 10);
    // 38 wall pieces around the city, 8 of them left out at the three gates, plus two by the inner gate.
    EXPECT_EQ(n["city_wall"], 32);
    EXPECT_GT(n["ward_wall"], 0);
    EXPECT_EQ(g->wards.size(), 22u);

    for (const TerrainProp* gate : of_kind(*g, "outer_gate")) {
        EXPECT_EQ(gate->base_y, -1.55f);
        for (const TerrainProp* wall : of_kind(*g, "city_wall"))
            if (wall->scale.x > 0.8f) {
                EXPECT_GE(glm::length(wall->point - gate->point), 4.5f) << "gap at each gate";
            }
    }
    EXPECT_NEAR(of_kind(*g, "outer_gate")[1]->yaw, -varnhold::terrain_math::PI / 2, 1e-6);  // faces west
    const TerrainProp* steps = of_kind(*g, "ward_steps")[0];
    EXPECT_NEAR(steps->pitch, std::atan((1.5 - 0.22 * 6.375 / 4) / 6.375), 1e-6);

    // The city is mirrored about the avenue: ward walls and roads come in mirror pairs.
    auto walls = of_kind(*g, "ward_wall");
    for (const TerrainProp* w : walls) {
        bool mirrored = false;
        for (const TerrainProp* v : walls) mirrored = mirrored || glm::length(v->point - glm::vec2(-w->point.x, w->point.y)) < 1e-3f;
        EXPECT_TRUE(mirrored) << w->point.x << "," << w->point.y;
        // Never across a stair.
        for (const varnhold::HeroPath& path : g->hero_paths)
            EXPECT_GE(VarnholdTerrainGenerator::closest_on_polyline(path.line, w->point + glm::vec2(0.0f)).first, 4.0);
    }
    EXPECT_NEAR(g->road_length(0), g->road_length(2), 1e-3);
    const glm::vec2 west = g->spawn_point(0, 200), east = g->spawn_point(2, 200);
    EXPECT_NEAR(west.x, -east.x, 1e-3);
    EXPECT_NEAR(west.y, east.y, 1e-3);
    // Streets are sunken and the blocks raised; enemies keep to the streets.
    EXPECT_NEAR(g->height_at(0, 26), -1.5, 1e-3);
    EXPECT_NEAR(g->height_at(-20, -20), 0.0, 1e-9);
    EXPECT_EQ(g->enemy_walkable_mask(-20, -20), 0.0);
    EXPECT_FALSE(g->enemy_off_road);
}

TEST(Lava, Props) {
    auto g = VarnholdChapterMaps::lava();
    auto n = count_kinds(g->props);
    EXPECT_EQ(n["lava_bridgehead_gate"], 3);
    EXPECT_EQ(n["lava_pass_gate"], 5);
    EXPECT_EQ(n["lava_pillar"], 8);
    EXPECT_EQ(n["lava_demon_pillar"], 10);
    EXPECT_LE(n["lava_rock_pile"], 16);
    EXPECT_GT(n["lava_rock_pile"], 0);
    EXPECT_GT(n["lava_causeway"], 0);
    int stones = 0;
    for (const varnhold::HeroPath& p : g->hero_paths)
        stones += static_cast<int>(std::ceil(glm::length(p.line[1] - p.line[0]) / 2.1)) + 1;
    EXPECT_EQ(n["lava_stone"], stones);

    // Stones start 11 m out, inside the island's 12 m edge, and end 0.5 m inside the pads.
    const glm::vec2 hub(0, -2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::length(g->hero_paths[i].line[0] - hub), 11.0f, 1e-4);
        EXPECT_NEAR(glm::length(g->hero_paths[i].line[1] - hub), 14.5f, 1e-4);
    }
    for (const TerrainProp* pile : of_kind(*g, "lava_rock_pile")) {
        const double r = glm::length(pile->point - hub);
        EXPECT_GE(r, 37.0 - 1e-4);
        EXPECT_LE(r, 60.0 + 1e-4);
        EXPECT_GT(g->distance_to_roads(pile->point), 6.5);
        EXPECT_GE(pile->scale.x, 0.8f);
        EXPECT_LE(pile->scale.x, 1.3f);
    }
    // The same seed gives the same scatter on every run.
    auto again = VarnholdChapterMaps::lava();
    ASSERT_EQ(again->props.size(), g->props.size());
    for (size_t i = 0; i < g->props.size(); ++i) {
        EXPECT_EQ(again->props[i].point, g->props[i].point) << i;
        EXPECT_EQ(again->props[i].yaw, g->props[i].yaw) << i;
        EXPECT_EQ(again->props[i].scale, g->props[i].scale) << i;
    }
    // The island stands in a lava lake: a good part of the ring 24 m out, between causeways, pads and stones, lies under the lava.
    int under = 0;
    for (int b = 0; b < 360; b += 5) {
        const glm::vec2 p = VarnholdChapterMaps::polar(hub, b, 24);
        under += g->height_at(p.x, p.y) < g->water_level;
        EXPECT_NEAR(g->height_at(VarnholdChapterMaps::polar(hub, b, 8).x, VarnholdChapterMaps::polar(hub, b, 8).y), 0.0, 1e-9);
    }
    EXPECT_GT(under, 18);
    EXPECT_NEAR(g->water_emission, 1.6f, 1e-6);
}

TEST(MapRecords, CarryTheirTerrain) {
    for (std::string_view id : VarnholdMapData::CHAPTER_MAPS) {
        auto map = VarnholdMapData::create(id);
        ASSERT_TRUE(map && map->terrain) << id;
        const auto& t = *map->terrain;
        EXPECT_EQ(t.theme, map->theme()) << id;
        ASSERT_EQ(map->spawn_offsets.size(), t.roads.size()) << id;
        for (size_t road = 0; road < t.roads.size(); ++road) {
            const glm::vec2 spawn = t.spawn_point(static_cast<int>(road), VarnholdMapData::spawn_beyond(id));
            EXPECT_EQ(map->spawn_offsets[road], glm::vec3(spawn.x - t.center.x, 0.0f, spawn.y - t.center.z)) << id;
        }
        EXPECT_TRUE(map->terrain_cache_key().ends_with(":" + t.cache_key())) << id;
    }
    EXPECT_EQ(VarnholdMapData::create("gorge")->terrain_cache_key(), VarnholdMapData::create("gorge")->terrain_cache_key());
}

}  // namespace
