// Baked 1 m grids with their process-wide cache, sampled queries, the layout key, the analytic
// normal and slope, and the enemy spawn points on the roads.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::lerp;
using terrain_geometry::to_d2;
using terrain_geometry::to_f2;

namespace {

// Layout key -> grids, filled on first bake and never emptied (one entry per distinct layout).
std::map<std::string, std::shared_ptr<const BakedTerrainGrids>, std::less<>>& grid_cache() {
    static std::map<std::string, std::shared_ptr<const BakedTerrainGrids>, std::less<>> cache;
    return cache;
}

// Keys are written with to_chars: shortest text that reads back to the same float, and no say
// for the C locale over the decimal mark, so a key is the same on every device.
class KeyWriter {
public:
    // The buffer has ample room, as the shortest text of a double takes at most 24 characters; the
    // result needs no error check.
    KeyWriter& num(double v) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, res.ptr);
        return *this;
    }
    // Kept apart from the double overload because a widened float prints its rounding error: 0.1f
    // gives 0.1 here but 0.10000000149011612 as a double.
    KeyWriter& num(float v) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, res.ptr);
        return *this;
    }
    KeyWriter& num(int v) { return num(static_cast<double>(v)); }
    KeyWriter& num(bool v) { return text(v ? "1" : "0"); }
    KeyWriter& num(glm::vec2 v) { return num(v.x).text(",").num(v.y); }
    KeyWriter& num(glm::vec3 v) { return num(v.x).text(",").num(v.y).text(",").num(v.z); }
    KeyWriter& text(std::string_view s) {
        out_.append(s);
        return *this;
    }
    // Brackets and separators keep neighbouring lists apart, so [1;2][3] and [1][2;3] are
    // different keys. An empty list still leaves [].
    template <class T>
    KeyWriter& list(const std::vector<T>& items) {
        text("[");
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) text(";");
            num(items[i]);
        }
        return text("]");
    }
    // Like list, but each item is written by a callback and items are split by a bar, which keeps
    // them apart from the semicolons of lists nested inside.
    template <class T, class F>
    KeyWriter& records(const std::vector<T>& items, F&& each) {
        text("[");
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) text("|");
            each(*this, items[i]);
        }
        return text("]");
    }
    template <class T>
    KeyWriter& opt(const std::optional<T>& v) {
        // An unset value gets its own mark, so it differs from one that is set to 0.
        if (!v) return text("-");
        if constexpr (std::is_same_v<T, std::string_view>)
            return text(*v);
        else if constexpr (std::is_same_v<T, uint32_t>)
            return num(static_cast<double>(*v));
        else
            return num(*v);
    }
    KeyWriter& sep() { return text(":"); }
    // Moves the text out, so it is the last call on a writer.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Puts the theme into the key, so two layouts that differ in theme alone are baked and stored
// separately.
void write_theme(KeyWriter& k, const MapTheme& t) {
    k.text("{").opt(t.sky).text(",").opt(t.ambient).text(",").opt(t.ambient_energy).text(",").opt(t.sun_color);
    k.text(",").opt(t.sun_energy).text(",").opt(t.fog_color).text(",").opt(t.fog_density).text(",").opt(t.ground);
    k.text(",").opt(t.road).text(",").opt(t.ground_tint).text(",").opt(t.road_tint).text(",").opt(t.rock_tint);
    k.text(",").opt(t.saturation).text(",");
    k.records(t.trees, [](KeyWriter& w, const SceneryWeight& s) { w.text(s.kind).text("=").num(s.weight); });
    k.text(",").opt(t.tree_density).text(",").opt(t.water_texture).text("}");
}

}  // namespace

// Writes the layout as one text in a fixed order; equal texts share one set of grids. A new field
// that affects heights or masks has to be written here too, or layouts that differ only in that
// field would get each other's terrain. Road names are left out, so renaming a road keeps the key.
std::string VarnholdTerrainGenerator::cache_key() const {
    KeyWriter k;
    k.num(terrain_seed).sep();
    k.records(roads, [](KeyWriter& w, const Polyline& p) { w.list(p); }).sep();
    k.records(road_widths, [](KeyWriter& w, const std::vector<float>& v) { w.list(v); }).sep();
    k.records(road_heights, [](KeyWriter& w, const std::vector<float>& v) { w.list(v); }).sep();
    k.records(pads, [](KeyWriter& w, const TerrainPad& p) {
        w.num(p.point).text(",").num(p.radius).text(",").num(p.level).text(",").num(p.enemy_ok);
        w.text(",").num(p.priority).text(",").num(p.band);
    }).sep();
    k.records(hero_paths, [](KeyWriter& w, const HeroPath& p) {
        w.list(p.line).text(",").num(p.half_width).text(",").num(p.from_height).text(",").num(p.to_height);
    }).sep();
    k.records(wards, [](KeyWriter& w, const TerrainWard& p) {
        w.num(p.low).text(",").num(p.high).text(",").num(p.height).text(",").num(p.enemy_ok);
    }).sep();
    k.num(base_half_length).sep().num(base_radius).sep().num(base_shift).sep().num(wall_band).sep();
    k.num(chasm_depth).sep();
    k.records(pillars, [](KeyWriter& w, const TerrainPillar& p) {
        w.num(p.point).text(",").num(p.radius).text(",").num(p.top);
    }).sep();
    k.num(road_gravel_inset).sep().num(water_level).sep().num(ridge_height).sep().num(ridge_noise_height).sep();
    write_theme(k, theme);
    k.sep().list(rift_line).sep().list(rift_half_widths).sep();
    k.records(bridges, [](KeyWriter& w, const BridgeSpan& b) {
        w.text(bridge_kind_name(b.kind)).text(",").num(b.from).text(",").num(b.to);
    }).sep();
    k.records(rift_branches, [](KeyWriter& w, const RiftBranch& b) { w.list(b.line).text(",").list(b.half_widths); });
    // These shape the heights too (the map centre and extent, where roads start to pull the floor,
    // the fade of hero paths): without them two layouts that differ only here would share grids.
    k.sep().num(center).sep().num(map_size).sep().num(flat_radius).sep().num(hero_path_band);
    return k.take();
}

