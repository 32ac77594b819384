// The ground mesh and the navigation mesh built from the chapter terrains.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/nav_world.h"
#include "engine/physics/shapes.h"
#include "engine/render/mesh.h"
#include "game/assets/map_standins.h"
#include "game/map/cliff_modules.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/terrain_load_parts.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/map/terrain_navigation.h"
#include "game/map/varnhold_map_data.h"
#include "game/map/varnhold_map_manager.h"

using namespace varnhold;

namespace {

class TerrainMeshTest : public ::testing::Test {
protected:
    void SetUp() override { register_map_standins(); }
};

// Not normalised, since just the sign of y is used. Corners (0,0,0), (0,0,1), (1,0,0) give (0, 1,
// 0), a face seen from above.
glm::vec3 ccw_normal(glm::vec3 a, glm::vec3 b, glm::vec3 c) { return glm::cross(b - a, c - a); }

// The navigation the manager bakes for a record: walkable terrain faces and the deck strips.
std::shared_ptr<const eng::NavMeshData> bake(const VarnholdMapData& record, const eng::Mesh& mesh) {
    // The faces are gathered by a function, which is called only when the key has not been baked
    // yet. The mesh passed in must belong to the same record as the key, or the cache would keep
    // the wrong navigation for it.
    return VarnholdTerrainNavigation::navigation_mesh(record.terrain_cache_key(),
                                                     [&] { return terrain_navigation_faces(*record.terrain, mesh); });
}

}  // namespace

TEST_F(TerrainMeshTest, ChapterGridHasItsSizeUvAndUpwardFacesForRendererAndCollision) {
    auto record = VarnholdMapData::create("gorge");
    ASSERT_TRUE(record && record->terrain);
    auto mesh = VarnholdTerrainMeshBuilder::build(*record->terrain, record->terrain_spacing);
    const eng::SurfaceArrays* s = mesh->surface_arrays(0);
    ASSERT_NE(s, nullptr);
    // 128 cells a side need 129 points, and two triangles a cell make 128 * 128 * 2 = 32768.
    EXPECT_EQ(s->positions.size(), 129u * 129u);
    EXPECT_EQ(s->triangle_count(), 32768u);
    // Texture coordinates are the position divided by 8: -64 / 8 = -8 and -66 / 8 = -8.25.
    EXPECT_FLOAT_EQ(s->uvs[0].x, -8.0f);
    EXPECT_FLOAT_EQ(s->uvs[0].y, -8.25f);
    EXPECT_FLOAT_EQ(s->positions[0].x, -64.0f);
    EXPECT_FLOAT_EQ(s->positions[0].z, -66.0f);
    EXPECT_NE(mesh->surface_material(0), nullptr);
    // The renderer's front faces run counter-clockwise; every triangle must show from above.
    for (size_t i = 0; i < s->indices.size(); i += 3)
        ASSERT_GT(ccw_normal(s->positions[s->indices[i]], s->positions[s->indices[i + 1]], s->positions[s->indices[i + 2]]).y, 0.0f)
            << "render triangle " << i / 3;
    // The collision mesh's front faces run clockwise: the same triangles must stop a body from above.
    eng::TriangleMeshShape shape(terrain_faces(*mesh));
    ASSERT_EQ(shape.triangle_count(), 32768u);
    // A sample of the triangles. The step is odd, so both even and odd triangle numbers are
    // visited.
    for (int t = 0; t < 32768; t += 97) ASSERT_GT(shape.front_normal(t).y, 0.0f) << "collision triangle " << t;
    // Heights come from the baked grid.
    EXPECT_FLOAT_EQ(s->positions[129 * 66 + 64].y, record->terrain->height_grid()[129 * 66 + 64]);
}

