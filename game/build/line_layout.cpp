/*
 * Turns a line drawn on the ground into a row of overlapping building poses. LineDraw collects the
 * samples, and lay_out_line flattens them to x and z, simplifies them, rounds the corners and
 * passes the path to walk_line, which sets one segment after another along it. The polyline
 * helpers measure positions as distance walked from the start of the path, and walk_line carries
 * such a distance forward from segment to segment. In these 2D points y holds the world z.
 */
#include "game/build/line_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace varnhold {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TURN_EPSILON = 0.02f;     // rad: straighter corners stay as they are
constexpr float MIN_CHORD = 0.3f;         // metres: a shorter aim takes the last direction
constexpr float POINT_EPSILON = 0.01f;    // metres between distinct path points

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }
// The result lies between -PI and PI and has the sign that rotated expects: from (1, 0) to (0, 1)
// is +PI/2. The vectors need not be normalized.
float signed_angle(glm::vec2 from, glm::vec2 to) { return std::atan2(cross2(from, to), glm::dot(from, to)); }
glm::vec2 rotated(glm::vec2 v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float distance_to_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of zero length counts as the point a, which avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

glm::vec2 xz(const glm::vec3& p) { return {p.x, p.z}; }

}  // namespace

// An id outside both lists gives an empty view, which is_line_building reads as not a line
// building.
std::string_view barrier_family(std::string_view id) {
    for (std::string_view w : {"wall", "reinforced_wall", "stone_wall", "iron_wall", "royal_wall"})
        if (id == w) return "wall";
    for (std::string_view s : {"wood_stakes", "reinforced_stakes", "iron_stakes"})
        if (id == s) return "stakes";
    return {};
}

bool is_line_building(std::string_view id) { return !barrier_family(id).empty(); }

LineMetrics line_metrics(float half_length) {
    LineMetrics m;
    m.length = 2.0f * half_length;
    m.step = m.length * (1.0f - LINE_SEGMENT_OVERLAP);
    // On a circle of this radius, a chord of one step turns by exactly the maximum angle, so
    // segments can follow a rounded corner without exceeding their turn limit. A limit of 30
    // degrees, for example, would give a radius of about 1.93 steps.
    m.corner_radius = m.step / (2.0f * std::sin(LINE_MAX_TURN_DEG * 0.5f * PI / 180.0f));
    return m;
}

float polyline_length(const std::vector<glm::vec2>& path) {
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) total += glm::length(path[i] - path[i - 1]);
    return total;
}

glm::vec2 polyline_point_at(const std::vector<glm::vec2>& path, float t) {
    if (path.empty()) return glm::vec2(0.0f);
    if (path.size() < 2) return path[0];
    float walked = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const glm::vec2 a = path[i - 1], b = path[i];
        const float len = glm::length(b - a);
        // The last segment also takes any t beyond the path and extends it straight on: on a path
        // from (0, 0) to (4, 0), t = 5 gives (5, 0).
        if (walked + len >= t || i + 1 == path.size()) {
            const glm::vec2 dir = len > 0.0f ? (b - a) / len : glm::vec2(0.0f);
            return a + dir * (t - walked);
        }
        walked += len;
    }
    return path.back();
}

// Finds the first place at or after the distance from where the path leaves the circle of radius
// length around origin, by solving |a + d * t - origin| = length for t. With a and origin at (0,
// 0), d = (4, 0) and length 2, t is 0.5 and the point is (2, 0). If no segment qualifies, the end
// of the path is returned.
glm::vec2 polyline_point_at_chord(const std::vector<glm::vec2>& path, float from, glm::vec2 origin, float length) {
    float walked = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const glm::vec2 a = path[i - 1], d = path[i] - path[i - 1];
        const float len = glm::length(d);
        const float start = walked;
        walked += len;
        if (len <= 0.0f || walked < from) continue;
        const float t0 = std::clamp((from - start) / len, 0.0f, 1.0f);
        const glm::vec2 f = a - origin;
        const float qa = glm::dot(d, d), qb = 2.0f * glm::dot(f, d), qc = glm::dot(f, f) - length * length;
        const float disc = qb * qb - 4.0f * qa * qc;
        if (disc < 0.0f) continue;
        // The larger root is where the segment leaves the circle; the smaller one is where it
        // enters.
        const float t = (-qb + std::sqrt(disc)) / (2.0f * qa);
        if (t >= t0 && t <= 1.0f) return a + d * t;
    }
    return path.empty() ? origin : path.back();
}