// Evaluates the surface at every grid point, row by row. Road, pad and hero path answers are
// worked out for a whole row first, and surface_with_noise then picks them up by column.
BakedTerrainGrids VarnholdTerrainGenerator::bake_grids() const {
    BakedTerrainGrids g;
    const glm::vec2 origin = grid_origin();
    // The extra one puts points on both edges: an extent of 100 at a spacing of 1 has 101 columns.
    g.columns = static_cast<int>(std::floor(map_size.x / HEIGHT_GRID_SPACING)) + 1;
    g.rows = static_cast<int>(std::floor(map_size.y / HEIGHT_GRID_SPACING)) + 1;
    const size_t count = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
    g.heights.resize(count);
    g.enemy_masks.resize(count);
    g.walkable_masks.resize(count);
    BakeRow row;
    row.columns = static_cast<size_t>(g.columns);
    // Depends only on the hero paths, so it is done once for the whole bake instead of once per
    // row.
    const std::vector<PreparedPath> paths = prepare_paths();
    for (int r = 0; r < g.rows; ++r) {
        const double row_z = origin.y + r * HEIGHT_GRID_SPACING;
        // Both calls must come before the column loop. The row buffer is reused, so skipping one
        // would leave the answers of the row before.
        road_hits_row(origin.x, g.columns, row_z, row.roads);
        features_row(paths, origin.x, row_z, row);
        for (int c = 0; c < g.columns; ++c) {
            const double x = origin.x + c * HEIGHT_GRID_SPACING, z = row_z;
            // One noise value serves both the surface and the height of a point, which saves a
            // second evaluation.
            const double n = noise01(x, z);
            const SurfaceSample s = surface_with_noise(x, z, n, &row, static_cast<size_t>(c));
            // Row-major order, which sample_grid relies on: with 101 columns, row 2 and column 3
            // is index 205.
            const size_t i = static_cast<size_t>(r) * static_cast<size_t>(g.columns) + static_cast<size_t>(c);
            g.heights[i] = static_cast<float>(height_with_noise(s, x, z, n));
            g.enemy_masks[i] = static_cast<float>(s.enemy_mask);
            g.walkable_masks[i] = static_cast<float>(s.mask);
        }
    }
    return g;
}

// Returns the grids for this layout, baking them only if no generator with the same key has done
// so. While grids_ is set the key is not looked at again, so a layout field changed later has no
// effect here until grids_ is empty.
const BakedTerrainGrids& VarnholdTerrainGenerator::grids() const {
    if (grids_) return *grids_;
    std::string key = cache_key();
    auto& cache = grid_cache();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(std::move(key), std::make_shared<const BakedTerrainGrids>(bake_grids())).first;
    // Shares ownership with the cache, so generators with equal layouts point to the same
    // read-only grids.
    grids_ = it->second;
    return *grids_;
}

// Blends the four grid points around a position, or returns nothing off the grid. values must be
// one of the arrays of this generator's own grids, since the row length is taken from them.
std::optional<double> VarnholdTerrainGenerator::sample_grid(const std::vector<float>& values, double x, double z) const {
    const BakedTerrainGrids& g = grids();
    const glm::vec2 origin = grid_origin();
    const double lx = (x - origin.x) / HEIGHT_GRID_SPACING, lz = (z - origin.y) / HEIGHT_GRID_SPACING;
    // Written so that a NaN coordinate also falls off the grid.
    if (!(lx >= 0.0 && lz >= 0.0 && lx < g.columns - 1 && lz < g.rows - 1)) return std::nullopt;
    const double cx = std::floor(lx), cz = std::floor(lz);
    // With 101 columns, lx = 10.25 and lz = 4.5 give index 4 * 101 + 10 = 414 and 515 for the row
    // below, with fx = 0.25 and fz = 0.5.
    const size_t i = static_cast<size_t>(cz) * static_cast<size_t>(g.columns) + static_cast<size_t>(cx);
    const size_t below = i + static_cast<size_t>(g.columns);
    const double fx = lx - cx, fz = lz - cz;
    const double top = lerp(values[i], values[i + 1], fx);
    const double bottom = lerp(values[below], values[below + 1], fx);
    return lerp(top, bottom, fz);
}

