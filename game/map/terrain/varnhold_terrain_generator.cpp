// Road tables, nearest-road queries, base geometry, the rift and bridge carving.
#include "game/map/terrain/varnhold_terrain_generator.h"

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_road_lanes.h"
#include "game/map/terrain/terrain_math.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::lerp;
using terrain_geometry::project;
using terrain_geometry::smoothstep;
using terrain_geometry::to_d2;

namespace {
// Stands for "nothing found": a distance starts at INF and shrinks, an inside depth starts at -INF
// and grows.
constexpr double INF = std::numeric_limits<double>::infinity();

// One flag for the whole process, shared by all generators. It is returned by reference so that
// allow_wide_lanes() can write it.
bool& wide_lanes_allowed() {
    static bool allowed = true;
    return allowed;
}
}  // namespace

// The flag is read on each batch, so a change applies from the next batch on. It matters only in
// builds with VH_TERRAIN_AVX.
void VarnholdTerrainGenerator::allow_wide_lanes(bool allowed) { wide_lanes_allowed() = allowed; }

// Any kind other than StoneArch gets the name "stone_bridge", including a kind added to the enum
// later.
std::string_view bridge_kind_name(BridgeKind kind) {
    return kind == BridgeKind::StoneArch ? "stone_arch" : "stone_bridge";
}

// floor, not truncation, keeps cells the same size across zero: with 8 m cells, -0.5 falls in cell
// -1 and 17 in cell 2. Huge values and NaN fail the comparison and become OFF_CELLS, since
// converting them to int would be undefined.
int VarnholdTerrainGenerator::cell_column(double v) {
    return std::abs(v) < 1e9 ? static_cast<int>(std::floor(v / ROAD_CELL)) : OFF_CELLS;
}

// Returns a row-major index, or -1 outside the grid. With 10 columns, 3 cells right and 2 down of
// the corner is 23. OFF_CELLS is tested first because it is a marker and must not enter the
// subtraction.
int VarnholdTerrainGenerator::RoadIndex::cell_of(int column, int row) const {
    if (column == OFF_CELLS || row == OFF_CELLS) return -1;
    const int cx = column - cell_x0, cz = row - cell_z0;
    if (cx < 0 || cz < 0 || cx >= columns || cz >= rows) return -1;
    return cz * columns + cx;
}

int VarnholdTerrainGenerator::RoadIndex::cell_at(D2 p) const { return cell_of(cell_column(p.x), cell_column(p.y)); }

// Outside the grid and an empty cell both give nullptr, so a list returned from here has at least
// one segment. road_hit() depends on that when it divides by the weight sum. The pointer refers to
// the index itself and is stale after the next setup().
const std::vector<int>* VarnholdTerrainGenerator::RoadIndex::at(D2 p) const {
    const int i = cell_at(p);
    if (i < 0) return nullptr;
    const std::vector<int>& cell = cells[static_cast<size_t>(i)];
    return cell.empty() ? nullptr : &cell;
}

