/*
 * Judges one footprint by plane geometry, cheap tests first. placement_is_valid screens each
 * listed and pending footprint by reach, then structures_overlap picks the circle, box or
 * wall-joint test for the pair. If nothing collides, the spawn points are tried, and the ground is
 * asked last. Points are (x, z) pairs, so the y of a vec2 here is world z. No state is kept
 * between calls.
 */
#include "game/build/placement_validity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "game/build/placement_ground.h"

namespace varnhold {

namespace {

// Positive when b lies on the counter-clockwise side of a (x right, second component up), 0 when
// parallel. Winding, area and the clipping side all rest on this sign.
float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Radius of a circle that encloses the footprint at any yaw, so the broad test cannot reject a
// real overlap. The default radius of -1 never wins against a length.
float reach(const Footprint& f) { return std::max(glm::length(f.half), f.radius); }

// Separating axes with the slack: the boxes overlap unless one axis parts them.
bool boxes_overlap(const Footprint& a, const Footprint& b, glm::vec2 d) {
    const glm::vec2 ax = own_x_axis(a.yaw), az = own_z_axis(a.yaw);
    const glm::vec2 bx = own_x_axis(b.yaw), bz = own_z_axis(b.yaw);
    for (const glm::vec2& axis : {ax, az, bx, bz}) {
        // Half the box's shadow on the axis: half sizes (2, 1) seen along a 45 degree axis give
        // 0.707 * 2 + 0.707 * 1 = 2.12.
        const float pa = std::abs(glm::dot(axis, ax)) * a.half.x + std::abs(glm::dot(axis, az)) * a.half.y;
        const float pb = std::abs(glm::dot(axis, bx)) * b.half.x + std::abs(glm::dot(axis, bz)) * b.half.y;
        if (std::abs(glm::dot(d, axis)) >= pa + pb - OVERLAP_SLACK) return false;
    }
    return true;
}

// Span of the points' projections on the axis.
float span_along(std::span<const glm::vec2> points, glm::vec2 axis) {
    // Starting from reversed limits lets the first point set both ends; with no points they would
    // stay reversed, hence the 0 for an empty span.
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const glm::vec2& p : points) {
        const float v = glm::dot(p, axis);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return points.empty() ? 0.0f : hi - lo;
}

}  // namespace

// Both axes are unit length and perpendicular at every yaw, so a dot product with each gives
// box-local coordinates directly.
glm::vec2 own_x_axis(float yaw) { return {std::cos(yaw), -std::sin(yaw)}; }
glm::vec2 own_z_axis(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }

bool structures_may_touch(const Footprint& a, const Footprint& b) {
    const glm::vec2 d = b.centre - a.centre;
    const float r = reach(a) + reach(b);
    return glm::dot(d, d) <= r * r;
}

bool circle_overlaps_box(glm::vec2 c, float r, glm::vec2 half, glm::vec2 x, glm::vec2 z) {
    const glm::vec2 local{glm::dot(c, x), glm::dot(c, z)};
    // The box point closest to the circle's centre. A centre inside the box is its own nearest
    // point, which makes the gap 0.
    const glm::vec2 nearest = glm::clamp(local, -half, half);
    const glm::vec2 gap = local - nearest;
    // Without the floor at 0, a radius below the slack would give a negative limit whose square is
    // positive again, and tiny circles would collide.
    const float limit = std::max(0.0f, r - OVERLAP_SLACK);
    return glm::dot(gap, gap) < limit * limit;
}

// The corners follow the outline, so neighbours in the array form the edges that polygon_area and
// convex_intersection walk.
std::array<glm::vec2, 4> box_polygon(glm::vec2 centre, glm::vec2 half, glm::vec2 x, glm::vec2 z) {
    const glm::vec2 hx = x * half.x, hz = z * half.y;
    return {centre + hx + hz, centre + hx - hz, centre - hx - hz, centre - hx + hz};
}

float polygon_area(std::span<const glm::vec2> polygon) {
    float sum = 0.0f;
    // The modulo closes the ring from the last corner to the first; an empty polygon never reaches
    // it and has area 0.
    for (size_t i = 0; i < polygon.size(); ++i) sum += cross2(polygon[i], polygon[(i + 1) % polygon.size()]);
    return std::abs(sum) * 0.5f;
}

std::vector<glm::vec2> convex_intersection(std::span<const glm::vec2> a, std::span<const glm::vec2> b) {
    std::vector<glm::vec2> out(a.begin(), a.end());
    if (b.size() < 3) return {};
    // Clip by each edge of b, keeping the side b's inside lies on whichever way b winds.
    float winding = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) winding += cross2(b[i], b[(i + 1) % b.size()]);
    const float side = winding >= 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < b.size() && !out.empty(); ++i) {
        const glm::vec2 e0 = b[i], e1 = b[(i + 1) % b.size()];
        // Points on the edge count as inside, so polygons that merely touch can leave a flat piece
        // of zero area.
        auto inside = [&](glm::vec2 p) { return side * cross2(e1 - e0, p - e0) >= 0.0f; };
        std::vector<glm::vec2> next;
        for (size_t k = 0; k < out.size(); ++k) {
            const glm::vec2 p = out[k], q = out[(k + 1) % out.size()];
            const bool pin = inside(p), qin = inside(q);
            if (pin) next.push_back(p);
            if (pin != qin) {
                const float dp = cross2(e1 - e0, p - e0), dq = cross2(e1 - e0, q - e0);
                // The two distances differ in sign or one is 0, so the divisor cannot vanish. With
                // dp = 1 and dq = -3 the cut lies a quarter of the way from p to q.
                next.push_back(p + (q - p) * (dp / (dp - dq)));
            }
        }
        out = std::move(next);
    }
    return out.size() >= 3 ? out : std::vector<glm::vec2>{};
}

