#pragma once
// Navigation maps: each map holds regions (a baked mesh placed by a transform) and answers path
// and closest-point queries over them. Ids are plain numbers; 0 is never a valid id.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh_data.h"

namespace eng {

using NavMapId = uint32_t;
using NavRegionId = uint32_t;

// Why a path query gave what it gave.
enum class PathStatus {
    Found,
    NoMap,         // the map does not exist
    NotFinite,     // an end has a NaN or infinite coordinate
    StartOffMesh,  // no mesh near the start (or the map has none)
    EndOffMesh,    // the start's mesh has nothing near the end
    OutOfReach,    // both ends are on the mesh but not connected
    SearchFailed,  // the search itself gave up
};

struct NavPath {
    PathStatus status = PathStatus::NoMap;
    std::vector<glm::vec3> points;  // empty unless Found
    bool found() const { return status == PathStatus::Found; }
};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    NavMapId create_map();
    void free_map(NavMapId map);  // its regions go with it
    bool has_map(NavMapId map) const;

    NavRegionId add_region(NavMapId map, std::shared_ptr<const NavMeshData> mesh, const Transform3& at = {});
    void set_region_mesh(NavRegionId region, std::shared_ptr<const NavMeshData> mesh);
    void set_region_transform(NavRegionId region, const Transform3& at);
    void remove_region(NavRegionId region);
    bool has_region(NavRegionId region) const;
    size_t region_count(NavMapId map) const;

    // Corner points from `from` to `to` (both moved onto the mesh first); with `optimize` only
    // the string-pulled corners, else also a point at every polygon edge the path crosses.
    // On failure the points are empty and the status says why.
    NavPath plan_path(NavMapId map, const glm::vec3& from, const glm::vec3& to, bool optimize = true);
    // plan_path into a buffer the caller keeps: `points` is emptied, then holds the corners when
    // Found. Its capacity is kept, so a buffer that has held the longest path costs no allocation.
    PathStatus fill_path(NavMapId map, const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& points,
                         bool optimize = true);
    // The points of plan_path alone: empty for every failure.
    std::vector<glm::vec3> find_path(NavMapId map, const glm::vec3& from, const glm::vec3& to, bool optimize = true) {
        return plan_path(map, from, to, optimize).points;
    }
    // The nearest point on any region of the map; nothing when the map has no mesh.
    std::optional<glm::vec3> closest_point(NavMapId map, const glm::vec3& point);

    struct Region;

private:
    struct Map {
        std::vector<NavRegionId> regions;  // in the order they were added
    };
    struct Nearest;
    std::optional<Nearest> nearest(const Map& m, const glm::vec3& point);
    std::optional<Nearest> nearest_in(Region& r, const glm::vec3& local);

    std::map<NavMapId, Map> maps_;
    std::map<NavRegionId, std::unique_ptr<Region>> regions_;
    NavMapId next_map_ = 1;
    NavRegionId next_region_ = 1;
};

// A map as the game hands it around: the world it lives in and its id.
struct NavMap {
    NavWorld* world = nullptr;
    NavMapId id = 0;

    bool valid() const { return world && world->has_map(id); }
    NavPath plan_path(const glm::vec3& from, const glm::vec3& to, bool optimize = true) const {
        return valid() ? world->plan_path(id, from, to, optimize) : NavPath{};
    }
    std::vector<glm::vec3> find_path(const glm::vec3& from, const glm::vec3& to, bool optimize = true) const {
        return plan_path(from, to, optimize).points;
    }
    PathStatus fill_path(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& points,
                         bool optimize = true) const {
        if (valid()) return world->fill_path(id, from, to, points, optimize);
        points.clear();
        return PathStatus::NoMap;
    }
    std::optional<glm::vec3> closest_point(const glm::vec3& point) const {
        return valid() ? world->closest_point(id, point) : std::nullopt;
    }
};

}  // namespace eng