// Returns the distance along the path nearest to point, but never less than from, so a path that
// crosses itself cannot pull the walk back. On a path from (0, 0) to (10, 0), the point (3, 1)
// gives 3 with from = 2, and 5 with from = 5.
float polyline_project(const std::vector<glm::vec2>& path, glm::vec2 point, float from) {
    float best = from, best_distance = std::numeric_limits<float>::max();
    float walked = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const glm::vec2 a = path[i - 1], d = path[i] - path[i - 1];
        const float len = glm::length(d);
        const float start = walked;
        walked += len;
        if (len <= 0.0f || walked < from) continue;
        const float t = std::clamp(glm::dot(point - a, d) / (len * len), 0.0f, 1.0f);
        const float along = std::max(from, start + t * len);
        const float distance = glm::length(point - polyline_point_at(path, along));
        if (distance < best_distance) {
            best_distance = distance;
            best = along;
        }
    }
    return best;
}

// Douglas-Peucker simplification with a stack of index spans instead of recursion. Each span keeps
// its farthest point if that lies beyond the tolerance, then is split there. Both ends are kept,
// and the flags preserve the original order.
std::vector<glm::vec2> simplify_polyline(const std::vector<glm::vec2>& path, float tolerance) {
    if (path.size() < 3) return path;
    std::vector<bool> keep(path.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<size_t, size_t>> spans{{0, path.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        float farthest = -1.0f;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const float dist = distance_to_segment(path[i], path[first], path[last]);
            if (dist > farthest) {
                farthest = dist;
                at = i;
            }
        }
        if (at == first || farthest <= tolerance) continue;
        keep[at] = true;
        spans.emplace_back(first, at);
        spans.emplace_back(at, last);
    }
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < path.size(); ++i)
        if (keep[i]) out.push_back(path[i]);
    return out;
}

std::vector<glm::vec2> round_line_corners(const std::vector<glm::vec2>& path, float radius) {
    if (path.size() < 3) return path;
    std::vector<glm::vec2> out{path.front()};
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        const glm::vec2 before = path[i - 1], point = path[i], after = path[i + 1];
        const float len_in = glm::length(point - before), len_out = glm::length(after - point);
        if (len_in <= 0.0f || len_out <= 0.0f) {
            out.push_back(point);
            continue;
        }
        const glm::vec2 in = (point - before) / len_in, out_dir = (after - point) / len_out;
        const float turn = signed_angle(in, out_dir);
        // This also keeps h away from zero, by which the arc radius is divided below.
        if (std::abs(turn) < TURN_EPSILON) {
            out.push_back(point);
            continue;
        }
        // An inner segment is shared by two corners, so each may use half of it; the first and
        // last segments have a corner at one end and may be used whole.
        const float room_in = len_in * (i == 1 ? 1.0f : 0.5f);
        const float room_out = len_out * (i + 2 == path.size() ? 1.0f : 0.5f);
        const float h = std::tan(std::abs(turn) * 0.5f);
        // A 90 degree turn with radius 2 needs 2 metres on each side. If one side has room for
        // 1.5, the arc shrinks to radius 1.5 and still touches both segments.
        const float tangent = std::min({radius * h, room_in, room_out});
        const float arc_radius = tangent / h;
        const glm::vec2 s = point - in * tangent;
        const glm::vec2 toward = turn > 0.0f ? glm::vec2(-in.y, in.x) : glm::vec2(in.y, -in.x);
        const glm::vec2 c = s + toward * arc_radius;
        // Arc pieces span at most about 10 degrees: a turn of 45 degrees takes 5. Both arc ends
        // are pushed, so they replace the corner point.
        const int k = std::max(2, static_cast<int>(std::ceil(std::abs(turn) / (10.0f * PI / 180.0f))));
        for (int j = 0; j <= k; ++j) out.push_back(c + rotated(s - c, turn * static_cast<float>(j) / k));
    }
    out.push_back(path.back());
    return out;
}

