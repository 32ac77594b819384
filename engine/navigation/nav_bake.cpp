// Navigation bake: Recast voxelises the triangles, finds walkable regions and turns them into
// polygons; Detour packs those into a single-tile mesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_data.h"

namespace eng {

namespace {

// Grids beyond this many cells would take more memory and time than any map needs.
constexpr long long MAX_GRID_CELLS = 4096LL * 4096LL;

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

std::shared_ptr<NavMeshData> fail(const std::string& why) {
    log_warning("navigation bake: " + why + "; the mesh is empty");
    return std::make_shared<NavMeshData>();
}

// Walkable when the face is no steeper than the limit, whichever way it is wound.
void mark_walkable(const std::vector<glm::vec3>& c, size_t tris, float max_slope_deg, std::vector<unsigned char>& areas) {
    const float min_y = std::cos(max_slope_deg / 180.0f * 3.14159265358979f);
    areas.assign(tris, RC_NULL_AREA);
    for (size_t t = 0; t < tris; ++t) {
        glm::vec3 n = glm::cross(c[t * 3 + 1] - c[t * 3], c[t * 3 + 2] - c[t * 3]);
        float len = glm::length(n);
        if (len > 0.0f && std::abs(n.y) / len > min_y) areas[t] = RC_WALKABLE_AREA;
    }
}

}  // namespace

std::shared_ptr<NavMeshData> bake_nav_mesh(const std::vector<glm::vec3>& corners, const NavBakeSettings& s) {
    size_t tris = corners.size() / 3;
    if (corners.size() % 3 != 0) log_warning("navigation bake: corner count is not a multiple of three; the rest is dropped");
    if (tris == 0) return std::make_shared<NavMeshData>();
    if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_height > 0.0f) || s.agent_radius < 0.0f ||
        s.agent_max_climb < 0.0f || s.verts_per_poly < 3 || s.verts_per_poly > DT_VERTS_PER_POLYGON)
        return fail("unusable settings");

    glm::vec3 bmin(INFINITY), bmax(-INFINITY);
    for (size_t i = 0; i < tris * 3; ++i) {
        const glm::vec3& p = corners[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("a corner is not finite");
        bmin = glm::min(bmin, p);
        bmax = glm::max(bmax, p);
    }

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope_deg;
    cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = int(s.edge_max_length / cfg.cs);
    cfg.maxSimplificationError = s.edge_max_error;
    cfg.minRegionArea = int(s.region_min_size * s.region_min_size);
    cfg.mergeRegionArea = int(s.region_merge_size * s.region_merge_size);
    cfg.maxVertsPerPoly = s.verts_per_poly;
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0.0f : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if ((long long)cfg.width * cfg.height > MAX_GRID_CELLS || cfg.width <= 0 || cfg.height <= 0)
        return fail("the triangles span " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells");

    rcContext ctx(false);
    std::vector<unsigned char> areas;
    mark_walkable(corners, tris, s.agent_max_slope_deg, areas);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");
    if (!rcRasterizeTriangles(&ctx, &corners[0].x, areas.data(), int(tris), *solid, cfg.walkableClimb))
        return fail("rasterising failed");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting failed");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion failed");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field failed");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions failed");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours failed");
    if (contours->nconts == 0) return std::make_shared<NavMeshData>();  // nothing walkable

    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return fail("polygons failed");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("detail mesh failed");
    if (poly->npolys == 0) return std::make_shared<NavMeshData>();
    if (poly->nverts >= 0xffff) return fail("too many vertices for one tile");

    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = 1;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("packing the mesh failed");
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return fail("loading the mesh failed");
    }
    auto out = std::make_shared<NavMeshData>();
    out->mesh_ = mesh;
    out->polygon_count_ = poly->npolys;
    out->bounds_min_ = glm::vec3(poly->bmin[0], poly->bmin[1], poly->bmin[2]);
    out->bounds_max_ = glm::vec3(poly->bmax[0], poly->bmax[1], poly->bmax[2]);
    out->settings_ = s;
    return out;
}

}  // namespace eng
