/*
 * Runs path and closest-point queries against NavWorld maps built from baked grids. The fixture
 * supplies one map with a wall across its middle, and the standalone tests build islands, empty
 * maps and freed maps of their own. The find, plan and fill forms of a path query are compared
 * with each other, because they must agree on both points and failure. Expected positions carry
 * tolerances since the baked surface only approximates the input triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/navigation/nav_world.h"
#include "tests/engine/navigation/nav_geometry.h"

namespace eng::test {
namespace {

// True when the polyline passes through the box's footprint (sampled every 5 cm).
bool crosses(const std::vector<glm::vec3>& path, const glm::vec2& lo, const glm::vec2& hi) {
    // A path with fewer than two points has no segment and so crosses nothing.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        float len = glm::length(path[i + 1] - path[i]);
        // A 1 m segment gets about 20 steps. The minimum of one keeps the division below valid for
        // segments shorter than 5 cm, including those of zero length.
        int steps = std::max(1, int(len / 0.05f));
        for (int s = 0; s <= steps; ++s) {
            glm::vec3 p = glm::mix(path[i], path[i + 1], float(s) / float(steps));
            // The footprint is a vec2, so its y holds the world z. Touching the border does not
            // count as crossing.
            if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
        }
    }
    return false;
}

struct NavFixture : ::testing::Test {
    // Must stay declared before `map`, whose initializer calls into it.
    NavWorld nav;
    NavMapId map = nav.create_map();

    void SetUp() override {
        auto corners = flat_grid(10);
        // A wall too thin to stand on, across the straight line from west to east.
        add_box(corners, {-0.5f, 0, -4}, {0.5f, 2, 4});
        nav.add_region(map, bake_nav_mesh(corners));
    }
};

TEST_F(NavFixture, PathGoesAroundTheWall) {
    for (bool optimize : {true, false}) {
        auto path = nav.find_path(map, {-8, 0, 0}, {8, 0, 0}, optimize);
        // Two ends plus at least one corner; a straight path would have just two points and cut
        // through the wall.
        ASSERT_GE(path.size(), 3u) << optimize;
        EXPECT_NEAR(path.front().x, -8.0f, 0.1f);
        EXPECT_NEAR(path.back().x, 8.0f, 0.1f);
        // The box tested is 0.2 m wider than the wall on each side, so the path must also keep
        // some clearance from it.
        EXPECT_FALSE(crosses(path, {-0.7f, -4.2f}, {0.7f, 4.2f})) << optimize;
    }
    // An open line needs no corner.
    EXPECT_EQ(nav.find_path(map, {-8, 0, -7}, {8, 0, -7}).size(), 2u);
}

TEST_F(NavFixture, AKeptBufferIsFilledInItsOwnRoom) {
    std::vector<glm::vec3> kept;
    kept.reserve(16);
    // Remembered to show later that neither query reallocated the buffer; 16 points are more than
    // these paths need.
    const glm::vec3* room = kept.data();
    ASSERT_EQ(nav.fill_path(map, {-8, 0, 0}, {8, 0, 0}, kept), PathStatus::Found);
    EXPECT_EQ(kept, nav.find_path(map, {-8, 0, 0}, {8, 0, 0}));
    ASSERT_EQ(nav.fill_path(map, {-8, 0, -7}, {8, 0, -7}, kept), PathStatus::Found);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.data(), room);
}

TEST_F(NavFixture, PointsOffTheMeshSnapToTheClosestPoint) {
    struct Case {
        glm::vec3 point, expect;
    };
    const Case cases[] = {
        {{3, 5, 3}, {3, 0, 3}},      // above the ground
        {{20, 0, 0}, {9.5f, 0, 0}},  // beyond the edge
        {{0, 1, 0}, {1.0f, 0, 0}},   // inside the wall: out by the agent radius, either side
    };
    for (const auto& c : cases) {
        auto p = nav.closest_point(map, c.point);
        ASSERT_TRUE(p);
        // Compares distances rather than points because the wall case has two equally good
        // answers: x = 1 and x = -1 are both about 1.41 m from (0, 1, 0).
        EXPECT_NEAR(glm::length(*p - c.point), glm::length(c.expect - c.point), 0.3f) << c.point.x;
        EXPECT_NEAR(p->y, 0.0f, 0.3f);
    }
    // A path whose ends lie off the mesh starts and ends on it.
    auto path = nav.find_path(map, {-30, 0, -7}, {30, 0, -7});
    ASSERT_FALSE(path.empty());
    // The grid ends at x = 10, but the walkable surface stops about half a metre earlier.
    EXPECT_NEAR(path.front().x, -9.5f, 0.3f);
    EXPECT_NEAR(path.back().x, 9.5f, 0.3f);
}

TEST(NavWorld, FailedPathsSayWhy) {
    NavWorld nav;
    NavMapId map = nav.create_map();
    // The islands span x from -14 to -6 and from 6 to 14. Both go into a single region, so the 12
    // m gap alone separates them.
    auto corners = flat_grid(4, {-10, 0, 0});
    auto island = flat_grid(4, {10, 0, 0});
    corners.insert(corners.end(), island.begin(), island.end());
    nav.add_region(map, bake_nav_mesh(corners));
    NavMapId empty_map = nav.create_map();
    // A map that exists but has no surface must answer StartOffMesh, unlike an unknown or freed
    // one, which answers NoMap.
    nav.add_region(empty_map, bake_nav_mesh({}));
    NavMapId freed_map = nav.create_map();
    nav.free_map(freed_map);
    // The ground picker's "no ground" answer is an infinite point.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        NavMapId map;
        glm::vec3 from, to;
        PathStatus expect;
    };
    const Case cases[] = {
        {"reachable", map, {-10, 0, 0}, {-8, 0, 1}, PathStatus::Found},
        {"other island", map, {-10, 0, 0}, {10, 0, 0}, PathStatus::OutOfReach},
        {"infinite end", map, {-10, 0, 0}, {inf, inf, inf}, PathStatus::NotFinite},
        {"NaN start", map, {NAN, 0, 0}, {-8, 0, 1}, PathStatus::NotFinite},
        {"end far off the mesh", map, {-10, 0, 0}, {5000, 0, 0}, PathStatus::EndOffMesh},
        {"map without a mesh", empty_map, {0, 0, 0}, {1, 0, 0}, PathStatus::StartOffMesh},
        {"unknown map", 999, {0, 0, 0}, {1, 0, 0}, PathStatus::NoMap},
        {"freed map", freed_map, {0, 0, 0}, {1, 0, 0}, PathStatus::NoMap},
    };
    // A kept buffer holding an older path: every answer replaces it.
    std::vector<glm::vec3> kept{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // `kept` carries over between cases, so a failed query after a successful one shows that old
    // points are cleared.
    for (const Case& c : cases) {
        NavPath path = nav.plan_path(c.map, c.from, c.to);
        EXPECT_EQ(path.status, c.expect) << c.what;
        EXPECT_EQ(path.points.empty(), c.expect != PathStatus::Found) << c.what;
        EXPECT_EQ(nav.find_path(c.map, c.from, c.to), path.points) << c.what;
        EXPECT_EQ(nav.fill_path(c.map, c.from, c.to, kept), c.expect) << c.what;
        EXPECT_EQ(kept, path.points) << c.what;
    }
    std::vector<glm::vec3> none{{1, 2, 3}};
    // A default NavMap refers to no world; it must report that as a status and still empty the
    // buffer.
    EXPECT_EQ(NavMap{}.fill_path({0, 0, 0}, {1, 0, 0}, none), PathStatus::NoMap);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(NavMap{}.plan_path({0, 0, 0}, {1, 0, 0}).status, PathStatus::NoMap);
    EXPECT_EQ((NavMap{&nav, map}).plan_path({-10, 0, 0}, {10, 0, 0}).status, PathStatus::OutOfReach);
    EXPECT_FALSE(nav.closest_point(map, {0, -inf, 0}));
    EXPECT_FALSE(nav.closest_point(empty_map, {0, 0, 0}));
    nav.free_map(map);
    EXPECT_FALSE(nav.closest_point(map, {-10, 0, 0}));
}

TEST(NavWorld, RegionsFollowTheirTransformAndLeaveTheirMap) {
    NavWorld nav;
    NavMapId map = nav.create_map();
    NavRegionId r = nav.add_region(map, bake_nav_mesh(flat_grid(4)), Transform3::translated({100, 5, 0}));
    auto p = nav.closest_point(map, {100, 9, 1});
    ASSERT_TRUE(p);
    // The grid is flat at y = 0, so a height near 5 can only come from the region's transform.
    EXPECT_NEAR(p->y, 5.0f, 0.3f);
    EXPECT_NEAR(p->x, 100.0f, 0.01f);
    EXPECT_EQ(nav.find_path(map, {98, 5, 0}, {102, 5, 0}).size(), 2u);
    nav.remove_region(r);
    EXPECT_EQ(nav.region_count(map), 0u);
    EXPECT_FALSE(nav.closest_point(map, {100, 5, 0}));
}

}  // namespace
}  // namespace eng::test
