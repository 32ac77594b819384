/*
 * Bakes triangle soups and checks the edges of what counts as ground. Input that is unusable or
 * leaves no surface still has to give a non-null, empty mesh, and a warning tells the first kind
 * from the second. Triangle winding must not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_data.h"
#include "tests/engine/navigation/nav_geometry.h"

namespace eng::test {
namespace {

TEST(NavBake, NothingWalkableOrUnusableInputGivesAnEmptyMesh) {
    // A slope of 30 degrees is beyond the 15 degree limit.
    float rise = std::tan(30.0f * 3.14159265f / 180.0f) * 20.0f;
    // Two triangles forming one plane that climbs about 11.5 m over a 20 m run along x.
    std::vector<glm::vec3> steep = {{-10, 0, -10}, {10, rise, -10}, {-10, 0, 10}, {10, rise, -10}, {10, rise, 10}, {-10, 0, 10}};
    struct Case {
        const char* name;
        std::vector<glm::vec3> corners;
        NavBakeSettings settings;
        // True for input refused with a warning, false for a valid bake that simply ends up with
        // no ground.
        bool logs;
    };
    NavBakeSettings zero_cells;
    zero_cells.cell_size = 0;
    NavBakeSettings giant;  // would need a border of 4,000 cells round every tile
    giant.agent_radius = 1000;
    const Case cases[] = {
        {"no triangles", {}, {}, false},
        {"too steep", steep, {}, false},
        {"too small for the agent", flat_grid(0.5f), {}, false},
        {"not finite", {{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {}, true},
        {"zero cell size", flat_grid(4), zero_cells, true},
        {"huge span", {{-1e6f, 0, -1e6f}, {1e6f, 0, -1e6f}, {-1e6f, 0, 1e6f}}, {}, true},
        {"span beyond int cells", {{-1e30f, 0, -1e30f}, {1e30f, 0, -1e30f}, {-1e30f, 0, 1e30f}}, {}, true},
        {"giant agent", flat_grid(4), giant, true},
    };
    for (const auto& c : cases) {
        // Created anew per case, so a warning from one case can't satisfy the next.
        LogCapture log;
        auto mesh = bake_nav_mesh(c.corners, c.settings);
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_TRUE(mesh->empty()) << c.name;
        EXPECT_EQ(log.count(LogLevel::Warning) > 0, c.logs) << c.name;
    }
}

TEST(NavBake, EitherWindingIsWalkable) {
    auto grid = flat_grid(5);
    // Swapping two corners of each triangle reverses its winding without moving it.
    for (size_t i = 0; i < grid.size(); i += 3) std::swap(grid[i + 1], grid[i + 2]);
    EXPECT_FALSE(bake_nav_mesh(grid)->empty());
}

}  // namespace
}  // namespace eng::test
