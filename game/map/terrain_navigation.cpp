/*
 * Bakes walkable meshes and shares them process-wide under text keys. navigation_mesh() does
 * lookup and bake in one call, while bake() and keep() split that path so a mesh baked elsewhere
 * can be stored before it is asked for. The cache has no lock, so is_cached(), keep() and
 * navigation_mesh() must not overlap across threads; bake() does not touch it.
 */
#include "game/map/terrain_navigation.h"

#include <map>

namespace varnhold {

namespace {

// Never emptied: a map loaded again reuses its first bake.
std::map<std::string, std::shared_ptr<const eng::NavMeshData>>& nav_cache() {
    static std::map<std::string, std::shared_ptr<const eng::NavMeshData>> cache;
    return cache;
}

}  // namespace

eng::NavBakeSettings VarnholdTerrainNavigation::bake_settings() {
    eng::NavBakeSettings s;
    s.agent_radius = AGENT_RADIUS;
    s.agent_height = AGENT_HEIGHT;
    s.agent_max_climb = AGENT_MAX_CLIMB;
    s.agent_max_slope_deg = MAX_SLOPE_DEG;
    s.cell_size = CELL_SIZE;
    s.cell_height = CELL_HEIGHT;
    return s;
}

bool VarnholdTerrainNavigation::is_cached(const std::string& cache_key) { return nav_cache().count(cache_key) > 0; }

std::shared_ptr<const eng::NavMeshData> VarnholdTerrainNavigation::bake(const std::vector<glm::vec3>& corners, bool one_thread) {
    eng::NavBakeSettings settings = bake_settings();
    if (one_thread) settings.bake_threads = 1;
    std::shared_ptr<const eng::NavMeshData> mesh = eng::bake_nav_mesh(corners, settings);
    // A null result becomes an empty mesh, so callers can read the polygon count without a check.
    return mesh ? mesh : std::make_shared<eng::NavMeshData>();
}

void VarnholdTerrainNavigation::keep(const std::string& cache_key, std::shared_ptr<const eng::NavMeshData> mesh) {
    // A null mesh is dropped, so its key stays a miss and navigation_mesh() still bakes it.
    if (mesh) nav_cache().emplace(cache_key, std::move(mesh));
}

std::shared_ptr<const eng::NavMeshData> VarnholdTerrainNavigation::navigation_mesh(const std::string& cache_key,
                                                                                const FacesSource& faces_source) {
    auto& cache = nav_cache();
    if (auto it = cache.find(cache_key); it != cache.end()) return it->second;
    std::shared_ptr<const eng::NavMeshData> mesh = bake(faces_source ? faces_source() : std::vector<glm::vec3>{});
    cache.emplace(cache_key, mesh);
    return mesh;
}

}  // namespace varnhold
