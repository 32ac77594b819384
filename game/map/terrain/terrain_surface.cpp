// The height field: surface features blended into floor, reference, flank limits and masks, the
// height made from them, and the paint weights of the terrain mesh.
#include <algorithm>
#include <cmath>

#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::lerp;
using terrain_geometry::smoothstep;
using terrain_geometry::to_d2;

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();

// 1 - smoothstep(e0, e1, s), with the two flat ends answered without the division; the values are
// the same bits either way.
inline double fade(double e0, double e1, double s) {
    // With e0 equal to e1 these two tests answer for any number s, so a band of zero width never
    // reaches smoothstep.
    if (s <= e0) return 1.0;
    if (s >= e1) return 0.0;
    return 1.0 - smoothstep(e0, e1, s);
}

// Running blend of the features at one point.
struct FeatureBlend {
    double slope;       // flank slope k
    double band_share;  // share of a feature's band before the flank limits start
    // Infinite starts let the first feature set both limits; each later one can only raise
    // flank_low or lower flank_high.
    double flank_low = -INF, flank_high = INF;
    double weight_sum = 0.0, floor_sum = 0.0;
    double reference_weight = 0.0, reference_sum = 0.0;
    double mask = 0.0, enemy = 0.0, forbidden = 0.0;

    // Mask m, floor f, priority, excess beyond the edge e, enemy flag, fade band b.
    void add(double m, double f, double priority, double e, bool enemy_ground, double b) {
        // The flank limits stay at the feature's level until part of the band is crossed, then
        // open as a cone. With f = 10, e = 5, b = 4, a share of 0.5 and a slope of 1.5, x is 3 and
        // the limits are 5.5 and 14.5.
        double x = std::max(0.0, e - b * band_share);
        flank_low = std::max(flank_low, f - x * slope);
        flank_high = std::min(flank_high, f + x * slope);
        // The reference weight depends on distance alone, not on mask or priority, so a feature
        // still shapes the surrounding terrain where its own mask has faded out.
        double rho = fade(0.0, VarnholdTerrainGenerator::RIDGE_REFERENCE_RANGE, e);
        if (rho > 0.0) {
            reference_weight += rho;
            reference_sum += rho * f;
        }
        // This exit must stay below the flank and reference updates, which features with a zero
        // mask still feed.
        if (!(m > 0.0)) return;
        double w = m * priority;  // the mask's blend power is 1
        weight_sum += w;
        floor_sum += w * f;
        // Masks combine by maximum, so overlapping features don't add up beyond the strongest one;
        // only the floor is a weighted mean.
        mask = std::max(mask, m);
        if (enemy_ground)
            enemy = std::max(enemy, m);
        else
            forbidden = std::max(forbidden, m);
    }
};
}  // namespace

double VarnholdTerrainGenerator::noise01(double x, double z) const { return noise_.get(x, z) * 0.5 + 0.5; }

SurfaceSample VarnholdTerrainGenerator::surface(double x, double z) const {
    return surface_with_noise(x, z, noise01(x, z));
}

