// Baked grids: sampling, sharing, the pinned bits of every chapter map; and spawn points.
#include <gtest/gtest.h>

#include <cstring>

#include "game/map/terrain/varnhold_chapter_maps.h"
#include "terrain_fixture.h"

using namespace varnhold;

namespace {

using varnhold::VarnholdChapterMaps;
using varnhold::VarnholdTerrainGenerator;

uint64_t fnv1a(const std::vector<float>& values) {
    uint64_t h = 1469598103934665603ULL;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ULL;
        }
    }
    return h;
}

// The baked heights of every chapter, bit for bit. Buildings more than 0.1 m off the ground are
// refunded on load, so these must come out the same in every build and on every device.
TEST(BakedGrids, ChapterHeightsArePinned) {
    const std::pair<const char*, uint64_t> pinned[] = {
        {"gorge", 0x7679d581f05c2c25ULL},      {"mountain_valley", 0x8887f8359b3383a4ULL},
        {"rift", 0x3cd5fa5c04417ad4ULL},       {"riverside", 0x22caaa45145d94f2ULL},
        {"basin", 0xb1d23e76e94d9a9cULL},      {"swamp", 0x7a03b4ba230e42bcULL},
        {"royal_city", 0x254e3b1edd10dc68ULL}, {"lava", 0x7ec56f5fa940c1f8ULL},
    };
    for (auto [id, hash] : pinned) {
        auto g = VarnholdChapterMaps::terrain_for(id);
        ASSERT_TRUE(g) << id;
        EXPECT_EQ(g->height_grid_size(), glm::ivec2(129, 129)) << id;
        EXPECT_EQ(fnv1a(g->height_grid()), hash) << id << " 0x" << std::hex << fnv1a(g->height_grid());
    }
}

// Phones bake on two-lane vectors, desktops with 256-bit vectors on four: every grid of every
// chapter must come out the same either way.
TEST(BakedGrids, TwoAndFourLaneBakesAgree) {
    for (const char* id : {"gorge", "mountain_valley", "rift", "riverside", "basin", "swamp", "royal_city", "lava"}) {
        auto g = VarnholdChapterMaps::terrain_for(id);
        const BakedTerrainGrids wide = g->bake_grids();
        VarnholdTerrainGenerator::allow_wide_lanes(false);
        const BakedTerrainGrids narrow = g->bake_grids();
        VarnholdTerrainGenerator::allow_wide_lanes(true);
        EXPECT_EQ(fnv1a(narrow.heights), fnv1a(wide.heights)) << id;
        EXPECT_EQ(fnv1a(narrow.enemy_masks), fnv1a(wide.enemy_masks)) << id;
        EXPECT_EQ(fnv1a(narrow.walkable_masks), fnv1a(wide.walkable_masks)) << id;
    }
}

TEST(BakedGrids, SamplesMatchTheFieldAtNodesAndOffTheGrid) {
    auto g = VarnholdChapterMaps::terrain_for("rift");
    EXPECT_EQ(g->grid_origin(), glm::vec2(-64, -66));
    for (auto [x, z] : {std::pair{-30.0, -20.0}, {0.0, -2.0}, {17.0, -41.0}, {-64.0, -66.0}}) {
        EXPECT_EQ(g->sample_height(x, z), static_cast<double>(static_cast<float>(g->height_at(x, z)))) << x << "," << z;
        EXPECT_EQ(g->sample_enemy_mask(x, z), static_cast<double>(static_cast<float>(g->enemy_walkable_mask(x, z))));
        EXPECT_EQ(g->sample_walkable_mask(x, z), static_cast<double>(static_cast<float>(g->walkable_mask(x, z))));
    }
    // The last row and column and points outside take the analytic value.
    for (auto [x, z] : {std::pair{64.0, 10.0}, {10.0, 62.0}, {80.0, -2.0}, {-70.5, -70.5}})
        EXPECT_EQ(g->sample_height(x, z), g->height_at(x, z)) << x << "," << z;
    // Between nodes: bilinear.
    const double a = g->sample_height(-30, -20), b = g->sample_height(-29, -20);
    EXPECT_NEAR(g->sample_height(-29.75, -20), a + (b - a) * 0.25, 1e-12);
}