void LineDraw::begin(glm::vec3 point) {
    start = point;
    end = point;
    path.clear();
}

// Needs begin first, since start is read while the path is empty. Small moves update end alone, so
// the line still reaches the finger between samples.
void LineDraw::extend(glm::vec3 point) {
    end = point;
    const glm::vec3 last = path.empty() ? *start : path.back();
    if (glm::length(xz(point) - xz(last)) >= LINE_PATH_SAMPLE) path.push_back(point);
}

// Dropping points that nearly coincide keeps zero-length segments out of the later steps. An
// unmoved line gives one point.
std::vector<glm::vec2> LineDraw::path_2d() const {
    std::vector<glm::vec2> out;
    if (!start) return out;
    out.push_back(xz(*start));
    for (const glm::vec3& p : path)
        if (glm::length(xz(p) - out.back()) > POINT_EPSILON) out.push_back(xz(p));
    if (glm::length(xz(end) - out.back()) > POINT_EPSILON) out.push_back(xz(end));
    return out;
}

// The line stays started, but shrinks back to its first point.
void LineDraw::collapse() {
    if (!start) return;
    end = *start;
    path.clear();
}

// Places full-length segments one after another, each aimed so that its far end meets the path.
// With length 2 and step 1.8, a straight path of 5 metres gets segments starting at 0, 1.8 and
// 3.6; the last covers the remaining 1.4 and runs on to 5.6.
std::vector<LinePose> walk_line(const std::vector<glm::vec2>& path, const LineMetrics& m) {
    std::vector<LinePose> poses;
    if (path.empty() || m.length <= 0.0f) return poses;
    const float total = polyline_length(path);
    const float max_turn = LINE_MAX_TURN_DEG * PI / 180.0f;
    glm::vec2 a = path.front();
    float progress = 0.0f;
    std::optional<glm::vec2> d;
    while (static_cast<int>(poses.size()) < MAX_LINE_SEGMENTS) {
        const bool last = total - progress <= m.length;
        const glm::vec2 target = last ? path.back() : polyline_point_at_chord(path, progress, a, m.length);
        glm::vec2 w = target - a;
        if (glm::length(w) < MIN_CHORD) w = d ? *d : polyline_point_at(path, progress + m.length) - a;
        w = glm::length(w) > 0.0f ? glm::normalize(w) : (d ? *d : glm::vec2(1.0f, 0.0f));
        // The first segment is free to take its aim; later ones turn by at most the limit, even if
        // that leaves the path.
        if (d) w = rotated(*d, std::clamp(signed_angle(*d, w), -max_turn, max_turn));
        d = w;
        // The minus sign is there because a positive yaw about the up axis turns +x towards -z.
        poses.push_back({a + w * (m.length * 0.5f), std::atan2(-w.y, w.x)});
        if (last) break;
        a += w * m.step;
        // A limited turn can put a beside the path, so progress is measured again from the nearest
        // point ahead.
        progress = polyline_project(path, a, progress);
    }
    return poses;
}

std::vector<LinePose> lay_out_line(const LineDraw& line, const LineMetrics& m, float own_yaw) {
    if (!line.started()) return {};
    const std::vector<glm::vec2> path =
        round_line_corners(simplify_polyline(line.path_2d(), LINE_PATH_TOLERANCE), m.corner_radius);
    // Both tests are needed: a long loop that ends near its start is still a line, while a tap or
    // a tiny drag gives one building with its own yaw.
    if (glm::length(line.end - *line.start) < LINE_SHORT && polyline_length(path) < LINE_SHORT)
        return {LinePose{xz(*line.start), own_yaw}};
    return walk_line(path, m);
}

}  // namespace varnhold