void VarnholdTerrainGenerator::setup() {
    // The engine's simplex noise hashes integers and uses only exactly rounded operations, so the
    // same seed gives the same ground on every device.
    noise_ = eng::SimplexNoise2D(static_cast<uint64_t>(static_cast<int64_t>(terrain_seed)), NOISE_FREQUENCY);
    // resize keeps the widths, heights and names the recipe has already supplied and only fills in
    // missing entries. The derived tables below are assigned afresh instead, so a second setup()
    // doesn't append the segments twice.
    road_widths.resize(roads.size());
    road_heights.resize(roads.size());
    road_names.resize(roads.size());
    road_lengths_.assign(roads.size(), 0.0);
    segments_.assign(roads.size(), {});
    road_index_.assign(roads.size(), {});
    size_t most_listed = 0;
    for (size_t r = 0; r < roads.size(); ++r) {
        const Polyline& road = roads[r];
        // A list whose length differs from the number of points is replaced as a whole, not
        // padded: the road gets the default half width, and likewise the base level for heights.
        if (road_widths[r].size() != road.size()) road_widths[r].assign(road.size(), road_half_width);
        if (road_heights[r].size() != road.size()) road_heights[r].assign(road.size(), center.y);

        double length = 0.0;
        for (size_t i = 0; i + 1 < road.size(); ++i) {
            const D2 a = to_d2(road[i]), ab = to_d2(road[i + 1]) - a;
            const double segment = glm::length(ab);
            const double w0 = road_widths[r][i], l0 = road_heights[r][i];
            // Widths and levels are stored as start and change, so a query needs only w0 + dw * t.
            // The lower bound of 0.0001 covers two equal points: the direction is then zero, t
            // comes out as 0 and nothing is divided by zero.
            segments_[r].push_back({a.x, a.y, ab.x, ab.y, 1.0 / std::max(glm::dot(ab, ab), 0.0001), segment, length, w0,
                                    road_widths[r][i + 1] - w0, l0, road_heights[r][i + 1] - l0});
            length += segment;
        }
        road_lengths_[r] = length;

        // Segment index: every 8 m cell within reach of a segment's bounding box lists it.
        if (road.size() < 2) continue;
        // For a widest half width of 3 and a wall band of 3, the reach is 3 + 14 + 9 = 26 m. A
        // point in a cell no segment reaches gets an infinite distance, so code that needs road
        // distances farther out needs a larger reach here.
        float widest = *std::max_element(road_widths[r].begin(), road_widths[r].end());
        double reach = widest + std::max<double>(wall_band, 14.0) + 6.0 * 1.5;
        // Must round the same way as cell_column(), or queries would look in other cells than the
        // ones filled here.
        auto cell_of = [](double v) { return static_cast<int>(std::floor(v / ROAD_CELL)); };
        std::vector<glm::ivec4> spans;  // x0, z0, x1, z1 in cells
        // Starting from the opposite extremes lets the first span set both corners. The grid then
        // covers only this road's surroundings.
        glm::ivec2 lo(INT32_MAX), hi(INT32_MIN);
        for (size_t i = 0; i + 1 < road.size(); ++i) {
            D2 a = to_d2(road[i]), b = to_d2(road[i + 1]);
            glm::ivec4 s(cell_of(std::min(a.x, b.x) - reach), cell_of(std::min(a.y, b.y) - reach),
                         cell_of(std::max(a.x, b.x) + reach), cell_of(std::max(a.y, b.y) + reach));
            spans.push_back(s);
            lo = glm::min(lo, glm::ivec2(s.x, s.y));
            hi = glm::max(hi, glm::ivec2(s.z, s.w));
        }
        RoadIndex& index = road_index_[r];

        index.cell_x0 = lo.x;
        index.cell_z0 = lo.y;
        index.columns = hi.x - lo.x + 1;
        index.rows = hi.y - lo.y + 1;
        index.cells.assign(static_cast<size_t>(index.columns) * static_cast<size_t>(index.rows), {});
        // Spans were pushed one per segment in order, so i is also the segment's number in
        // segments_. A segment is listed in every cell its widened box touches, and may therefore
        // appear in many cells.
        for (size_t i = 0; i < spans.size(); ++i)
            for (int cz = spans[i].y; cz <= spans[i].w; ++cz)
                for (int cx = spans[i].x; cx <= spans[i].z; ++cx)
                    index.cells[static_cast<size_t>((cz - lo.y) * index.columns + (cx - lo.x))].push_back(
                        static_cast<int>(i));
        for (const std::vector<int>& cell : index.cells) most_listed = std::max(most_listed, cell.size());
    }
    // Room for three values (distance, width, level) per listed segment and point, for a full
    // batch on the longest list, plus the slack lost to alignment.
    scratch_size_ = 3 * ROAD_BATCH * most_listed + terrain_lanes::LANE_ALIGN_SLACK;
}

// Each thread has its own buffer, so const queries can run in parallel. Generators on one thread
// share it, it only ever grows, and the next query overwrites its contents.
std::vector<double>& VarnholdTerrainGenerator::road_scratch() const {
    thread_local std::vector<double> scratch;
    if (scratch.size() < scratch_size_) scratch.assign(scratch_size_, 0.0);
    return scratch;
}

// A negative road number turns into a huge index and gets the fallback hit, like any other unknown
// road.
RoadHit VarnholdTerrainGenerator::closest_on_road(int road_number, glm::vec2 p) const {
    return road_hit(static_cast<size_t>(road_number), to_d2(p));
}

