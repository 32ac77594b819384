// A terrain's first-load parts built on worker threads are the same bits as built one by one.
#include <gtest/gtest.h>

#include <cstring>

#include <DetourNavMesh.h>

#include "engine/navigation/nav_mesh_data.h"
#include "engine/physics/shapes.h"
#include "engine/render/mesh.h"
#include "game/assets/map_standins.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/terrain_load_parts.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/map/terrain_navigation.h"
#include "game/map/varnhold_map_data.h"

using namespace varnhold;

namespace {

// Compares bytes, not values: 0.0 and -0.0 differ here, while they would be equal under ==. The
// size check comes first, so memcmp does not read past the shorter list.
bool same_bits(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0;
}

// Every tile's baked bytes (polygons, detail and links as Detour stores them) in tile order.
std::vector<unsigned char> tile_bytes(const eng::NavMeshData& nav) {
    std::vector<unsigned char> out;
    const dtNavMesh* mesh = nav.detour_mesh();
    if (!mesh) return out;
    // getMaxTiles is the number of slots, not of tiles in use. An unused slot has no header and is
    // skipped.
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        // The whole data block of the tile is copied, so a difference in any baked table shows up,
        // and so does a different order of tiles.
        out.insert(out.end(), tile->data, tile->data + tile->dataSize);
    }
    return out;
}

}  // namespace

TEST(TerrainLoadPartsTest, WorkerThreadsBuildTheSameBitsAsOneThreadForEveryChapter) {
    register_map_standins();
    for (std::string_view id : VarnholdMapData::CHAPTER_MAPS) {
        SCOPED_TRACE(std::string(id));
        auto record = VarnholdMapData::create(id);
        ASSERT_TRUE(record && record->terrain);
        const VarnholdTerrainGenerator& t = *record->terrain;
        // Both builds get the same terrain, spacing and navigation flag. The thread mode is the
        // one thing that differs, so any differing bit comes from how the work is split or joined.
        const TerrainLoadParts one = build_terrain_load_parts(t, record->terrain_spacing, true, LoadThreads::One);
        const TerrainLoadParts several =
            build_terrain_load_parts(t, record->terrain_spacing, true, LoadThreads::Several);

        EXPECT_TRUE(same_bits(terrain_faces(*one.mesh), terrain_faces(*several.mesh)));
        EXPECT_TRUE(same_bits(one.ground_shape->corners(), several.ground_shape->corners()));
        EXPECT_NE(several.ground_shape->bullet_mesh(), nullptr);
        // The walk grid and its walls exist just for maps with drops. These checks are fatal
        // because the optional and the wall shape are read right after.
        ASSERT_EQ(one.hero_walk_grid.has_value(), t.has_drops());
        ASSERT_EQ(several.hero_walk_grid.has_value(), t.has_drops());
        if (t.has_drops()) {
            EXPECT_EQ(one.hero_walk_grid->cells, several.hero_walk_grid->cells);
            EXPECT_TRUE(same_bits(one.hero_wall_shape->corners(), several.hero_wall_shape->corners()));
        }
        ASSERT_TRUE(one.navigation && several.navigation);
        // Two empty meshes would give equal tile bytes, so the comparison needs at least one
        // polygon to mean anything.
        EXPECT_GT(several.navigation->polygon_count(), 0);
        EXPECT_EQ(one.navigation->polygon_count(), several.navigation->polygon_count());
        EXPECT_EQ(tile_bytes(*one.navigation), tile_bytes(*several.navigation));
        // The tiles baked on the caller's thread alone.
        eng::NavBakeSettings alone = VarnholdTerrainNavigation::bake_settings();
        alone.bake_threads = 1;
        // Baked straight from the faces of the one-thread mesh, apart from the parts builder. It
        // has to match the navigation made on several threads, so neither the number of bake
        // threads nor the route through the builder may change the result.
        auto serial = eng::bake_nav_mesh(terrain_navigation_faces(t, *one.mesh), alone);
        ASSERT_TRUE(serial);
        EXPECT_EQ(serial->polygon_count(), several.navigation->polygon_count());
        EXPECT_EQ(tile_bytes(*serial), tile_bytes(*several.navigation));
    }
}

TEST(TerrainLoadPartsTest, NavigationIsLeftOutWhenNotAskedFor) {
    register_map_standins();
    auto record = VarnholdMapData::create("rift");
    ASSERT_TRUE(record && record->terrain);
    const TerrainLoadParts parts =
        build_terrain_load_parts(*record->terrain, record->terrain_spacing, false, LoadThreads::Several);
    // With the flag off the result is a null pointer and not an empty mesh, while the ground mesh
    // and its shape are still built.
    EXPECT_EQ(parts.navigation, nullptr);
    EXPECT_TRUE(parts.mesh && parts.ground_shape);
}
