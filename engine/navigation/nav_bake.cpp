// Navigation bake: Recast voxelises the triangles tile by tile, splits the walkable area into
// regions by layers (no distance field: the fastest split that still gives compact polygons) and
// turns them into polygons; Detour joins the tiles into one mesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_data.h"

namespace eng {

namespace {

// Grids beyond this many cells would take more memory and time than any map needs.
constexpr long long MAX_GRID_CELLS = 4096LL * 4096LL;

// One overload for each Recast type, so RecastPtr frees with the matching call on the early
// returns of bake_tile.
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
    // A limit of 45 degrees gives about 0.707: level ground has an upright share of 1 and passes,
    // a wall has 0 and fails.
    const float min_y = std::cos(max_slope_deg / 180.0f * 3.14159265358979f);
    areas.assign(tris, RC_NULL_AREA);
    for (size_t t = 0; t < tris; ++t) {
        glm::vec3 n = glm::cross(c[t * 3 + 1] - c[t * 3], c[t * 3 + 2] - c[t * 3]);
        float len = glm::length(n);
        // The length test comes first to avoid dividing by zero on a triangle with no area. Steep
        // faces keep RC_NULL_AREA but are still rasterised, so they can block.
        if (len > 0.0f && std::abs(n.y) / len > min_y) areas[t] = RC_WALKABLE_AREA;
    }
}

struct TileInput {
    const std::vector<glm::vec3>& corners;
    const std::vector<unsigned char>& areas;
    const std::vector<int>& triangles;  // indices of the triangles reaching this tile
};

// What one tile needs to be rasterised: its triangles, copied corner by corner.
struct TileScratch {
    std::vector<glm::vec3> corners;
    std::vector<unsigned char> areas;
};

// Empty is a normal outcome and adds no tile; one Failed tile discards the whole bake.
enum class TileResult { Built, Empty, Failed };

// Takes one tile from triangles to packed Detour data: solid height field, compact field, regions,
// contours, polygons, detail heights. A stage that comes out empty ends the tile early, and one
// that fails leaves its cause in `why`. After Built the caller owns *data and must hand it to the
// mesh or dtFree it.
TileResult bake_tile(rcContext& ctx, const rcConfig& base, const NavBakeSettings& s, int tx, int ty,
                     const TileInput& in, TileScratch& scratch, unsigned char** data, int* size, int* polys,
                     std::string& why) {
    rcConfig cfg = base;
    // With 64 cells of 0.25 m a tile is 16 m wide, so tile 2 starts 32 m from the origin.
    const float tile_world = float(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = base.bmin[0] + float(tx) * tile_world;
    cfg.bmin[2] = base.bmin[2] + float(ty) * tile_world;
    cfg.bmax[0] = cfg.bmin[0] + tile_world;
    cfg.bmax[2] = cfg.bmin[2] + tile_world;
    // The border lets filtering and erosion see the ground across the seam, so that neighbouring
    // tiles agree on their shared edge. With 0.25 m cells a border of 5 adds 1.25 m on each side,
    // and a 64-cell tile gets a grid 74 cells wide.
    cfg.bmin[0] -= float(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] -= float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] += float(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] += float(cfg.borderSize) * cfg.cs;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;

    scratch.corners.clear();
    scratch.areas.clear();
    for (int t : in.triangles) {
        scratch.corners.insert(scratch.corners.end(), in.corners.begin() + t * 3, in.corners.begin() + t * 3 + 3);
        scratch.areas.push_back(in.areas[size_t(t)]);
    }
    if (scratch.areas.empty()) return TileResult::Empty;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return why = "out of memory for the height field", TileResult::Failed;
    if (!rcRasterizeTriangles(&ctx, &scratch.corners[0].x, scratch.areas.data(), int(scratch.areas.size()), *solid,
                              cfg.walkableClimb))
        return why = "rasterising failed", TileResult::Failed;
    // This filter can make low steps walkable again, so the ledge and headroom filters run after
    // it and have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return why = "compacting failed", TileResult::Failed;
    // The later stages need only the compact field; freeing the solid one here lowers the peak
    // memory of each thread.
    solid.reset();
    if (chf->spanCount == 0) return TileResult::Empty;
    // Pulls the walkable area back from walls and drops by the agent's radius, so paths can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return why = "erosion failed", TileResult::Failed;
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea))
        return why = "regions failed", TileResult::Failed;

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return why = "contours failed", TileResult::Failed;
    if (contours->nconts == 0) return TileResult::Empty;

    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return why = "polygons failed", TileResult::Failed;
    if (poly->npolys == 0) return TileResult::Empty;
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return why = "detail mesh failed", TileResult::Failed;
    // Detour's default query filter skips polygons whose flags are zero.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = 1;

    // Only borrows the arrays: dtCreateNavMeshData copies them into one block, so `poly` and
    // `detail` may be freed on return.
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
    params.tileX = tx;
    params.tileY = ty;
    // Recast has already taken the border off these bounds; cfg.bmin still includes it.
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, data, size)) return why = "packing a tile failed", TileResult::Failed;
    *polys = poly->npolys;
    return TileResult::Built;
}

}  // namespace

