/*
 * Checks that a region node's mesh is reachable through the world map, follows the node's position
 * and disappears once the node is taken out of the tree.
 */
#include <gtest/gtest.h>

#include "engine/navigation/nav_region_node.h"
#include "engine/scene/tree.h"
#include "tests/engine/navigation/nav_geometry.h"

namespace eng {
namespace {

TEST(NavRegionNode, RegistersItsMeshOnTheWorldMapWhileInTheTree) {
    NodeTree tree;
    NavMap map = world_nav_map(tree);
    auto mesh = bake_nav_mesh(test::flat_grid(5));
    auto* region = tree.root()->make_child<NavRegionNode>(mesh);
    EXPECT_EQ(region->map().id, map.id);
    EXPECT_EQ(map.find_path({-3, 0, 0}, {3, 0, 0}).size(), 2u);
    // Lifts the ground to y = 2, so a query from y = 10 shows whether the move was applied.
    region->set_position({50, 2, 0});
    auto p = map.closest_point({50, 10, 0});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 2.0f, 0.3f);
    auto taken = tree.root()->take_child(region);
    EXPECT_FALSE(map.closest_point({50, 2, 0}));
    EXPECT_TRUE(map.find_path({-3, 0, 0}, {3, 0, 0}).empty());
}

}  // namespace
}  // namespace eng
