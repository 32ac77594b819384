// Chapter 8 (and every endless stage), the lava crater: a base island in a lava lake, basalt
// causeways through bridgehead gates, roads climbing the rim, hero-only stepping stones between
// obsidian pillars, and the seeded scatter of stones, demon pillars and rock piles.
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_chapter_maps.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::lerp;
using terrain_geometry::normalized;
using terrain_geometry::perpendicular;
using terrain_geometry::to_d2;
using terrain_geometry::to_f2;
using Gen = VarnholdTerrainGenerator;

namespace {

constexpr double LAVA_ISLE_RADIUS = 12;
constexpr double LAVA_LAKE_RADIUS = 34;
constexpr double LAVA_GATE_RADIUS = 9.5;
constexpr double LAVA_GATE_SCALE = 1.25;
constexpr double LAVA_GATE_HALF_DEPTH = 1.67 * 1.25;
constexpr float LAVA_GATE_ROAD_HALF = 1.3f;
constexpr double LAVA_MERGE_RADIUS = 19;
constexpr float LAVA_CAUSEWAY_HALF = 2.2f;
constexpr float LAVA_SWITCHBACK_LEG = 12;
constexpr float LAVA_BEND_RADIUS = 5.5f;
constexpr double LAVA_CLIMB_GRADE = 0.09;
constexpr double LAVA_PASS_HEIGHT = 6;
constexpr std::array<double, 3> LAVA_INNER_PILLARS = {-25, 90, 210};
constexpr std::array<double, 5> LAVA_OUTER_PILLARS = {-80, -10, 75, 150, 215};
constexpr double LAVA_INNER_PILLAR_RADIUS = 17;
constexpr double LAVA_OUTER_PILLAR_RADIUS = 28;
constexpr float LAVA_PILLAR_PAD_RADIUS = 3;
constexpr std::array<std::pair<double, double>, 3> LAVA_PILLAR_LINKS = {{{-25, -10}, {90, 75}, {210, 215}}};
constexpr float LAVA_STONE_HALF_WIDTH = 0.9f;
constexpr double LAVA_STONE_ROAD_GAP = 3.6;
constexpr double LAVA_STONE_SPACING = 2.1;
constexpr double LAVA_PASS_GATE_SCALE = 1.7;
constexpr double LAVA_PILLAR_SCALE = 2.4;
constexpr uint64_t LAVA_PROP_SEED = 20261081;

struct LavaRoadRow {
    const char* name;
    double head;     // bearing the road leaves the island on
    double arrival;  // bearing where it reaches the crater rim
    bool gated;      // starts at the island through a bridgehead gate
};
constexpr std::array<LavaRoadRow, 5> LAVA_ROADS = {{
    {.name = "北路", .head = -80, .arrival = -110, .gated = true},
    {.name = "西路", .head = 150, .arrival = 180, .gated = true},
    {.name = "东路", .head = 30, .arrival = 30, .gated = true},
    {.name = "西南路", .head = 150, .arrival = 120, .gated = false},
    {.name = "东北路", .head = -80, .arrival = -50, .gated = false},
}};

struct Causeway {
    D2 gate_exit, merge, shore;
    bool gated;
};

const glm::vec2 HUB(0.0f, -2.0f);

D2 polar(double bearing, double radius) { return to_d2(VarnholdChapterMaps::polar(HUB, bearing, radius)); }

TerrainProp prop(std::string_view kind, D2 point, double yaw, double scale, double base_y) {
    return {.kind = kind, .point = to_f2(point), .yaw = static_cast<float>(yaw),
            .scale = glm::vec3(static_cast<float>(scale)), .base_y = static_cast<float>(base_y), .pitch = 0.0f};
}

std::vector<Causeway> add_roads(Gen& gen, std::vector<BendRecord>& bends) {
    std::vector<Causeway> causeways;
    const double gate_in = LAVA_GATE_RADIUS - LAVA_GATE_HALF_DEPTH, gate_out = LAVA_GATE_RADIUS + LAVA_GATE_HALF_DEPTH;
    for (const LavaRoadRow& row : LAVA_ROADS) {
        Polyline control;
        Profile widths;
        if (row.gated) {
            // Narrow through the bridgehead gate 9.5 m out.
            const std::array<std::pair<double, float>, 5> head = {{{3.0, 3.0f}, {gate_in - 1.0, 3.0f},
                                                                    {gate_in, LAVA_GATE_ROAD_HALF},
                                                                    {gate_out, LAVA_GATE_ROAD_HALF},
                                                                    {gate_out + 1.0, LAVA_CAUSEWAY_HALF}}};
            for (auto [r, w] : head) {
                control.push_back(to_f2(polar(row.head, r)));
                widths.push_back(w);
            }
        }
        const D2 merge = polar(row.head, LAVA_MERGE_RADIUS), shore = polar(row.arrival, LAVA_LAKE_RADIUS - 1.0);
        control.push_back(to_f2(merge));
        control.push_back(to_f2(shore));
        widths.insert(widths.end(), {LAVA_CAUSEWAY_HALF, LAVA_CAUSEWAY_HALF});
        const size_t shore_index = control.size() - 1;
        causeways.push_back({polar(row.head, gate_out + 1.0), merge, shore, row.gated});

        const glm::vec2 outward = terrain_math::unit(row.arrival);
        const Polyline climb = Gen::switchback(to_f2(polar(row.arrival, 36)), outward, to_f2(perpendicular(to_d2(outward))),
                                               LAVA_SWITCHBACK_LEG, LAVA_BEND_RADIUS, 2, 4, &bends);
        control.insert(control.end(), climb.begin(), climb.end());
        widths.resize(control.size(), 3.0f);

        Profile levels;
        double distance = 0.0, at_shore = 0.0;
        for (size_t i = 0; i < control.size(); ++i) {
            if (i > 0) distance += glm::length(to_d2(control[i]) - to_d2(control[i - 1]));
            if (i == shore_index) at_shore = distance;
            levels.push_back(i <= shore_index ? 0.0f
                                              : static_cast<float>(std::clamp((distance - at_shore) * LAVA_CLIMB_GRADE,
                                                                              0.0, LAVA_PASS_HEIGHT)));
        }
        gen.add_winding_road(row.name, control, widths, levels);
    }
    return causeways;
}

// Pillar pads and the stepping-stone lines between island, pillars and causeways.
std::vector<std::pair<D2, D2>> add_pillars_and_stones(Gen& gen, const std::vector<Causeway>& causeways,
                                                      std::vector<D2>& pillar_points) {
    for (double b : LAVA_INNER_PILLARS) pillar_points.push_back(polar(b, LAVA_INNER_PILLAR_RADIUS));
    for (double b : LAVA_OUTER_PILLARS) pillar_points.push_back(polar(b, LAVA_OUTER_PILLAR_RADIUS));
    for (D2 p : pillar_points)
        gen.pads.push_back({.point = to_f2(p), .radius = LAVA_PILLAR_PAD_RADIUS, .level = 0.0f, .enemy_ok = false,
                            .priority = Gen::TOWER_PAD_PRIORITY, .band = Gen::TOWER_PAD_CHASM_BAND});

    std::vector<std::pair<D2, D2>> lines;
    for (double b : LAVA_INNER_PILLARS) lines.push_back({polar(b, LAVA_ISLE_RADIUS - 1.0), polar(b, 14.5)});
    for (auto [inner, outer] : LAVA_PILLAR_LINKS) {
        const D2 a = polar(inner, LAVA_INNER_PILLAR_RADIUS), c = polar(outer, LAVA_OUTER_PILLAR_RADIUS);
        const D2 dir = normalized(c - a);
        lines.push_back({a + dir * 2.5, c - dir * 2.5});
    }
    for (size_t k = LAVA_INNER_PILLARS.size(); k < pillar_points.size(); ++k) {
        const D2 p = pillar_points[k];
        D2 nearest = p;
        double best = std::numeric_limits<double>::infinity();
        for (const Causeway& c : causeways)
            for (auto [a, b] : {std::pair{c.merge, c.shore}, std::pair{c.gate_exit, c.merge}}) {
                auto pr = terrain_geometry::project(a, b, p);
                if (pr.distance < best) {
                    best = pr.distance;
                    nearest = lerp(a, b, pr.t);
                }
            }
        const D2 toward = normalized(nearest - p);
        lines.push_back({p + toward * 2.5, nearest - toward * LAVA_STONE_ROAD_GAP});
    }
    for (auto [from, to] : lines)
        gen.hero_paths.push_back({.line = {to_f2(from), to_f2(to)}, .half_width = LAVA_STONE_HALF_WIDTH,
                                  .from_height = 0.0f, .to_height = 0.0f});
    return lines;
}

void add_fixed_props(Gen& gen, const std::vector<Causeway>& causeways, const std::vector<D2>& pillar_points) {
    for (const Causeway& c : causeways) {
        std::vector<std::pair<D2, D2>> legs = {{c.merge, c.shore}};
        if (c.gated) legs.push_back({c.gate_exit, c.merge});
        for (auto [a, b] : legs) {
            const double length = glm::length(b - a);
            const int pieces = std::max(1, static_cast<int>(eng::round_half_away(length / 8.0)));
            const D2 along = normalized(b - a);
            for (int i = 0; i < pieces; ++i) {
                TerrainProp slab = prop("lava_causeway", lerp(a, b, (i + 0.5) / pieces),
                                        terrain_math::atan2(-along.y, along.x), 1.0, -2.12);
                slab.scale = glm::vec3(static_cast<float>(length / pieces / 8.0 + 0.05), 1.0f, 2.2f);
                gen.props.push_back(slab);
            }
        }
    }
    for (double b : {-80.0, 150.0, 30.0}) {
        const D2 u(terrain_math::cos_deg(b), terrain_math::sin_deg(b));
        gen.props.push_back(prop("lava_bridgehead_gate", polar(b, LAVA_GATE_RADIUS), terrain_math::atan2(u.x, u.y),
                                 LAVA_GATE_SCALE, -0.02));
    }
    for (const Polyline& road : gen.roads) {
        const D2 e = to_d2(road.back()), outward = normalized(e - to_d2(road[road.size() - 2]));
        const D2 at = e - outward * 3.5;
        gen.props.push_back(prop("lava_pass_gate", at, terrain_math::atan2(outward.x, outward.y), LAVA_PASS_GATE_SCALE,
                                 gen.height_at(at.x, at.y) - 0.46 * LAVA_PASS_GATE_SCALE));
    }
    for (D2 p : pillar_points)
        gen.props.push_back(prop("lava_pillar", p, 0.0, LAVA_PILLAR_SCALE, -2.64 * LAVA_PILLAR_SCALE + 0.03));
}

bool clear_of_roads_and_pads(const Gen& gen, D2 p) {
    for (const Polyline& road : gen.roads)
        for (size_t i = 0; i + 1 < road.size(); ++i)
            if (terrain_geometry::project(to_d2(road[i]), to_d2(road[i + 1]), p).distance <= 6.5) return false;
    for (const TerrainPad& pad : gen.pads)
        if (glm::length(p - to_d2(pad.point)) <= pad.radius + 3.0) return false;
    return true;
}

// The draw order is part of the map: stones, then demon pillars, then rock piles.
void add_scattered_props(Gen& gen, const std::vector<Causeway>& causeways, const std::vector<std::pair<D2, D2>>& stones) {
    eng::RandomGenerator rng(LAVA_PROP_SEED);
    const double turn = 2.0 * terrain_math::PI;
    for (auto [from, to] : stones) {
        const int count = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / LAVA_STONE_SPACING)));
        for (int i = 0; i <= count; ++i)
            gen.props.push_back(prop("lava_stone", lerp(from, to, static_cast<double>(i) / count), rng.randf() * turn, 1.0, -0.77));
    }
    for (const Causeway& c : causeways) {
        const D2 outward = normalized(c.shore - to_d2(HUB));
        for (double side : {-1.0, 1.0}) {
            const D2 at = c.shore + outward * 3.0 + perpendicular(outward) * (side * 5.5);
            gen.props.push_back(prop("lava_demon_pillar", at, rng.randf() * turn, 0.9, gen.height_at(at.x, at.y) - 0.1));
        }
    }
    int piles = 0;
    for (int attempt = 0; attempt < 400 && piles < 16; ++attempt) {
        const double bearing = rng.randf() * 360.0;
        const double radius = 37.0 + (60.0 - 37.0) * rng.randf();
        const D2 at = polar(bearing, radius);
        if (!clear_of_roads_and_pads(gen, at)) continue;
        const double yaw = rng.randf() * turn;
        const double scale = 0.8 + (1.3 - 0.8) * rng.randf();
        gen.props.push_back(prop("lava_rock_pile", at, yaw, scale, gen.height_at(at.x, at.y) - 0.2));
        ++piles;
    }
}

}  // namespace

std::shared_ptr<Gen> VarnholdChapterMaps::lava() {
    auto gen = base("lava");
    gen->rift_line = {to_f2(to_d2(HUB) + D2(-0.5, 0)), to_f2(to_d2(HUB) + D2(0.5, 0))};
    gen->rift_half_widths = {static_cast<float>(LAVA_LAKE_RADIUS), static_cast<float>(LAVA_LAKE_RADIUS)};
    std::vector<BendRecord> bends;
    const std::vector<Causeway> causeways = add_roads(*gen, bends);
    gen->setup();
    for (const BendRecord& b : bends) gen->add_bend_pad(b.centre, b.start, 3.0f, true);
    std::vector<D2> pillar_points;
    const auto stones = add_pillars_and_stones(*gen, causeways, pillar_points);
    add_fixed_props(*gen, causeways, pillar_points);
    add_scattered_props(*gen, causeways, stones);
    return gen;
}

}  // namespace varnhold