TEST_F(TerrainMeshTest, SteepnessWeightFollowsTheSlope) {
    auto record = VarnholdMapData::create("gorge");
    struct Case {
        double slope_deg;
        float g;
    };
    // The weight stays at 0 up to 15 degrees and reaches 1 at 28. 21.5 is the middle of that
    // range, (21.5 - 15) / 13 = 0.5, and beyond 28 it is held at 1.
    for (const Case& c : {Case{0, 0.0f}, Case{15, 0.0f}, Case{21.5, 0.5f}, Case{28, 1.0f}, Case{60, 1.0f}}) {
        const double r = glm::radians(c.slope_deg);
        // The up vector tilted towards x by the slope angle; the angle between it and straight up
        // is the slope of the ground.
        const glm::vec3 normal(static_cast<float>(std::sin(r)), static_cast<float>(std::cos(r)), 0.0f);
        EXPECT_NEAR(VarnholdTerrainMeshBuilder::vertex_color(*record->terrain, 0, 0, normal).g, c.g, 1e-4)
            << c.slope_deg << "°";
    }
}

TEST_F(TerrainMeshTest, BridgeHolesAreCarvedOnlyUnderBridgesOverWater) {
    int carved_maps = 0;
    for (std::string_view id : VarnholdMapData::CHAPTER_MAPS) {
        auto record = VarnholdMapData::create(id);
        const VarnholdTerrainGenerator& t = *record->terrain;
        // A spacing of 1 m makes the vertices match the terrain's height grid one to one, which
        // lets the loop use the same index for both.
        const auto grid = VarnholdTerrainMeshBuilder::build_grid(t, 1.0f);
        bool lowered = false;
        for (size_t i = 0; i < grid.vertices.size(); ++i) {
            const float grid_height = t.height_grid()[i];
            // The margin keeps rounding from being taken for carving.
            if (grid.vertices[i].y < grid_height - 1e-4f) lowered = true;
            const double weight = t.bridge_carve_at({grid.vertices[i].x, grid.vertices[i].z});
            // Where the weight is full, the ground is cut down to 3 m under the water: water at
            // -26 gives a bed at -29. Ground that is already deeper is not raised, so it is left
            // out here.
            if (weight >= 1.0 && grid_height > t.water_level - 3.0f) {
                EXPECT_FLOAT_EQ(grid.vertices[i].y, t.water_level - 3.0f) << id;
            }
        }
        // After carving, every normal follows the grid's own heights and every colour its normal.
        const int w = grid.columns, h = grid.rows;
        // The border is skipped because the normal needs a neighbour on each side, and the step of
        // 3 thins out the sample.
        for (int row = 1; row + 1 < h; row += 3)
            for (int column = 1; column + 1 < w; column += 3) {
                const size_t i = static_cast<size_t>(row) * w + column;
                const auto& v = grid.vertices;
                // Slope from the heights on both sides. The 2 is the distance between the two
                // neighbours at 1 m spacing. Ground rising 1 m per metre along x gives (-2, 2, 0),
                // which leans 45 degrees back from the rise.
                const glm::vec3 n = glm::normalize(glm::vec3(v[i - 1].y - v[i + 1].y, 2.0f, v[i - w].y - v[i + w].y));
                ASSERT_LT(glm::distance(grid.normals[i], n), 1e-5f) << id << " vertex " << i;
                const glm::vec4 c = VarnholdTerrainMeshBuilder::vertex_color(t, v[i].x, v[i].z, grid.normals[i]);
                // Exact, because the colour is worked out again from the stored normal. A colour
                // computed before the carving would differ.
                ASSERT_EQ(grid.colours[i], c) << id << " vertex " << i;
            }
        carved_maps += lowered ? 1 : 0;
        // Having a bridge and water is not enough: the carved area must also reach at least one
        // grid point, or there is no vertex to lower.
        EXPECT_EQ(lowered, !t.bridges.empty() && t.has_water() &&
                               std::any_of(grid.vertices.begin(), grid.vertices.end(), [&](const glm::vec3& v) {
                                   return t.bridge_carve_at({v.x, v.z}) > 0.0;
                               }))
            << id;
    }
    EXPECT_GT(carved_maps, 0) << "some chapter has a bridge over water";
}