// With a row, the distances to roads, pads and hero paths are read from its arrays, laid out as
// one run of columns per feature in the order of the member vectors; without one they are worked
// out here. n must be the noise01 value of the same point, since it also steers the flank slope.
SurfaceSample VarnholdTerrainGenerator::surface_with_noise(double x, double z, double n, const BakeRow* row,
                                                           size_t column) const {
    const D2 p(x, z);
    const double d_base = base_distance(p), r = base_radius, b = wall_band;
    const double rift = rift_inside(p);
    const bool chasm_like = chasm_depth > 0.0f || rift > -RIFT_EDGE_BLEND;
    // For n in 0..1 the noise varies the slope from 0.8 to 1.2 times its nominal value. Near a
    // chasm or rift the flanks start later, after 0.8 of the band instead of half.
    FeatureBlend blend{(rift > 0.0 ? RIFT_WALL_SLOPE : FLANK_SLOPE) * (0.8 + 0.4 * n), chasm_like ? 0.8 : 0.5};

    blend.add(fade(r, r + b, d_base), center.y, 1.0, std::max(0.0, d_base - r), true, b);

    // Roads carry no weight inside the base, while their masks still count.
    const double road_priority = 2.0 * smoothstep(flat_radius - 0.5, flat_radius + 0.5, d_base);
    for (size_t i = 0; i < roads.size(); ++i) {
        const RoadHit hit = row ? row->roads[i * row->columns + column] : road_hit(i, p);
        blend.add(fade(hit.half_width, hit.half_width + b, hit.distance), hit.level, road_priority,
                  std::max(0.0, hit.distance - hit.half_width), true, b);
    }
    for (size_t i = 0; i < pads.size(); ++i) {
        const TerrainPad& pad = pads[i];
        // A pad's own band wins. Otherwise, with b = 4, an enemy pad fades over 6 m, another pad
        // over 4 m on a chasm map and over 2 m elsewhere.
        double band = pad.band > 0.0f ? pad.band : (pad.enemy_ok ? 1.5 * b : (chasm_depth > 0.0f ? b : 0.5 * b));
        double q = row ? row->pad_distance[i * row->columns + column] : glm::length(p - to_d2(pad.point));
        blend.add(fade(pad.radius, pad.radius + band, q), pad.level, pad.priority,
                  std::max(0.0, q - pad.radius), pad.enemy_ok, band);
    }
    for (const TerrainWard& ward : wards) {
        double w = ward_distance(ward, p);
        blend.add(fade(0.0, WARD_BAND, w), ward.height, WARD_PRIORITY, w, ward.enemy_ok, WARD_BAND);
    }
    const double hb = hero_path_band;
    for (size_t i = 0; i < hero_paths.size(); ++i) {
        const HeroPath& path = hero_paths[i];
        auto [d, u] = row ? std::pair{row->path_distance[i * row->columns + column], row->path_share[i * row->columns + column]}
                          : closest_on_polyline(path.line, glm::vec2(static_cast<float>(x), static_cast<float>(z)));
        // u is the share of the path's length, so the rise ends at HERO_PATH_RISE_PORTION and the
        // rest stays level at to_height. The path is added as non-enemy ground and therefore cuts
        // the enemy mask where it crosses a road.
        double f = lerp(path.from_height, path.to_height, std::clamp(u / HERO_PATH_RISE_PORTION, 0.0, 1.0));
        blend.add(fade(path.half_width, path.half_width + hb, d), f, TOWER_PAD_PRIORITY,
                  std::max(0.0, d - path.half_width), false, hb);
    }

    const double fallback = base_height(p);
    SurfaceSample s;
    s.mask = blend.mask;
    // Where hardly any weight was gathered, the quotient would be meaningless or 0 / 0, so the
    // base height stands in. The reference uses the same fallback and also never drops below it.
    s.floor = blend.weight_sum > 0.000001 ? blend.floor_sum / blend.weight_sum : fallback;
    s.reference = std::max(blend.reference_weight > 0.0001 ? blend.reference_sum / blend.reference_weight : fallback,
                           fallback);
    s.forbidden = blend.forbidden;
    // An enemy mask of 1 under a forbidden mask of 0.25 leaves 0.75; a full forbidden mask removes
    // enemy ground entirely.
    s.enemy_mask = blend.enemy * (1.0 - blend.forbidden);
    s.flank_low = blend.flank_low;
    s.flank_high = blend.flank_high;
    s.rift_inside = rift;
    return s;
}

double VarnholdTerrainGenerator::height_from_surface(const SurfaceSample& s, double x, double z) const {
    return height_with_noise(s, x, z, noise01(x, z));
}

