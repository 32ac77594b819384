/*
 * Checks the world's ray, sphere, body shape and motion queries against scenes small enough to
 * work out by hand. The tests place bodies, mostly through WorldFixture, run a query and compare
 * the body found, its distance or its order with the expected one. Filters, layers, shared shapes
 * and deferred changes are altered between queries on the same world, so the tests also cover
 * results going stale. Box sizes are full extents: a box of size 2 at z = 2 has its near face at z
 * = 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/world_fixture.h"

namespace eng::test {
namespace {

TEST(RayQuery, HitsClosestBodyWithPointAndNormal) {
    WorldFixture f;
    f.box({0, 0, 5}, {2, 2, 2});
    // Added after the farther box, so returning the first one inserted would fail.
    PhysicsBody& near = f.box({0, 0, 2}, {2, 2, 2});
    auto hit = f.world.cast_ray({0, 0, -5}, {0, 0, 10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, &near);
    EXPECT_NEAR(hit->point.z, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    // The second argument is the end point, not a direction: this ray ends at z = -2, three units
    // before the near face.
    EXPECT_FALSE(f.world.cast_ray({0, 0, -5}, {0, 0, -2}));  // stops short
}

TEST(RayQuery, MaskExcludeAndAreaSwitchesFilter) {
    WorldFixture f;
    PhysicsBody& wall = f.box({0, 0, 2}, {2, 2, 0.2f}, 1);
    PhysicsBody& enemy = f.box({0, 0, 4}, {1, 1, 1}, 2);
    PhysicsBody& area = f.add(BodyKind::Area, std::make_shared<SphereShape>(0.5f), {0, 0, 1}, 2, 0);
    // A named local, because the filter's span points at it and it has to outlive the casts.
    BodyId wall_id = wall.id();
    struct Case {
        QueryFilter filter;
        const PhysicsBody* expect;
    };
    // Along the ray the area comes first (z = 1), then the wall (2), then the enemy (4). Mask 2
    // fits both area and enemy, so the last flag decides between them; mask 3 fits all three
    // layers in use, and with the wall excluded and areas off the enemy is left.
    const Case cases[] = {
        {{1, {}, true, false}, &wall},
        {{2, {}, true, false}, &enemy},
        {{3, std::span(&wall_id, 1), true, false}, &enemy},
        {{2, {}, true, true}, &area},
        {{16, {}, true, true}, nullptr},
    };
    for (const auto& c : cases) {
        auto hit = f.world.cast_ray({0, 0, -5}, {0, 0, 10}, c.filter);
        EXPECT_EQ(hit ? hit->body : nullptr, c.expect) << "mask " << c.filter.mask;
    }
    area.set_detectable(false);
    auto hit = f.world.cast_ray({0, 0, -5}, {0, 0, 10}, {2, {}, true, true});
    // The filter still accepts areas, but an undetectable one is passed over and the ray goes on
    // to the enemy behind it.
    EXPECT_EQ(hit ? hit->body : nullptr, &enemy);
    // Layers change at run time.
    enemy.set_layer(16);
    EXPECT_FALSE(f.world.cast_ray({0, 0, -5}, {0, 0, 10}, {2, {}, true, false}));
}

TEST(RayQuery, OneSidedMeshStopsOnlyFromTheFrontBackFacesFromBoth) {
    for (bool back_faces : {false, true}) {
        WorldFixture f;
        f.add(BodyKind::Static, std::make_shared<TriangleMeshShape>(flat_square(5, 0), back_faces), {0, 0, 0}, 1, 0);
        EXPECT_TRUE(f.world.cast_ray({0, 3, 0}, {0, -3, 0})) << back_faces;
        // flat_square faces up, so the ray from below meets the back and hits only when back faces
        // are on.
        EXPECT_EQ(bool(f.world.cast_ray({0, -3, 0}, {0, 3, 0})), back_faces) << back_faces;
    }
}

TEST(RayQuery, EqualHitsGoToTheSmallerIdWhateverTheInsertionOrder) {
    for (bool reversed : {false, true}) {
        PhysicsWorld world;
        // Construction order gives first the smaller id, while the loop below swaps only the order
        // in which shapes are added. The world is declared before the bodies so that it is
        // destroyed after them.
        PhysicsBody first(world, BodyKind::Static), second(world, BodyKind::Static);
        PhysicsBody mover(world, BodyKind::Character);
        mover.add_shape(std::make_shared<SphereShape>(0.3f));
        mover.set_mask(ALL_LAYERS);
        for (PhysicsBody* b : {&first, &second}) b->set_transform(Transform3::translated({0, 0, 3}));
        // Bodies join the collision tree when they get a shape.
        PhysicsBody* order[2] = {&first, &second};
        if (reversed) std::swap(order[0], order[1]);
        for (PhysicsBody* b : order) b->add_shape(std::make_shared<BoxShape>());
        auto ray = world.cast_ray({0, 0, 0}, {0, 0, 10});
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->body, &first) << reversed;
        auto motion = world.cast_motion(mover, mover.transform(), {0, 0, 5});
        ASSERT_TRUE(motion);
        EXPECT_EQ(motion->body, &first) << reversed;
    }
}

TEST(OverlapQuery, SphereSortsByDistanceThenIdAndHonoursLimit) {
    WorldFixture f;
    // Created first, so it has the lowest id of all and still has to come last: distance is
    // compared before id. Its near face is at 2.5, inside the radius of 3, while those of the tied
    // pair are at 1.
    PhysicsBody& far = f.box({3, 0, 0}, {1, 1, 1});
    PhysicsBody& tie_a = f.box({0, 0, 1.5f}, {1, 1, 1});
    PhysicsBody& tie_b = f.box({0, 0, -1.5f}, {1, 1, 1});
    f.box({0, 0, 10}, {1, 1, 1});  // out of reach
    auto hits = f.world.overlap_sphere({0, 0, 0}, 3.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].body, &tie_a);
    EXPECT_EQ(hits[1].body, &tie_b);
    EXPECT_EQ(hits[2].body, &far);
    EXPECT_LE(hits[0].distance, hits[2].distance);
    // The limit must cut the sorted list; stopping at the first body found could return the far
    // box instead of the nearest.
    auto limited = f.world.overlap_sphere({0, 0, 0}, 3.0f, {}, 1);
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0].body, &tie_a);
    BodyId ex = tie_a.id();
    auto masked = f.world.overlap_sphere({0, 0, 0}, 3.0f, {1, std::span(&ex, 1)}, 8);
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[0].body, &tie_b);
    EXPECT_TRUE(f.world.overlap_sphere({0, 0, 0}, 3.0f, {2}).empty());
}

TEST(OverlapQuery, BodyShapeAtAPointLeavesTheBodyOut) {
    WorldFixture f;
    PhysicsBody& hero = f.add(BodyKind::Character, std::make_shared<CapsuleShape>(0.4f, 1.8f), {0, 0.9f, 0}, 1, 1);
    PhysicsBody& crate = f.box({2, 0.5f, 0}, {1, 1, 1});
    // The hero's own capsule fills this place, so an empty result shows that the body does not
    // find itself.
    EXPECT_TRUE(f.world.overlap_body_shape(hero, 0, hero.transform()).empty());
    // The crate's near face is at x = 1.5, so a capsule centred at 1.6 overlaps it. Only the given
    // transform is tried; the hero stays where it is.
    auto hits = f.world.overlap_body_shape(hero, 0, Transform3::translated({1.6f, 0.9f, 0}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].body, &crate);
}

TEST(Shapes, ResizingASharedShapeReachesEveryBodyAndDuplicatesStayApart) {
    WorldFixture f;
    auto shared = std::make_shared<BoxShape>(glm::vec3(1, 1, 1));
    auto copy = std::static_pointer_cast<BoxShape>(shared->duplicate());
    f.add(BodyKind::Static, shared, {0, 0, 0}, 1, 0);
    f.add(BodyKind::Static, copy, {10, 0, 0}, 1, 0);
    EXPECT_FALSE(f.world.cast_ray({0, 1.5f, -5}, {0, 1.5f, 5}));
    // Half the height grows from 0.5 to 2, so the ray at y = 1.5 now hits the body that holds this
    // shape, while the duplicate at x = 10 keeps its old size.
    shared->set_size({4, 4, 4});
    EXPECT_TRUE(f.world.cast_ray({0, 1.5f, -5}, {0, 1.5f, 5}));
    EXPECT_FALSE(f.world.cast_ray({10, 1.5f, -5}, {10, 1.5f, 5}));
}

TEST(Shapes, DeferredDisableWaitsForTheFrameEnd) {
    WorldFixture f;
    PhysicsBody& b = f.box({0, 0, 0}, {2, 2, 2});
    b.set_shape_disabled_deferred(0, true);
    EXPECT_TRUE(f.world.cast_ray({0, 0, -5}, {0, 0, 5}));
    f.world.flush_deferred();
    EXPECT_FALSE(f.world.cast_ray({0, 0, -5}, {0, 0, 5}));
    b.set_shape_disabled_deferred(0, false);
    f.world.flush_deferred();
    EXPECT_TRUE(f.world.cast_ray({0, 0, -5}, {0, 0, 5}));
    // A body freed with a change pending is simply dropped.
    b.set_shape_disabled_deferred(0, true);
    // Destroys the body behind b, so the reference must not be used from here on.
    f.bodies.clear();
    f.world.flush_deferred();
    EXPECT_FALSE(f.world.cast_ray({0, 0, -5}, {0, 0, 5}));
}

TEST(MotionTest, ReportsTheFirstBodyStruckWithoutMoving) {
    WorldFixture f;
    PhysicsBody& mover = f.add(BodyKind::Character, std::make_shared<CapsuleShape>(0.5f, 2.0f), {0, 1, 0}, 1, 1);
    PhysicsBody& target = f.box({0, 1, 3}, {2, 2, 1});
    auto hit = f.world.cast_motion(mover, mover.transform(), {0, 0, 5});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, &target);
    // The box's near face is at 2.5 and the capsule's radius is 0.5, which leaves 2.0 of the 5
    // asked for.
    EXPECT_NEAR(hit->travel.z, 2.0f, 0.02f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(mover.transform().origin, glm::vec3(0, 1, 0));
    EXPECT_FALSE(f.world.cast_motion(mover, mover.transform(), {0, 0, 1}));     // short of it
    EXPECT_FALSE(f.world.cast_motion(mover, mover.transform(), {0, 0, -5}));    // away from it
    mover.set_mask(2);
    EXPECT_FALSE(f.world.cast_motion(mover, mover.transform(), {0, 0, 5}));     // mask misses it
}

TEST(NonFiniteInput, QueriesFindNothingAndBodiesKeepTheirPlace) {
    const float inf = std::numeric_limits<float>::infinity();
    WorldFixture f;
    PhysicsBody& box = f.box({0, 0, 3}, {2, 2, 2});
    PhysicsBody& mover = f.add(BodyKind::Character, std::make_shared<SphereShape>(0.5f), {0, 0, 10}, 1, 1);
    const glm::vec3 bad[] = {{NAN, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
    // Finite versions of these casts could reach the box, so each call takes one bad argument at a
    // time: ray end, ray start, sphere centre, motion, start transform.
    for (const glm::vec3& p : bad) {
        EXPECT_FALSE(f.world.cast_ray({0, 0, 0}, p)) << p.x << p.y << p.z;
        EXPECT_FALSE(f.world.cast_ray(p, {0, 0, 10}));
        EXPECT_TRUE(f.world.overlap_sphere(p, 1.0f).empty());
        EXPECT_FALSE(f.world.cast_motion(mover, mover.transform(), p));
        EXPECT_FALSE(f.world.cast_motion(mover, Transform3::translated(p), {0, 0, 5}));
    }
    LogCapture log;
    for (const glm::vec3& p : bad) box.set_transform(Transform3::translated(p));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);  // once per body, not once per tick
    EXPECT_EQ(box.transform().origin, glm::vec3(0, 0, 3));
    // Hitting the box at its old place shows that the refused transforms did not spoil the data
    // the queries search.
    auto hit = f.world.cast_ray({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, &box);
}

}  // namespace
}  // namespace eng::test
