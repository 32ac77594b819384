// The map manager's queries at chosen points of hand-made and chapter terrains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/tree.h"
#include "game/assets/map_standins.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_data.h"
#include "game/map/varnhold_map_manager.h"
#include "tests/game/map/terrain_fixture.h"

using namespace varnhold;
using MM = VarnholdMapManager;

namespace {

// A record around a hand-made terrain, as a terrain map's record carries it.
std::shared_ptr<VarnholdMapData> record_of(std::shared_ptr<VarnholdTerrainGenerator> terrain) {
    // Filled by hand instead of through create, so a test can adjust the terrain first. The
    // terrain is shared and not copied: the test and the manager look at the same object.
    auto r = std::make_shared<VarnholdMapData>();
    r->map_id = "test_terrain";
    r->endless_ground = false;
    r->terrain_spacing = 1.0f;
    r->terrain = std::move(terrain);
    return r;
}

// Carries the record along with the points, because the record keeps the terrain alive that the
// tests then hold by reference.
struct BridgeSpot {
    std::shared_ptr<const VarnholdMapData> record;
    glm::vec2 middle, perp;
};
// The rift's first bridge: its middle and the unit vector across it.
BridgeSpot rift_bridge() {
    auto record = VarnholdMapData::create("rift");
    const BridgeSpan& b = record->terrain->bridges.at(0);
    const glm::vec2 along = glm::normalize(b.to - b.from);
    // A quarter turn of the unit vector along the bridge: (1, 0) becomes (0, -1). It keeps length
    // 1, so multiplying it by metres gives metres off the middle line.
    return {record, (b.from + b.to) * 0.5f, {along.y, -along.x}};
}

}  // namespace

TEST(MapQueries, WithoutTerrainTheGroundIsFlatAndEverythingAllowed) {
    eng::NodeTree tree;
    // There is no manager in the tree yet, and the static queries must still answer: height 0 and
    // no fall, even 100 m down.
    EXPECT_EQ(MM::ground_y(&tree, 5, 5), 0.0);
    EXPECT_FALSE(MM::fell_off(&tree, {0, -100, 0}));
    register_map_standins();
    auto* m = tree.root()->make_child<MM>();
    m->load_map(MM::DEFAULT_MAP_ID);
    EXPECT_EQ(m->get_ground_height(12, -30), 0.0);
    // Both points lie 5 m under the flat ground. Without terrain there is nothing to block the
    // view, so it counts as clear.
    EXPECT_TRUE(m->camera_view_clear({0, -5, 0}, {0, -5, 10}));
    // An empty reason means that building is allowed.
    EXPECT_EQ(m->build_block_reason({0, 3, 0}, {1, 1}, 0.3f, "wall"), "");
    const eng::Aabb box = m->camera_bounds();
    // The box is 128 m square, but its z runs from -66 to 62, so its middle lies at z -2 and not
    // at 0.
    EXPECT_EQ(box.position, glm::vec3(-64, -4, -66));
    EXPECT_EQ(box.size, glm::vec3(128, 8, 128));
    // The ray drops 1 m for each metre along x, so from height 10 it meets y 0 at x 10.
    const glm::vec3 hit = m->ray_to_ground({0, 10, 0}, glm::normalize(glm::vec3(1, -1, 0)));
    EXPECT_NEAR(hit.x, 10.0f, 1e-4);
    // A level or rising ray does not reach the ground. The answer is then infinite coordinates,
    // which a caller has to test for before using the point.
    EXPECT_TRUE(std::isinf(m->ray_to_ground({0, 10, 0}, {1, 0, 0}).x));
    EXPECT_TRUE(std::isinf(m->ray_to_ground({0, 10, 0}, {0, 1, 0}).y));
}

