// Build mode's pure rules: the grid, the overlap and joint tests, the hero spawn rule, the terrain
// seam, line layouts and the plans made from them.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "game/build/line_layout.h"
#include "game/build/placement_ghost.h"
#include "game/build/placement_ground.h"
#include "game/build/placement_plan.h"
#include "game/build/placement_validity.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_costs.h"

using namespace varnhold;

namespace {

// Checks the placement functions from single values up to whole plans, using footprints built by
// the small helpers below. Footprints are flat: their second coordinate is world z, and a yaw of
// -90 degrees points a piece's long side towards +z. The later tests chain the stages together: a
// drag is laid out as poses, the poses become footprints, and a validity callback with a stock
// turns those into a state per piece. Many expected numbers follow from the wall's half extents of
// 1.9 by 0.3 m, so changing that size shifts several tables at once.
constexpr float PI = 3.14159265f;
constexpr float DEG = PI / 180.0f;

// Spans x from -3 to 3 and z from -4.65 to 0.65 at yaw 0. The spawn test adds its offsets to this
// same centre, so the two must move together.
Footprint core_print() {
    Footprint f;
    f.centre = {0.0f, -2.0f};
    f.half = {3.0f, 2.65f};
    return f;
}

Footprint box(glm::vec2 centre, glm::vec2 half, float yaw = 0.0f, bool wall = false) {
    Footprint f;
    f.centre = centre;
    f.half = half;
    f.yaw = yaw;
    f.wall = wall;
    return f;
}

// The box extents stay set beside the radius. Two such boxes 2.02 m apart would sink 0.28 m into
// each other, yet the overlap table expects that pair to be free, so the radius has to decide.
Footprint circle(glm::vec2 centre, float r) {
    Footprint f = box(centre, {1.15f, 1.15f});
    f.radius = r;
    return f;
}

// Ground that refuses every footprint with one reason.
class RefusingGround : public PlacementGround {
public:
    explicit RefusingGround(std::string reason) : reason_(std::move(reason)) {}
    bool has_terrain() const override { return true; }
    // Ignores the footprint entirely, so a refusal in a test can come from the ground alone and
    // not from where the piece stands.
    std::string build_block_reason(const glm::vec3&, glm::vec2, float, std::string_view) const override {
        return reason_;
    }

private:
    std::string reason_;
};

}  // namespace