// Reads the grid where it can and computes the height directly elsewhere. The first call may bake
// the whole map. Between grid points the result is a blend and can differ slightly from height_at.
double VarnholdTerrainGenerator::sample_height(double x, double z) const {
    if (auto v = sample_grid(grids().heights, x, z)) return *v;
    return height_at(x, z);
}

double VarnholdTerrainGenerator::sample_enemy_mask(double x, double z) const {
    if (auto v = sample_grid(grids().enemy_masks, x, z)) return *v;
    return enemy_walkable_mask(x, z);
}

double VarnholdTerrainGenerator::sample_walkable_mask(double x, double z) const {
    if (auto v = sample_grid(grids().walkable_masks, x, z)) return *v;
    return walkable_mask(x, z);
}

const std::vector<float>& VarnholdTerrainGenerator::height_grid() const { return grids().heights; }

glm::ivec2 VarnholdTerrainGenerator::height_grid_size() const { return {grids().columns, grids().rows}; }

// Takes the height difference across the point on each axis, from height_at and not from the grid.
// step must be above zero: a zero step leaves a zero vector, which normalizes to NaN.
glm::vec3 VarnholdTerrainGenerator::normal_at(double x, double z, double step) const {
    const double dx = height_at(x + step, z) - height_at(x - step, z);
    const double dz = height_at(x, z + step) - height_at(x, z - step);
    // Using 2 * step as the y part saves dividing both differences by it. With step 0.5 and a rise
    // of 1 in x, the vector is (-1, 1, 0), a 45 degree slope.
    const glm::dvec3 n = glm::normalize(glm::dvec3(-dx, 2.0 * step, -dz));
    return glm::vec3(n);
}

double VarnholdTerrainGenerator::slope_deg_at(double x, double z, double step) const {
    const double dx = height_at(x + step, z) - height_at(x - step, z);
    const double dz = height_at(x, z + step) - height_at(x, z - step);
    const glm::dvec3 n = glm::normalize(glm::dvec3(-dx, 2.0 * step, -dz));
    // The angle between the normal and straight up. The clamp catches a y that rounding has pushed
    // just past 1, where acos has no result.
    return terrain_math::acos(std::clamp(n.y, -1.0, 1.0)) * (180.0 / terrain_math::PI);
}

// Walks the segments until the one that holds the distance. With segments of 10 and 5, along = 12
// falls 0.4 into the second. Past the end it returns the last point, but a negative distance
// extends the first segment backwards, so callers that can go below zero clamp first.
glm::vec2 VarnholdTerrainGenerator::point_along(const Polyline& line, double along) {
    if (line.empty()) return glm::vec2(0.0f);
    double start = 0.0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const D2 a = to_d2(line[i]), b = to_d2(line[i + 1]);
        const double length = glm::length(b - a);
        // The floor on the length covers two equal points in a row, which would otherwise divide
        // zero by zero.
        if (start + length >= along) return to_f2(lerp(a, b, (along - start) / std::max(length, 0.0001)));
        start += length;
    }
    return line.back();
}

// Steps along the road by 0.5 until it is out of the base, so a crossing at 7.3 gives 7.5. A road
// that starts outside gives 0, and one that never leaves gives its length rounded up to the next
// half. An index outside the list throws.
double VarnholdTerrainGenerator::base_exit_along(int road) const {
    const Polyline& line = roads.at(static_cast<size_t>(road));
    const double length = road_length(road);
    double along = 0.0;
    while (along < length && base_distance(point_along(line, along)) < base_radius) along += 0.5;
    return along;
}

glm::vec2 VarnholdTerrainGenerator::spawn_point(int road, double beyond) const {
    const Polyline& line = roads.at(static_cast<size_t>(road));
    if (line.empty()) return base_center();
    // A road shorter than 3 m spawns at its start rather than before it.
    const double limit = road_length(road) - 3.0;
    // The lower bound is applied last, so it wins when limit is negative.
    auto at = [&](double along) { return point_along(line, std::max(0.0, std::min(along, limit))); };
    // A road that starts in the base: with the exit at 30 and beyond = 20 the spawn is at 50, or
    // at 42 if the road is only 45 long.
    if (base_distance(line.front()) <= base_radius) return at(base_exit_along(road) + beyond);

    // A branch counts the road distance from the base exit through the road it starts on.
    double shared = beyond / 2.0;
    for (size_t other = 0; other < roads.size(); ++other) {
        if (static_cast<int>(other) == road) continue;
        RoadHit hit = closest_on_road(static_cast<int>(other), line.front());
        // The start lies within the other road's width, so that road leads to the branch. If it
        // joins 12 past the base exit and beyond is 20, the spawn is 8 along the branch. When
        // several roads match, the last one counts.
        if (hit.distance <= hit.half_width) shared = hit.along - base_exit_along(static_cast<int>(other));
    }
    return at(std::max(0.0, beyond - shared));
}

}  // namespace varnhold