TEST(MapQueries, LoadedTerrainAnswersAtChosenPoints) {
    eng::NodeTree tree;
    register_map_standins();
    auto terrain = terrain_fixture::with_east_road();
    auto* m = tree.root()->make_child<MM>();
    // The record is set directly and load_map is not called, so the answers below come from the
    // terrain data and not from nodes in the scene.
    m->map_data = record_of(terrain);
    const VarnholdTerrainGenerator& t = *terrain;
    const glm::vec3 down{0, -1, 0};
    const double road_y = t.sample_height(30, -2);
    // Each check is a named function run by one loop, so a failure reports its own text and the
    // remaining checks still run.
    struct Case {
        const char* what;
        std::function<bool()> holds;
    };
    // The cases sit close to both sides of a limit where they can. The road is about 3 m down, so
    // a ray from height 20 needs about 23 m and one limited to 5 m misses. On this map without
    // drops, 1.4 m below the road is no fall and 1.6 m is one. The point at z 40 is far from the
    // road at z -2, so a wall there is refused with the text that it must stand on a road or open
    // ground.
    const Case cases[] = {
        {"ground height is the sampled height", [&] { return m->get_ground_height(30, -2) == road_y; }},
        {"ground_y finds the manager", [&] { return MM::ground_y(&tree, 30, -2) == road_y; }},
        {"the road is about 3 m down", [&] { return std::abs(road_y + 3.0) < 0.05; }},
        {"a ray straight down meets the road",
         [&] { return std::abs(m->ray_to_ground({30, 20, -2}, down).y - road_y) < 1e-3; }},
        {"a ray that runs out of distance misses", [&] { return std::isinf(m->ray_to_ground({30, 20, -2}, down, 5).x); }},
        {"a view high over the road is clear", [&] { return m->camera_view_clear({40, 12, -2}, {30, road_y + 1.5, -2}); }},
        {"a view from under the road is not", [&] { return !m->camera_view_clear({40, road_y - 1, -2}, {30, road_y + 1.5, -2}); }},
        {"an enemy steps on the road", [&] { return MM::enemy_can_step(t, {30, -2}); }},
        {"an enemy walks along the road", [&] { return MM::enemy_can_walk_line(t, {20, -2}, {40, -2}); }},
        {"the hero stands on the road", [&] { return MM::hero_can_stand(t, {30, -2}) && MM::hero_walk_at(t, {30, -2}); }},
        {"the walk grid ends at the map", [&] { return !MM::hero_walk_at(t, {90, -2}); }},
        {"a barrier on the road is allowed", [&] { return MM::block_reason_on(m->map_data.get(), {30, 0, -2}, {2, 0.5f}, 0, "wall").empty(); }},
        {"a barrier off every road is refused",
         [&] { return MM::block_reason_on(m->map_data.get(), {30, 0, 40}, {2, 0.5f}, 0, "wall") == "要建在路面或空地上"; }},
        {"a tower in the base is allowed", [&] { return MM::block_reason_on(m->map_data.get(), {0, 0, 2}, {1, 1}, 0.4f, "crossbow_turret").empty(); }},
        {"a barrier's footing is its lowest walkable sample",
         [&] { return std::abs(MM::barrier_ground_y(t, {30, 0, -2}, {2, 0.5f}, 0) - road_y) < 0.05; }},
        {"no footing off the walkable ground", [&] { return std::isnan(MM::barrier_ground_y(t, {30, 0, 40}, {1, 1}, 0)); }},
        {"the road leaves the base at the offset", [&] {
             // The point is found where the road passes 12 m from the base, and the direction is
             // the road's own at that point, here due east.
             const auto [p, dir] = MM::road_point_leaving_base(t, t.roads[0], 12.0);
             return std::abs(t.base_distance(p) - 12.0) < 1e-3 && std::abs(dir.x - 1.0f) < 1e-5f;
         }},
        {"a road that never crosses the offset gives its first point", [&] {
             // No point of the road has a base distance of -1, so the search falls back to the
             // road's first point, returned unchanged and therefore compared exactly.
             const auto [p, dir] = MM::road_point_leaving_base(t, t.roads[0], -1.0);
             return p == t.roads[0].front() && dir == glm::vec2(1, 0);
         }},
        {"a fall 1.6 m below the road", [&] { return MM::fell_off(&tree, {30, static_cast<float>(road_y) - 1.6f, -2}); }},
        {"no fall 1.4 m below a map without drops", [&] { return !MM::fell_off(&tree, {30, static_cast<float>(road_y) - 1.4f, -2}); }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.what;
}

TEST(MapQueries, DropsFloorAndSteepRefusals) {
    eng::NodeTree tree;
    register_map_standins();
    auto terrain = terrain_fixture::with_east_road();
    // Set before the record is queried. A chasm and water change how a fall is judged: from a
    // depth below the ground to a fixed floor for the whole map.
    terrain->chasm_depth = 18.0f;
    terrain->water_level = -26.0f;
    auto* m = tree.root()->make_child<MM>();
    m->map_data = record_of(terrain);
    // Water 26 m below a centre at 0: the drop floor lies at -25 (a metre over the water).
    EXPECT_FALSE(MM::fell_off(&tree, {0, -1.0f, -2}));
    // 0.1 m under the floor at -26 + 1 = -25.
    EXPECT_TRUE(MM::fell_off(&tree, {0, -25.1f, -2}) );
    // A steep spot that is walkable at its centre: the slope refuses before any cliff test.
    const VarnholdTerrainGenerator& t = *terrain;
    // Both loops test this flag, so the search ends at the first steep and walkable spot instead
    // of checking them all.
    bool found = false;
    for (float x = 10; x < 60 && !found; x += 0.5f)
        for (float z = -12; z < 8 && !found; z += 0.5f) {
            // Skips spots that are too flat or not walkable, so that slope is the one reason left
            // to refuse. The slope is measured with the step the build check itself uses.
            if (t.slope_deg_at(x, z, MM::BUILD_SLOPE_SAMPLE_STEP) <= 25.0 || t.walkable_mask(x, z) < 0.5) continue;
            found = true;
            // The tiny 0.2 m footprint keeps the samples next to the chosen centre. The expected
            // text says that the slope is too steep.
            EXPECT_EQ(MM::block_reason_on(m->map_data.get(), {x, 0, z}, {0.2f, 0.2f}, 0), "坡度过大") << x << ", " << z;
        }
    // Without this the test would pass when the search finds no such spot and nothing is checked.
    EXPECT_TRUE(found);
    // Off the walkable ground on a chasm map: the cliff edge refuses.
    EXPECT_EQ(MM::block_reason_on(m->map_data.get(), {30, 0, 40}, {0.2f, 0.2f}, 0), "悬崖外不能建造");
}

TEST(MapQueries, BesideABridgeDeckNobodyStandsOrSteps) {
    const BridgeSpot spot = rift_bridge();
    const VarnholdTerrainGenerator& t = *spot.record->terrain;
    // 3 m from the middle line is beside the deck and 1 m is on it.
    const glm::vec2 beside = spot.middle + spot.perp * 3.0f, deck = spot.middle + spot.perp * 1.0f;
    // Makes sure the spot really lies in the rift, since on firm ground the refusals below would
    // mean nothing.
    ASSERT_GT(t.rift_inside_at(beside), 0.0);
    // A zero vector means that the point is not beside a deck, so callers can use the result both
    // as a test and as a direction.
    EXPECT_NE(MM::bridge_outward(t, beside), glm::vec2(0.0f));
    EXPECT_FALSE(MM::hero_can_stand(t, beside));
    EXPECT_FALSE(MM::enemy_can_step(t, beside));
    EXPECT_EQ(MM::bridge_outward(t, deck), glm::vec2(0.0f));
    EXPECT_TRUE(MM::enemy_can_step(t, deck));
}

TEST(MapQueries, HeroWallsStandOnTheWalkGridEdgeFromBelowToAbove) {
    const auto record = VarnholdMapData::create("rift");
    const VarnholdTerrainGenerator& t = *record->terrain;
    const std::vector<glm::vec3> faces = MM::hero_wall_faces(t);
    ASSERT_FALSE(faces.empty());
    // The faces are a flat list of corners: two triangles, so six corners, for each wall.
    ASSERT_EQ(faces.size() % 6, 0u);
    // Checks every 101st wall to keep the test quick. The step is a multiple of six, so q stays on
    // the first corner of a wall.
    for (size_t q = 0; q < faces.size(); q += 6 * 101) {
        const glm::vec3 a = faces[q], b = faces[q + 1], c = faces[q + 2];
        const float ha = static_cast<float>(t.sample_height(a.x, a.z)), hb = static_cast<float>(t.sample_height(b.x, b.z));
        // The bottom goes by the lower end and the top by the higher one. With ground at 1 and 2
        // the wall runs from 1 - HERO_WALL_BELOW to 2 + HERO_WALL_ABOVE, so a slope opens no gap
        // under or over it.
        EXPECT_NEAR(a.y, std::min(ha, hb) - MM::HERO_WALL_BELOW, 1e-3);
        EXPECT_NEAR(c.y, std::max(ha, hb) + MM::HERO_WALL_ABOVE, 1e-3);
        // A wall is upright and short: at most a cell's diagonal long.
        EXPECT_LE(glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)), 0.5f);
    }
}

