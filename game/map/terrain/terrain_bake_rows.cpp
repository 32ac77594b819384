// The bake's pad and hero path answers for a whole grid row, two points to a vector: each lane does
// the operations of the point-by-point query in its order, so the bits are the same.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_lanes.h"
#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

using terrain_geometry::to_d2;
using terrain_lanes::clamp01;
using terrain_lanes::splat;
using terrain_lanes::sqrt_lanes;
using terrain_lanes::V2;

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();
}

std::vector<VarnholdTerrainGenerator::PreparedPath> VarnholdTerrainGenerator::prepare_paths() const {
    std::vector<PreparedPath> out(hero_paths.size());
    for (size_t h = 0; h < hero_paths.size(); ++h) {
        const Polyline& line = hero_paths[h].line;
        double length = 0.0;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const glm::dvec2 a = to_d2(line[i]), ab = to_d2(line[i + 1]) - a;
            const double len2 = glm::dot(ab, ab);
            const double segment = std::sqrt(len2);
            out[h].segments.push_back({a.x, a.y, ab.x, ab.y, std::max(len2, 0.0001), segment, length});
            length += segment;
        }
        out[h].length_floor = std::max(length, 0.0001);
    }
    return out;
}

void VarnholdTerrainGenerator::features_row(const std::vector<PreparedPath>& paths, double x0, double z,
                                            BakeRow& row) const {
    const size_t columns = row.columns;
    row.pad_distance.resize(pads.size() * columns);
    row.path_distance.resize(hero_paths.size() * columns);
    row.path_share.resize(hero_paths.size() * columns);
    // The lanes of the last pair repeat the last point when the row is odd; its answer is dropped.
    auto lanes = [&](size_t c, auto&& of) { return V2{of(c), of(std::min(c + 1, columns - 1))}; };
    auto store = [&](double* out, size_t c, V2 v) {
        out[c] = v[0];
        if (c + 1 < columns) out[c + 1] = v[1];
    };

    // Pads measure from the point itself.
    for (size_t c = 0; c < columns; c += 2) {
        const V2 x = lanes(c, [&](size_t i) { return x0 + static_cast<double>(i) * HEIGHT_GRID_SPACING; });
        for (size_t p = 0; p < pads.size(); ++p) {
            const V2 dx = x - static_cast<double>(pads[p].point.x);
            const double dz = z - static_cast<double>(pads[p].point.y);
            store(row.pad_distance.data() + p * columns, c, sqrt_lanes(dx * dx + dz * dz));
        }
    }

    // Hero paths measure from the point rounded to floats (closest_on_polyline takes a float point).
    const double qz = static_cast<float>(z);
    for (size_t c = 0; c < columns; c += 2) {
        const V2 qx = lanes(c, [&](size_t i) {
            return static_cast<double>(static_cast<float>(x0 + static_cast<double>(i) * HEIGHT_GRID_SPACING));
        });
        for (size_t h = 0; h < paths.size(); ++h) {
            V2 best = splat(INF), best_along = splat(0.0);
            for (const PathSegment& s : paths[h].segments) {
                const V2 px = qx - s.ax;
                const double pz = qz - s.az;
                const V2 t = clamp01((px * s.abx + pz * s.abz) / s.len2_floor);
                const V2 ex = qx - (s.ax + s.abx * t), ez = qz - (s.az + s.abz * t);
                const V2 d = sqrt_lanes(ex * ex + ez * ez);
                const auto nearer = d < best;
                best_along = nearer ? s.start + t * s.length : best_along;
                best = nearer ? d : best;
            }
            store(row.path_distance.data() + h * columns, c, best);
            store(row.path_share.data() + h * columns, c, best_along / paths[h].length_floor);
        }
    }
}

}  // namespace varnhold