// Checks the input, lays out the tile grid, sorts triangles into tiles, bakes the tiles on several
// threads and joins them on this one. The result is not null: no triangles, bad settings, a failed
// step or nothing walkable give an empty mesh.
std::shared_ptr<NavMeshData> bake_nav_mesh(const std::vector<glm::vec3>& corners, const NavBakeSettings& s) {
    size_t tris = corners.size() / 3;
    if (corners.size() % 3 != 0) log_warning("navigation bake: corner count is not a multiple of three; the rest is dropped");
    if (tris == 0) return std::make_shared<NavMeshData>();
    // Written as !(x > 0) so that NaN is refused too.
    if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_height > 0.0f) || s.agent_radius < 0.0f ||
        s.agent_max_climb < 0.0f || s.verts_per_poly < 3 || s.verts_per_poly > DT_VERTS_PER_POLYGON ||
        s.tile_cells < 16 || s.tile_cells > 1024 || s.agent_radius / s.cell_size > 255.0f ||
        s.agent_height / s.cell_height > 255.0f || s.agent_max_climb / s.cell_height > 255.0f)
        return fail("unusable settings");

    glm::vec3 bmin(INFINITY), bmax(-INFINITY);
    for (size_t i = 0; i < tris * 3; ++i) {
        const glm::vec3& p = corners[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("a corner is not finite");
        bmin = glm::min(bmin, p);
        bmax = glm::max(bmax, p);
    }

    // Checked in floats first: the cell counts below are ints.
    const glm::vec3 span = bmax - bmin;
    if (span.x / s.cell_size > 65536.0f || span.z / s.cell_size > 65536.0f)
        return fail("the triangles span " + std::to_string(span.x) + " x " + std::to_string(span.z) + " m");

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope_deg;
    // Rounded against the agent: a height of 3.5 cells needs 4 free, a climb of 1.8 allows 1, a
    // radius of 2.4 keeps 3 away.
    cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = int(s.edge_max_length / cfg.cs);
    cfg.maxSimplificationError = s.edge_max_error;
    // The setting is the side of a square in cells: 8 sets an area of 64.
    cfg.minRegionArea = int(s.region_min_size * s.region_min_size);
    cfg.mergeRegionArea = int(s.region_merge_size * s.region_merge_size);
    cfg.maxVertsPerPoly = s.verts_per_poly;
    // Zero turns off the sampling of heights inside polygons.
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0.0f : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
    cfg.tileSize = s.tile_cells;
    cfg.borderSize = cfg.walkableRadius + 3;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    int grid_w = 0, grid_h = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &grid_w, &grid_h);
    // Widened before multiplying, as two sides near 65536 would overflow an int. A footprint that
    // rounds to zero cells, such as a single upright wall along an axis, is refused.
    if ((long long)grid_w * grid_h > MAX_GRID_CELLS || grid_w <= 0 || grid_h <= 0)
        return fail("the triangles span " + std::to_string(grid_w) + " x " + std::to_string(grid_h) + " cells");
    // Rounds up: 130 cells in tiles of 64 give (130 + 63) / 64 = 3.
    const int tiles_x = (grid_w + cfg.tileSize - 1) / cfg.tileSize;
    const int tiles_y = (grid_h + cfg.tileSize - 1) / cfg.tileSize;
    const float tile_world = float(cfg.tileSize) * cfg.cs;
    const float border_world = float(cfg.borderSize) * cfg.cs;

    std::vector<unsigned char> areas;
    mark_walkable(corners, tris, s.agent_max_slope_deg, areas);

    // Each triangle goes to every tile its footprint reaches, borders included.
    std::vector<std::vector<int>> bins(size_t(tiles_x) * size_t(tiles_y));
    for (size_t t = 0; t < tris; ++t) {
        glm::vec3 lo = glm::min(corners[t * 3], glm::min(corners[t * 3 + 1], corners[t * 3 + 2]));
        glm::vec3 hi = glm::max(corners[t * 3], glm::max(corners[t * 3 + 1], corners[t * 3 + 2]));
        // With 16 m tiles and a 1.25 m border, a triangle from 15 to 15.5 m gets x0 = floor(13.75
        // / 16) = 0 and x1 = floor(16.75 / 16) = 1, so both tiles see it. The clamps drop tiles
        // outside the grid.
        int x0 = std::max(0, int(std::floor((lo.x - bmin.x - border_world) / tile_world)));
        int x1 = std::min(tiles_x - 1, int(std::floor((hi.x - bmin.x + border_world) / tile_world)));
        int y0 = std::max(0, int(std::floor((lo.z - bmin.z - border_world) / tile_world)));
        int y1 = std::min(tiles_y - 1, int(std::floor((hi.z - bmin.z + border_world) / tile_world)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) bins[size_t(y) * size_t(tiles_x) + size_t(x)].push_back(int(t));
    }

    dtNavMeshParams mesh_params{};
    rcVcopy(mesh_params.orig, cfg.bmin);
    mesh_params.tileWidth = tile_world;
    mesh_params.tileHeight = tile_world;
    int tile_bits = 0;
    while ((1 << tile_bits) < tiles_x * tiles_y) ++tile_bits;
    if (tile_bits > 14) return fail("too many tiles");
    mesh_params.maxTiles = 1 << tile_bits;
    // A 32-bit Detour reference keeps at least 10 bits for its salt, leaving 22 for tile and
    // polygon. 15 tiles take 4 bits and leave 18, capped to 16 for 65536 polygons; 14 tile bits
    // leave 8, for 256.
    mesh_params.maxPolys = 1 << std::min(22 - tile_bits, 16);

    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&mesh_params))) {
        dtFreeNavMesh(mesh);
        return fail("the mesh could not be set up");
    }
    auto out = std::make_shared<NavMeshData>();
    out->mesh_ = mesh;
    out->settings_ = s;

    // Tiles are baked independently, on up to bake_threads threads pulling tiles in turn, and
    // joined in tile order, so the mesh has the same bits whatever the thread count.
    struct TileOut {
        TileResult result = TileResult::Empty;
        unsigned char* data = nullptr;
        int size = 0, polys = 0;
        std::string why;
    };
    // Sized before the threads start and not resized after, so each thread can write its own
    // tile's slot without a lock.
    std::vector<TileOut> baked(bins.size());
    std::atomic<size_t> next{0};
    auto bake_tiles = [&] {
        rcContext ctx(false);
        TileScratch scratch;
        for (size_t i = next++; i < baked.size(); i = next++) {
            TileOut& t = baked[i];
            TileInput in{corners, areas, bins[i]};
            // Undoes the order used for `bins`: with 3 tiles across, tile 7 is x 1, y 2.
            t.result = bake_tile(ctx, cfg, s, int(i % size_t(tiles_x)), int(i / size_t(tiles_x)), in, scratch, &t.data,
                                 &t.size, &t.polys, t.why);
        }
    };
    // This thread bakes as well, hence the minus one. 4 threads and 4 tiles give min(3, 2) = 2
    // helpers; a single tile gets none.
    const size_t helpers = std::min(size_t(std::max(s.bake_threads, 1) - 1), baked.size() / 2);
    std::vector<std::thread> workers;
    try {
        for (size_t h = 0; h < helpers; ++h) workers.emplace_back(bake_tiles);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one bake every tile.
    }
    bake_tiles();
    // The workers use locals by reference, and their results may be read only after this.
    for (std::thread& w : workers) w.join();

    int polys_total = 0;
    std::string why;
    for (TileOut& t : baked) {
        if (why.empty() && t.result == TileResult::Failed) why = t.why.empty() ? "a tile failed" : t.why;
        // The loop goes on after a failure, because the blocks of the remaining tiles still have
        // to be freed.
        if (!why.empty() || t.result == TileResult::Empty) {
            dtFree(t.data);
            continue;
        }
        // On success the flag makes the mesh own the block; a refused block stays with this
        // function, so it is freed here.
        if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            why = "a tile could not be added";
            continue;
        }
        polys_total += t.polys;
    }
    if (!why.empty()) return fail(why);
    if (polys_total == 0) return std::make_shared<NavMeshData>();  // nothing walkable
    out->polygon_count_ = polys_total;
    out->bounds_min_ = bmin;
    out->bounds_max_ = bmax;
    return out;
}

}  // namespace eng