// Distance and position along the road come from the nearest segment alone, while width and level
// are blended over all segments listed for the cell. An unknown or empty road gives infinite
// distance with the default half width and base level.
RoadHit VarnholdTerrainGenerator::road_hit(size_t r, D2 q) const {
    RoadHit hit{INF, 0.0, road_half_width, center.y};
    if (r >= segments_.size() || roads[r].empty()) return hit;
    // A road that exists but is out of reach still reports the width and level of its first point,
    // together with the infinite distance.
    hit.half_width = road_widths[r][0];
    hit.level = road_heights[r][0];
    const std::vector<int>* listed = road_index_[r].at(q);
    if (!listed) return hit;

    // One projection per listed segment, kept for the blend below.
    const size_t count = listed->size();
    double* distance = road_scratch().data();
    double* width = distance + count;
    double* level = width + count;
    const RoadSegment* segments = segments_[r].data();
    for (size_t k = 0; k < count; ++k) {
        const RoadSegment& s = segments[(*listed)[k]];
        const double px = q.x - s.ax, pz = q.y - s.az;
        // For a segment from (0, 0) to (10, 0) and a point at (4, 3), t is 40 * 0.01 = 0.4 and the
        // distance is 3. Clamping makes points beyond an end measure to that end.
        const double t = std::clamp((px * s.dx + pz * s.dz) * s.inv_len2, 0.0, 1.0);
        const double ex = px - s.dx * t, ez = pz - s.dz * t;
        const double d = std::sqrt(ex * ex + ez * ez);
        distance[k] = d;
        width[k] = s.w0 + s.dw * t;
        level[k] = s.l0 + s.dl * t;
        if (d < hit.distance) {
            hit.distance = d;
            hit.along = s.start + t * s.length;
        }
    }
    // Nearby segments blend their widths and levels, so both change smoothly where two segments
    // meet or pass close to each other.
    double weight_sum = 0.0, width_sum = 0.0, level_sum = 0.0;
    // The nearest segment has excess 0 and weight 1, so the sum is never zero. Two equally near
    // segments of width 3 and 2 give 2.5. The cutoff bounds the exponent, leaving distant listed
    // segments a small constant weight.
    for (size_t k = 0; k < count; ++k) {
        const double excess = std::min(distance[k] - hit.distance, ROAD_BLEND_CUTOFF);
        const double w = terrain_math::exp_of_nonpositive(excess * (-1.0 / ROAD_SEGMENT_BLEND));
        weight_sum += w;
        width_sum += w * width[k];
        level_sum += w * level[k];
    }
    hit.half_width = width_sum / weight_sum;
    hit.level = level_sum / weight_sum;
    return hit;
}

// All points must lie in one road cell and count must be at least 1, because the first point alone
// selects the segment list. road_hits_row() cuts its runs to satisfy this.
void VarnholdTerrainGenerator::road_hits_batch(size_t r, const double* xs, int count, double z, RoadHit* out) const {
    const std::vector<int>* listed =
        r < segments_.size() && !roads[r].empty() ? road_index_[r].at(D2(xs[0], z)) : nullptr;
    if (!listed) {
        // Nothing listed for the cell: every point gets the same far-away hit.
        const RoadHit none = road_hit(r, D2(xs[0], z));
        for (int i = 0; i < count; ++i) out[i] = none;
        return;
    }
    // The scratch buffer is sized with ROAD_BATCH while the lane code works in runs of ROAD_RUN,
    // so the two have to stay equal.
    static_assert(ROAD_BATCH == ROAD_RUN);
    double* scratch = terrain_lanes::lane_aligned(road_scratch());
#if defined(VH_TERRAIN_AVX)
    // The processor is asked once and the answer kept; the switch beside it is read on every call.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide && wide_lanes_allowed()) return road_hits_run_avx(segments_[r].data(), *listed, xs, count, z, scratch, out);
#endif
    road_hits_run<terrain_lanes::V2, terrain_lanes::V2i32>(segments_[r].data(), *listed, xs, count, z, scratch, out);
}

