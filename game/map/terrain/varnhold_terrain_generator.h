#pragma once
// One procedurally generated terrain map: its layout (base, roads, pads, wards, hero paths, rift,
// pillars, bridges, props), the analytic height field and masks, the builders the chapter recipes
// lay it out with, the baked 1 m grids and the enemy spawn points.
// Ground points are (x, z) in metres; bearings are degrees from +x toward +z (north is -90).
// Heights and masks come back as doubles; stored points and per-point lists are floats.
// Deterministic: the same layout gives the same bits on every run, build and device.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/noise.h"
#include "game/map/map_theme.h"
#include "game/map/terrain/terrain_records.h"

namespace varnhold {

// A profile of per-point values: one entry stands for the whole road, as many entries as control
// points are taken as they are, any other count is spread evenly over the road's length.
using Profile = std::vector<float>;

// A level profile that stays at the base level inside the base and then climbs (grade > 0) or
// falls at grade metres per metre until it reaches the height limit.
struct Ramp {
    float grade = 0.0f;
    float limit = 0.0f;
};

// The three baked grids of a layout, shared read-only by every generator with the same key.
struct BakedTerrainGrids {
    int columns = 0;
    int rows = 0;
    std::vector<float> heights;       // index row * columns + column
    std::vector<float> enemy_masks;
    std::vector<float> walkable_masks;
};

// A road segment ready for projection: start point, direction, 1 / squared length (at least
// 0.0001), length, distance along the road at its start, half width and level at both ends.
struct RoadSegment {
    double ax, az, dx, dz, inv_len2, length, start, w0, dw, l0, dl;
};

class VarnholdTerrainGenerator {
public:
    static constexpr double FLANK_SLOPE = 1.5;
    static constexpr double RIFT_WALL_SLOPE = 3.0;
    static constexpr double RIDGE_REFERENCE_RANGE = 14.0;
    static constexpr double ROAD_SEGMENT_BLEND = 1.5;
    static constexpr double HERO_PATH_RISE_PORTION = 0.85;
    static constexpr float TOWER_PAD_PRIORITY = 40.0f;
    static constexpr double WARD_PRIORITY = 3.0;
    static constexpr double WARD_BAND = 0.6;
    static constexpr float TOWER_PAD_CHASM_BAND = 1.0f;
    static constexpr float BEND_PAD_SHIFT = 1.5f;
    static constexpr double ROAD_CURVE_STEP = 2.5;
    static constexpr double ROAD_CELL = 8.0;
    static constexpr double RIFT_EDGE_BLEND = 3.0;
    static constexpr double BRIDGE_HOLE_HALF_WIDTH = 7.0;
    static constexpr double BRIDGE_HOLE_END_MARGIN = 2.0;
    static constexpr double BRIDGE_HOLE_BLEND = 2.5;
    static constexpr double BRIDGE_HOLE_DEPTH = 3.0;
    static constexpr double HEIGHT_GRID_SPACING = 1.0;
    static constexpr double NOISE_FREQUENCY = 0.035;

    // Layout, set by a recipe before and around setup(); nothing changes it afterwards.
    int terrain_seed = 20261010;
    glm::vec2 map_size{128.0f, 128.0f};
    glm::vec3 center{0.0f, 0.0f, -2.0f};  // the core; y is the base level
    float base_half_length = 16.0f;
    float base_radius = 14.0f;
    float flat_radius = 13.0f;
    glm::vec2 base_shift{0.0f};
    float road_half_width = 4.0f;
    float wall_band = 3.0f;
    float ridge_height = 4.0f;
    float ridge_noise_height = 2.5f;
    std::vector<Polyline> roads;
    std::vector<std::vector<float>> road_widths;
    std::vector<std::vector<float>> road_heights;
    std::vector<std::string> road_names;  // Chinese source texts
    std::vector<TerrainPad> pads;
    std::vector<HeroPath> hero_paths;
    std::vector<TerrainWard> wards;
    bool enemy_off_road = true;
    std::vector<TerrainProp> props;
    float chasm_depth = 0.0f;
    float water_level = std::numeric_limits<float>::quiet_NaN();  // NaN: no water
    MapTheme theme;
    glm::vec3 water_shallow_color{0.28f, 0.62f, 0.66f};
    glm::vec3 water_deep_color{0.08f, 0.3f, 0.4f};
    float water_emission = 0.0f;
    Polyline rift_line;
    std::vector<float> rift_half_widths;
    std::vector<RiftBranch> rift_branches;
    std::vector<BridgeSpan> bridges;
    std::vector<LeapSpot> leap_spots;
    std::vector<TerrainPillar> pillars;
    float road_gravel_inset = 0.0f;
    float hero_path_band = 2.0f;

