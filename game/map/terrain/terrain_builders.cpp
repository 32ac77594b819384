// Builders the chapter recipes lay out their maps with: roads and their smoothing, arcs,
// switchbacks, ring roads, level ramps, tower and bend pads, pillars.
#include <algorithm>
#include <cmath>

#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::lerp;
using terrain_geometry::normalized;
using terrain_geometry::to_d2;
using terrain_geometry::to_f2;

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();

// Bearings here are degrees in the map plane: 0 points along (1, 0) and 90 along (0, 1), up to
// rounding.
D2 unit_d(double bearing_deg) { return D2(terrain_math::cos_deg(bearing_deg), terrain_math::sin_deg(bearing_deg)); }

// Inverse of unit_d: turns a direction back into the degrees that bend takes. The length of v does
// not matter.
double bearing_of(D2 v) { return terrain_math::atan2(v.y, v.x) * (180.0 / terrain_math::PI); }

// The road whose hit distance is least (strictly smaller wins, earlier road on ties).
template <class Gen>
std::optional<RoadHit> nearest_road_hit(const Gen& gen, glm::vec2 p) {
    // Stays empty when there are no roads, so each caller supplies its own fallback for the level
    // or width.
    std::optional<RoadHit> best;
    for (size_t i = 0; i < gen.roads.size(); ++i) {
        RoadHit hit = gen.closest_on_road(static_cast<int>(i), p);
        if (hit.distance < (best ? best->distance : INF)) best = hit;
    }
    return best;
}
}  // namespace

// Appends one entry to each of four parallel lists, so one index stands for the same road in all
// of them. Adding to one list alone would shift widths, levels or names onto the wrong road.
// Unlike a single width, a single level is not repeated for every point.
void VarnholdTerrainGenerator::add_road(const std::string& name, Polyline points, const Profile& half_widths,
                                        std::vector<float> levels) {
    std::vector<float> widths = half_widths;
    // Has to run before points is moved into roads, because it still needs the number of points.
    if (widths.size() == 1) widths.assign(points.size(), half_widths[0]);
    roads.push_back(std::move(points));
    road_widths.push_back(std::move(widths));
    road_heights.push_back(std::move(levels));
    road_names.push_back(name);
}

std::vector<float> VarnholdTerrainGenerator::per_control(const Profile& values, const std::vector<double>& distances,
                                                         double total, float fallback) {
    const size_t n = distances.size();
    // A profile of one entry is that value everywhere, and an empty one is the road's default:
    // neither can be stretched between two ends.
    if (values.empty()) return std::vector<float>(n, fallback);
    if (values.size() == 1) return std::vector<float>(n, values[0]);
    // One value per control point is used as it stands, whatever the spacing. Profiles from
    // ramp_heights take this way, as they hold one height per control point.
    if (values.size() == n) return values;
    std::vector<float> out(n);
    const double last = static_cast<double>(values.size() - 1);
    for (size_t i = 0; i < n; ++i) {
        // Entries are spread evenly over the length of the road. With values 2, 4, 8 and a total
        // of 100, the control point at 75 has position 1.5, so index 1 and 4 + 4 * 0.5 = 6. Index
        // stops at size - 2, so the road's end (position 2) reads the last pair at fraction 1 and
        // gets 8.
        double position = distances[i] / total * last;
        size_t index = std::min(static_cast<size_t>(std::max(0.0, std::floor(position))), values.size() - 2);
        out[i] = static_cast<float>(lerp(values[index], values[index + 1], position - static_cast<double>(index)));
    }
    return out;
}