// Results are stored road by road: the hit of road r at column c is out[r * columns + c].
void VarnholdTerrainGenerator::road_hits_row(double x0, int columns, double z, std::vector<RoadHit>& out) const {
    out.resize(roads.size() * static_cast<size_t>(columns));
    // Road cells of the row's points, as RoadIndex::cell_at finds them, before each road's offset.
    thread_local std::vector<int> cell_columns;  // road cell columns of one bake row
    cell_columns.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        cell_columns[static_cast<size_t>(c)] = cell_column(x0 + c * HEIGHT_GRID_SPACING);
    const int cell_row = cell_column(z);
    double xs[ROAD_BATCH];
    for (size_t r = 0; r < roads.size(); ++r) {
        RoadHit* row = out.data() + r * static_cast<size_t>(columns);
        const RoadIndex* index = r < road_index_.size() ? &road_index_[r] : nullptr;
        // Without an index every column reports -1, so the row still splits into batches and each
        // gets the fallback hit.
        auto cell_of = [&](int c) {
            return index ? index->cell_of(cell_columns[static_cast<size_t>(c)], cell_row) : -1;
        };
        int c = 0;
        while (c < columns) {
            // A run of points in one road cell, at most ROAD_BATCH long.
            const int cell = cell_of(c);
            int count = 0;
            // The first point is accepted without a comparison, so a run is never empty and the
            // loop always advances. Cells 5, 5, 5, 6, 6 give a run of three and a run of two, if
            // the batch is large enough.
            while (c + count < columns && count < ROAD_BATCH && (count == 0 || cell_of(c + count) == cell)) {
                // Computed from the column number, not by adding up steps, so it is the exact
                // value that cell_columns was derived from.
                xs[count] = x0 + (c + count) * HEIGHT_GRID_SPACING;
                ++count;
            }
            road_hits_batch(r, xs, count, z, row + c);
            c += count;
        }
    }
}

// Returns the distance and the position as a fraction of the whole length, where RoadHit.along is
// in metres. On two 10 m segments, a nearest point halfway along the second gives 15 / 20 = 0.75.
// A line with fewer than two points gives INF and 0.
std::pair<double, double> VarnholdTerrainGenerator::closest_on_polyline(const Polyline& line, glm::vec2 p) {
    const D2 q = to_d2(p);
    double best = INF, best_along = 0.0, length = 0.0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        auto pr = project(to_d2(line[i]), to_d2(line[i + 1]), q);
        if (pr.distance < best) {
            best = pr.distance;
            best_along = length + pr.t * pr.length;
        }
        length += pr.length;
    }
    return {best, best_along / std::max(length, 0.0001)};
}

double VarnholdTerrainGenerator::base_distance(glm::vec2 p) const { return base_distance(to_d2(p)); }

// Distance to a segment along x through the base centre, which gives the base rounded ends. With
// half length 5 around the origin, (8, 4) is measured from (5, 0) and gives 5.
double VarnholdTerrainGenerator::base_distance(D2 p) const {
    D2 c = to_d2(base_center());
    double l = base_half_length;
    D2 axis(std::clamp(p.x, c.x - l, c.x + l), c.y);
    return glm::length(p - axis);
}

double VarnholdTerrainGenerator::base_height(glm::vec2 p) const { return base_height(to_d2(p)); }

// Level up to base_radius, then rising 5 cm per metre: 20 m beyond the radius the ground is 1 m
// above center.y.
double VarnholdTerrainGenerator::base_height(D2 p) const {
    return center.y + std::max(0.0, base_distance(p) - base_radius) * 0.05;
}

double VarnholdTerrainGenerator::ward_distance(const TerrainWard& ward, glm::vec2 p) { return ward_distance(ward, to_d2(p)); }

// Zero inside the box, otherwise the distance to its nearest edge or corner. For a box from (0, 0)
// to (10, 10), the point (13, 14) gives 5. low must not exceed high on either axis.
double VarnholdTerrainGenerator::ward_distance(const TerrainWard& ward, D2 q) {
    D2 low = to_d2(ward.low), high = to_d2(ward.high);
    D2 out(std::max({0.0, low.x - q.x, q.x - high.x}), std::max({0.0, low.y - q.y, q.y - high.y}));
    return glm::length(out);
}

