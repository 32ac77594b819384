/*
 * Answers path and closest-point queries by running Detour in each region's own space. A query
 * carries its point into a region through the cached inverse transform, snaps it to a polygon,
 * searches there and carries the result back through the transform. maps_ lists region ids while
 * regions_ owns the regions, so adding and removing must update both. A path stays inside the
 * region nearest its start. Queries use scratch buffers kept in the region, so two must not run on
 * one region at once.
 */
#include "engine/navigation/nav_world.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int MAX_SEARCH_NODES = 8192;
constexpr int MAX_PATH_POLYS = 4096;
// Search boxes for snapping a point onto the mesh, growing until something is found.
constexpr float SNAP_REACH[] = {1.0f, 4.0f, 16.0f, 64.0f, 256.0f, 1024.0f};

// Detour turns coordinates into tile numbers by float-to-int casts, which NaN and infinity break.
bool finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

// The mesh is held here because the query keeps a raw pointer to its Detour mesh, so the mesh has
// to outlive the query.
struct NavWorld::Region {
    NavMapId map = 0;
    std::shared_ptr<const NavMeshData> mesh;
    Transform3 transform;
    Transform3 inverse;
    dtNavMeshQuery* query = nullptr;
    // Reused per query so paths do not allocate beyond their result.
    std::vector<dtPolyRef> polys;
    std::vector<float> corners;
    std::vector<dtPolyRef> corner_polys;
    std::vector<unsigned char> corner_flags;

    ~Region() { dtFreeNavMeshQuery(query); }

    // The old query is freed before its mesh is let go. With a null or empty mesh, or when init
    // fails, query stays null and nearest_in() finds nothing in this region, while the region's id
    // stays usable for a later mesh.
    void bind(std::shared_ptr<const NavMeshData> m) {
        dtFreeNavMeshQuery(query);
        query = nullptr;
        mesh = std::move(m);
        if (!mesh || mesh->empty()) return;
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(mesh->detour_mesh(), MAX_SEARCH_NODES))) {
            log_error("navigation: a region's query could not be made");
            dtFreeNavMeshQuery(query);
            query = nullptr;
        }
    }
};

struct NavWorld::Nearest {
    Region* region;
    dtPolyRef poly;
    glm::vec3 local;  // on the mesh, in the region's space
    float distance;
};

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

// Ids count up and are not handed out again after free_map(), short of the counter wrapping, so a
// stale id finds nothing instead of another map.
NavMapId NavWorld::create_map() {
    NavMapId id = next_map_++;
    maps_[id];
    return id;
}

// Region ids still held elsewhere become unknown, and calls that change or remove a region by such
// an id then do nothing.
void NavWorld::free_map(NavMapId map) {
    auto it = maps_.find(map);
    if (it == maps_.end()) return;
    for (NavRegionId r : it->second.regions) regions_.erase(r);
    maps_.erase(it);
}

bool NavWorld::has_map(NavMapId map) const { return maps_.count(map) != 0; }

NavRegionId NavWorld::add_region(NavMapId map, std::shared_ptr<const NavMeshData> mesh, const Transform3& at) {
    auto it = maps_.find(map);
    if (it == maps_.end()) {
        log_warning("navigation: region added to a map that does not exist");
        return 0;
    }
    NavRegionId id = next_region_++;
    auto r = std::make_unique<Region>();
    r->map = map;
    r->transform = at;
    r->inverse = at.inverse();
    r->bind(std::move(mesh));
    regions_[id] = std::move(r);
    it->second.regions.push_back(id);
    return id;
}

void NavWorld::set_region_mesh(NavRegionId region, std::shared_ptr<const NavMeshData> mesh) {
    auto it = regions_.find(region);
    if (it != regions_.end()) it->second->bind(std::move(mesh));
}

void NavWorld::set_region_transform(NavRegionId region, const Transform3& at) {
    auto it = regions_.find(region);
    if (it == regions_.end()) return;
    it->second->transform = at;
    it->second->inverse = at.inverse();
}

void NavWorld::remove_region(NavRegionId region) {
    auto it = regions_.find(region);
    if (it == regions_.end()) return;
    auto m = maps_.find(it->second->map);
    // nearest() looks listed ids up with at(), which throws on a missing one, so the id must leave
    // the map's list together with the region.
    if (m != maps_.end()) std::erase(m->second.regions, region);
    regions_.erase(it);
}

bool NavWorld::has_region(NavRegionId region) const { return regions_.count(region) != 0; }

size_t NavWorld::region_count(NavMapId map) const {
    auto it = maps_.find(map);
    return it == maps_.end() ? 0 : it->second.regions.size();
}