TEST(MapQueries, WallsCutOffEachStandableCornerOfASquare) {
    auto terrain = terrain_fixture::with_east_road();
    // Two by two points make a single square, so each case shows how one pattern of corners is
    // walled. The terrain serves just for heights; standability comes from the cells set by hand.
    HeroWalkGrid grid;
    grid.origin = {0.0f, 0.0f};
    grid.size = {2, 2};
    struct Case {
        std::vector<uint8_t> cells;  // (0,0), (1,0), (0,1), (1,1)
        size_t walls;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, 2},  // standable corners diagonal: one short wall around each
        {{1, 1, 1, 0}, 1},  // three standable: one wall cuts off the blocked corner
        {{1, 1, 0, 0}, 1},  // a straight edge
        {{1, 1, 1, 1}, 0},
        {{0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        grid.cells = c.cells;
        const auto faces = MM::hero_wall_faces(*terrain, grid);
        EXPECT_EQ(faces.size(), c.walls * 6) << int(c.cells[0]) << int(c.cells[1]) << int(c.cells[2]) << int(c.cells[3]);
    }
    // The diagonal pair: each wall joins the midpoints of its corner's two edges, 0.35 m long.
    grid.cells = {1, 0, 0, 1};
    const auto faces = MM::hero_wall_faces(*terrain, grid);
    // Neighbouring points are 0.5 m apart, so each midpoint is 0.25 m from the corner, and the
    // wall is the diagonal of a 0.25 m square.
    EXPECT_NEAR(glm::distance(glm::vec2(faces[0].x, faces[0].z), glm::vec2(faces[1].x, faces[1].z)),
                std::sqrt(2.0f) * 0.25f, 1e-5);
}

TEST(MapQueries, SmallEnclosedPocketsOfTheWalkGridBecomeStandable) {
    // A 12 x 6 standable grid with blocked pockets laid in by rows: a 7-cell pocket, an 8-cell
    // pocket, and a 2-cell notch on the border.
    HeroWalkGrid grid;
    grid.size = {12, 6};
    grid.cells.assign(72, 1);
    // Cells are stored row by row: column 3 of row 2 is cell 2 * 12 + 3 = 27.
    auto block = [&](int c, int r) { grid.cells[static_cast<size_t>(r) * 12 + c] = 0; };
    // Four cells here and three in the row below touch each other and count as one pocket of 7.
    for (int c = 1; c <= 4; ++c) block(c, 1);
    for (int c = 1; c <= 3; ++c) block(c, 2);  // 7 cells
    // The comma runs both calls for each column, which gives 4 + 4 = 8 cells, one more than the
    // pocket that gets filled.
    for (int c = 6; c <= 9; ++c) block(c, 2), block(c, 3);  // 8 cells
    // Two cells would be small enough to fill, so what keeps them blocked is that the pocket
    // reaches the grid's border and is not enclosed.
    block(11, 4), block(10, 4);  // touches the last column
    MM::fill_small_blocks(grid);
    EXPECT_TRUE(grid.at(1, 1) && grid.at(3, 2)) << "7 cells: filled";
    EXPECT_FALSE(grid.at(6, 2) || grid.at(9, 3)) << "8 cells: stays";
    EXPECT_FALSE(grid.at(11, 4) || grid.at(10, 4)) << "on the border: stays";
}
