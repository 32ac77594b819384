#pragma once
// The costly parts of a terrain map's first load (ground mesh, its collision tree, the hero walk
// grid with its wall shape, the navigation bake), built either one after another or with the
// independent ones on worker threads; both give the same bits.
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "game/map/varnhold_map_manager.h"

namespace eng {
class Mesh;
class NavMeshData;
class TriangleMeshShape;
}  // namespace eng

namespace varnhold {

class VarnholdTerrainGenerator;

enum class LoadThreads { One, Several };

struct TerrainLoadParts {
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::TriangleMeshShape> ground_shape;  // search tree built
    std::optional<HeroWalkGrid> hero_walk_grid;              // maps with drops only
    std::shared_ptr<eng::TriangleMeshShape> hero_wall_shape;  // maps with drops only, search tree built
    std::shared_ptr<const eng::NavMeshData> navigation;       // null unless asked for; never null when asked
};

// The triangles ground enemies navigate on: the mesh's walkable faces, then the deck strips.
std::vector<glm::vec3> terrain_navigation_faces(const VarnholdTerrainGenerator& terrain, const eng::Mesh& mesh);

// Bakes the terrain's grids first on the calling thread (workers only read them). With
// LoadThreads::Several the walk grid runs beside the mesh, then the collision tree and the
// navigation bake (its tiles on several threads) beside each other; the caller's thread waits for
// all before returning. LoadThreads::One builds everything on the caller's thread.
TerrainLoadParts build_terrain_load_parts(const VarnholdTerrainGenerator& terrain, float spacing,
                                          bool with_navigation, LoadThreads threads);

}  // namespace varnhold
