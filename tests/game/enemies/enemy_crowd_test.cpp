// Crowd registry, spawn spots, separation and contacts, attack slots round buildings.
#include <cmath>
#include <vector>

#include "enemy_fixture.h"

namespace vh_test {
namespace {

using varnhold::EnemyCrowd;
using varnhold::VarnholdEnemy;

// Height is left out because members crowd each other on the ground plane.
float flat_distance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The deepest overlap between any two enemies (metres, 0 when none).
float worst_overlap(const std::vector<VarnholdEnemy*>& all) {
    // Starting at 0 keeps gaps, which come out negative, from counting as overlap.
    float worst = 0.0f;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const float need = all[i]->crowd_radius() + all[j]->crowd_radius();
            worst = std::max(worst, need - flat_distance(all[i]->global_position(), all[j]->global_position()));
        }
    return worst;
}

class CrowdTest : public EnemyTest {
protected:
    // Flat ground at height 0 keeps terrain from influencing the positions.
    VarnholdEnemy* grounded_at(const glm::vec3& at) {
        VarnholdEnemy* e = enemy_at(at);
        e->terrain_height = [](float, float) { return 0.0f; };
        return e;
    }
};

TEST_F(CrowdTest, RegistryIgnoresDuplicatesAndStrangers) {
    VarnholdEnemy* e = grounded_at({0, 0, 0});
    // The enemy is already registered when it is created, so this second call must leave the count
    // at 1.
    crowd->register_member(e);
    EXPECT_EQ(crowd->member_count(), 1u);
    VarnholdEnemy stranger;
    crowd->unregister(&stranger);
    crowd->forget(&stranger);
    EXPECT_EQ(crowd->member_count(), 1u);
    // The snapshot is filled during a tick; forget then takes the member out at once, without
    // waiting for another.
    ticks(1);
    EXPECT_EQ(crowd->snapshot_index(e), 0);
    crowd->forget(e);
    EXPECT_EQ(crowd->snapshot_index(e), -1);
}

TEST_F(CrowdTest, SpawnSpotsDoNotOverlapMembers) {
    std::vector<VarnholdEnemy*> all;
    for (int i = 0; i < 30; ++i) all.push_back(grounded_at({4, 0, 4}));
    // No tick has run yet, so spawning itself must have found the free spots, not the separation.
    EXPECT_LE(worst_overlap(all), 0.0f);
    // Scattering enemies widely would also avoid overlaps; this bound keeps them near the
    // requested point.
    for (VarnholdEnemy* e : all) EXPECT_LT(flat_distance(e->global_position(), {4, 0, 4}), 6.0f);
}

// Packed on top of one another, any crowd parts within a few seconds and stays parted.
TEST_F(CrowdTest, SeparationSettlesEveryCrowdSize) {
    for (int n : {2, 12, 60, 150}) {
        std::vector<VarnholdEnemy*> all;
        for (int i = 0; i < n; ++i) {
            VarnholdEnemy* e = grounded_at({0, 0, 0});
            // Stack them into a disc far smaller than they need, some exactly coincident.
            const float a = float(i) * 2.4f, r = 0.05f * std::sqrt(float(i % (n / 2 + 1)));
            // Set directly, because spawning would move them apart. With n = 150 the radius peaks
            // at 0.05 x sqrt(75) = 0.43 m, and indices 0 and 76 both land on the centre, where no
            // direction leads from one to the other.
            e->set_global_position({r * std::cos(a), 0.0f, r * std::sin(a)});
            all.push_back(e);
        }
        ticks(900);
        EXPECT_LT(worst_overlap(all), 0.01f) << n << " enemies";
        for (VarnholdEnemy* e : all) e->destroy_now();
        // Lets the crowd settle without the destroyed members before the next size starts.
        ticks(1);
    }
}

TEST_F(CrowdTest, ContactSolverStopsAHeadOnWalk) {
    VarnholdEnemy* a = grounded_at({0, 0, 0});
    VarnholdEnemy* b = grounded_at({1.0f, 0, 0});
    // Puts b back at exactly 1 m, since spawning may have shifted it.
    b->set_global_position({1.0f, 0, 0});
    ticks(1);
    // With radii of 0.42 the centres must stay 0.84 m apart. The full step would leave 0.5 m, so
    // only about 0.16 m straight ahead is free.
    const glm::vec3 m = crowd->constrain_motion(a, {0.5f, 0.0f, 0.0f});
    const glm::vec3 end = a->global_position() + m;
    EXPECT_GE(flat_distance(end, b->global_position()), a->crowd_radius() + b->crowd_radius() - 1e-4f);
    EXPECT_GT(std::abs(m.z), 0.0f);  // it side-steps rather than stopping dead
    // Asks about a spot without moving there: 0.1 m from b, the depth is 0.84 - 0.1 = 0.74.
    EXPECT_FLOAT_EQ(crowd->penetration_at(a, {0.9f, 0, 0}), a->crowd_radius() + b->crowd_radius() - 0.1f);
}

TEST_F(CrowdTest, AttackSlotsRingABuildingWithoutSharing) {
    varnhold::VarnholdStructure* tower = structure_at({0, 0, 0}, {3, 3, 3}, nullptr, 0.6f, "Tower");
    // The result's y holds the half size along z, as the footprint is flat.
    const glm::vec2 h = EnemyCrowd::structure_half_extents(tower);
    EXPECT_FLOAT_EQ(h.x, 1.5f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 0.8 rad end at 5.6, short of a full turn, so the members come from all
        // round without repeating a direction.
        const float a = float(i) * 0.8f;
        VarnholdEnemy* e = grounded_at({9 * std::cos(a), 0, 9 * std::sin(a)});
        e->current_target = tower;
        glm::vec3 p;
        ASSERT_TRUE(crowd->attack_position(e, tower, p));
        // Compared in the tower's own axes, where the footprint is a plain box; being past either
        // half size is enough to be outside.
        const glm::vec3 local = tower->to_local(p);
        EXPECT_TRUE(std::abs(local.x) > h.x || std::abs(local.z) > h.y) << "slot inside the footprint";
        for (const glm::vec3& q : points) EXPECT_GT(flat_distance(p, q), 0.5f);
        points.push_back(p);
        // Asked again, the member keeps its own slot.
        glm::vec3 again;
        crowd->attack_position(e, tower, again);
        // Exact equality, as a kept claim must not drift between calls.
        EXPECT_EQ(again, p);
    }
}

}  // namespace
}  // namespace vh_test