TEST(PlacementGrid, SnapsToHalfMetresAndHalfwayGoesUp) {
    // Ties go towards positive infinity, not away from zero: 1.25 becomes 1.5 but -0.25 becomes 0.
    // Rounding with std::round would send -0.25 to -0.5 and shift pieces on the negative side of
    // the map.
    const std::pair<float, float> cases[] = {{1.26f, 1.5f}, {1.24f, 1.0f}, {1.25f, 1.5f}, {-0.25f, 0.0f},
                                             {-0.26f, -0.5f}, {3.0f, 3.0f}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(snap_to_grid(in), out) << in;
}

TEST(PlacementGrid, FlatRayMeetsThePlaneOnlyGoingDown) {
    const PlacementGround& flat = flat_placement_ground();
    // Falling 10 m moves the ray 1.24 m along z, so the raw hit (1.26, 0, 1.24) snaps to (1.5, 0,
    // 1.0). The ray travels about 10.08 m, well past the distance of 1 passed in.
    const auto hit = ground_point_on_ray({1.26f, 10.0f, 0.0f}, glm::normalize(glm::vec3(0.0f, -1.0f, 0.124f)), flat, 1.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, glm::vec3(1.5f, 0.0f, 1.0f)) << "snapped, and the flat plane ignores the picking distance";
    // The tiny y component checks that a nearly level direction counts as a miss instead of
    // producing a huge distance.
    EXPECT_FALSE(ground_point_on_ray({0, 10, 0}, {1.0f, 0.00005f, 0.0f}, flat, 100.0f)) << "level ray";
    EXPECT_FALSE(ground_point_on_ray({0, 10, 0}, {0.0f, 1.0f, 0.0f}, flat, 100.0f)) << "upward ray";
    EXPECT_FALSE(ground_point_on_ray({0, -1, 0}, {0.0f, -1.0f, 0.0f}, flat, 100.0f)) << "below the plane";
}

struct OverlapCase {
    const char* name;
    Footprint a, b;
    bool overlap;
};

TEST(PlacementValidity, OverlapAndJointCases) {
    const glm::vec2 wall_half{1.9f, 0.3f};
    // Two wall pieces meeting end to end in an L with a 0.6 m square crossing.
    const Footprint l_a = box({0.0f, 0.0f}, wall_half, 0.0f, true);
    // Turned by -90 degrees it covers x 1.3 to 1.9 and z -0.3 to 3.5, so it shares a 0.6 by 0.6 m
    // square with the first piece's end.
    const Footprint l_b = box({1.6f, 1.6f}, wall_half, -PI / 2, true);
    // Small contact is tolerated: turret radii add up to 2.10 m, so 0.08 m of sinking passes and
    // 0.09 m fails. Two walls get a larger allowance: a shared strip of 1.0 by 0.6 m passes, 1.2
    // by 0.6 m does not. The last two rows repeat the L crossing without the wall flag on both
    // pieces, and it counts as an overlap again.
    const OverlapCase cases[] = {
        {"turrets 2.02 m apart", circle({0, 0}, 1.05f), circle({2.02f, 0}, 1.05f), false},
        {"turrets 2.01 m apart", circle({0, 0}, 1.05f), circle({2.01f, 0}, 1.05f), true},
        {"boxes edge to edge", box({0, 0}, {1, 1}), box({2.0f, 0}, {1, 1}), false},
        {"boxes sunk 0.05 m", box({0, 0}, {1, 1}), box({1.95f, 0}, {1, 1}), false},
        {"boxes sunk 0.1 m", box({0, 0}, {1, 1}), box({1.9f, 0}, {1, 1}), true},
        {"circle against a box corner", circle({0, 0}, 1.05f), box({1.8f, 1.8f}, {1, 1}, PI / 4), false},
        {"circle into a box", circle({0, 0}, 1.05f), box({1.9f, 0}, {1, 1}), true},
        {"wall L joint, 0.6 x 0.6", l_a, l_b, false},
        {"wall line overlap 1.0 m", box({0, 0}, wall_half, 0, true), box({2.8f, 0}, wall_half, 0, true), false},
        {"wall line overlap 1.2 m", box({0, 0}, wall_half, 0, true), box({2.6f, 0}, wall_half, 0, true), true},
        {"wall line overlap 1.9 m", box({0, 0}, wall_half, 0, true), box({1.9f, 0}, wall_half, 0, true), true},
        {"the L crossing outside the wall group", box({0, 0}, wall_half), box({1.6f, 1.6f}, wall_half, -PI / 2), true},
        {"wall and a plain box at a joint", l_a, box({1.6f, 1.6f}, wall_half, -PI / 2), true},
    };
    for (const OverlapCase& c : cases) {
        // The coarse test has to say yes for free pairs in this table too; it may let a pair
        // through needlessly, but a no for an overlapping pair would hide the overlap.
        EXPECT_TRUE(structures_may_touch(c.a, c.b)) << c.name;
        EXPECT_EQ(structures_overlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on which piece is the new one, so the arguments are also
        // tried in reverse.
        EXPECT_EQ(structures_overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
    // The half diagonals are 1.414 m each, 2.83 m together, so at 3.0 m apart these boxes cannot
    // meet at any yaw.
    EXPECT_FALSE(structures_may_touch(box({0, 0}, {1, 1}), box({3.0f, 0}, {1, 1})));
}

TEST(PlacementValidity, JointAreaIsTheIntersectionOfTheBoxes) {
    const auto a = box_polygon({0, 0}, {1.9f, 0.3f}, own_x_axis(0), own_z_axis(0));
    const auto b = box_polygon({1.6f, 1.6f}, {1.9f, 0.3f}, own_x_axis(-PI / 2), own_z_axis(-PI / 2));
    // The full box is 3.8 by 0.6 m, which gives 2.28; the crossing below is 0.6 by 0.6 m, which
    // gives 0.36.
    EXPECT_NEAR(polygon_area(a), 2.28f, 1e-4f);
    EXPECT_NEAR(polygon_area(convex_intersection(a, b)), 0.36f, 1e-4f);
    const auto far = box_polygon({9, 9}, {1, 1}, own_x_axis(0), own_z_axis(0));
    EXPECT_TRUE(convex_intersection(a, far).empty());
}

TEST(PlacementValidity, SpawnPointsSlopeAndRuins) {
    const PlacementGround& flat = flat_placement_ground();
    // A wide plate south of the core covers the three southern points; walls on the east and west
    // points and a stake on the north one leave nothing free but what the plate itself decides.
    std::vector<PlacedFootprint> placed = {{core_print(), true},
                                           {box({4.6f, -2.0f}, {0.5f, 0.5f}), true},
                                           {box({-4.6f, -2.0f}, {0.5f, 0.5f}), true},
                                           {box({0.0f, -6.5f}, {0.5f, 0.5f}), true}};
    const Footprint south_plate = box({0.0f, 2.5f}, {4.0f, 0.5f});
    const Footprint east_half = box({3.0f, 2.5f}, {0.5f, 0.5f});
    struct Case {
        const char* name;
        Footprint piece;
        bool ruin_north;
        bool valid;
    };
    const Case cases[] = {
        {"takes the last free points", south_plate, false, false},
        {"leaves two southern points", east_half, false, true},
        {"a ruin frees its point", south_plate, true, true},
    };
    for (const Case& c : cases) {
        // Index 3 is the northern stake, so the order of the list above matters. The flag is set
        // again for each row, which keeps a ruin from carrying over to the next one.
        placed[3].active = !c.ruin_north;
        EXPECT_EQ(placement_is_valid(c.piece, {}, placed, flat, "woodpile"), c.valid) << c.name;
    }
    // With the core at yaw 0 none of the six points lies inside it; turned by -45 degrees, four do.
    int unusable_straight = 0, unusable_turned = 0;
    Footprint turned = core_print();
    turned.yaw = -PI / 4;
    for (const glm::vec3& o : PLAYER_SPAWN_OFFSETS) {
        const glm::vec3 p = glm::vec3(0, 0, -2) + o;
        // The bool adds 0 or 1, so the sums count unusable points.
        unusable_straight += spawn_point_unusable(p, core_print(), flat);
        unusable_turned += spawn_point_unusable(p, turned, flat);
    }
    EXPECT_EQ(unusable_straight, 0);
    EXPECT_EQ(unusable_turned, 4);

    // The terrain seam: a refusing ground blocks a piece that overlaps nothing, and says why.
    const RefusingGround steep("坡度过大");
    // Far from the core and the stakes, so the flat ground accepts it and the ground is the one
    // thing that differs between the next two checks.
    const Footprint lone = box({20.0f, 20.0f}, {1, 1});
    EXPECT_TRUE(placement_is_valid(lone, {}, placed, flat, "woodpile"));
    EXPECT_FALSE(placement_is_valid(lone, {}, placed, steep, "woodpile"));
    EXPECT_EQ(placement_block_reason(lone, steep, "woodpile"), "坡度过大");
}

TEST(LineLayout, StraightDragsLayWholePieces) {
    const LineMetrics wall = line_metrics(1.9f), stakes = line_metrics(1.0f);
    // The step is 0.92 of the 3.8 m length, so neighbours overlap slightly. The radius is that of
    // a circle on which one step is a 30 degree chord: 3.496 / (2 sin 15°) = 6.754.
    EXPECT_NEAR(wall.step, 3.496f, 1e-4f);
    EXPECT_NEAR(wall.corner_radius, 6.754f, 1e-3f);
    EXPECT_NEAR(stakes.corner_radius, 3.555f, 1e-3f);

    LineDraw east;
    east.begin({0, 0, 0});
    for (float x = 0.3f; x <= 10.0f; x += 0.3f) east.extend({x, 0, 0});
    // The loop stops near 9.9 because it adds 0.3 each time; this call puts the end at exactly 10
    // m.
    east.extend({10.0f, 0, 0});
    const auto e = lay_out_line(east, wall, 0.7f);
    ASSERT_EQ(e.size(), 3u);
    // The first centre lies half a piece from the start, at 1.9, and each next one a step of 3.496
    // further. The yaw of 0.7 passed in has no effect on a real drag.
    const float centres[] = {1.9f, 5.396f, 8.892f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(e[i].centre.x, centres[i], 1e-3f);
        EXPECT_NEAR(e[i].centre.y, 0.0f, 1e-4f);
        EXPECT_NEAR(e[i].yaw, 0.0f, 1e-4f);
    }

    LineDraw south;
    south.begin({0, 0, 0});
    south.extend({0, 0, 10.0f});
    const auto s = lay_out_line(south, stakes, 0.0f);
    ASSERT_EQ(s.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // The sixth centre falls at 10.2 m, beyond the 10 m drag: the line is covered to its end
        // with whole pieces and may run past it.
        EXPECT_NEAR(s[i].centre.y, 1.0f + 1.84f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(s[i].yaw, -PI / 2, 1e-4f);
    }

    LineDraw far;
    far.begin({0, 0, 0});
    // At 3.496 m a step this drag would take 58 pieces, so the cap decides the count.
    far.extend({200.0f, 0, 0});
    EXPECT_EQ(lay_out_line(far, wall, 0.0f).size(), static_cast<size_t>(MAX_LINE_SEGMENTS));

    // A tap without a drag: one piece at the start, with the ghost's own yaw.
    LineDraw tap;
    tap.begin({2.0f, 0, 3.0f});
    // A move of 0.1 m still counts as a tap, and the piece is centred on the start point rather
    // than half a length ahead of it.
    tap.extend({2.1f, 0, 3.0f});
    const auto t = lay_out_line(tap, wall, 0.7f);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].centre, glm::vec2(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(t[0].yaw, 0.7f);
    EXPECT_TRUE(lay_out_line(LineDraw{}, wall, 0.0f).empty());
}

TEST(LineLayout, CornersTurnAtMostThirtyDegreesAPiece) {
    LineDraw l;
    l.begin({0, 0, 0});
    for (float x = 0.3f; x < 10.0f; x += 0.3f) l.extend({x, 0, 0});
    // Starting at z = 0 puts the corner point (10, 0) itself on the path.
    for (float z = 0.0f; z <= 10.0f; z += 0.3f) l.extend({10.0f, 0, z});
    l.extend({10.0f, 0, 10.0f});
    const auto poses = lay_out_line(l, line_metrics(1.9f), 0.0f);
    // A straight 20 m line takes six pieces; the rounded corner shortens the path, so five are
    // enough here.
    ASSERT_EQ(poses.size(), 5u);
    // Degrees, running from east (0) towards south (-90). The widest gap, from -48 to -77, is 29
    // and so just under the turn limit checked below.
    const float about[] = {-1, -19, -48, -77, -88};
    for (size_t i = 0; i < poses.size(); ++i) {
        EXPECT_NEAR(poses[i].yaw / DEG, about[i], 4.0f) << "piece " << i;
        if (i > 0) {
            EXPECT_LE(std::abs(poses[i].yaw - poses[i - 1].yaw), LINE_MAX_TURN_DEG * DEG + 1e-4f);
        }
    }
}

TEST(LineLayout, PathHelpers) {
    const std::vector<glm::vec2> path = {{0, 0}, {4, 0}, {4, 3}};
    EXPECT_FLOAT_EQ(polyline_length(path), 7.0f);
    // Four metres use up the first leg and the fifth goes down the second. At 9 m the path is 2 m
    // too short, so the point runs on to z = 5.
    EXPECT_EQ(polyline_point_at(path, 5.0f), glm::vec2(4, 1));
    EXPECT_EQ(polyline_point_at(path, 9.0f), glm::vec2(4, 5)) << "beyond the end along the last segment";
    // Measures straight-line distance from (0, 0), not distance along the path: the legs of 4 and
    // 3 put the corner-to-end point exactly 5 away.
    EXPECT_NEAR(glm::distance(polyline_point_at_chord(path, 0.0f, {0, 0}, 5.0f), glm::vec2(4, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(polyline_point_at_chord(path, 0.0f, {0, 0}, 50.0f), glm::vec2(4, 3)) << "no chord: the last point";
    // The nearest point is (4, 2) on the second leg, 4 + 2 = 6 along the path. In the next check
    // the nearest point lies at 1, but the lower bound of 3 wins.
    EXPECT_FLOAT_EQ(polyline_project(path, {5, 2}, 0.0f), 6.0f);
    EXPECT_FLOAT_EQ(polyline_project(path, {1, 0}, 3.0f), 3.0f) << "never goes back";
    const std::vector<glm::vec2> wobble = {{0, 0}, {1, 0.2f}, {2, -0.2f}, {3, 0}, {3, 3}};
    // The 0.2 m wobbles lie within the 0.6 tolerance and vanish, while (3, 0) is about 2.1 m off
    // the line between the ends and stays.
    EXPECT_EQ(simplify_polyline(wobble, 0.6f), (std::vector<glm::vec2>{{0, 0}, {3, 0}, {3, 3}}));
    const auto rounded = round_line_corners(path, 2.0f);
    EXPECT_EQ(rounded.front(), path.front());
    EXPECT_EQ(rounded.back(), path.back());
    EXPECT_GT(rounded.size(), path.size());
}

struct PlanCase {
    const char* name;
    int wood;
    std::vector<Footprint> buildings;  // besides the core
    std::vector<PlacementState> states;
};

TEST(PlacementPlan, WallLineStatesInATable) {
    // A 20 m wall line eastward at z = 8: six pieces, 3.496 m apart.
    LineDraw line;
    line.begin({-10.0f, 0, 8.0f});
    line.extend({10.0f, 0, 8.0f});
    const BuildingCatalogEntry& wall = *find_building("wall");
    const auto poses = lay_out_line(line, line_metrics(wall.half_extents.x), 0.0f);
    ASSERT_EQ(poses.size(), 6u);
    using S = PlacementState;
    // Each wall costs 2 wood, so a stock of 6 pays for three. The building covers x -2 to 0 and
    // meets just the third piece, which spans about -3.0 to 0.8. In the last row that piece leaves
    // its wood to the fourth, and the stock runs out one place later.
    const PlanCase cases[] = {
        {"free ground", 40, {}, {S::Ok, S::Ok, S::Ok, S::Ok, S::Ok, S::Ok}},
        {"through a building", 40, {box({-1.0f, 8.0f}, {1.0f, 1.0f})}, {S::Ok, S::Ok, S::Blocked, S::Ok, S::Ok, S::Ok}},
        {"past the stock", 6, {}, {S::Ok, S::Ok, S::Ok, S::Unaffordable, S::Unaffordable, S::Unaffordable}},
        {"blocked piece costs nothing",
         6,
         {box({-1.0f, 8.0f}, {1.0f, 1.0f})},
         {S::Ok, S::Ok, S::Blocked, S::Ok, S::Unaffordable, S::Unaffordable}},
    };
    for (const PlanCase& c : cases) {
        std::vector<PlacedFootprint> placed = {{core_print(), true}};
        for (const Footprint& b : c.buildings) placed.push_back({b, true});
        std::vector<Footprint> pieces;
        // The wall flag is needed: neighbours in the line share about 0.3 by 0.6 m, which passes
        // under the wall allowance but would block plain boxes.
        for (const LinePose& p : poses) pieces.push_back(box(p.centre, wall.half_extents, p.yaw, true));
        ResourceBundle stock = ResourceBundle::zero_stock();
        stock.set(ResourceKind::wood, c.wood);
        const PlacementPlan plan =
            make_placement_plan(pieces.size(), wall.build_cost, stock, [&](size_t i, const std::vector<size_t>& accepted) {
                // Pieces accepted earlier in the same line are not in placed yet, so they are
                // handed over separately to be tested against too.
                std::vector<Footprint> pending;
                for (size_t a : accepted) pending.push_back(pieces[a]);
                return placement_is_valid(pieces[i], pending, placed, flat_placement_ground(), "wall");
            });
        EXPECT_EQ(plan.states, c.states) << c.name;
        EXPECT_EQ(plan.cost.get(ResourceKind::wood), 2 * static_cast<int64_t>(plan.accepted.size())) << c.name;
    }
}

TEST(PlacementPlan, BlockHintNamesTheGroundOrTheOverlap) {
    using S = PlacementState;
    const std::vector<S> states = {S::Ok, S::Blocked, S::Blocked};
    // The callback gives a reason for index 1, the first blocked piece, and that reason becomes
    // the hint. With no ground reason at all, the next check expects the general overlap text.
    EXPECT_EQ(line_block_hint(states, 3, [](size_t i) { return i == 1 ? std::string("坡度过大") : std::string(); }),
              "：坡度过大");
    EXPECT_EQ(line_block_hint(states, 3, [](size_t) { return std::string(); }), "：与已有建筑重叠或挡住出生点");
    // Without a blocked piece the hint is empty, even though the callback would offer a reason.
    EXPECT_EQ(line_block_hint({S::Ok}, 1, [](size_t) { return std::string("x"); }), "");
}

TEST(PlacementPlan, APieceTheStockCannotPayIsNotPaidFor) {
    ResourceBundle stock = ResourceBundle::zero_stock();
    stock.set(ResourceKind::wood, 5);
    const ResourceBundle unit{{ResourceKind::wood, 2}};
    // The stock is reduced in place, 5 to 3 to 1, and the third piece needs 2, so it is refused
    // whole instead of taking the last wood.
    EXPECT_EQ(pay_per_piece(stock, unit, 3), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(stock.get(ResourceKind::wood), 1) << "the unpaid piece took nothing";
}