bool wall_joint_overlap_allowed(glm::vec2 half_a, glm::vec2 half_b, glm::vec2 d, glm::vec2 ax, glm::vec2 az,
                                glm::vec2 bx, glm::vec2 bz) {
    // Four times the product of the half sizes is the full area of the smaller box. A box without
    // area gets no joint allowance.
    const float smallest = 4.0f * std::min(half_a.x * half_a.y, half_b.x * half_b.y);
    if (smallest <= 0.0f) return false;
    const auto pa = box_polygon({0.0f, 0.0f}, half_a, ax, az);
    const auto pb = box_polygon(d, half_b, bx, bz);
    const glm::vec2 long_a = half_a.x >= half_a.y ? ax : az;
    const glm::vec2 long_b = half_b.x >= half_b.y ? bx : bz;
    const std::vector<glm::vec2> shared_piece = convex_intersection(pa, pb);
    const float shared = polygon_area(shared_piece);
    if (shared <= 0.0f) return true;
    // Two 4 by 1 walls crossing squarely share 1 of area, under the limit of 4 * 0.3 = 1.2.
    if (shared > smallest * WALL_JOINT_OVERLAP_RATIO) return false;
    // Area alone would pass walls lying side by side: 4 by 1 walls sunk 0.2 into each other share
    // only 0.8, but the piece spans 4 along their length against a limit of 1.2.
    return span_along(shared_piece, long_a) <= 2.0f * std::max(half_a.x, half_a.y) * WALL_JOINT_OVERLAP_RATIO &&
           span_along(shared_piece, long_b) <= 2.0f * std::max(half_b.x, half_b.y) * WALL_JOINT_OVERLAP_RATIO;
}

bool structures_overlap(const Footprint& a, const Footprint& b) {
    const glm::vec2 d = b.centre - a.centre;
    if (a.circular() && b.circular()) return glm::length(d) < a.radius + b.radius - OVERLAP_SLACK;
    // The test wants the circle relative to the box, so d is negated when a is the circle.
    if (a.circular()) return circle_overlaps_box(-d, a.radius, b.half, own_x_axis(b.yaw), own_z_axis(b.yaw));
    if (b.circular()) return circle_overlaps_box(d, b.radius, a.half, own_x_axis(a.yaw), own_z_axis(a.yaw));
    // A refused joint is not yet an overlap: the pair still gets the box test with its slack.
    if (a.wall && b.wall &&
        wall_joint_overlap_allowed(a.half, b.half, d, own_x_axis(a.yaw), own_z_axis(a.yaw), own_x_axis(b.yaw),
                                   own_z_axis(b.yaw)))
        return false;
    return boxes_overlap(a, b, d);
}

bool structure_contains_spawn(const Footprint& s, glm::vec3 point) {
    const glm::vec2 e = glm::vec2(point.x, point.z) - s.centre;
    const glm::vec2 half = s.half + glm::vec2(PLAYER_SPAWN_RADIUS);
    // Beyond the grown box's corners: no need to turn into its frame.
    if (glm::dot(e, e) >= glm::dot(half, half)) return false;
    return std::abs(glm::dot(e, own_x_axis(s.yaw))) < half.x && std::abs(glm::dot(e, own_z_axis(s.yaw))) < half.y;
}

bool spawn_point_unusable(glm::vec3 point, const Footprint& core, const PlacementGround& ground) {
    if (ground.has_terrain() && !ground.hero_can_stand({point.x, point.z})) return true;
    return structure_contains_spawn(core, point);
}

bool structure_blocks_all_spawn_points(const Footprint& piece, std::span<const Footprint> pending,
                                       std::span<const PlacedFootprint> placed, const PlacementGround& ground) {
    if (placed.empty()) return false;
    const Footprint& core = placed[0].footprint;
    for (const glm::vec3& offset : PLAYER_SPAWN_OFFSETS) {
        // The offsets follow the world axes and do not turn with the core's yaw.
        const glm::vec3 p = glm::vec3(core.centre.x, 0.0f, core.centre.y) + offset;
        bool taken = spawn_point_unusable(p, core, ground) || structure_contains_spawn(piece, p);
        // Starts at 1 because spawn_point_unusable has already tested the core, whatever its
        // active flag says.
        for (size_t i = 1; i < placed.size() && !taken; ++i)
            taken = placed[i].active && structure_contains_spawn(placed[i].footprint, p);
        for (size_t i = 0; i < pending.size() && !taken; ++i) taken = structure_contains_spawn(pending[i], p);
        if (!taken) return false;
    }
    return true;
}

std::string placement_block_reason(const Footprint& piece, const PlacementGround& ground, std::string_view building_id) {
    return ground.build_block_reason({piece.centre.x, 0.0f, piece.centre.y}, piece.half, piece.yaw, building_id);
}

bool placement_is_valid(const Footprint& piece, std::span<const Footprint> pending,
                        std::span<const PlacedFootprint> placed, const PlacementGround& ground,
                        std::string_view building_id) {
    for (const PlacedFootprint& p : placed)
        if (structures_may_touch(piece, p.footprint) && structures_overlap(piece, p.footprint)) return false;
    // The piece itself must be in neither list, or it would be compared with its own footprint.
    for (const Footprint& p : pending)
        if (structures_may_touch(piece, p) && structures_overlap(piece, p)) return false;
    if (structure_blocks_all_spawn_points(piece, pending, placed, ground)) return false;
    return placement_block_reason(piece, ground, building_id).empty();
}

}  // namespace varnhold
