// Heights and masks of the layout features at chosen points, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/map/terrain/varnhold_terrain_generator.h"
#include "terrain_fixture.h"

using namespace varnhold;

namespace {

using varnhold::VarnholdTerrainGenerator;
using Gen = std::shared_ptr<VarnholdTerrainGenerator>;

// setup() has already run when add gets the generator, and it is not run again. Pads, wards and
// hero paths pushed here must therefore take effect straight from their vectors.
Gen east_road_with(const std::function<void(VarnholdTerrainGenerator&)>& add) {
    auto g = terrain_fixture::with_east_road();
    add(*g);
    return g;
}

// make is called once per case, so features added for one point cannot leak into another.
struct PointCase {
    const char* name;
    std::function<Gen()> make;
    double x, z;
    double height, walkable, enemy;
};

TEST(HeightField, FeatureValuesAtChosenPoints) {
    // (-50, 50) is 50 m and 52 m off the core at (0, -2), about 72.14 m away. Less the 10 m base
    // radius that leaves 62.14 m, and a 5 % rise over it gives about 3.11 m.
    const double far_base = (std::sqrt(50.0 * 50.0 + 52.0 * 52.0) - 10.0) * 0.05;
    // Where features overlap, the height is the mean of their levels by weight: a pad's 40 against
    // a road's 2 gives (40 - 6) / 42, about 0.81, and a ward's 3 against 2 gives (1.5 - 6) / 5 =
    // -0.9. A hero path finishes its climb at 85 % of its length, so a 20 m path is full at 17 m
    // and half way up at 8.5 m.
    const PointCase cases[] = {
        {"base centre", terrain_fixture::with_east_road, 0, -2, 0.0, 1.0, 1.0},
        // The road runs at -3 but carries no weight inside the flat radius.
        {"road inside the base", terrain_fixture::with_east_road, 5, -2, 0.0, 1.0, 1.0},
        {"road outside the base", terrain_fixture::with_east_road, 30, -2, -3.0, 1.0, 1.0},
        {"pad on the road", [] { return east_road_with([](auto& g) { g.pads.push_back({.point = {30, -2}, .level = 1.0f}); }); },
         30, -2, (40.0 * 1.0 + 2.0 * -3.0) / 42.0, 1.0, 0.0},
        {"non-enemy ward over the road",
         [] { return east_road_with([](auto& g) { g.wards.push_back({{38, -6}, {42, 2}, 0.5f, false}); }); }, 40, -2,
         (3.0 * 0.5 + 2.0 * -3.0) / 5.0, 1.0, 0.0},
        {"enemy ward over the road",
         [] { return east_road_with([](auto& g) { g.wards.push_back({{38, -6}, {42, 2}, 0.5f, true}); }); }, 40, -2,
         (3.0 * 0.5 + 2.0 * -3.0) / 5.0, 1.0, 1.0},
        {"hero path at 85 % of its length",
         [] { return east_road_with([](auto& g) { g.hero_paths.push_back({{{0, 20}, {20, 20}}, 1.0f, 0.0f, 2.0f}); }); },
         17, 20, 2.0, 1.0, 0.0},
        {"hero path at its end", [] { return east_road_with([](auto& g) { g.hero_paths.push_back({{{0, 20}, {20, 20}}, 1.0f, 0.0f, 2.0f}); }); },
         20, 20, 2.0, 1.0, 0.0},
        {"hero path half way up", [] { return east_road_with([](auto& g) { g.hero_paths.push_back({{{0, 20}, {20, 20}}, 1.0f, 0.0f, 2.0f}); }); },
         8.5, 20, 1.0, 1.0, 0.0},
        // Off every feature: the ridge stands 4 m over the 5 % rise away from the base.
        {"open ground", terrain_fixture::with_east_road, -50, 50, far_base + 4.0, 0.0, 0.0},
        {"chasm floor",
         [] { auto g = terrain_fixture::plain(); g->chasm_depth = 10.0f; g->setup(); return g; }, -50, 50, -10.0, 0.0, 0.0},
        {"chasm floor under deep water",
         [] { auto g = terrain_fixture::plain(); g->chasm_depth = 10.0f; g->water_level = -15.0f; g->setup(); return g; },
         -50, 50, -16.0, 0.0, 0.0},
        {"rift bed under the water",
         [] { auto g = terrain_fixture::plain(); g->rift_line = {{-60, 40}, {60, 40}}; g->rift_half_widths = {10, 10};
              // The expected bed lies 3 m below the water level: -8 - 3 = -11.
              g->water_level = -8.0f; g->setup(); return g; }, 0, 40, -11.0, 0.0, 0.0},
    };
    for (const PointCase& c : cases) {
        Gen g = c.make();
        EXPECT_NEAR(g->height_at(c.x, c.z), c.height, 1e-9) << c.name;
        EXPECT_NEAR(g->walkable_mask(c.x, c.z), c.walkable, 1e-12) << c.name;
        EXPECT_NEAR(g->enemy_walkable_mask(c.x, c.z), c.enemy, 1e-12) << c.name;
    }
}

TEST(HeightField, PillarsOnlyRaiseTheChasm) {
    auto g = terrain_fixture::plain();
    g->chasm_depth = 10.0f;
    g->pillars = {{{-40, 40}, 4.0f, -2.0f}, {{40, 40}, 4.0f, -30.0f}};
    g->setup();
    const double top = g->height_at(-40, 40);
    EXPECT_GE(top, -2.6);  // the top less up to 0.6 m of noise
    EXPECT_LE(top, -2.0);
    EXPECT_NEAR(g->height_at(40, 40), -10.0, 1e-9);  // a pillar below the floor changes nothing
}

TEST(HeightField, RoadQueriesFarFromEveryRoad) {
    auto g = terrain_fixture::with_east_road();
    // The road's axis runs at z = -2, 10 m away. Clearance counts from the road's edge, so the
    // half width of 3 comes off.
    EXPECT_NEAR(g->distance_to_roads({30, 8}), 10.0, 1e-6);
    EXPECT_NEAR(g->road_clearance({30, 8}), 7.0, 1e-6);
    EXPECT_TRUE(std::isinf(g->distance_to_roads({-60, 60})));  // beyond the road's reach
    EXPECT_TRUE(std::isinf(g->road_clearance({-60, 60})));
    // The point projects onto the second segment at x = 45: the first 30 m plus 15.
    const varnhold::RoadHit hit = g->closest_on_road(0, {45, 1});
    EXPECT_NEAR(hit.along, 45.0, 1e-6);
    EXPECT_NEAR(hit.level, -3.0, 1e-9);
    EXPECT_NEAR(g->road_half_width_at(0, 45.0), 3.0, 1e-9);
}

TEST(HeightField, RiftAndDrops) {
    auto g = terrain_fixture::plain();
    g->setup();
    EXPECT_TRUE(std::isinf(g->rift_inside_at({0, 0})));
    EXPECT_FALSE(g->has_drops());
    g->chasm_depth = 1.0f;
    EXPECT_TRUE(g->has_drops());
    // Back to zero, so that the rift alone has to make has_drops() true below.
    g->chasm_depth = 0.0f;
    g->rift_line = {{-60, 40}, {60, 40}};
    g->rift_half_widths = {10, 10};
    EXPECT_TRUE(g->has_drops());
    // The value is the half width less the distance from the rift's axis, positive inside: 10 - 4
    // = 6 at z = 36, and 10 - 15 = -5 at z = 55.
    EXPECT_NEAR(g->rift_inside_at({0, 36}), 6.0, 1e-6);
    EXPECT_NEAR(g->rift_inside_at({0, 55}), -5.0, 1e-6);
}

TEST(HeightField, BridgeCarveLimits) {
    auto g = terrain_fixture::plain();
    g->rift_line = {{-60, 40}, {60, 40}};
    // The rift covers z from 20 to 60 while the bridge runs from 5 to 75. At z = 12 the point is
    // on the axis and 7 m from the bridge's end, so only the rift's edge keeps the carve at zero.
    g->rift_half_widths = {20, 20};
    g->bridges = {{varnhold::BridgeKind::StoneBridge, {0, 5}, {0, 75}}};  // longer than the rift is wide
    g->setup();
    EXPECT_EQ(g->bridge_carve_at({0, 6.5}), 0.0);   // within 2 m of an end
    EXPECT_EQ(g->bridge_carve_at({7.5, 40}), 0.0);  // 7 m or more beside the axis
    EXPECT_EQ(g->bridge_carve_at({0, 12}), 0.0);    // outside the rift
    EXPECT_NEAR(g->bridge_carve_at({0, 40}), 1.0, 1e-12);
    EXPECT_NEAR(g->bridge_carve_at({4.5, 40}), 1.0, 1e-12);  // 2.5 m inside the side limit
    const double part = g->bridge_carve_at({5.5, 40});
    EXPECT_GT(part, 0.0);
    EXPECT_LT(part, 1.0);
    EXPECT_TRUE(g->bridge_hole_at({0, 40}));
    EXPECT_FALSE(g->bridge_hole_at({0, 12}));
}

TEST(HeightField, PaintOfRoadsAndPads) {
    auto g = east_road_with([](auto& gen) { gen.pads.push_back({.point = {30, 10}, .level = 0.0f}); });
    EXPECT_EQ(g->road_surface(5, -2), 0.0);  // no road paint inside the base
    EXPECT_NEAR(g->road_surface(30, -2), 1.0, 1e-12);
    // The pad lies 12 m from the road's axis, so this paint is the pad's own: road_surface()
    // counts pads, while pad_surface() leaves roads out.
    EXPECT_NEAR(g->road_surface(30, 10), 1.0, 1e-12);
    EXPECT_NEAR(g->pad_surface(30, 10), 1.0, 1e-12);
    EXPECT_EQ(g->pad_surface(30, -2), 0.0);
}

}  // namespace