std::optional<NavWorld::Nearest> NavWorld::nearest_in(Region& r, const glm::vec3& local) {
    // The finite test here also covers closest_point(), which does not check its input, and points
    // that the inverse transform made infinite.
    if (!r.query || !finite(local)) return std::nullopt;
    dtQueryFilter filter;
    for (float reach : SNAP_REACH) {
        const float extents[3] = {reach, reach, reach};
        dtPolyRef ref = 0;
        float on[3];
        // Detour can succeed and still find no polygon, leaving ref at 0, so both are tested
        // before trying a larger box. A point 3 units above a flat mesh is missed at reach 1 and
        // found at reach 4.
        if (dtStatusFailed(r.query->findNearestPoly(&local.x, extents, &filter, &ref, on)) || ref == 0) continue;
        glm::vec3 p(on[0], on[1], on[2]);
        return Nearest{&r, ref, p, glm::length(p - local)};
    }
    return std::nullopt;
}

// Nearest over all regions of a map; ties keep the region added first.
std::optional<NavWorld::Nearest> NavWorld::nearest(const Map& m, const glm::vec3& point) {
    std::optional<Nearest> best;
    for (NavRegionId id : m.regions) {
        Region& r = *regions_.at(id);
        auto n = nearest_in(r, r.inverse.apply(point));
        if (!n) continue;
        // Replaces the distance measured in the region's space with one in the map's space, so
        // that regions with different transforms can be compared.
        n->distance = glm::length(r.transform.apply(n->local) - point);
        if (!best || n->distance < best->distance) best = n;
    }
    return best;
}

std::optional<glm::vec3> NavWorld::closest_point(NavMapId map, const glm::vec3& point) {
    auto it = maps_.find(map);
    if (it == maps_.end()) return std::nullopt;
    auto n = nearest(it->second, point);
    if (!n) return std::nullopt;
    return n->region->transform.apply(n->local);
}

NavPath NavWorld::plan_path(NavMapId map, const glm::vec3& from, const glm::vec3& to, bool optimize) {
    NavPath out;
    out.status = fill_path(map, from, to, out.points, optimize);
    return out;
}

PathStatus NavWorld::fill_path(NavMapId map, const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& points,
                               bool optimize) {
    points.clear();
    auto it = maps_.find(map);
    if (it == maps_.end()) return PathStatus::NoMap;
    if (!finite(from) || !finite(to)) return PathStatus::NotFinite;
    auto start = nearest(it->second, from);
    if (!start) return PathStatus::StartOffMesh;
    Region& r = *start->region;
    // The end is snapped only within the start's region, even if another region lies nearer,
    // because polygon references are meaningful only to the mesh they came from.
    auto end = nearest_in(r, r.inverse.apply(to));
    if (!end) return PathStatus::EndOffMesh;

    dtQueryFilter filter;
    r.polys.resize(MAX_PATH_POLYS);
    int npolys = 0;
    dtStatus st = r.query->findPath(start->poly, end->poly, &start->local.x, &end->local.x, &filter, r.polys.data(),
                                    &npolys, MAX_PATH_POLYS);
    if (dtStatusFailed(st) || npolys == 0) return PathStatus::SearchFailed;
    // A corridor that stops short of the target's polygon means the target is out of reach.
    if (r.polys[size_t(npolys) - 1] != end->poly) return PathStatus::OutOfReach;

    // Room for a corner and an edge crossing per polygon plus both ends, so a long corridor is
    // never cut short (the buffers grow to the longest path seen, at most MAX_PATH_POLYS).
    const int max_corners = npolys * 2 + 2;
    // With 3 polygons max_corners is 8, so corners needs 24 floats, three per corner. The three
    // buffers are resized together, which lets the size of corner_flags stand for all of them.
    if (r.corner_flags.size() < size_t(max_corners)) {
        r.corners.resize(size_t(max_corners) * 3);
        r.corner_flags.resize(size_t(max_corners));
        r.corner_polys.resize(size_t(max_corners));
    }
    int ncorners = 0;
    st = r.query->findStraightPath(&start->local.x, &end->local.x, r.polys.data(), npolys, r.corners.data(),
                                   r.corner_flags.data(), r.corner_polys.data(), &ncorners, max_corners,
                                   optimize ? 0 : DT_STRAIGHTPATH_ALL_CROSSINGS);
    // Detour reports a full buffer as a success with a detail bit, so that bit is tested
    // separately. Nothing has been added to points yet, so it stays empty on failure.
    if (dtStatusFailed(st) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) return PathStatus::SearchFailed;
    points.reserve(size_t(ncorners));
    for (int i = 0; i < ncorners; ++i)
        points.push_back(r.transform.apply({r.corners[size_t(i) * 3], r.corners[size_t(i) * 3 + 1],
                                            r.corners[size_t(i) * 3 + 2]}));
    return PathStatus::Found;
}

}  // namespace eng
