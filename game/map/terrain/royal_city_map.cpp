// Chapter 7, the royal city: raised blocks over sunken streets, the palace terrace the base stands
// on, three roads through inner and outer gates, ward stairs, and the city's gates, walls and houses.
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_chapter_maps.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::lerp;
using terrain_geometry::normalized;
using terrain_geometry::to_d2;
using terrain_geometry::to_f2;
using Gen = VarnholdTerrainGenerator;

namespace {

constexpr float ROYAL_STREET = -1.5f;
constexpr float ROYAL_WARD = 0.0f;
constexpr double ROYAL_CORNER_RADIUS = 3.0;
constexpr double ROYAL_STEP_LENGTH = 7.5;
constexpr float ROYAL_STEP_HALF_WIDTH = 2.2f;
constexpr double ROYAL_PALACE_HALF = 8.0;
constexpr double ROYAL_RAMP_LENGTH = 11.25;
constexpr double ROYAL_RAMP_SAG = 0.08;
constexpr double ROYAL_RAMP_SAG_FADE = 1.5;
constexpr double ROYAL_STAIR_HEIGHT_SCALE = 1.0;
constexpr double ROYAL_STAIR_LANDING_LIFT = 0.33;
constexpr double ROYAL_WARD_WALL_LENGTH = 7.82 * 0.7;
constexpr double CITY_WALL_LENGTH = 10.22;
constexpr double WARD_WALL_MODEL_LENGTH = 7.82;
constexpr float GATE_BASE = ROYAL_STREET - 0.05f;

// Plan (u east, v south) is an offset from the core's ground point (0, -2).
glm::vec2 royal(double u, double v) { return to_f2(D2(u, v - 2.0)); }

double yaw_of(double u, double v) { return terrain_math::atan2(u, v); }

double ramp_height(double s) {
    double line = lerp(0.0, ROYAL_STREET, std::clamp(s / ROYAL_RAMP_LENGTH, 0.0, 1.0));
    return line - ROYAL_RAMP_SAG * std::clamp(std::min(s, ROYAL_RAMP_LENGTH - s) / ROYAL_RAMP_SAG_FADE, 0.0, 1.0);
}

struct PlanPoint {
    double u, v;
    float half_width;
};

// Corners sharper than about 45 degrees become three points on a fillet of the given radius.
void fillet_corners(Polyline& points, std::vector<float>& widths, double radius) {
    if (points.size() < 3) return;
    Polyline out{points.front()};
    std::vector<float> out_widths{widths.front()};
    for (size_t k = 1; k + 1 < points.size(); ++k) {
        const D2 c = to_d2(points[k]);
        const D2 i = normalized(c - to_d2(points[k - 1])), o = normalized(to_d2(points[k + 1]) - c);
        if (glm::dot(i, o) > 0.7) {
            out.push_back(points[k]);
            out_widths.push_back(widths[k]);
            continue;
        }
        for (D2 p : {c - i * radius, c + (o - i) * (radius * (1.0 - std::sqrt(0.5))), c + o * radius}) {
            out.push_back(to_f2(p));
            out_widths.push_back(widths[k]);
        }
    }
    out.push_back(points.back());
    out_widths.push_back(widths.back());
    points = std::move(out);
    widths = std::move(out_widths);
}

void add_avenue(Gen& gen) {
    static constexpr std::array<PlanPoint, 16> AVENUE = {{
        {0, 3, 3.0f},    {0, 9, 2.2f},    {0, 10.5, 2.2f}, {0, 18.75, 2.2f}, {0, 20.25, 2.2f}, {0, 21.5, 3.0f},
        {0, 30.8, 3.0f}, {0, 32.1, 1.3f}, {0, 39.9, 1.3f}, {0, 40.9, 2.4f},  {0, 47.1, 2.4f},  {0, 47.9, 3.0f},
        {0, 48.5, 1.6f}, {0, 55.5, 1.6f}, {0, 56.5, 3.0f}, {0, 60, 3.0f}}};
    Polyline control;
    Profile widths, levels;
    for (const PlanPoint& p : AVENUE) {
        control.push_back(royal(p.u, p.v));
        widths.push_back(p.half_width);
        levels.push_back(static_cast<float>(ramp_height(p.v - 9.0)));
    }
    gen.add_winding_road("南门御街", control, widths, levels);
}

// The west road; mirror = -1 gives the east road.
void add_side_road(Gen& gen, const char* name, double mirror) {
    static constexpr std::array<PlanPoint, 19> WEST = {{
        {-3, 2, 3.0f},      {-8, 2, 2.2f},    {-9.5, 2, 2.2f},   {-17.75, 2, 2.2f},  {-19.25, 2, 2.2f},
        {-20.5, 2, 3.0f},   {-28, 2, 3.0f},   {-28, -3.9, 3.0f}, {-28, -5.1, 1.3f},  {-28, -12.9, 1.3f},
        {-28, -14.1, 3.0f}, {-28, -20, 3.0f}, {-40, -20, 3.0f},  {-40, -10, 3.0f},   {-43.4, -10, 3.0f},
        {-44.6, -10, 1.6f}, {-51.4, -10, 1.6f}, {-52.6, -10, 3.0f}, {-60, -10, 3.0f}}};
    Polyline control;
    std::vector<float> widths;
    for (const PlanPoint& p : WEST) {
        control.push_back(royal(p.u * mirror, p.v));
        widths.push_back(p.half_width);
    }
    fillet_corners(control, widths, ROYAL_CORNER_RADIUS);
    Profile levels;
    for (glm::vec2 p : control)
        levels.push_back(std::abs(p.y) <= 0.5f ? static_cast<float>(ramp_height(std::abs(p.x) - ROYAL_PALACE_HALF))
                                               : ROYAL_STREET);
    gen.add_winding_road(name, control, widths, levels);
}

void add_wards(Gen& gen) {
    gen.wards.push_back({.low = royal(-8, -6), .high = royal(8, 9), .height = ROYAL_WARD, .enemy_ok = true});
    gen.wards.push_back({.low = royal(-16, 21), .high = royal(16, 34), .height = ROYAL_STREET, .enemy_ok = true});
    static constexpr std::array<std::array<double, 4>, 10> BLOCKS = {{
        {-47, -35, 0, -24}, {-24, -24, 0, -6}, {-24, -6, -8, -2}, {-47, -24, -44, -14}, {-36, -16, -32, 6},
        {-47, -6, -36, 51}, {-36, 6, -8, 9},   {-36, 9, -4, 19.5}, {-36, 19.5, -17.5, 35.5}, {-36, 35.5, -4, 51}}};
    for (const auto& b : BLOCKS)
        for (double m : {1.0, -1.0}) {
            const double u1 = b[0] * m, u2 = b[2] * m;
            gen.wards.push_back({.low = royal(std::min(u1, u2), b[1]), .high = royal(std::max(u1, u2), b[3]),
                                 .height = ROYAL_WARD, .enemy_ok = false});
        }
}

void add_ward_stairs(Gen& gen) {
    static constexpr std::array<std::array<double, 4>, 4> STAIRS = {{
        {-24, 7.6, 0, 1}, {-34, -25.6, 0, -1}, {-10, 19.4, 0, -1}, {-14, 28, -1, 0}}};
    for (const auto& s : STAIRS)
        for (double m : {1.0, -1.0}) {
            const glm::vec2 foot = royal(s[0] * m, s[1]);
            const glm::vec2 top = to_f2(to_d2(foot) + D2(s[2] * m, s[3]) * ROYAL_STEP_LENGTH);
            gen.hero_paths.push_back({.line = {foot, top}, .half_width = ROYAL_STEP_HALF_WIDTH,
                                      .from_height = ROYAL_STREET, .to_height = ROYAL_WARD});
        }
}

TerrainProp prop(std::string_view kind, glm::vec2 point, double yaw, glm::vec3 scale, double base_y, double pitch = 0.0) {
    return {.kind = kind, .point = point, .yaw = static_cast<float>(yaw), .scale = scale,
            .base_y = static_cast<float>(base_y), .pitch = static_cast<float>(pitch)};
}

// Half footprints (x, z) of the gate kinds at scale 1.
glm::dvec2 opening_half_footprint(std::string_view kind) {
    if (kind == "outer_gate") return {5.0, 1.49};
    if (kind == "inner_gate") return {4.0, 1.84};
    if (kind == "paifang") return {4.0, 0.95};
    return {-1.0, -1.0};
}

bool near_royal_opening(const Gen& gen, D2 q) {
    for (const HeroPath& path : gen.hero_paths)
        if (path.line.size() >= 2 &&
            terrain_geometry::project(to_d2(path.line[0]), to_d2(path.line[1]), q).distance < 2.2 + 2.4)
            return true;
    for (const TerrainProp& p : gen.props) {
        const glm::dvec2 half = opening_half_footprint(p.kind);
        if (half.x < 0.0) continue;
        // The offset in the gate's own frame (its +x runs along (cos yaw, -sin yaw) on the ground).
        const double c = terrain_math::cos_deg(p.yaw * 180.0 / terrain_math::PI);
        const double s = terrain_math::sin_deg(p.yaw * 180.0 / terrain_math::PI);
        const D2 d = q - to_d2(p.point);
        const double local_x = d.x * c - d.y * s, local_z = d.x * s + d.y * c;
        if (std::abs(local_x) < half.x * p.scale.x + 1.0 && std::abs(local_z) < half.y * p.scale.x + 1.0) return true;
    }
    return false;
}

void add_gates_and_stairs(Gen& gen) {
    struct GateRow {
        std::string_view kind;
        double u, v, face_u, face_v;
        float scale;
    };
    static constexpr std::array<GateRow, 7> GATES = {{
        {.kind = "outer_gate", .u = 0, .v = 52, .face_u = 0, .face_v = 1, .scale = 2.2f},
        {.kind = "outer_gate", .u = -48, .v = -10, .face_u = -1, .face_v = 0, .scale = 2.2f},
        {.kind = "outer_gate", .u = 48, .v = -10, .face_u = 1, .face_v = 0, .scale = 2.2f},
        {.kind = "inner_gate", .u = 0, .v = 36, .face_u = 0, .face_v = 1, .scale = 2.0f},
        {.kind = "inner_gate", .u = -28, .v = -9, .face_u = 0, .face_v = -1, .scale = 2.0f},
        {.kind = "inner_gate", .u = 28, .v = -9, .face_u = 0, .face_v = -1, .scale = 2.0f},
        {.kind = "paifang", .u = 0, .v = 44, .face_u = 0, .face_v = 1, .scale = 2.5f},
    }};
    for (const GateRow& g : GATES)
        gen.props.push_back(prop(g.kind, royal(g.u, g.v), yaw_of(g.face_u, g.face_v), glm::vec3(g.scale), GATE_BASE));

    const double depth = ROYAL_RAMP_LENGTH / 6.0;
    const glm::vec3 stair_scale(1.55f, static_cast<float>(ROYAL_STAIR_HEIGHT_SCALE), static_cast<float>(depth));
    const double stair_base = ROYAL_STAIR_LANDING_LIFT - 1.88 * ROYAL_STAIR_HEIGHT_SCALE;
    gen.props.push_back(prop("palace_stairs", royal(0, 9 + 2 * depth), 0.0, stair_scale, stair_base));
    for (double m : {1.0, -1.0})
        gen.props.push_back(prop("palace_stairs", royal(-(ROYAL_PALACE_HALF + 2 * depth) * m, 2),
                                 -terrain_math::PI / 2 * m, stair_scale, stair_base));

    for (const HeroPath& path : gen.hero_paths) {
        const D2 foot = to_d2(path.line[0]);
        const D2 h = normalized(to_d2(path.line[1]) - foot);
        const double length = ROYAL_STEP_LENGTH * 0.85, k = length / 4.0;
        const double rise = path.to_height - path.from_height;
        const float width = static_cast<float>((ROYAL_STEP_HALF_WIDTH + gen.hero_path_band) * 2.0 / 2.6);
        gen.props.push_back(prop("ward_steps", to_f2(foot + h * (length / 2.0)), terrain_math::atan2(-h.x, -h.y),
                                 glm::vec3(width, static_cast<float>(k), static_cast<float>(k)),
                                 path.from_height + rise / 2.0 - 0.23 * k + 0.15,
                                 terrain_math::atan((rise - 0.22 * k) / length)));
    }
}

void add_city_wall(Gen& gen) {
    static constexpr std::array<glm::dvec2, 4> CORNERS = {{{-48, -36}, {48, -36}, {48, 52}, {-48, 52}}};
    static constexpr std::array<glm::dvec2, 4> OUTWARD = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    static constexpr std::array<glm::dvec2, 3> GATE_SPOTS = {{{0, 52}, {-48, -10}, {48, -10}}};
    for (size_t side = 0; side < 4; ++side) {
        const D2 a = CORNERS[side], b = CORNERS[(side + 1) % 4];
        const double length = glm::length(b - a);
        const int pieces = static_cast<int>(std::ceil(length / CITY_WALL_LENGTH));
        for (int i = 0; i < pieces; ++i) {
            const D2 mid = lerp(a, b, (i + 0.5) / pieces);
            bool at_gate = false;
            for (D2 g : GATE_SPOTS) at_gate = at_gate || glm::length(mid - g) < 13.0;
            if (at_gate) continue;
            const glm::vec2 point = royal(mid.x, mid.y);
            gen.props.push_back(prop("city_wall", point, yaw_of(OUTWARD[side].x, OUTWARD[side].y),
                                     glm::vec3(static_cast<float>(length / pieces / CITY_WALL_LENGTH), 1.0f, 1.0f),
                                     gen.height_at(point.x, point.y) - 0.3));
        }
    }
    for (D2 c : CORNERS) {
        const glm::vec2 point = royal(c.x, c.y);
        gen.props.push_back(prop("corner_tower", point, yaw_of(c.x, c.y), glm::vec3(1.2f), gen.height_at(point.x, point.y) - 0.3));
    }
    for (double u : {-12.0, 12.0})
        gen.props.push_back(prop("city_wall", royal(u, 34.6), 0.0, glm::vec3(0.8f), GATE_BASE));
}

void add_houses(Gen& gen) {
    static constexpr std::array<glm::dvec2, 5> SPOTS = {{{-40, -29.5}, {-28, -29.5}, {-16, -29.5}, {-14, -15}, {-24, 47.5}}};
    for (D2 s : SPOTS)
        for (double m : {1.0, -1.0})
            gen.props.push_back(prop("houses", royal(s.x * m, s.y), s.y > 0 ? terrain_math::PI : 0.0, glm::vec3(0.9f), -0.05));
}

// Low walls along the block edges that face enemy streets, except at stairs and gates.
void add_ward_walls(Gen& gen) {
    for (const TerrainWard& ward : std::vector<TerrainWard>(gen.wards)) {
        if (ward.enemy_ok) continue;
        const D2 lo = to_d2(ward.low), hi = to_d2(ward.high);
        const std::array<std::array<D2, 3>, 4> edges = {{{lo, D2(hi.x, lo.y), D2(0, -1)},
                                                          {D2(hi.x, lo.y), hi, D2(1, 0)},
                                                          {hi, D2(lo.x, hi.y), D2(0, 1)},
                                                          {D2(lo.x, hi.y), lo, D2(-1, 0)}}};
        for (const auto& [a, b, outward] : edges) {
            const double length = glm::length(b - a);
            const int pieces = std::max(1, static_cast<int>(eng::round_half_away(length / ROYAL_WARD_WALL_LENGTH)));
            const D2 along = normalized(b - a);
            for (int i = 0; i < pieces; ++i) {
                const D2 q = lerp(a, b, (i + 0.5) / pieces);
                const D2 probe = q + outward * 1.6;
                if (!(gen.enemy_walkable_mask(probe.x, probe.y) >= 0.5 && gen.height_at(probe.x, probe.y) <= -1.0)) continue;
                if (near_royal_opening(gen, q)) continue;
                gen.props.push_back(prop("ward_wall", to_f2(q - outward * 0.35), terrain_math::atan2(-along.y, along.x),
                                         glm::vec3(static_cast<float>(length / pieces / WARD_WALL_MODEL_LENGTH), 0.7f, 0.7f),
                                         -0.05));
            }
        }
    }
}

}  // namespace

std::shared_ptr<Gen> VarnholdChapterMaps::royal_city() {
    auto gen = base("royal_city");
    add_side_road(*gen, "西门", 1.0);
    add_avenue(*gen);
    add_side_road(*gen, "东门", -1.0);
    gen->setup();
    add_wards(*gen);
    add_ward_stairs(*gen);
    add_gates_and_stairs(*gen);
    add_city_wall(*gen);
    add_houses(*gen);
    add_ward_walls(*gen);
    return gen;
}

}  // namespace varnhold
