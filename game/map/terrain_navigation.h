#pragma once
// The navigation meshes ground enemies find their paths on, baked from triangles the caller
// supplies and kept for the whole process under a text key.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/nav_mesh_data.h"

namespace varnhold {

class VarnholdTerrainNavigation {
public:
    VarnholdTerrainNavigation() = delete;

    static constexpr float MAX_SLOPE_DEG = 15.0f;
    static constexpr float AGENT_RADIUS = 0.5f;   // m
    static constexpr float AGENT_HEIGHT = 1.8f;   // m
    static constexpr float AGENT_MAX_CLIMB = 0.3f;  // m
    static constexpr float CELL_SIZE = 0.25f;     // m
    static constexpr float CELL_HEIGHT = 0.25f;   // m
    // The walking slope limit terrain map records carry; the bake does not use it.
    static constexpr float CHARACTER_MAX_SLOPE_DEG = 20.0f;

    // World corners, three a triangle.
    using FacesSource = std::function<std::vector<glm::vec3>()>;

    // The mesh baked for the key; the source is called only on the key's first request. No
    // triangles give an empty mesh, cached like any other. Never null.
    static std::shared_ptr<const eng::NavMeshData> navigation_mesh(const std::string& cache_key,
                                                                   const FacesSource& faces_source);
    static eng::NavBakeSettings bake_settings();
    static bool is_cached(const std::string& cache_key);
    // A fresh bake with bake_settings(), uncached (safe on a worker thread); one_thread keeps the
    // tiles on the calling thread. Never null.
    static std::shared_ptr<const eng::NavMeshData> bake(const std::vector<glm::vec3>& corners, bool one_thread = false);
    // Keeps a mesh baked elsewhere for the key; a key already kept keeps its first mesh.
    static void keep(const std::string& cache_key, std::shared_ptr<const eng::NavMeshData> mesh);
};

}  // namespace varnhold