    bool has_water() const { return !std::isnan(water_level); }

    // ---- Height field -------------------------------------------------------------------
    // Prepares the road tables; the road list must be complete. Every query needs it first.
    void setup();
    double height_at(double x, double z) const;
    double walkable_mask(double x, double z) const;        // 0..1
    double enemy_walkable_mask(double x, double z) const;  // 0..1
    double road_surface(double x, double z) const;         // gravel paint 0..1
    double pad_surface(double x, double z) const;          // paving paint 0..1
    // Least road distance; +inf with no road near.
    double distance_to_roads(glm::vec2 p) const;
    // Least (distance - half width) over the roads; negative on a road, +inf with none near.
    double road_clearance(glm::vec2 p) const;
    // Per-point half width of a road at a distance along it (not blended).
    double road_half_width_at(int road, double along) const;
    // Metres inside the rift, negative outside, -inf without a rift.
    double rift_inside_at(glm::vec2 p) const;
    double bridge_carve_at(glm::vec2 p) const;  // 0..1
    bool bridge_hole_at(glm::vec2 p) const { return bridge_carve_at(p) > 0.0; }
    bool has_drops() const { return chasm_depth > 0.0f || rift_line.size() >= 2; }
    glm::vec2 base_center() const { return glm::vec2(center.x, center.z) + base_shift; }
    double base_distance(glm::vec2 p) const;
    double base_height(glm::vec2 p) const;
    static double ward_distance(const TerrainWard& ward, glm::vec2 p);
    // The two halves of height_at; the grid bake calls them once per node.
    SurfaceSample surface(double x, double z) const;
    double height_from_surface(const SurfaceSample& s, double x, double z) const;
    RoadHit closest_on_road(int road, glm::vec2 p) const;
    // (least distance, fraction of the line's length at the closest point).
    static std::pair<double, double> closest_on_polyline(const Polyline& line, glm::vec2 p);

    // ---- Builders -----------------------------------------------------------------------
    void add_road(const std::string& name, Polyline points, const Profile& half_widths, std::vector<float> levels);
    // Smooths control points into a road sampled every 2.5 m or less that passes through each of them.
    void add_winding_road(const std::string& name, const Polyline& control, const Profile& half_widths,
                          const Profile& levels);
    // One value per control point; an empty profile gives fallback everywhere.
    static std::vector<float> per_control(const Profile& values, const std::vector<double>& distances,
                                          double total, float fallback);
    // Five points of a circular arc.
    static Polyline bend(glm::vec2 centre, float radius, double from_deg, double sweep_deg);
    static Polyline switchback(glm::vec2 start, glm::vec2 forward, glm::vec2 lateral, float leg, float radius,
                               int turns, float tail, std::vector<BendRecord>* bends = nullptr);
    static Polyline ring_road(glm::vec2 hub, double from_deg, double to_deg, const std::vector<float>& radii,
                              float tail, std::vector<BendRecord>* bends);
    struct RingPlan {
        std::string name;
        double from_deg;
        double to_deg;
    };
    // One ring road per plan, then setup(), a bend pad per hairpin and a tower pad per road.
    void ring_layout(const std::vector<RingPlan>& plans, const std::vector<float>& radii, float tail,
                     const Profile& half_widths, Ramp levels);
    double closest_half_width(glm::vec2 p) const;
    std::vector<float> ramp_heights(const Polyline& control, float grade, float limit, float flat = 6.0f) const;
    void add_tower_pad(glm::vec2 point, float radius = 3.0f, std::optional<glm::vec2> level_from = std::nullopt,
                       float band = 0.0f);
    void add_bend_pad(glm::vec2 centre, glm::vec2 start, float radius = 3.0f, bool narrow = false);
    void scatter_pillars(int count, float radius, double offset_deg, float top);