namespace {
// Largest (interpolated half width - distance) over a line's segments.
double inside_line(const Polyline& line, const std::vector<float>& half_widths, D2 q) {
    double best = -INF;
    for (size_t i = 0; i + 1 < line.size() && i + 1 < half_widths.size(); ++i) {
        auto pr = project(to_d2(line[i]), to_d2(line[i + 1]), q);
        double hw = lerp(static_cast<double>(half_widths[i]), static_cast<double>(half_widths[i + 1]), pr.t);
        best = std::max(best, hw - pr.distance);
    }
    return best;
}
}  // namespace

double VarnholdTerrainGenerator::rift_inside_at(glm::vec2 p) const { return rift_inside(to_d2(p)); }

// Branches count only when there is a main line; without one the result is -INF wherever the point
// is.
double VarnholdTerrainGenerator::rift_inside(D2 q) const {
    if (rift_line.size() < 2) return -INF;
    double best = inside_line(rift_line, rift_half_widths, q);
    for (const RiftBranch& branch : rift_branches) best = std::max(best, inside_line(branch.line, branch.half_widths, q));
    return best;
}

// Strength from 0 to 1 of the hole under a bridge. It is full only well inside the span, away from
// its sides and within the rift, and fades smoothly towards each of those limits.
double VarnholdTerrainGenerator::bridge_carve_at(glm::vec2 p) const {
    if (bridges.empty()) return 0.0;
    const D2 q = to_d2(p);
    double best = 0.0;
    for (const BridgeSpan& bridge : bridges) {
        D2 from = to_d2(bridge.from), span = to_d2(bridge.to) - from;
        double length = glm::length(span);
        // A span whose ends coincide has no direction, and the division below would fail.
        if (length <= 0.0) continue;
        D2 a = span / length;
        double s = glm::dot(q - from, a);
        // s is measured from the first end, so a point before it or past the second end makes the
        // minimum negative and is skipped below.
        double to_end = std::min(s, length - s) - BRIDGE_HOLE_END_MARGIN;
        double to_side = BRIDGE_HOLE_HALF_WIDTH - std::abs(glm::dot(q - from, D2(a.y, -a.x)));
        if (to_end <= 0.0 || to_side <= 0.0) continue;
        best = std::max(best, smoothstep(0.0, BRIDGE_HOLE_BLEND, to_end) * smoothstep(0.0, BRIDGE_HOLE_BLEND, to_side));
    }
    // The rift is queried only for points a bridge covers. Its factor falls to 0 at the rift's
    // edge, so the banks carrying the bridge ends are not carved.
    if (best <= 0.0) return 0.0;
    return best * smoothstep(0.0, BRIDGE_HOLE_BLEND, rift_inside(q));
}

// INF when there are no roads or when the point is out of reach of all of them.
double VarnholdTerrainGenerator::distance_to_roads(glm::vec2 p) const {
    double best = INF;
    for (size_t r = 0; r < roads.size(); ++r) best = std::min(best, closest_on_road(static_cast<int>(r), p).distance);
    return best;
}

// Distance to the nearest road edge, negative on a road. The road with the nearest centre line
// need not decide: 5 m from a half width of 3 leaves 2, while 4 m from a half width of 1.5 leaves
// 2.5.
double VarnholdTerrainGenerator::road_clearance(glm::vec2 p) const {
    double best = INF;
    for (size_t r = 0; r < roads.size(); ++r) {
        RoadHit hit = closest_on_road(static_cast<int>(r), p);
        best = std::min(best, hit.distance - hit.half_width);
    }
    return best;
}

// Plain interpolation between control points, without the blending in road_hit(). Going from 3 to
// 2 over 10 m, along = 4 gives 2.6. Values before the start give the first width and values past
// the end the last. An unknown road number throws std::out_of_range here.
double VarnholdTerrainGenerator::road_half_width_at(int road_number, double along) const {
    const Polyline& road = roads.at(static_cast<size_t>(road_number));
    const std::vector<float>& widths = road_widths.at(static_cast<size_t>(road_number));
    if (widths.empty()) return road_half_width;
    double start = 0.0;
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        double length = glm::length(to_d2(road[i + 1]) - to_d2(road[i]));
        if (start + length >= along) {
            double t = std::clamp((along - start) / std::max(length, 0.0001), 0.0, 1.0);
            return lerp(static_cast<double>(widths[i]), static_cast<double>(widths[i + 1]), t);
        }
        start += length;
    }
    return widths.back();
}

}  // namespace varnhold
