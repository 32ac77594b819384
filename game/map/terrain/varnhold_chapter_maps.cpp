// Terrain fields of the eight chapter maps, the recipes' shared helpers and the recipes of
// chapters 1 to 6 (gorge, mountain_valley, rift, riverside, basin, swamp).
#include "game/map/terrain/varnhold_chapter_maps.h"

#include <array>

#include "game/map/terrain/terrain_geometry.h"
#include "game/map/terrain/terrain_math.h"

namespace varnhold {

using terrain_geometry::D2;
using terrain_geometry::perpendicular;
using terrain_geometry::to_d2;
using terrain_geometry::to_f2;
using terrain_math::unit;
using Gen = VarnholdTerrainGenerator;

// The table is built on first call and then shared by reference. Fields a row leaves out take the
// defaults in TerrainFieldsRow, so changing a default there also changes the rows that don't name
// that field.
const std::vector<TerrainFieldsRow>& terrain_fields_rows() {
    static const std::vector<TerrainFieldsRow> rows = {
        {.map = "gorge", .seed = 20261023, .base_radius = 11, .ridge_height = 4, .ridge_noise_height = 3.0f,
         .wall_band = 2.5f, .chasm_depth = 18, .water = true, .water_level = -26, .road_gravel_inset = 1.0f},
        {.map = "mountain_valley", .seed = 20261010, .base_radius = 11, .ridge_height = 5, .ridge_noise_height = 2.5f,
         .wall_band = 3},
        {.map = "rift", .seed = 20261031, .base_radius = 12, .ridge_height = 4, .ridge_noise_height = 2.0f,
         .wall_band = 3, .water = true, .water_level = -10},
        {.map = "riverside", .seed = 20261041, .base_radius = 8, .ridge_height = 1.5f, .ridge_noise_height = 1.0f,
         .wall_band = 3, .water = true, .water_level = -0.3f, .base_shift_bearing = -135, .base_shift_distance = 7.5f,
         .water_colors = true, .water_shallow_color = {0.3f, 0.6f, 0.64f}, .water_deep_color = {0.1f, 0.32f, 0.42f}},
        {.map = "basin", .seed = 20261051, .base_radius = 14, .ridge_height = 5, .ridge_noise_height = 2.0f,
         .wall_band = 3},
        {.map = "swamp", .seed = 20261061, .base_radius = 9, .ridge_height = 4, .ridge_noise_height = 0.6f,
         .wall_band = 1.5f, .chasm_depth = 2, .water = true, .water_level = -0.4f, .road_gravel_inset = 1.0f,
         .hero_path_band = 0.8f, .base_shift_bearing = 90, .base_shift_distance = 7.5f, .water_colors = true,
         .water_shallow_color = {0.3f, 0.36f, 0.2f}, .water_deep_color = {0.1f, 0.15f, 0.08f}},
        {.map = "royal_city", .seed = 20261071, .base_radius = 9, .ridge_height = 2, .ridge_noise_height = 1.0f,
         .wall_band = 1, .road_gravel_inset = -1.0f, .hero_path_band = 0.8f, .enemy_off_road = false},
        {.map = "lava", .seed = 20261081, .base_radius = 12, .ridge_height = 3, .ridge_noise_height = 1.5f,
         .wall_band = 3, .water = true, .water_level = -1.5f, .hero_path_band = 0.8f, .water_colors = true,
         .water_shallow_color = {1.0f, 0.55f, 0.15f}, .water_deep_color = {0.6f, 0.1f, 0.03f},
         .water_emission = 1.6f},
    };
    return rows;
}

// Copies one row onto a fresh generator that has no roads yet; the recipe adds those afterwards.
// An id without a row doesn't fail: no field is written and the generator comes back with its own
// defaults.
std::shared_ptr<Gen> VarnholdChapterMaps::base(std::string_view map_id) {
    auto gen = std::make_shared<Gen>();
    for (const TerrainFieldsRow& row : terrain_fields_rows()) {
        if (row.map != map_id) continue;
        gen->terrain_seed = row.seed;
        // With a half length of zero, base_distance() measures to a single point, so the base is a
        // circle on all eight maps.
        gen->base_half_length = 0.0f;
        gen->base_radius = row.base_radius;
        gen->flat_radius = row.base_radius - 1.0f;
        gen->ridge_height = row.ridge_height;
        gen->ridge_noise_height = row.ridge_noise_height;
        gen->wall_band = row.wall_band;
        gen->chasm_depth = row.chasm_depth;
        // Copied only for maps with water. On a dry map the generator keeps its own default level
        // instead of the row's 0.0.
        if (row.water) gen->water_level = row.water_level;
        gen->road_gravel_inset = row.road_gravel_inset;
        gen->hero_path_band = row.hero_path_band;
        // Shifts along an axis are exact; others go through the bearing.
        if (row.base_shift_distance > 0.0f) gen->base_shift = unit(row.base_shift_bearing) * row.base_shift_distance;
        gen->enemy_off_road = row.enemy_off_road;
        // Gorge and rift have water but give no colours. Their row colours are still the black
        // defaults, so copying them unconditionally would replace the generator's own water
        // colours with black.
        if (row.water_colors) {
            gen->water_shallow_color = row.water_shallow_color;
            gen->water_deep_color = row.water_deep_color;
        }
        gen->water_emission = row.water_emission;
    }
    return gen;
}

// Bearing 0 points along +x and 90 along the second axis, so polar({0, -2}, 90, 6) gives (0, 4).
// The sum is done in doubles and rounded to float once at the end. Adding 0.0 turns a negative
// zero from the cosine or sine into a plain zero, which keeps results bit-identical.
glm::vec2 VarnholdChapterMaps::polar(glm::vec2 hub, double bearing_deg, double radius) {
    return to_f2(to_d2(hub) + D2(terrain_math::cos_deg(bearing_deg) + 0.0, terrain_math::sin_deg(bearing_deg) + 0.0) * radius);
}

// The indices count control points, not metres, and both ends are included. Widths are
// interpolated along a segment, so the road narrows from 3 to 2 between the point before
// bridge_start and bridge_start itself. An end index past the list is cut off by the count check.
Profile VarnholdChapterMaps::bridge_widths(int count, int bridge_start, int bridge_end) {
    Profile out(static_cast<size_t>(count), 3.0f);
    for (int i = bridge_start; i <= bridge_end && i < count; ++i) out[static_cast<size_t>(i)] = 2.0f;
    return out;
}

// Takes the plain descent from ramp_heights() and keeps it only up to bridge_start, whose level
// then becomes the deck level. bridge_start must be a valid index into control, and bridge_end
// must not come before it. Subtracting the negative grade makes the far side climb: with the deck
// at -3 and high at 6, a point 50 m past the bridge gets -3 + 6 = 3, and from 75 m on the level
// stays at 6.
Profile VarnholdChapterMaps::down_up(const Gen& gen, const Polyline& control, int bridge_start, int bridge_end,
                                     float high) {
    const Profile down = gen.ramp_heights(control, DESCENT.grade, DESCENT.limit);
    const double level = down[static_cast<size_t>(bridge_start)];
    Profile out(control.size());
    double distance = 0.0, at_end = 0.0;
    for (size_t i = 0; i < control.size(); ++i) {
        // Distance is summed along the control points, so the climb follows the length of the road
        // and not the straight line from the bridge.
        if (i > 0) distance += glm::length(to_d2(control[i]) - to_d2(control[i - 1]));
        const int k = static_cast<int>(i);
        // Recorded before the level is chosen, so the first point after the bridge already
        // measures its climb from the bridge's far end.
        if (k == bridge_end) at_end = distance;
        if (k <= bridge_start)
            out[i] = down[i];
        else if (k <= bridge_end)
            out[i] = static_cast<float>(level);
        else
            out[i] = static_cast<float>(std::min(level - DESCENT.grade * (distance - at_end), static_cast<double>(high)));
    }
    return out;
}

namespace {
// Basin measures its exits and spurs from this point, and riverside's main rift line and its
// branch meet here. Riverside's dykes and the swamp roads start from base_center() instead,
// because those two bases are shifted.
const glm::vec2 HUB(0.0f, -2.0f);

// The head is taken by value and extended. Nothing is dropped at the seam, so a tail that begins
// on the head's last point would leave a zero-length segment.
Polyline joined(Polyline head, const Polyline& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The recipes call this after setup(). Until then the generator has no road segments, and any road
// query made for a pad would get the fallback hit with infinite distance and the base level.
void bend_pads(Gen& gen, const std::vector<BendRecord>& bends, float radius) {
    for (const BendRecord& b : bends) gen.add_bend_pad(b.centre, b.start, radius, true);
}
}  // namespace

// Unlike the winding-road recipes, this one collects no bends and makes no direct setup() call.
// Everything after base() goes through scatter_pillars() and ring_layout().
std::shared_ptr<Gen> Gen::gorge() {
    auto gen = VarnholdChapterMaps::base("gorge");
    gen->scatter_pillars(6, 55.0f, 5.0, -14.0f);
    gen->ring_layout({{"北路", -90, -20}, {"西路", 150, 220}, {"东路", 30, 100}}, {21.0f, 37.0f}, 11.0f, {3.0f},
                     VarnholdChapterMaps::DESCENT);
    return gen;
}

namespace {
// One road built from a switchback. lead_in becomes the control point in front of it, while
// forward and lateral are unit axes that orient the same pattern towards the west, north or east.
struct SerpentineRow {
    const char* name;
    glm::vec2 lead_in;
    glm::vec2 start;
    glm::vec2 forward;
    glm::vec2 lateral;
    float leg;
    float radius;
    Profile half_widths;
};
}  // namespace

// The three roads are added first, then setup() indexes them all, then the bends get their pads.
// Each road's heights are computed from its finished control line, so the lead-in has to be joined
// before ramp_heights() is called.
std::shared_ptr<Gen> Gen::mountain_valley() {
    static const std::array<SerpentineRow, 3> ROADS = {{
        {.name = "西坡道", .lead_in = {-6, -2}, .start = {-21, -2}, .forward = {-1, 0}, .lateral = {0, 1},
         .leg = 18, .radius = 8, .half_widths = {3.0f}},
        {.name = "北山道", .lead_in = {0, -8}, .start = {0, -20}, .forward = {0, -1}, .lateral = {-1, 0},
         .leg = 12, .radius = 7.5f, .half_widths = {2.5f}},
        {.name = "东坡道", .lead_in = {6, -2}, .start = {21, -2}, .forward = {1, 0}, .lateral = {0, -1},
         .leg = 18, .radius = 8, .half_widths = {3, 3, 3, 1.5f, 1.5f, 3, 3}},
    }};
    auto gen = VarnholdChapterMaps::base("mountain_valley");
    std::vector<BendRecord> bends;
    for (const SerpentineRow& row : ROADS) {
        // switchback() appends its bends to the one shared list, which therefore holds the bends
        // of all three roads when bend_pads() runs.
        Polyline control = joined({row.lead_in}, switchback(row.start, row.forward, row.lateral, row.leg, row.radius,
                                                            2, 2.0f, &bends));
        const Ramp d = VarnholdChapterMaps::DESCENT;
        gen->add_winding_road(row.name, control, row.half_widths, gen->ramp_heights(control, d.grade, d.limit));
    }
    // Must follow the last add_winding_road(). The lookup tables are sized from the roads present
    // now, and a road added later would be invisible to road queries.
    gen->setup();
    bend_pads(*gen, bends, 3.0f);
    return gen;
}

// Three roads cross one rift, each on its own bridge. The control points, the bridge index pairs,
// the rift line and the bridge spans describe the same crossings, so moving one means adjusting
// the others.
std::shared_ptr<Gen> VarnholdChapterMaps::rift() {
    auto gen = base("rift");
    // Point i of the line pairs with entry i of the half widths, twelve of each. The rift is
    // narrowest at (-27, -28.5) with a half width of 6, which is where the leap spot below crosses
    // it.
    gen->rift_line = {{-70, -26}, {-48, -28}, {-40, -28}, {-33, -28.5f}, {-27, -28.5f}, {-20, -28.5f},
                      {-10, -28}, {0, -28},     {15, -29},  {30, -28},     {45, -28},     {70, -26}};
    gen->rift_half_widths = {11, 11, 11, 8, 6, 6.5f, 6.5f, 7, 9, 11, 11, 11};

    std::vector<BendRecord> bends;
    Polyline west = {{-6, -11}, {-12, -17}, {-22, -18}, {-32, -17.5f}, {-40, -16},
                     {-40, -18.5f}, {-40, -38.5f}, {-40, -41}, {-34, -39.5f}, {-25, -39.5f}};
    // The arc starts at 90 degrees, at (-25, -46.5 + 7) = (-25, -39.5). That is already the last
    // point of west, so the insert skips the arc's first point. It ends at (-25, -53.5), level
    // with the next run.
    const Polyline hairpin = Gen::bend({-25, -46.5f}, 7.0f, 90.0, -180.0);
    west.insert(west.end(), hairpin.begin() + 1, hairpin.end());
    bends.push_back({{-25, -46.5f}, {-25, -39.5f}});
    west.insert(west.end(), {{-45, -53.5f}, {-45, -59}});
    // Points 4 to 7 are the crossing, from (-40, -16) to (-40, -41). Both helpers take the same
    // pair, and inserting a control point ahead of the bridge shifts it for both.
    gen->add_winding_road("西桥", west, bridge_widths(static_cast<int>(west.size()), 4, 7),
                          down_up(*gen, west, 4, 7, RIFT_BANK_TOP));

    // The arch road turns too, but its hairpin gets no pad.
    const Polyline arch = joined({{0, -8}, {0, -19}, {0, -37}}, Gen::switchback({0, -40}, {0, -1}, {1, 0}, 24, 6, 1, 8));
    // Here the crossing is points 1 and 2, (0, -19) to (0, -37). The road is 2.0 wide to each side
    // along its whole length, so it needs no bridge_widths() list.
    gen->add_winding_road("石梁", arch, {2.0f}, down_up(*gen, arch, 1, 2, RIFT_BANK_TOP));

    const Polyline east = joined({{4, -10}, {13, -15}, {22, -15}, {30, -15}, {30, -17.5f}, {30, -39.5f}, {30, -42}},
                                 Gen::switchback({30, -45}, {0, -1}, {1, 0}, 20, 7, 1, 3, &bends));
    // The crossing is points 3 to 6, (30, -15) to (30, -42). The switchback adds its points behind
    // them, so these indices don't depend on its shape.
    gen->add_winding_road("东桥", east, bridge_widths(static_cast<int>(east.size()), 3, 6),
                          down_up(*gen, east, 3, 6, RIFT_BANK_TOP));
    gen->setup();
    bend_pads(*gen, bends, 3.0f);

    // Each pair is the pad's centre and a point on the west or east road, at or before the bridge,
    // that the pad belongs to.
    const std::array<std::pair<glm::vec2, glm::vec2>, 4> towers = {{
        {{-49, -12}, {-40, -16}}, {{-31, -10}, {-31, -17.5f}}, {{39, -12}, {30, -15}}, {{22, -8}, {22, -15}}}};
    for (auto [point, from] : towers) gen->add_tower_pad(point, 3.0f, from);
    // Each span reaches 0.5 m beyond the road's first and last bridge point. At x = -40 the rift
    // covers z from -17 to -39, so the span from -15.5 to -41.5 rests on ground at both ends.
    gen->bridges = {{BridgeKind::StoneBridge, {-40, -15.5f}, {-40, -41.5f}},
                    {BridgeKind::StoneArch, {0, -18.5f}, {0, -37.5f}},
                    {BridgeKind::StoneBridge, {30, -14.5f}, {30, -42.5f}}};
    // The two ends lie about 10 m either side of the rift's centre line, where its half width is
    // only about 6, so both are outside the rift.
    gen->leap_spots = {{{-28, -38.5f}, {-27, -19}}};
    return gen;
}

namespace {
// A road's control line is put together in field order: three points out from the isle, before,
// the hairpin's arc, then after.
struct DykeRow {
    const char* name;
    double bearing;         // from the isle
    Polyline before;        // control points between the isle's three and the hairpin
    glm::vec2 hairpin;      // centre, radius 7
    double hairpin_from;
    double hairpin_sweep;
    Polyline after;
    Profile half_widths;
};
}  // namespace

// The dykes are level roads at height 0, so no ramp is computed. Only their course and width vary.
std::shared_ptr<Gen> VarnholdChapterMaps::riverside() {
    static const std::array<DykeRow, 3> DYKES = {{
        {.name = "北堤", .bearing = -120, .before = {{-32, -38}, {-44, -37}}, .hairpin = {-46, -44},
         .hairpin_from = 90, .hairpin_sweep = 180, .after = {{-34, -51}, {-28, -56}, {-26, -66}},
         .half_widths = {3.0f, 2.5f, 2.5f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f}},
        {.name = "东滩", .bearing = -19, .before = {{46, -15}}, .hairpin = {50, -22}, .hairpin_from = 90,
         .hairpin_sweep = -180, .after = {{40, -30}, {38, -44}, {42, -66}},
         .half_widths = {2.5f, 1.8f, 1.8f, 2.5f, 2.5f, 2.5f, 2.5f}},
        {.name = "西堤", .bearing = 109, .before = {{-26, 36}}, .hairpin = {-34, 42}, .hairpin_from = -90,
         .hairpin_sweep = -180, .after = {{-20, 50}, {-16, 62}},
         .half_widths = {2.5f, 2.5f, 2.0f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}},
    }};
    auto gen = base("riverside");
    const glm::vec2 isle = gen->base_center();
    // The main line and the branch both have half width 34 at HUB. rift_inside() takes the larger
    // value of the two, so they merge there into one wide basin without a step.
    gen->rift_line = {{-72, -12}, {-36, -7}, {-14, -4}, HUB, {26, 13}, {72, 40}};
    gen->rift_half_widths = {12, 12, 15, 34, 15, 12};
    gen->rift_branches = {{{HUB, {11, -30}, {28, -72}}, {34, 15, 12}}};

    std::vector<BendRecord> bends;
    for (const DykeRow& row : DYKES) {
        Polyline control;
        // The point at 22 m is used again below as the place where the tower pad joins the dyke,
        // so the two radii have to agree.
        for (double r : {2.0, 22.0, 38.0}) control.push_back(polar(isle, row.bearing, r));
        control.insert(control.end(), row.before.begin(), row.before.end());
        // The first arc point is left out of the control line but kept as the bend's start. For
        // the first row the arc runs from (-46, -37) to (-46, -51), matching the run before it at
        // z = -37 and the run after it at z = -51.
        const Polyline hairpin = Gen::bend(row.hairpin, 7.0f, row.hairpin_from, row.hairpin_sweep);
        control.insert(control.end(), hairpin.begin() + 1, hairpin.end());
        bends.push_back({row.hairpin, hairpin[0]});
        control.insert(control.end(), row.after.begin(), row.after.end());
        gen->add_winding_road(row.name, control, row.half_widths, {0.0f});
    }
    gen->setup();
    bend_pads(*gen, bends, 3.0f);
    // A tower pad 5 m beside each dyke, 22 m out from the isle.
    const std::array<std::pair<double, double>, 3> towers = {{{-120, 1}, {-19, -1}, {109, 1}}};
    // side is 1 or -1 and picks which side of the dyke the pad stands on; q is the point on the
    // dyke it is tied to.
    for (auto [bearing, side] : towers) {
        const glm::vec2 q = polar(isle, bearing, 22.0);
        const D2 beside = perpendicular(to_d2(unit(bearing))) * (side * 5.0);
        gen->add_tower_pad(to_f2(to_d2(q) + beside), 3.0f, q);
    }
    return gen;
}

// Four copies of one road pattern, each turned by 90 degrees, climbing away from the base, with a
// tower spur halfway between each neighbouring pair.
std::shared_ptr<Gen> VarnholdChapterMaps::basin() {
    auto gen = base("basin");
    std::vector<BendRecord> bends;
    const std::array<std::pair<const char*, double>, 4> exits = {{{"北口", -90}, {"东口", 0}, {"南口", 90}, {"西口", 180}}};
    for (auto [name, bearing] : exits) {
        const glm::vec2 outward = unit(bearing);
        // Derived from outward, so the bends keep the same handedness relative to the road at
        // every exit.
        const glm::vec2 lateral = to_f2(perpendicular(to_d2(outward)));
        // For bearing -90 the lead point is (0, -8) and the switchback starts at (0, -24), a
        // straight of 16 m.
        const Polyline control = joined({polar(HUB, bearing, 6)},
                                        Gen::switchback(polar(HUB, bearing, 22), outward, lateral, 10, 5.5f, 2, 10, &bends));
        gen->add_winding_road(name, control, {3.0f}, gen->ramp_heights(control, BASIN_CLIMB.grade, BASIN_CLIMB.limit));
    }
    gen->setup();
    bend_pads(*gen, bends, 3.0f);
    // Raised tower spurs between the roads, reached only by the hero's ramps.
    for (double bearing : {-45.0, 45.0, 135.0, 225.0}) {
        // The pad covers 27.5 to 32.5 m from HUB. The hero path below ends at 28 m, inside that
        // circle, so ramp and pad meet at the same height.
        gen->pads.push_back({.point = polar(HUB, bearing, 30), .radius = 2.5f, .level = BASIN_SPUR_HEIGHT,
                             .enemy_ok = false, .priority = Gen::TOWER_PAD_PRIORITY, .band = 0.0f});
        // The path rises 3.2 m over the 15 m from 13 to 28, about 0.21 per metre, which is twice
        // as steep as the roads' 0.1.
        gen->hero_paths.push_back({.line = {polar(HUB, bearing, 13), polar(HUB, bearing, 28)}, .half_width = 1.5f,
                                   .from_height = 0.0f, .to_height = BASIN_SPUR_HEIGHT});
    }
    return gen;
}

namespace {
struct SwampRoadRow {
    const char* name;
    double bearing;
    float start_distance;
    float leg;
    int turns;
};
}  // namespace

// Like riverside, the roads are flat at height 0 and measured from the shifted base. What is added
// after setup() is the bend pads, the stone paths and the mounds.
std::shared_ptr<Gen> VarnholdChapterMaps::swamp() {
    static const std::array<SwampRoadRow, 3> ROADS = {{
        {.name = "西路", .bearing = 180, .start_distance = 20, .leg = 16, .turns = 2},
        {.name = "南路", .bearing = 90, .start_distance = 20, .leg = 12, .turns = 2},
        {.name = "东路", .bearing = 0, .start_distance = 20, .leg = 16, .turns = 2},
    }};
    auto gen = base("swamp");
    const glm::vec2 isle = gen->base_center();
    std::vector<BendRecord> bends;
    // With s as the origin, the first path runs from 3.8 to 10.2 m and the second from 17.8 to
    // 24.2 m. The 14.0 is twice SWAMP_BEND_RADIUS and has to change with it. The gap of 3.8
    // exceeds the road's half width of 3, so a path starts 0.8 m beyond the road's edge.
    std::vector<std::pair<glm::vec2, glm::vec2>> stones;
    for (const SwampRoadRow& row : ROADS) {
        const glm::vec2 ahead = unit(row.bearing);
        const glm::vec2 s = polar(isle, row.bearing, row.start_distance);
        const Polyline control = joined({polar(isle, row.bearing, 4)},
                                        Gen::switchback(s, ahead, to_f2(perpendicular(to_d2(ahead))), row.leg,
                                                        SWAMP_BEND_RADIUS, row.turns, 4, &bends));
        gen->add_winding_road(row.name, control, {SWAMP_ROAD_HALF_WIDTH}, {0.0f});
        // Stepping stones straight along the serpentine's centre line, across the water between runs.
        for (int k = 0; k < row.turns; ++k)
            stones.push_back({polar(s, row.bearing, 14.0 * k + SWAMP_STONE_GAP),
                              polar(s, row.bearing, 14.0 * (k + 1) - SWAMP_STONE_GAP)});
    }
    gen->setup();
    bend_pads(*gen, bends, 2.5f);
    for (auto [from, to] : stones)
        gen->hero_paths.push_back({.line = {from, to}, .half_width = 0.9f, .from_height = 0.0f, .to_height = 0.0f});
    // The tops at -0.2 stand 0.2 m above the swamp's water level of -0.4.
    for (glm::vec2 mound : {glm::vec2(-30, -30), glm::vec2(2, -40), glm::vec2(32, -30), glm::vec2(-52, -44),
                            glm::vec2(50, -46)})
        gen->pillars.push_back({.point = mound, .radius = 4.0f, .top = -0.2f});
    return gen;
}

// The table holds function pointers, so only the matching recipe runs. The ids gorge and
// mountain_valley give nullptr here, because terrain_for() handles them.
std::shared_ptr<Gen> VarnholdChapterMaps::build(std::string_view map_id) {
    struct Builder {
        std::string_view id;
        std::shared_ptr<Gen> (*make)();
    };
    static constexpr std::array<Builder, 6> CHAPTER_MAP_BUILDERS = {{{"rift", &rift},
                                                                     {"riverside", &riverside},
                                                                     {"basin", &basin},
                                                                     {"swamp", &swamp},
                                                                     {"royal_city", &royal_city},
                                                                     {"lava", &lava}}};
    for (const Builder& b : CHAPTER_MAP_BUILDERS)
        if (b.id == map_id) return b.make();
    return nullptr;
}

// The first two recipes belong to the generator class and are tried first; the rest go through
// build(), whose nullptr is passed on. Nothing is cached, so each call lays out a new generator.
std::shared_ptr<Gen> VarnholdChapterMaps::terrain_for(std::string_view map_id) {
    if (map_id == "gorge") return Gen::gorge();
    if (map_id == "mountain_valley") return Gen::mountain_valley();
    return build(map_id);
}

}  // namespace varnhold