// Smooths the control points into a dense curve that passes through each of them, carries widths
// and levels along, and hands the result to add_road. Both profiles are first brought to one value
// per control point, so that a curve segment can blend between its two ends.
void VarnholdTerrainGenerator::add_winding_road(const std::string& name, const Polyline& control,
                                                const Profile& half_widths, const Profile& levels) {
    const size_t n = control.size();
    std::vector<double> distances(n, 0.0);
    for (size_t i = 1; i < n; ++i) distances[i] = distances[i - 1] + glm::length(to_d2(control[i]) - to_d2(control[i - 1]));
    // The floor keeps per_control from dividing by zero when all control points coincide, and the
    // check on n keeps back() off an empty list.
    const double total = std::max(n ? distances.back() : 0.0, 0.001);
    const std::vector<float> widths = per_control(half_widths, distances, total, road_half_width);
    const std::vector<float> heights = per_control(levels, distances, total, center.y);

    Polyline points;
    std::vector<float> point_widths, point_levels;
    for (size_t i = 0; i + 1 < n; ++i) {
        const D2 a = to_d2(control[i]), b = to_d2(control[i + 1]);
        // The curve needs a neighbour on each side of a segment. At the two ends of the road the
        // missing one is mirrored: for a = (0, 0) and b = (10, 0), before is (-10, 0).
        const D2 before = i > 0 ? to_d2(control[i - 1]) : 2.0 * a - b;
        const D2 after = i + 2 < n ? to_d2(control[i + 2]) : 2.0 * b - a;
        // Centripetal Catmull-Rom knots, evaluated by the Barry-Goldman pyramid.
        const double t0 = -std::sqrt(std::max(glm::length(before - a), 0.01));
        // The knot step is the square root of the distance, so points 9 apart give a span of 3.
        // The 0.01 floor keeps every step at 0.1 or more, which keeps the divisions below finite
        // when control points coincide.
        const double span = std::sqrt(std::max(glm::length(a - b), 0.01));
        const double t3 = span + std::sqrt(std::max(glm::length(b - after), 0.01));
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(a - b) / ROAD_CURVE_STEP)));
        // Stops short of w = 1, since the next segment begins at that very point. The last control
        // point has no next segment and is added after the loop.
        for (int s = 0; s < steps; ++s) {
            const double w = static_cast<double>(s) / steps, t = w * span;
            D2 a1 = lerp(before, a, (t - t0) / (0.0 - t0));
            D2 a2 = lerp(a, b, t / span);
            D2 a3 = lerp(b, after, (t - span) / (t3 - span));
            D2 b1 = lerp(a1, a2, (t - t0) / (span - t0));
            D2 b2 = lerp(a2, a3, t / t3);
            points.push_back(to_f2(lerp(b1, b2, t / span)));
            // Widths and levels blend linearly in w, apart from the curve's own shape, so they
            // never overshoot the values at the two control points.
            point_widths.push_back(static_cast<float>(lerp(widths[i], widths[i + 1], w)));
            point_levels.push_back(static_cast<float>(lerp(heights[i], heights[i + 1], w)));
        }
    }
    if (n > 0) {
        points.push_back(control.back());
        point_widths.push_back(widths.back());
        point_levels.push_back(heights.back());
    }
    add_road(name, std::move(points), point_widths, std::move(point_levels));
}

// Five points on an arc, at both ends and each quarter of the sweep: from 0 with a sweep of 180
// gives bearings 0, 45, 90, 135 and 180. A negative sweep runs the other way round.
Polyline VarnholdTerrainGenerator::bend(glm::vec2 centre, float radius, double from_deg, double sweep_deg) {
    Polyline out;
    for (int step = 0; step <= 4; ++step)
        out.push_back(to_f2(to_d2(centre) + unit_d(from_deg + sweep_deg * step / 4.0) * static_cast<double>(radius)));
    return out;
}

// Lays legs that run to and fro along lateral, joined by half circles that each move the road 2 *
// radius along forward. The directions are normalized here, so their lengths do not matter. If
// bends is given, the centre and start of each half circle are appended to it.
Polyline VarnholdTerrainGenerator::switchback(glm::vec2 start, glm::vec2 forward, glm::vec2 lateral, float leg,
                                             float radius, int turns, float tail, std::vector<BendRecord>* bends) {
    const D2 ahead = normalized(to_d2(forward));
    D2 side = normalized(to_d2(lateral));
    D2 point = to_d2(start);
    // The start lies at the middle of the first leg, so only half a leg comes before the first
    // bend. Later legs are whole, and the road ends half a leg after the last bend, back in line
    // with the start.
    double step = leg / 2.0;
    Polyline out{start};
    for (int turn = 0; turn < turns; ++turn) {
        const D2 bend_start = point + side * step;
        const D2 centre = bend_start + ahead * static_cast<double>(radius);
        if (bends) bends->push_back({to_f2(centre), to_f2(bend_start)});
        // Picks the sweep that bulges outward, past the end of the leg. With ahead = (1, 0) and
        // side = (0, 1), cross is -1, so the arc runs from bearing 180 down through 90, which is
        // side, to 0.
        const double cross = -ahead.x * side.y - -ahead.y * side.x;
        Polyline arc = bend(to_f2(centre), radius, bearing_of(-ahead), cross > 0.0 ? 180.0 : -180.0);
        out.insert(out.end(), arc.begin(), arc.end());
        point = centre + ahead * static_cast<double>(radius);
        side = -side;
        step = leg;
    }
    const D2 end = point + side * (leg / 2.0);
    out.push_back(to_f2(end));
    if (tail > 0.0f) out.push_back(to_f2(end + ahead * static_cast<double>(tail)));
    return out;
}