TEST(BakedGrids, SameLayoutSharesOneBakeAndKeysTellLayoutsApart) {
    auto a = VarnholdChapterMaps::terrain_for("basin");
    auto b = VarnholdChapterMaps::terrain_for("basin");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->cache_key(), b->cache_key());
    EXPECT_EQ(a->height_grid().data(), b->height_grid().data());

    // The fade of hero paths shapes the ground too, so it is part of the key.
    auto c = VarnholdChapterMaps::terrain_for("basin");
    c->hero_path_band = 0.8f;
    EXPECT_NE(c->cache_key(), a->cache_key());
    EXPECT_NE(c->height_grid().data(), a->height_grid().data());
    EXPECT_NE(c->sample_walkable_mask(-14.5, 10.5), a->sample_walkable_mask(-14.5, 10.5));
    EXPECT_TRUE(a->cache_key().starts_with("20261051:"));
}

TEST(BakedGrids, NormalAndSlope) {
    auto g = terrain_fixture::with_east_road();
    EXPECT_EQ(g->slope_deg_at(0, -2), 0.0);
    EXPECT_EQ(g->normal_at(0, -2), glm::vec3(0, 1, 0));
    EXPECT_GT(g->slope_deg_at(30, 6.5), 20.0);  // the road's side wall
}

TEST(SpawnPoints, DistancePastTheBaseExitCappedBeforeTheRoadEnd) {
    struct Case {
        const char* map;
        double beyond;
        bool at_end;  // the distance reaches past every road: 3 m before its end
    };
    const Case cases[] = {{"gorge", 70, false},    {"mountain_valley", 70, false}, {"rift", 95, false},
                          {"riverside", 95, false}, {"basin", 70, false},          {"swamp", 200, true},
                          {"royal_city", 200, true}, {"lava", 200, true}};
    for (const Case& c : cases) {
        auto g = VarnholdChapterMaps::terrain_for(c.map);
        for (int road = 0; road < static_cast<int>(g->roads.size()); ++road) {
            const glm::vec2 spawn = g->spawn_point(road, c.beyond);
            const double length = g->road_length(road);
            const double past_exit = g->base_exit_along(road) + c.beyond;
            if (c.at_end) {
                EXPECT_GT(past_exit, length - 3.0) << c.map << " road " << road;
            }
            const double want = std::min(past_exit, length - 3.0);
            const glm::vec2 expected = VarnholdTerrainGenerator::point_along(g->roads[road], want);
            EXPECT_LT(glm::length(spawn - expected), 1e-3f) << c.map << " road " << road;
            EXPECT_GT(g->base_distance(spawn), g->base_radius) << c.map << " road " << road;
            EXPECT_GT(g->sample_enemy_mask(spawn.x, spawn.y), 0.5) << c.map << " road " << road << ": on enemy ground";
        }
    }
}

TEST(SpawnPoints, BranchesShareTheRoadTheyStartOn) {
    auto lava = VarnholdChapterMaps::terrain_for("lava");
    ASSERT_EQ(lava->roads.size(), 5u);
    for (auto [branch, parent] : {std::pair{3, 1}, std::pair{4, 0}}) {
        EXPECT_GT(lava->base_distance(lava->roads[branch].front()), lava->base_radius);
        EXPECT_EQ(lava->base_exit_along(branch), 0.0);
        const varnhold::RoadHit on = lava->closest_on_road(parent, lava->roads[branch].front());
        EXPECT_LE(on.distance, on.half_width) << "branch " << branch << " starts on road " << parent;
        // What is left of 30 m after the shared causeway.
        const double shared = on.along - lava->base_exit_along(parent);
        const glm::vec2 expected = VarnholdTerrainGenerator::point_along(lava->roads[branch], 30.0 - shared);
        EXPECT_LT(glm::length(lava->spawn_point(branch, 30.0) - expected), 1e-3f);
    }
    // A branch that starts on no road goes half the distance along itself.
    auto g = terrain_fixture::plain();
    g->add_road("支", {{40, 40}, {40, 60}, {40, 100}}, {3.0f}, {0, 0, 0});
    g->setup();
    EXPECT_LT(glm::length(g->spawn_point(0, 30.0) - glm::vec2(40, 55)), 1e-4f);
    EXPECT_LT(glm::length(g->spawn_point(0, 500.0) - glm::vec2(40, 97)), 1e-4f);
    // A road shorter than 3 m spawns at its start, not before it.
    g->add_road("短", {{-40, 40}, {-40, 42}}, {3.0f}, {0, 0});
    g->setup();
    EXPECT_EQ(g->spawn_point(1, 30.0), glm::vec2(-40, 40));
}

}  // namespace