    // ---- Baked grids, sampling, spawn points -----------------------------------------------
    // Bilinear over the 1 m grids (baked on first use); the analytic value off the grid.
    double sample_height(double x, double z) const;
    double sample_enemy_mask(double x, double z) const;
    double sample_walkable_mask(double x, double z) const;
    const std::vector<float>& height_grid() const;
    glm::ivec2 height_grid_size() const;  // (columns, rows)
    glm::vec2 grid_origin() const { return glm::vec2(center.x, center.z) - map_size * 0.5f; }
    // Text over the layout, equal exactly when the layouts are; numbers written without the locale.
    std::string cache_key() const;
    glm::vec3 normal_at(double x, double z, double step = 0.1) const;
    double slope_deg_at(double x, double z, double step = 0.1) const;
    glm::vec2 spawn_point(int road, double beyond) const;
    double base_exit_along(int road) const;
    static glm::vec2 point_along(const Polyline& line, double along);
    double road_length(int road) const { return road_lengths_.at(static_cast<size_t>(road)); }
    // Evaluates the three grids without the process cache (the bake itself).
    BakedTerrainGrids bake_grids() const;
    // Whether the bake may use four-lane vectors where the processor has them (the default); off,
    // it takes the two-lane path every device has, so tests can pin both to the same bits.
    static void allow_wide_lanes(bool allowed);

    // ---- The two recipes of the first chapters -----------------------------------------------
    static std::shared_ptr<VarnholdTerrainGenerator> gorge();
    static std::shared_ptr<VarnholdTerrainGenerator> mountain_valley();

private:
    // Road cell column (or row) of a coordinate; OFF_CELLS for one too far out to index.
    static constexpr int OFF_CELLS = INT32_MIN;
    static int cell_column(double v);
    struct RoadIndex {
        int cell_x0 = 0, cell_z0 = 0, columns = 0, rows = 0;
        std::vector<std::vector<int>> cells;  // ascending segment indices per 8 m cell
        // Cell number of a point, or of a cell column and row from cell_column, or -1 off the index.
        int cell_at(glm::dvec2 p) const;
        int cell_of(int column, int row) const;
        const std::vector<int>* at(glm::dvec2 p) const;
    };
    RoadHit road_hit(size_t road, glm::dvec2 p) const;
    // The bake works out road hits for up to ROAD_BATCH points of one row at once: points of one
    // road cell share their segment list, and each comes out as road_hit gives it, bit for bit.
    static constexpr int ROAD_BATCH = 8;
    // count points (1..ROAD_BATCH) at xs[i], z, all in the road cell of xs[0].
    void road_hits_batch(size_t road, const double* xs, int count, double z, RoadHit* out) const;
    // Road hits of one grid row for every road: out[road * columns + column].
    void road_hits_row(double x0, int columns, double z, std::vector<RoadHit>& out) const;
    // One bake row's nearest-feature answers, each as the point-by-point queries give them:
    // road r's hit at column c is roads[r * columns + c], pad p's distance pad_distance[p * columns
    // + c], hero path h's distance and share of its length path_distance / path_share[h * columns + c].
    struct BakeRow {
        size_t columns = 0;
        std::vector<RoadHit> roads;
        std::vector<double> pad_distance, path_distance, path_share;
    };
    // A hero path segment ready for projection, as closest_on_polyline projects it.
    struct PathSegment {
        double ax, az, abx, abz, len2_floor, length, start;
    };
    struct PreparedPath {
        std::vector<PathSegment> segments;
        double length_floor;  // total length, at least 0.0001
    };
    std::vector<PreparedPath> prepare_paths() const;
    // Fills row's pad and hero path answers for the points x0 + c, z.
    void features_row(const std::vector<PreparedPath>& paths, double x0, double z, BakeRow& row) const;
    double base_distance(glm::dvec2 p) const;
    double base_height(glm::dvec2 p) const;
    static double ward_distance(const TerrainWard& ward, glm::dvec2 p);
    double rift_inside(glm::dvec2 p) const;
    // row, when given, holds the point's nearest-feature answers at column.
    SurfaceSample surface_with_noise(double x, double z, double n, const BakeRow* row = nullptr,
                                     size_t column = 0) const;
    double height_with_noise(const SurfaceSample& s, double x, double z, double n) const;
    double noise01(double x, double z) const;
    const BakedTerrainGrids& grids() const;
    // Bilinear value of one grid, or nothing off the grid.
    std::optional<double> sample_grid(const std::vector<float>& values, double x, double z) const;

    eng::SimplexNoise2D noise_;
    std::vector<double> road_lengths_;
    std::vector<std::vector<RoadSegment>> segments_;
    std::vector<RoadIndex> road_index_;
    mutable std::shared_ptr<const BakedTerrainGrids> grids_;
    // Distances, widths and levels of the segments listed in one cell while road hits are worked
    // out (for up to ROAD_BATCH points): one buffer per thread, so a map's load may query from
    // worker threads; grown to scratch_size_ (set by setup()) so a thread's later queries allocate nothing.
    std::vector<double>& road_scratch() const;
    size_t scratch_size_ = 0;
};

}  // namespace varnhold
