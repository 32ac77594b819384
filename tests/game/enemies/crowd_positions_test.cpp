// Attack slots, the way round a footprint, flanking, lane yielding and the waiting band.
#include <cmath>
#include <vector>

#include "enemy_fixture.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_world.h"
#include "engine/physics/static_body.h"

namespace vh_test {
namespace {

using varnhold::EnemyCrowd;
using varnhold::VarnholdEnemy;
using varnhold::VarnholdStructure;

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class PositionTest : public EnemyTest {
protected:
    // A unit target (the hero's stand-in) with a capsule of the given radius.
    eng::WorldNode* unit_at(const glm::vec3& at, float radius = 0.35f) {
        auto* h = tree.root()->make_child<eng::WorldNode>("Hero");
        h->make_child<eng::CollisionShapeNode>(std::make_shared<eng::CapsuleShape>(radius, 1.8f), "Collision");
        h->set_position(at);
        return h;
    }
    // A member aimed at `target`, standing exactly at `at`; its own decisions are off.
    VarnholdEnemy* member_at(const glm::vec3& at, eng::WorldNode* target) {
        VarnholdEnemy* e = enemy_at(at);
        e->set_global_position(at);
        e->terrain_height = [](float, float) { return 0.0f; };
        e->set_tick_enabled(false);
        aim(e, target);
        return e;
    }
    static void aim(VarnholdEnemy* e, eng::WorldNode* target) {
        e->current_target = target;
        e->current_target_id = target->id();
    }
    // How many of `n` members standing round the target get a slot.
    int slots_handed_out(eng::WorldNode* target, int n, float distance) {
        std::vector<VarnholdEnemy*> all;
        for (int i = 0; i < n; ++i) {
            const float a = float(i) * 2.0f * float(M_PI) / float(n);
            all.push_back(member_at(target->global_position() + glm::vec3(std::sin(a), 0, std::cos(a)) * distance, target));
        }
        crowd->rebuild();
        int got = 0;
        glm::vec3 p;
        for (VarnholdEnemy* e : all) got += crowd->attack_position(e, target, p) ? 1 : 0;
        for (VarnholdEnemy* e : all) e->destroy_now();
        return got;
    }
};

TEST_F(PositionTest, SlotCountsFollowRingAndFootprint) {
    // Radius 0.42 and range 1.55 round a small unit: a ring of 1.47 m holds 8 (9 chords would be
    // 1.006 m, under the 1.02 m spacing).
    eng::WorldNode* hero = unit_at({0, 0, 0});
    EXPECT_EQ(slots_handed_out(hero, 12, 3.0f), 8);
    // A ring too small for even two chords still has two slots.
    auto* tiny = unit_at({20, 0, 0}, 0.05f);
    for (int i = 0; i < 4; ++i) {
        VarnholdEnemy* e = member_at({20.0f + 3.0f * float(i % 2 ? 1 : -1), 0, float(i)}, tiny);
        e->attack_range = 0.1;
    }
    crowd->rebuild();
    int got = 0;
    glm::vec3 p;
    for (eng::Node* n : enemies->children())
        if (auto* e = dynamic_cast<VarnholdEnemy*>(n)) got += crowd->attack_position(e, tiny, p) ? 1 : 0;
    EXPECT_EQ(got, 2);
}

TEST_F(PositionTest, WallSlotsRunAlongItsFacesInOrder) {
    // Half sizes (2.0, 0.25): 3 on each long face, 1 at each end, the -z face first.
    VarnholdStructure* wall = structure_at({0, 0, 0}, {4.0f, 2.0f, 0.5f}, "wall");
    std::vector<glm::vec3> local;
    // Members asked one by one from far out on -z take the slots nearest to them first; asked
    // from each slot's own spot they take exactly that slot, so the order shows in the points.
    const glm::vec3 expected[] = {{-4.0f / 3, 0, -0.79f}, {0, 0, -0.79f}, {4.0f / 3, 0, -0.79f}, {-2.54f, 0, 0},
                                  {-4.0f / 3, 0, 0.79f},  {0, 0, 0.79f},  {4.0f / 3, 0, 0.79f},  {2.54f, 0, 0}};
    crowd->rebuild();
    for (const glm::vec3& want : expected) {
        VarnholdEnemy* e = member_at(want * 1.3f, wall);
        glm::vec3 p;
        ASSERT_TRUE(crowd->attack_position(e, wall, p));
        EXPECT_NEAR(p.x, want.x, 0.01f);
        EXPECT_NEAR(p.z, want.z, 0.01f);
    }
    glm::vec3 p;
    EXPECT_FALSE(crowd->attack_position(member_at({0, 0, -5}, wall), wall, p)) << "a ninth finds no slot";
}

TEST_F(PositionTest, BiggerAttackerRebuildsTheSlots) {
    eng::WorldNode* hero = unit_at({0, 0, 0});
    VarnholdEnemy* small = member_at({0, 0, 3}, hero);
    crowd->rebuild();
    glm::vec3 first;
    ASSERT_TRUE(crowd->attack_position(small, hero, first));
    VarnholdEnemy* big = member_at({0.2f, 0, 3.6f}, hero);
    big->set_elite(true);  // radius 0.42 × 1.4
    glm::vec3 p;
    ASSERT_TRUE(crowd->attack_position(big, hero, p));
    EXPECT_GT(flat_distance(p, first), 0.5f) << "the small one's claim still stands";
    crowd->rebuild();  // now the target counts a bigger attacker: claims are dropped
    ASSERT_TRUE(crowd->attack_position(big, hero, p));
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_GT(p.z, 0.0f) << "the slot straight toward it is free again";
}

TEST_F(PositionTest, SlotHiddenByAnotherBuildingIsNeverHandedOut) {
    VarnholdStructure* tower = structure_at({0, 0, 0}, {2, 2, 2}, nullptr, 0.0f, "Tower");
    structure_at({0, 0, -1.27f}, {3.0f, 2.0f, 0.1f}, nullptr, 0.0f, "Screen");  // before the -z face
    crowd->rebuild();
    int got = 0;
    for (int i = 0; i < 5; ++i) {
        VarnholdEnemy* e = member_at({float(i) - 2.0f, 0, -5.0f}, tower);
        glm::vec3 p;
        if (!crowd->attack_position(e, tower, p)) continue;
        ++got;
        EXPECT_GT(tower->to_local(p).z, -1.2f) << "slot behind the screen";
    }
    EXPECT_EQ(got, 3);
}

// A line of walls closed at both ends by rocks: only slots on a member's own side count.
TEST_F(PositionTest, SealedWallHandsOutSlotsOnTheMembersSideOnly) {
    eng::NavWorld nav;
    const eng::NavMapId map = nav.create_map();
    nav.add_region(map, eng::bake_nav_mesh({{-20, 0, -20}, {20, 0, 20}, {20, 0, -20}, {-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}}));
    VarnholdStructure* walls[3];
    for (int i = 0; i < 3; ++i) walls[i] = structure_at({float(i - 1) * 4.0f, 0, 0}, {4, 2, 0.6f}, "wall");
    for (float x : {-7.5f, 7.5f}) {
        auto* rock = tree.root()->make_child<eng::StaticBody>("Rock");
        rock->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(3, 4, 3)), "Collision");
        rock->set_position({x, 1, 0});
    }
    VarnholdStructure* wall = walls[1];
    VarnholdEnemy* m = member_at({0.2f, 0, -1.5f}, wall);
    ticks(1);
    glm::vec3 p;
    ASSERT_TRUE(crowd->attack_position(m, wall, p));
    EXPECT_LT(p.z, 0.0f) << "without a navigation map nothing is sealed";
    m->nav_map = {&nav, map};
    m->set_global_position({0.2f, 0, 1.5f});
    ASSERT_TRUE(m->barrier_sealed(wall));
    ASSERT_TRUE(crowd->attack_position(m, wall, p));
    EXPECT_GT(p.z, 0.0f) << "the far slot was given up for one on its own side";
    std::vector<VarnholdEnemy*> near_side;
    for (float x : {-1.0f, 1.0f, 0.0f}) {
        near_side.push_back(member_at({x, 0, 2.5f}, wall));
        near_side.back()->nav_map = {&nav, map};
    }
    crowd->rebuild();
    EXPECT_TRUE(crowd->attack_position(near_side[0], wall, p));
    EXPECT_TRUE(crowd->attack_position(near_side[1], wall, p));
    EXPECT_FALSE(crowd->attack_position(near_side[2], wall, p)) << "the free slots are all behind the wall";
}

