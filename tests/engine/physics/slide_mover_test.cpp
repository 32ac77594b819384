/*
 * Drives a capsule character through small static scenes and checks where it ends up and which
 * floor, wall and collision state the mover reports. Walker holds the world, the body and the
 * mover, and its walk() feeds the mover's own results, the floor flag and the vertical speed, back
 * into the next tick's velocity. Scenes are built after the walker, and one test adds walls
 * between two walks. Expected positions follow from the capsule: radius 0.4 keeps its centre that
 * far from walls, and height 1.8 puts it at y = 0.9 on flat ground.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/slide_mover.h"
#include "tests/engine/physics/world_fixture.h"

namespace eng::test {
namespace {

constexpr double TICK = 1.0 / 60.0;

struct Walker {
    WorldFixture f;
    PhysicsBody* body = nullptr;
    SlideMover mover;

    explicit Walker(const glm::vec3& at, float floor_max_deg = 45.0f) {
        body = &f.add(BodyKind::Character, std::make_shared<CapsuleShape>(0.4f, 1.8f), at, 1, 1);
        mover.settings.max_floor_angle = deg_to_rad(floor_max_deg);
    }
    // Walks with a horizontal velocity under gravity for n ticks.
    void walk(const glm::vec3& horizontal, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // Off the floor, each tick adds 18 / 60 = 0.3 of downward speed to what the last move
            // left in velocity.y. On the floor it restarts from a slight downward push, so speed
            // does not pile up while standing. The horizontal part is set afresh each tick, so
            // whatever a wall took away is back for the next one.
            float vy = mover.on_floor() ? -0.2f : mover.velocity.y - 18.0f * float(TICK);
            mover.velocity = {horizontal.x, vy, horizontal.z};
            mover.move(f.world, *body, TICK);
        }
    }
    glm::vec3 pos() const { return body->transform().origin; }
};

// A ramp rising toward +x at the given angle, made of a one-sided triangle mesh.
std::shared_ptr<TriangleMeshShape> ramp(float degrees, float length) {
    float h = std::tan(deg_to_rad(degrees)) * length;
    glm::vec3 a(0, 0, -5), b(length, h, -5), c(0, 0, 5), d(length, h, 5);
    // Same vertex order as flat_square in the fixture, so the front of the one-sided mesh faces
    // up, towards the walker.
    return std::make_shared<TriangleMeshShape>(std::vector<glm::vec3>{a, b, c, b, d, c});
}

TEST(SlideMover, LandsAndWalksOnFlatGround) {
    Walker w({0, 3, 0});
    w.f.ground();
    w.walk({0, 0, 0}, 90);
    EXPECT_TRUE(w.mover.on_floor());
    EXPECT_NEAR(w.pos().y, 0.9f, 0.01f);
    EXPECT_NEAR(w.mover.floor_normal().y, 1.0f, 1e-3f);
    w.walk({3, 0, 0}, 60);
    EXPECT_NEAR(w.pos().x, 3.0f, 0.05f);
    EXPECT_NEAR(w.pos().y, 0.9f, 0.01f);
    EXPECT_TRUE(w.mover.on_floor());
    EXPECT_FALSE(w.mover.on_wall());
}

TEST(SlideMover, SlidesAlongAWallAtAnAngle) {
    Walker w({0, 0.91f, 0});
    w.f.ground();
    PhysicsBody& wall = w.f.box({0, 1, 2}, {20, 2, 0.2f});
    // Walk diagonally into the wall: the push into it is lost, the run along it is kept.
    w.walk({2, 0, 2}, 90);
    // The wall's near face is at 2 - 0.1 and the capsule's radius takes off another 0.4, so the
    // centre stops near 1.5; the last 0.01 is tolerance.
    EXPECT_LT(w.pos().z, 2.0f - 0.1f - 0.4f + 0.01f);
    EXPECT_GT(w.pos().x, 2.5f);
    EXPECT_TRUE(w.mover.on_wall());
    EXPECT_NEAR(w.mover.wall_normal().z, -1.0f, 1e-2f);
    bool touched_wall = false;
    for (const auto& c : w.mover.collisions()) touched_wall |= c.body == &wall;
    EXPECT_TRUE(touched_wall);
}

TEST(SlideMover, ClimbsSlopesWithinTheFloorAngleOnly) {
    struct Case {
        float slope_deg, floor_max_deg;
        bool climbs;
    };
    // The last case fails on a slope gentler than one that passes, because its limit is lowered to
    // 20: the setting decides, not a fixed angle.
    const Case cases[] = {{20, 45, true}, {40, 45, true}, {60, 45, false}, {30, 20, false}};
    for (const auto& c : cases) {
        Walker w({-2, 0.91f, 0}, c.floor_max_deg);
        w.f.ground();
        w.f.add(BodyKind::Static, ramp(c.slope_deg, 8), {0, 0, 0}, 1, 0);
        w.walk({0, 0, 0}, 5);
        // Two seconds at 3 from x = -2 would end at x = 4 on level ground, and the ramp starts at
        // x = 0. A climber on 20 degrees must pass y = 0.9 + 0.364 * 2, about 1.63.
        w.walk({3, 0, 0}, 120);
        if (c.climbs) {
            EXPECT_GT(w.pos().x, 3.5f) << c.slope_deg << " / " << c.floor_max_deg;
            EXPECT_GT(w.pos().y, 0.9f + std::tan(deg_to_rad(c.slope_deg)) * 2.0f) << c.slope_deg;
            EXPECT_TRUE(w.mover.on_floor()) << c.slope_deg;
        } else {
            EXPECT_LT(w.pos().x, 0.5f) << c.slope_deg << " / " << c.floor_max_deg;
            EXPECT_LT(w.pos().y, 1.3f) << c.slope_deg;
        }
    }
}

TEST(SlideMover, FloatingModeIgnoresTheFloor) {
    Walker w({0, 0.91f, 0});
    w.f.ground();
    w.mover.settings.mode = MoveMode::Floating;
    for (int i = 0; i < 30; ++i) {
        w.mover.velocity = {2, -1, 0};
        w.mover.move(w.f.world, *w.body, TICK);
    }
    EXPECT_FALSE(w.mover.on_floor());
    // Contact with the ground counts as a wall in this mode.
    EXPECT_TRUE(w.mover.on_wall());
    EXPECT_NEAR(w.pos().x, 1.0f, 0.02f);
    EXPECT_GT(w.pos().y, 0.89f);
    // No snapping: walking off a ledge it floats on at its own height.
    Walker ledge({0, 1.91f, 0});
    ledge.f.box({0, 0.5f, 0}, {2, 1, 2});
    ledge.mover.settings.mode = MoveMode::Floating;
    // Set only once: the 3 units of travel lead past the box edge at x = 1, and y holds only if
    // move() adds no gravity of its own.
    ledge.mover.velocity = {3, 0, 0};
    for (int i = 0; i < 60; ++i) ledge.mover.move(ledge.f.world, *ledge.body, TICK);
    EXPECT_NEAR(ledge.pos().y, 1.91f, 1e-4f);
}

TEST(SlideMover, SnapsDownSmallDropsAndStopsAtFourSlides) {
    Walker w({0, 0.91f, 0});
    w.f.ground();
    w.walk({0, 0, 0}, 3);
    ASSERT_TRUE(w.mover.on_floor());
    // Standing still keeps the floor.
    w.mover.velocity = {0, 0, 0};
    w.mover.move(w.f.world, *w.body, TICK);
    EXPECT_TRUE(w.mover.on_floor());
    // A box corner pocket: the move never slides more than four times.
    w.f.box({1, 1, 0}, {0.2f, 2, 4});
    w.f.box({0, 1, 1}, {4, 2, 0.2f});
    w.walk({3, 0, 3}, 30);
    // Read after 30 moves into the corner, so the list must also not add up from one move to the
    // next.
    EXPECT_LE(w.mover.collisions().size(), 4u);
    EXPECT_LT(w.pos().x, 1.0f - 0.1f - 0.4f + 0.01f);
    EXPECT_LT(w.pos().z, 1.0f - 0.1f - 0.4f + 0.01f);
}

TEST(SlideMover, FloorSnapHoldsSmallStepsDownButNotDrops) {
    struct Case {
        float drop;
        bool stays_on_floor;
    };
    for (const Case c : {Case{0.05f, true}, Case{0.6f, false}}) {
        Walker w({-2, c.drop + 0.91f, 0});
        w.f.ground();
        w.f.box({-3, c.drop * 0.5f, 0}, {6, c.drop, 6});  // a platform ending at x = 0
        w.walk({0, 0, 0}, 10);
        ASSERT_TRUE(w.mover.on_floor()) << c.drop;
        bool always = true;
        for (int i = 0; i < 60; ++i) {
            // One tick per call, so that even a single tick off the floor clears the flag.
            w.walk({3, 0, 0}, 1);
            always &= w.mover.on_floor();
        }
        EXPECT_EQ(always, c.stays_on_floor) << c.drop;
        EXPECT_GT(w.pos().x, 0.5f) << c.drop;
        EXPECT_NEAR(w.pos().y, 0.9f, 0.02f) << c.drop;  // down on the ground either way
    }
}

TEST(SlideMover, BackFacedWallsBlockFromBothSides) {
    for (float dir : {1.0f, -1.0f}) {
        Walker w({-2.0f * dir, 0.91f, 0});
        w.f.ground();
        // A vertical wall at x = 0 facing -x.
        glm::vec3 a(0, 0, -5), b(0, 3, -5), c(0, 0, 5), d(0, 3, 5);
        w.f.add(BodyKind::Static, std::make_shared<TriangleMeshShape>(std::vector<glm::vec3>{a, c, b, b, c, d}, true),
                {0, 0, 0}, 4, 0);
        // The walker's mask of 1 sees just the ground; without bit 4 it would pass through this
        // wall.
        w.body->set_mask(1 | 4);
        w.walk({3 * dir, 0, 0}, 90);
        // Multiplying by dir mirrors the second run onto the first, so one bound serves both
        // sides.
        EXPECT_LT(w.pos().x * dir, -0.39f) << dir;
    }
}

TEST(SlideMover, NonFiniteVelocityStandsStill) {
    for (float bad : {std::numeric_limits<float>::infinity(), NAN}) {
        Walker w({0, 0.91f, 0});
        w.f.ground();
        w.walk({0, 0, 0}, 3);
        w.mover.velocity = {bad, 0, 1};
        w.mover.move(w.f.world, *w.body, TICK);
        // The whole vector is dropped, the finite z of 1 included.
        EXPECT_EQ(w.mover.velocity, glm::vec3(0.0f)) << bad;
        EXPECT_NEAR(w.pos().x, 0.0f, 1e-4f) << bad;
        EXPECT_NEAR(w.pos().z, 0.0f, 1e-4f) << bad;
        EXPECT_TRUE(w.mover.on_floor()) << bad;
        w.walk({1, 0, 0}, 30);  // and walks on afterwards
        EXPECT_NEAR(w.pos().x, 0.5f, 0.02f) << bad;
    }
}

}  // namespace
}  // namespace eng::test
