// Walking on a map's walkable ground: edge steering, separation and spawn spots held off
// unwalkable ground, and a jam at a gap in which no two enemies overlap.
#include <cmath>
#include <vector>

#include "enemy_fixture.h"
#include "engine/physics/static_body.h"

namespace vh_test {
namespace {

using varnhold::VarnholdEnemy;
using varnhold::VarnholdStructure;

// Ground that ends at x = edge: beyond it an enemy may not stand.
struct EdgeGround : varnhold::EnemyGround {
    float edge = 2.0f;
    bool enemy_can_step(float x, float) const override { return x <= edge; }
};

class MovementTest : public EnemyTest {
protected:
    VarnholdEnemy* walker_at(const glm::vec3& at) {
        VarnholdEnemy* e = enemy_at(at);
        e->terrain_height = [](float, float) { return 0.0f; };
        return e;
    }
    EdgeGround ground;
};

TEST_F(MovementTest, StepsOffTheEdgeAreUndoneAndBentAlongIt) {
    crowd->set_ground(&ground);
    core = structure_at({12, 0, 6}, {2, 3, 2}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    VarnholdEnemy* e = walker_at({0, 0, 0});
    bool steered = false;
    for (int i = 0; i < 60 * 4; ++i) {
        ticks(1);
        ASSERT_LE(e->global_position().x, ground.edge + 1e-4f) << "stood off the walkable ground at tick " << i;
        steered = steered || e->edge_steer_timer > 0.0;
    }
    EXPECT_TRUE(steered);
    EXPECT_GT(e->global_position().z, 1.5f) << "slid along the edge toward the core's side";
    // The bend: a step straight at the edge turns along it; one parallel to it is left alone.
    e->set_global_position({ground.edge - 0.1f, 0, 0});
    const glm::vec3 bent = e->steer_along_edge({2.0f, 0, 0.4f}, 1.0 / 60.0);
    EXPECT_TRUE(e->edge_direction_clear(e->global_position(), bent, 2.0f / 60.0f));
    EXPECT_NEAR(std::hypot(bent.x, bent.z), std::hypot(2.0f, 0.4f), 1e-4f) << "length kept";
    EXPECT_EQ(e->steer_along_edge({0, 0, 2.0f}, 1.0 / 60.0), glm::vec3(0, 0, 2.0f));
}

TEST_F(MovementTest, SeparationAndSpawnSpotsStayOnWalkableGround) {
    crowd->set_ground(&ground);
    // Asked for a spot beyond the edge, the spawn search finds one on this side.
    VarnholdEnemy* spawned = walker_at({-5, 0, 0});
    EXPECT_LE(crowd->spawn_position(spawned, {ground.edge + 0.3f, 0, 0}).x, ground.edge);
    // Two pressed together at the edge: the one at the edge is not pushed over it.
    VarnholdEnemy* outer = walker_at({ground.edge - 0.05f, 0, 5});
    VarnholdEnemy* inner = walker_at({ground.edge - 0.5f, 0, 8});
    outer->set_global_position({ground.edge - 0.05f, 0, 5});
    inner->set_global_position({ground.edge - 0.5f, 0, 5});
    for (int i = 0; i < 60; ++i) {
        ticks(1);
        ASSERT_LE(outer->global_position().x, ground.edge + 1e-4f);
    }
}

// Thirty enemies pressing through a 2 m gap in a wall toward the core: at no tick do two of
// them overlap.
TEST_F(MovementTest, JammedAtAGapNoTwoOverlap) {
    core = structure_at({0, 0, -8}, {2, 3, 2}, nullptr, 0.0f, VarnholdStructure::CORE_NODE_NAME);
    core->max_health = core->health = 1e9;
    for (float x : {-5.0f, 5.0f}) {
        auto* wall = tree.root()->make_child<eng::StaticBody>("Wall");
        wall->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(8, 2, 0.6f)), "Collision");
        wall->set_position({x, 1, 0});
    }
    std::vector<VarnholdEnemy*> all;
    for (int i = 0; i < 30; ++i) all.push_back(walker_at({float(i % 6) - 2.5f, 0, 3.0f + float(i / 6)}));
    float worst = 0.0f;
    for (int i = 0; i < 60 * 12; ++i) {
        ticks(1);
        for (size_t a = 0; a < all.size(); ++a)
            for (size_t b = a + 1; b < all.size(); ++b) {
                const glm::vec3 p = all[a]->global_position(), q = all[b]->global_position();
                worst = std::max(worst, all[a]->crowd_radius() + all[b]->crowd_radius() - std::hypot(p.x - q.x, p.z - q.z));
            }
    }
    EXPECT_LT(worst, 0.0005f) << "metres of overlap";
    int through = 0;
    for (VarnholdEnemy* e : all) through += e->global_position().z < -0.5f ? 1 : 0;
    EXPECT_GE(through, 2) << "the first ones got through";
}

}  // namespace
}  // namespace vh_test