TEST(BoxGeometry, ClearOfBoxAndRoutes) {
    const glm::vec2 h{2.0f, 0.25f};
    struct Case {
        glm::vec2 a, b;
        bool clear;
    };
    const Case cases[] = {
        {{-3, 0.25f}, {3, 0.25f}, true},  // along the edge
        {{0, 0}, {0, 0}, false},          // a point inside
        {{-3, 0}, {3, 0}, false},         // straight through
        {{-3, 1}, {3, 1}, true},          // beside it
        {{0, -3}, {0, -0.3f}, true},      // stops short
        {{2.5f, -1}, {1.5f, 1}, false},   // cuts the corner
    };
    for (const Case& c : cases) EXPECT_EQ(EnemyCrowd::clear_of_box(c.a, c.b, h), c.clear) << c.a.x << "," << c.a.y;
    // From in front to behind, off-centre: round the nearer end, through its two corners.
    const auto route = EnemyCrowd::box_route({0.5f, -3}, {0.5f, 3}, h);
    EXPECT_NEAR(route.next.x, 2.25f, 1e-4f);
    EXPECT_NEAR(route.next.y, -0.5f, 1e-4f);
    EXPECT_NEAR(route.length, 2.0f * std::hypot(1.75f, 2.5f) + 1.0f, 1e-3f);
    const auto straight = EnemyCrowd::box_route({0, -3}, {3, -3}, h);
    EXPECT_FLOAT_EQ(straight.length, 3.0f);
}