// Follows arcs around the hub, one per radius in the given order, and changes direction after
// each. The road begins 6 from the hub and ends with a straight piece of length tail, pointing
// outward.
Polyline VarnholdTerrainGenerator::ring_road(glm::vec2 hub, double from_deg, double to_deg,
                                            const std::vector<float>& radii, float tail,
                                            std::vector<BendRecord>* bends) {
    const D2 h = to_d2(hub);
    Polyline out{to_f2(h + unit_d(from_deg) * 6.0)};
    for (size_t ring = 0; ring < radii.size(); ++ring) {
        const double rho = radii[ring];
        // Steps of at most 12 degrees: a sweep of 90 gives 7.5, rounded up to 8 steps.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(to_deg - from_deg) / 12.0)));
        for (int k = ring == 0 ? 0 : 1; k <= steps; ++k)
            out.push_back(to_f2(h + unit_d(lerp(from_deg, to_deg, static_cast<double>(k) / steps)) * rho));
        if (ring + 1 == radii.size()) break;
        // A half-circle hairpin outward to the next ring, then back along it.
        const double next = radii[ring + 1];
        // The hairpin is centred midway between the two rings: radii 20 and 30 give a centre at 25
        // and a radius of 5. The sign makes it bulge onward in the direction of travel.
        const D2 centre = h + unit_d(to_deg) * ((rho + next) / 2.0);
        const double sign = to_deg > from_deg ? 1.0 : (to_deg < from_deg ? -1.0 : 0.0);
        Polyline arc = bend(to_f2(centre), static_cast<float>((next - rho) / 2.0), to_deg + 180.0, -180.0 * sign);
        if (bends) bends->push_back({to_f2(centre), arc[0]});
        out.insert(out.end(), arc.begin() + 1, arc.begin() + 4);
        // The next ring runs back the other way. The last ring leaves the loop before this swap,
        // so to_deg is still the bearing where the road stopped when the tail is added.
        std::swap(from_deg, to_deg);
    }
    out.push_back(to_f2(to_d2(out.back()) + unit_d(to_deg) * static_cast<double>(tail)));
    return out;
}

// Builds one road per plan first and the pads afterwards, because a pad takes its level from the
// nearest road. The bends of all roads are gathered in one list on the way.
void VarnholdTerrainGenerator::ring_layout(const std::vector<RingPlan>& plans, const std::vector<float>& radii,
                                           float tail, const Profile& half_widths, Ramp levels) {
    const glm::vec2 hub(center.x, center.z);
    std::vector<BendRecord> bends;
    for (const RingPlan& plan : plans) {
        Polyline control = ring_road(hub, plan.from_deg, plan.to_deg, radii, tail, &bends);
        add_winding_road(plan.name, control, half_widths, ramp_heights(control, levels.grade, levels.limit));
    }
    setup();
    for (const BendRecord& b : bends) add_bend_pad(b.centre, b.start, 3.0f, false);
    // A tower pad just outside the outer ring at the middle of each road's arc.
    const double outer = radii.empty() ? 0.0 : radii.back();
    for (const RingPlan& plan : plans) {
        const D2 m = unit_d((plan.from_deg + plan.to_deg) / 2.0);
        const glm::vec2 q = to_f2(to_d2(hub) + m * outer);
        // Moves the pad out until its rim meets the road's edge. With outer 40, the road's centre
        // line passing through q and a half width of 2.5, the pad's centre lands at 45.5 and its
        // rim, 3 closer in, at 42.5.
        const double out = outer + distance_to_roads(q) + closest_half_width(q) + 3.0;
        add_tower_pad(to_f2(to_d2(hub) + m * out), 3.0f, q);
    }
}