// Builds the height outside the walkable ground first, then blends it into the floor by the mask.
// s and n must belong to the same point (x, z).
double VarnholdTerrainGenerator::height_with_noise(const SurfaceSample& s, double x, double z, double n) const {
    const bool chasm_like = chasm_depth > 0.0f || s.rift_inside > -RIFT_EDGE_BLEND;
    double outside;
    if (chasm_depth > 0.0f) {
        // The chasm bottom is measured from the lowest of the three levels, so high features
        // nearby don't lift it.
        outside = std::min({s.reference, s.floor, static_cast<double>(center.y)}) - chasm_depth + n * ridge_noise_height;
        if (has_water()) outside = std::min(outside, water_level - 1.0);
        // Applied after the water limit, so a flank descending from a feature may still stand
        // above the water.
        outside = std::max(outside, s.flank_low);
        const D2 p(x, z);
        for (const TerrainPillar& pillar : pillars) {
            double a = 1.0 - smoothstep(pillar.radius, pillar.radius + 1.5, glm::length(p - to_d2(pillar.point)));
            outside = std::max(outside, lerp(outside, pillar.top - 0.6 * n, a));  // a pillar only raises
        }
    } else {
        // Ridges rise from the higher of the two levels, but flank_high caps them, so the ground
        // climbs gradually away from a feature instead of jumping to full ridge height.
        outside = std::min(std::max(s.reference, s.floor) + ridge_height + n * ridge_noise_height, s.flank_high);
        if (s.rift_inside > 0.0) {
            // The trench deepens with each metre inside the rift. Water limits its depth, and
            // flank_low then keeps it from undercutting nearby features.
            double trench = outside - RIFT_WALL_SLOPE * s.rift_inside;
            if (has_water()) trench = std::max(trench, water_level - BRIDGE_HOLE_DEPTH);
            outside = std::max(std::min(outside, trench), s.flank_low);
        }
    }
    // Next to a chasm or rift the floor takes over fully at a mask of 0.1, which keeps walkable
    // ground level almost to its rim; elsewhere it takes until 0.5. A mask of 0.05 beside a chasm
    // gives the midpoint.
    return lerp(outside, s.floor, smoothstep(0.0, chasm_like ? 0.1 : 0.5, s.mask));
}

double VarnholdTerrainGenerator::height_at(double x, double z) const {
    // The noise is sampled once and shared, so the flank limits and the height use the same value.
    double n = noise01(x, z);
    return height_with_noise(surface_with_noise(x, z, n), x, z, n);
}

double VarnholdTerrainGenerator::walkable_mask(double x, double z) const { return surface(x, z).mask; }

double VarnholdTerrainGenerator::enemy_walkable_mask(double x, double z) const { return surface(x, z).enemy_mask; }

// The strongest paint of any feature wins. All pads count here, but only wards that are enemy
// ground.
double VarnholdTerrainGenerator::road_surface(double x, double z) const {
    const D2 p(x, z);
    double paint = 0.0;
    for (const HeroPath& path : hero_paths) {
        double d = closest_on_polyline(path.line, glm::vec2(static_cast<float>(x), static_cast<float>(z))).first;
        paint = std::max(paint, 1.0 - smoothstep(path.half_width - 0.3, path.half_width + 0.2, d));
    }
    for (const TerrainPad& pad : pads) {
        double q = glm::length(p - to_d2(pad.point));
        paint = std::max(paint, 1.0 - smoothstep(pad.radius - 0.5, pad.radius + 0.3, q));
    }
    for (const TerrainWard& ward : wards)
        if (ward.enemy_ok) paint = std::max(paint, 1.0 - smoothstep(0.0, 0.4, ward_distance(ward, p)));
    // Paths, pads and wards have to be handled before this return, as they are painted inside the
    // base too.
    if (base_distance(p) < base_radius - 1.0) return paint;  // no road paint inside the base
    for (size_t i = 0; i < roads.size(); ++i) {
        RoadHit hit = road_hit(i, p);
        // Gravel stops short of the road's edge: a half width of 4 with an inset of 0.5 is fully
        // painted up to 2.5 m, half at 3 m and bare from 3.5 m.
        double edge = hit.half_width - road_gravel_inset;
        paint = std::max(paint, 1.0 - smoothstep(edge - 1.0, edge, hit.distance));
    }
    return paint;
}

// Counts only pads and wards that aren't enemy ground. Such pads also get paint from road_surface,
// so the two weights can overlap.
double VarnholdTerrainGenerator::pad_surface(double x, double z) const {
    const D2 p(x, z);
    double paint = 0.0;
    for (const TerrainPad& pad : pads)
        if (!pad.enemy_ok)
            paint = std::max(paint, 1.0 - smoothstep(pad.radius - 0.4, pad.radius, glm::length(p - to_d2(pad.point))));
    for (const TerrainWard& ward : wards)
        if (!ward.enemy_ok) paint = std::max(paint, 1.0 - smoothstep(0.8, 1.6, ward_distance(ward, p)));
    return paint;
}

}  // namespace varnhold
