#pragma once
// A baked navigation mesh (Detour tiles) and the settings it is baked with.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;

namespace eng {

struct NavBakeSettings {
    float agent_radius = 0.5f;
    float agent_height = 1.8f;
    float agent_max_climb = 0.3f;
    float agent_max_slope_deg = 15.0f;
    float cell_size = 0.25f;
    float cell_height = 0.25f;
    // Polygon building; the usual values for a mesh of this scale.
    float region_min_size = 2.0f;     // cells (square root of the area)
    float region_merge_size = 20.0f;  // cells
    float edge_max_length = 12.0f;    // m
    float edge_max_error = 1.3f;      // cells
    int verts_per_poly = 6;
    float detail_sample_distance = 6.0f;   // cells
    float detail_sample_max_error = 1.0f;  // cell heights
    // The mesh is baked in square tiles of this many cells; small tiles keep polygons small,
    // which keeps the height detail (the costly step) cheap.
    int tile_cells = 64;
    // Threads the tiles are baked on, the caller's included (1: the caller's alone). The mesh
    // has the same bits for any count.
    int bake_threads = 4;
};

class NavMeshData {
public:
    NavMeshData();  // empty
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    bool empty() const { return mesh_ == nullptr; }
    int polygon_count() const { return polygon_count_; }
    glm::vec3 bounds_min() const { return bounds_min_; }
    glm::vec3 bounds_max() const { return bounds_max_; }
    const NavBakeSettings& settings() const { return settings_; }
    // The Detour mesh behind it (null when empty), for queries and reference benchmarks.
    const dtNavMesh* detour_mesh() const { return mesh_; }

private:
    friend std::shared_ptr<NavMeshData> bake_nav_mesh(const std::vector<glm::vec3>&, const NavBakeSettings&);
    dtNavMesh* mesh_ = nullptr;
    int polygon_count_ = 0;
    glm::vec3 bounds_min_{0.0f}, bounds_max_{0.0f};
    NavBakeSettings settings_;
};

// Bakes synchronously (the calling thread waits for its helpers) from a flat list of corners, three per triangle, in
// world space. A triangle's slope is judged whichever way it is wound. No triangles, nothing
// walkable, or unusable input give an empty mesh (the last with a log line), never a failure.
std::shared_ptr<NavMeshData> bake_nav_mesh(const std::vector<glm::vec3>& corners,
                                           const NavBakeSettings& settings = {});

}  // namespace eng
