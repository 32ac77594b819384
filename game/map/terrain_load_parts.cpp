// Building a terrain map's first-load parts, the independent ones on worker threads.
#include "game/map/terrain_load_parts.h"

#include <future>
#include <system_error>

#include "engine/physics/shapes.h"
#include "engine/render/mesh.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/map/terrain_navigation.h"

namespace varnhold {

namespace {

// Runs a part on a worker thread, or on this one when its result is asked for (one thread
// wanted, or no thread to be had).
template <class F>
auto start(LoadThreads threads, F part) {
    if (threads == LoadThreads::Several) {
        try {
            return std::async(std::launch::async, part);
        } catch (const std::system_error&) {
        }
    }
    return std::async(std::launch::deferred, std::move(part));
}

std::shared_ptr<eng::TriangleMeshShape> shape_with_tree(std::vector<glm::vec3> corners, bool back_faces) {
    auto shape = std::make_shared<eng::TriangleMeshShape>(std::move(corners), back_faces);
    shape->bullet_mesh();  // the search tree, the costly part, built here rather than when the body enters
    return shape;
}

struct HeroWalls {
    HeroWalkGrid grid;
    std::shared_ptr<eng::TriangleMeshShape> shape;
};

}  // namespace

std::vector<glm::vec3> terrain_navigation_faces(const VarnholdTerrainGenerator& terrain, const eng::Mesh& mesh) {
    std::vector<glm::vec3> faces = VarnholdMapManager::walkable_faces(terrain, terrain_faces(mesh));
    const std::vector<glm::vec3> decks = VarnholdMapManager::bridge_deck_faces(terrain);
    faces.insert(faces.end(), decks.begin(), decks.end());
    return faces;
}

TerrainLoadParts build_terrain_load_parts(const VarnholdTerrainGenerator& terrain, float spacing,
                                          bool with_navigation, LoadThreads threads) {
    terrain.height_grid();  // the grids' lazy bake and cache stay on this thread
    auto walls = start(threads, [&terrain]() -> std::optional<HeroWalls> {
        if (!terrain.has_drops()) return std::nullopt;
        HeroWalls w{VarnholdMapManager::build_hero_walk_grid(terrain), nullptr};
        w.shape = shape_with_tree(VarnholdMapManager::hero_wall_faces(terrain, w.grid), true);
        return w;
    });
    TerrainLoadParts parts;
    parts.mesh = VarnholdTerrainMeshBuilder::build(terrain, spacing);
    const eng::Mesh& mesh = *parts.mesh;
    auto ground = start(threads, [&mesh] { return shape_with_tree(terrain_faces(mesh), false); });
    auto navigation = start(threads, [&terrain, &mesh, with_navigation, threads]() -> std::shared_ptr<const eng::NavMeshData> {
        if (!with_navigation) return nullptr;
        return VarnholdTerrainNavigation::bake(terrain_navigation_faces(terrain, mesh), threads == LoadThreads::One);
    });
    parts.ground_shape = ground.get();
    parts.navigation = navigation.get();
    if (std::optional<HeroWalls> w = walls.get()) {
        parts.hero_walk_grid = std::move(w->grid);
        parts.hero_wall_shape = std::move(w->shape);
    }
    return parts;
}

}  // namespace varnhold