TEST_F(PositionTest, WaitingBandWhenEverySlotIsTaken) {
    eng::WorldNode* hero = unit_at({0, 0, 0});
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 2.0f * float(M_PI) / 8.0f;
        VarnholdEnemy* e = member_at(glm::vec3(std::sin(a), 0, std::cos(a)) * 1.47f, hero);
        glm::vec3 p;
        crowd->rebuild();
        ASSERT_TRUE(crowd->attack_position(e, hero, p));
    }
    VarnholdEnemy* late = member_at({0, 0, 20}, hero);
    const float wait = late->attack_reach(hero) + 3.0f * late->crowd_radius() + EnemyCrowd::GAP + 0.5f;
    struct Case {
        float offset;  // from the waiting distance, metres
        float want;    // the direction's z (toward the hero is -z)
    };
    for (const Case c : {Case{0.05f, 0.0f}, Case{-2.0f, 0.0f}, Case{3.0f, -1.0f}, Case{0.6f, -0.6f}}) {
        late->set_global_position({0, 0, wait + c.offset});
        crowd->rebuild();
        const glm::vec3 d = crowd->flank_direction(late, {0, 0, -1});
        EXPECT_NEAR(d.z, c.want, 1e-3f) << c.offset;
        EXPECT_NEAR(d.x, 0.0f, 1e-3f);
    }
}

TEST_F(PositionTest, WaitingBeforeABuildingBacksOffWhenTooClose) {
    VarnholdStructure* wall = structure_at({0, 0, 0}, {4.0f, 2.0f, 0.5f}, "wall");
    const glm::vec3 slots[] = {{-1.33f, 0, -0.79f}, {0, 0, -0.79f}, {1.33f, 0, -0.79f}, {-2.54f, 0, 0},
                               {-1.33f, 0, 0.79f},  {0, 0, 0.79f},  {1.33f, 0, 0.79f},  {2.54f, 0, 0}};
    crowd->rebuild();
    for (const glm::vec3& s : slots) {
        glm::vec3 p;
        ASSERT_TRUE(crowd->attack_position(member_at(s, wall), wall, p));
    }
    VarnholdEnemy* late = member_at({0, 0, -9}, wall);
    crowd->rebuild();
    const float wait = late->attack_reach(wall) + 3.0f * late->crowd_radius() + EnemyCrowd::GAP + 0.5f;
    for (const auto& [offset, want] : {std::pair{-0.5f, 0.0f}, std::pair{-1.0f, 1.0f}}) {
        late->set_global_position({0, 0, -(wait + offset)});
        const glm::vec3 d = crowd->flank_direction(late, {0, 0, 1});
        EXPECT_NEAR(d.z, -want, 1e-3f) << offset;  // backing off is away from the wall, -z
    }
}

