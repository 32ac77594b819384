// Road control points, the smoothing of roads, level ramps, profiles and pads.
#include <gtest/gtest.h>

#include <cmath>

#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "terrain_fixture.h"

using namespace varnhold;

namespace {

using varnhold::BendRecord;
using varnhold::Polyline;
using varnhold::VarnholdTerrainGenerator;
using Gen = VarnholdTerrainGenerator;

void expect_point(glm::vec2 got, glm::vec2 want, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

TEST(RoadBuilders, SwitchbackLegsAndEnd) {
    std::vector<BendRecord> bends;
    // North from the origin, first leg east: half a leg out, a full leg back, ending on the centre line.
    Polyline one = Gen::switchback({0, 0}, {0, -1}, {1, 0}, 10, 4, 1, 0, &bends);
    ASSERT_EQ(one.size(), 7u);  // start, five bend points, end
    expect_point(one[1], {5, 0}, "bend start half a leg east");
    expect_point(one[5], {5, -8}, "half circle ends two radii ahead");
    expect_point(one.back(), {0, -8}, "end on the centre line");
    ASSERT_EQ(bends.size(), 1u);
    expect_point(bends[0].centre, {5, -4}, "bend centre");
    expect_point(bends[0].start, {5, 0}, "bend record start");

    bends.clear();
    Polyline two = Gen::switchback({0, 0}, {0, -1}, {1, 0}, 10, 4, 2, 3, &bends);
    ASSERT_EQ(two.size(), 13u);  // start, ten bend points, end, tail
    expect_point(two[6], {-5, -8}, "second bend starts a full leg across");
    expect_point(two[11], {0, -16}, "end 2 x radius x turns ahead");
    expect_point(two[12], {0, -19}, "tail");
    ASSERT_EQ(bends.size(), 2u);
    expect_point(bends[1].centre, {-5, -12}, "second bend centre");
    for (size_t i = 1; i <= 5; ++i) EXPECT_GE(two[i].x, 5.0f - 1e-4f) << "first bend bulges east";
}

TEST(RoadBuilders, RingRoadSteps) {
    std::vector<BendRecord> bends;
    const glm::vec2 hub(0, -2);
    Polyline road = Gen::ring_road(hub, -90, -20, {21, 37}, 11, &bends);
    // 6 m point, 7 points on the first ring, 3 hairpin points, 6 on the second ring, the tail.
    ASSERT_EQ(road.size(), 18u);
    expect_point(road[0], hub + varnhold::terrain_math::unit(-90) * 6.0f, "leaves the hub radially");
    expect_point(road[7], hub + varnhold::terrain_math::unit(-20) * 21.0f, "first ring ends at the arc's end");
    ASSERT_EQ(bends.size(), 1u);
    expect_point(bends[0].centre, hub + varnhold::terrain_math::unit(-20) * 29.0f, "hairpin centre between rings");
    const glm::vec2 meet = hub + varnhold::terrain_math::unit(-20) * 37.0f;
    for (glm::vec2 p : road) EXPECT_GT(glm::length(p - meet), 0.5f) << "the hairpin's end is no control point";
    expect_point(road.back(), hub + varnhold::terrain_math::unit(-90) * 48.0f, "tail outward at the last bearing");

    EXPECT_EQ(Gen::ring_road(hub, 0, 24, {20}, 0, nullptr).size(), 1u + 3u + 1u);  // 24 degrees: 2 steps
}

TEST(RoadBuilders, WindingRoadPassesEveryControlPointAtShortSteps) {
    auto g = terrain_fixture::plain();
    const Polyline control = {{0, -2}, {20, -2}, {30, 10}, {30, 40}, {0, 50}};
    g->add_winding_road("弯", control, {2.0f, 4.0f}, {0.0f, -4.0f});
    const Polyline& road = g->roads[0];
    size_t found = 0;
    for (glm::vec2 c : control)
        for (glm::vec2 p : road)
            if (glm::length(p - c) < 1e-4f) {
                ++found;
                break;
            }
    EXPECT_EQ(found, control.size());
    EXPECT_EQ(road.back(), control.back());
    for (size_t i = 0; i + 1 < road.size(); ++i) EXPECT_LE(glm::length(road[i + 1] - road[i]), 3.0f) << i;  // 2.5 m steps along the control line
    // Widths and levels are spread by distance over the road: first and last entries at its ends.
    EXPECT_FLOAT_EQ(g->road_widths[0].front(), 2.0f);
    EXPECT_FLOAT_EQ(g->road_widths[0].back(), 4.0f);
    EXPECT_FLOAT_EQ(g->road_heights[0].back(), -4.0f);
    for (size_t i = 0; i + 1 < road.size(); ++i) EXPECT_LE(g->road_heights[0][i + 1], g->road_heights[0][i]) << i;
}

TEST(RoadBuilders, ProfilesPerControlPoint) {
    const std::vector<double> distances = {0, 5, 10};
    EXPECT_EQ(Gen::per_control({1, 2, 9}, distances, 10, 0), (std::vector<float>{1, 2, 9}));
    EXPECT_EQ(Gen::per_control({0, 10}, distances, 10, 0), (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(Gen::per_control({0, 10, 20, 30}, distances, 10, 0), (std::vector<float>{0, 15, 30}));
    // One entry is the whole road; none is the road's default.
    EXPECT_EQ(Gen::per_control({7}, distances, 10, 0), (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(Gen::per_control({}, distances, 10, 4), (std::vector<float>{4, 4, 4}));
}

TEST(RoadBuilders, RampStartsSixMetresPastTheBaseEdge) {
    auto g = terrain_fixture::plain();
    const Polyline control = {{0, -2}, {5, -2}, {30, -2}, {60, -2}};
    // The base edge is crossed 10 m out, so the grade begins at 16 m along the control points.
    std::vector<float> down = g->ramp_heights(control, -0.1f, -12.0f);
    ASSERT_EQ(down.size(), 4u);
    EXPECT_EQ(down[0], 0.0f);
    EXPECT_EQ(down[1], 0.0f);
    EXPECT_NEAR(down[2], -1.4, 1e-3);
    EXPECT_NEAR(down[3], -4.4, 1e-3);
    EXPECT_FLOAT_EQ(g->ramp_heights(control, -0.1f, -3.0f)[3], -3.0f);  // floored at the limit
    EXPECT_FLOAT_EQ(g->ramp_heights(control, 0.1f, 2.0f)[3], 2.0f);     // capped climbing
    EXPECT_EQ(g->ramp_heights({{0, -2}, {5, -2}}, -0.1f, -12.0f), (std::vector<float>{0, 0}));  // never leaves
}

TEST(PadBuilders, LevelsBandsAndPillars) {
    auto g = terrain_fixture::with_east_road();
    g->add_tower_pad({30, 6}, 3.0f, glm::vec2(30, -2));
    EXPECT_NEAR(g->pads[0].level, -3.0f, 1e-6);
    g->add_tower_pad({-60, 60});  // no road near: the base level
    EXPECT_EQ(g->pads[1].level, 0.0f);
    g->add_bend_pad({40, 8}, {40, -2}, 3.0f, false);
    expect_point(g->pads[2].point, {40, 6.5f}, "1.5 m from the centre toward the entry");
    EXPECT_EQ(g->pads[2].band, 0.0f);
    g->add_bend_pad({40, 8}, {40, -2}, 3.0f, true);
    EXPECT_EQ(g->pads[3].band, 1.0f);
    g->chasm_depth = 5.0f;
    g->add_bend_pad({40, 8}, {40, -2}, 3.0f, false);
    EXPECT_EQ(g->pads[4].band, 1.0f);  // a chasm map always gets the narrow band

    g->scatter_pillars(6, 55.0f, 5.0, -14.0f);
    ASSERT_EQ(g->pillars.size(), 6u);
    const float radii[] = {4.0f, 4.6f, 5.2f, 4.0f, 4.6f, 5.2f}, tops[] = {-14, -17, -14, -17, -14, -17};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(g->pillars[i].radius, radii[i]);
        EXPECT_EQ(g->pillars[i].top, tops[i]);
        EXPECT_NEAR(glm::length(g->pillars[i].point - glm::vec2(0, -2)), 55.0f, 1e-4);
    }
    expect_point(g->pillars[1].point, glm::vec2(0, -2) + varnhold::terrain_math::unit(65) * 55.0f, "bearing 65");
}

}  // namespace