TEST_F(TerrainMeshTest, EveryRoadOfEveryChapterLeadsItsEnemiesToTheCore) {
    eng::NavWorld world;
    for (std::string_view id : VarnholdMapData::CHAPTER_MAPS) {
        auto record = VarnholdMapData::create(id);
        const VarnholdTerrainGenerator& t = *record->terrain;
        auto mesh = VarnholdTerrainMeshBuilder::build(t, record->terrain_spacing);
        auto nav = bake(*record, *mesh);
        ASSERT_FALSE(nav->empty()) << id;
        const eng::NavMapId map = world.create_map();
        world.add_region(map, nav);
        const glm::vec2 hub(t.center.x, t.center.z);
        // Start and goal take their height from the terrain, so that both lie on the ground the
        // navigation was baked from.
        const glm::vec3 core(hub.x, static_cast<float>(t.sample_height(hub.x, hub.y)), hub.y);
        for (size_t road = 0; road < t.roads.size(); ++road) {
            const glm::vec2 spawn = t.spawn_point(static_cast<int>(road), VarnholdMapData::spawn_beyond(id));
            const glm::vec3 from(spawn.x, static_cast<float>(t.sample_height(spawn.x, spawn.y)), spawn.y);
            const eng::NavPath path = world.plan_path(map, from, core);
            // Fatal, because the next check reads the last point of the path, and a path that was
            // not found may have none.
            ASSERT_TRUE(path.found()) << id << " road " << road << " status " << static_cast<int>(path.status);
            // Measured in plan, so a difference in height between the navigation mesh and the
            // sampled ground does not count.
            EXPECT_LT(glm::distance(glm::vec2(path.points.back().x, path.points.back().z), hub), 3.0f)
                << id << " road " << road;
        }
        // The world is shared by all chapters, so each map is given back before the next one is
        // made.
        world.free_map(map);
    }
}

TEST_F(TerrainMeshTest, NavigationIsBakedOncePerKey) {
    int calls = 0;
    auto source = [&calls] {
        ++calls;
        return std::vector<glm::vec3>{};
    };
    // The cache outlives a single test, so this key must not be used elsewhere: a mesh already
    // stored under it would leave the counter at 0.
    auto first = VarnholdTerrainNavigation::navigation_mesh("test:empty", source);
    auto second = VarnholdTerrainNavigation::navigation_mesh("test:empty", source);
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls, 1);
    // No faces give an empty mesh and not a null pointer, and that empty result is cached like any
    // other.
    EXPECT_TRUE(first->empty());
}

TEST(CliffModules, AttachBringsTheSocketOntoTheAnchorFacingBack) {
    // West socket of a straight piece onto the origin, facing +x: no turn, origin at (3.5, 0, 0.02).
    auto placed = VarnholdCliffModules::attach("straight", "west", {0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(placed);
    // The west socket sits 3.5 m to the left of the piece's origin and 0.02 m towards -z, so
    // bringing it onto (0, 0, 0) moves the origin the opposite way.
    EXPECT_NEAR(glm::distance(placed->origin, glm::vec3(3.5f, 0, 0.02f)), 0.0f, 1e-5);
    EXPECT_NEAR(placed->basis[0].x, 1.0f, 1e-6);
    // A corner's south socket onto an anchor facing +x: the socket lands there, facing -x.
    const glm::vec3 anchor{5, 1, -3};
    placed = VarnholdCliffModules::attach("corner", "south", anchor, {1, 0, 0});
    ASSERT_TRUE(placed);
    // Goes back from the placement to the socket, which checks the turn and the shift together
    // without writing out the transform. The socket faces against the anchor's direction.
    const auto socket = VarnholdCliffModules::socket_world("corner", "south", *placed);
    ASSERT_TRUE(socket);
    EXPECT_NEAR(glm::distance(socket->first, anchor), 0.0f, 1e-5);
    EXPECT_NEAR(glm::distance(socket->second, glm::vec3(-1, 0, 0)), 0.0f, 1e-5);
    // The same call works for the corner piece, so the refusal comes from the straight piece
    // having no south socket.
    EXPECT_FALSE(VarnholdCliffModules::attach("straight", "south", anchor, {1, 0, 0}));
}