TEST_F(PositionTest, FlanksPastAMemberInTheWayTowardItsSlot) {
    eng::WorldNode* hero = unit_at({0, 0, 0});
    VarnholdEnemy* front = member_at({0, 0, 2}, hero);
    VarnholdEnemy* back = member_at({0.3f, 0, 3}, hero);  // its cheapest free slot lies to +x
    crowd->rebuild();
    glm::vec3 p;
    ASSERT_TRUE(crowd->attack_position(front, hero, p));  // the slot straight ahead
    const glm::vec3 d = crowd->flank_direction(back, {0, 0, -1});
    EXPECT_GT(d.x, 0.8f) << "bends toward its slot's side, past the member ahead";
    EXPECT_LT(d.z, 0.0f);
    EXPECT_EQ(back->crowd_flank_side, -1);
    // The side is held for three decisions even once nothing blocks any more.
    front->set_global_position({5, 0, 5});
    crowd->rebuild();
    EXPECT_GT(crowd->flank_direction(back, {0, 0, -1}).x, 0.8f);
}

// Slot dead ahead and the blocker square in the way: the side falls to the id's parity.
TEST_F(PositionTest, EvenIdsFlankLeftOnATie) {
    eng::WorldNode* hero = unit_at({0, 0, 0});
    eng::WorldNode* elsewhere = unit_at({30, 0, 30});
    bool seen[2] = {false, false};
    for (int i = 0; i < 8 && !(seen[0] && seen[1]); ++i) {
        VarnholdEnemy* blocker = member_at({0, 0, 2.1f}, elsewhere);
        VarnholdEnemy* m = member_at({0, 0, 3}, hero);
        seen[m->id() % 2] = true;
        tree.root()->make_child<eng::Node>("Spacer");  // shifts the next ids by one
        crowd->rebuild();
        const glm::vec3 d = crowd->flank_direction(m, {0, 0, -1});
        const int want = m->id() % 2 == 0 ? 1 : -1;  // +1: left of the way to the hero, which is -x here
        EXPECT_EQ(m->crowd_flank_side, want);
        EXPECT_LT(d.x * float(want), -0.8f);
        blocker->destroy_now();
        m->destroy_now();
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both parities tried";
}

TEST_F(PositionTest, StepsOutOfAHoldersLane) {
    eng::WorldNode* hero = unit_at({0, 0, 0});
    VarnholdEnemy* holder = member_at({0, 0, 4}, hero);
    crowd->rebuild();
    ASSERT_TRUE(crowd->attack_position(holder, hero, holder->crowd_goal));
    VarnholdEnemy* in_lane = member_at({0.1f, 0, 3}, hero);
    VarnholdEnemy* behind = member_at({0.1f, 0, 5}, hero);
    crowd->rebuild();
    const glm::vec3 d = crowd->entry_lane_yield(in_lane, hero);
    EXPECT_GT(d.x, 0.9f) << "out to the side it already leans to";
    EXPECT_LE(d.z, 0.01f) << "never away from the target";
    EXPECT_EQ(crowd->entry_lane_yield(behind, hero), glm::vec3(0.0f));
}

// All slots on the near side taken: the member walks round the wall's end to the far face.
TEST_F(PositionTest, WalksRoundTheCornerToAFarSlot) {
    VarnholdStructure* wall = structure_at({0, 0, 0}, {4.0f, 2.0f, 0.5f}, "wall");
    wall->max_health = wall->health = 1e9;
    const glm::vec3 near_slots[] = {{-1.33f, 0, -0.79f}, {0, 0, -0.79f}, {1.33f, 0, -0.79f}, {-2.54f, 0, 0}, {2.54f, 0, 0}};
    crowd->rebuild();
    std::vector<VarnholdEnemy*> all;
    for (const glm::vec3& s : near_slots) {
        VarnholdEnemy* e = member_at(s, wall);
        glm::vec3 p;
        ASSERT_TRUE(crowd->attack_position(e, wall, p));
        e->set_tick_enabled(true);
        all.push_back(e);
    }
    VarnholdEnemy* walker = member_at({0.5f, 0, -4}, wall);
    walker->set_tick_enabled(true);
    all.push_back(walker);
    ticks(60 * 8);
    const glm::vec3 local = wall->to_local(walker->global_position());
    EXPECT_GT(local.z, 0.4f) << "reached the far face";
    EXPECT_LT(std::abs(local.x), 2.1f);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GE(flat_distance(all[i]->global_position(), all[j]->global_position()), 0.84f - 0.01f);
}

}  // namespace
}  // namespace vh_test