double VarnholdTerrainGenerator::closest_half_width(glm::vec2 p) const {
    std::optional<RoadHit> hit = nearest_road_hit(*this, p);
    return hit ? hit->half_width : road_half_width;
}

// Gives one height per control point: level with the map centre inside the base, then rising or
// falling by grade per unit of road once flat has been covered beyond the base edge, and held at
// limit.
std::vector<float> VarnholdTerrainGenerator::ramp_heights(const Polyline& control, float grade, float limit,
                                                          float flat) const {
    std::vector<float> out;
    double distance = 0.0;
    std::optional<double> start;
    const double cap = static_cast<double>(limit) - center.y;
    for (size_t i = 0; i < control.size(); ++i) {
        if (i > 0) {
            const D2 prev = to_d2(control[i - 1]), cur = to_d2(control[i]);
            const double length = glm::length(cur - prev);
            if (!start && base_distance(cur) > base_radius) {
                // Where the segment crosses the base edge.
                double lo = 0.0, hi = 1.0;
                // Sixteen halvings narrow the crossing to 1/65536 of the segment. hi stays on the
                // outer side throughout, so the ramp never starts inside the edge.
                for (int k = 0; k < 16; ++k) {
                    double mid = (lo + hi) / 2.0;
                    (base_distance(lerp(prev, cur, mid)) > base_radius ? hi : lo) = mid;
                }
                start = distance + length * hi + flat;
            }
            distance += length;
        }
        double rise = start ? std::max(0.0, distance - *start) * grade : 0.0;
        // A climb is capped from above and a descent from below. With the centre at 0, grade 0.1
        // and limit 10, a point 50 past the start gets 5 and one 150 past it gets 10. The limit
        // has to lie on the side the grade heads for, or even points inside the base are put at
        // the limit.
        rise = grade >= 0.0f ? std::min(rise, cap) : std::max(rise, cap);
        out.push_back(static_cast<float>(center.y + rise));
    }
    return out;
}

// level_from lets a pad take the height of a chosen spot on a road instead of the road nearest its
// own centre. With no roads the pad sits at the height of the map centre.
void VarnholdTerrainGenerator::add_tower_pad(glm::vec2 point, float radius, std::optional<glm::vec2> level_from,
                                             float band) {
    std::optional<RoadHit> hit = nearest_road_hit(*this, level_from.value_or(point));
    const float level = hit ? static_cast<float>(hit->level) : center.y;
    pads.push_back({.point = point, .radius = radius, .level = level, .enemy_ok = false,
                    .priority = TOWER_PAD_PRIORITY, .band = band});
}

// Shifts the pad from the bend's centre toward the point where the bend starts and takes its level
// from there. If both points coincide, the direction is zero and the pad stays at the centre.
void VarnholdTerrainGenerator::add_bend_pad(glm::vec2 centre, glm::vec2 start, float radius, bool narrow) {
    const D2 toward = normalized(to_d2(start) - to_d2(centre));
    const float band = (chasm_depth > 0.0f || narrow) ? TOWER_PAD_CHASM_BAND : 0.0f;
    add_tower_pad(to_f2(to_d2(centre) + toward * static_cast<double>(BEND_PAD_SHIFT)), radius, start, band);
}

void VarnholdTerrainGenerator::scatter_pillars(int count, float radius, double offset_deg, float top) {
    // Replaces earlier pillars instead of adding to them; a count of zero just clears the list.
    pillars.clear();
    const D2 hub(center.x, center.z);
    for (int i = 0; i < count; ++i)
        pillars.push_back({.point = to_f2(hub + unit_d(offset_deg + i * 360.0 / count) * static_cast<double>(radius)),
                           .radius = static_cast<float>(4.0 + (i % 3) * 0.6),
                           .top = static_cast<float>(top - (i % 2) * 3.0)});
}

}  // namespace varnhold
