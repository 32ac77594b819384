/*
 * Checks the scene-tree side of physics: body nodes, the shape nodes below them, and rays cast
 * through the world that belongs to the tree. Position, layer and shape changes are expected to
 * show in ray casts at once, without a tree step. Area signals and deferred changes, by contrast,
 * are checked after tree.step().
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/character_body.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/static_body.h"
#include "engine/physics/trigger_area.h"
#include "engine/scene/tree.h"

namespace eng {
namespace {

constexpr double FRAME = 1.0 / 60.0;

template <class T>
T* add_body(Node* parent, std::shared_ptr<Shape> shape, const glm::vec3& at, uint32_t layer, uint32_t mask) {
    auto* b = parent->make_child<T>();
    b->set_layer_bits(layer);
    b->set_mask_bits(mask);
    b->set_position(at);
    // The shape node becomes a child of the body, which is how it finds what to attach to.
    // `template` is required because the type of `b` depends on T.
    b->template make_child<CollisionShapeNode>(std::move(shape));
    return b;
}

struct TreeFixture : ::testing::Test {
    NodeTree tree;
    // Looked up from `tree`, so it must be declared after it.
    PhysicsWorld& world = physics_world(tree);
    Node* root = tree.root();

    Node* ray_collider(const glm::vec3& from, const glm::vec3& to, uint32_t mask = ALL_LAYERS) {
        auto hit = world.cast_ray(from, to, {mask});
        // Null covers both a ray that hits nothing and a collider that is not a node.
        return hit ? dynamic_cast<Node*>(hit->collider) : nullptr;
    }
};

TEST_F(TreeFixture, BodiesFollowTheirNodesAndLayersChangeAtRunTime) {
    auto* wall = add_body<StaticBody>(root, std::make_shared<BoxShape>(glm::vec3(2, 2, 0.2f)), {0, 1, 3}, 1, 0);
    EXPECT_EQ(ray_collider({0, 1, 0}, {0, 1, 10}), wall);
    wall->set_position({10, 1, 3});
    EXPECT_EQ(ray_collider({0, 1, 0}, {0, 1, 10}), nullptr);
    EXPECT_EQ(ray_collider({10, 1, 0}, {10, 1, 10}), wall);
    wall->set_layer_bits(4);
    // The body is now on layer 4 alone, so a ray with mask 1 passes through it while mask 4 still
    // hits.
    EXPECT_EQ(ray_collider({10, 1, 0}, {10, 1, 10}, 1), nullptr);
    EXPECT_EQ(ray_collider({10, 1, 0}, {10, 1, 10}, 4), wall);
    // A shape moved inside its body moves the collision with it.
    auto* shape = static_cast<CollisionShapeNode*>(wall->find_child("CollisionShape"));
    // The offset adds to the body's z of 3, placing the box at z = 8: beyond a ray ending at 5,
    // but within one from 5 to 10.
    shape->set_position({0, 0, 5});
    EXPECT_EQ(ray_collider({10, 1, 0}, {10, 1, 5}, 4), nullptr);
    EXPECT_EQ(ray_collider({10, 1, 5}, {10, 1, 10}, 4), wall);
    // Out of the tree, out of the world.
    auto taken = root->take_child(wall);
    EXPECT_EQ(ray_collider({10, 1, 5}, {10, 1, 10}, 4), nullptr);
}

TEST_F(TreeFixture, DeferredDisableTakesEffectAtTheFrameEnd) {
    auto* wall = add_body<StaticBody>(root, std::make_shared<BoxShape>(glm::vec3(2, 2, 2)), {0, 0, 3}, 1, 0);
    auto* shape = static_cast<CollisionShapeNode*>(wall->find_child("CollisionShape"));
    // Runs a test's lambda from inside a tick, the point at which a deferred change must not be
    // visible yet.
    struct Probe : Node {
        std::function<void()> fn;
        void on_tick(double) override { fn(); }
    };
    auto* probe = root->make_child<Probe>();
    probe->set_tick_enabled(true);
    bool seen_in_tick = false;
    probe->fn = [&] {
        shape->set_disabled_deferred(true);
        // Cast right after the request within the same tick, so the wall must still be hit; the
        // cast after step() must miss.
        seen_in_tick = ray_collider({0, 0, 0}, {0, 0, 10}) == wall;
    };
    tree.step(FRAME);
    EXPECT_TRUE(seen_in_tick);
    EXPECT_EQ(ray_collider({0, 0, 0}, {0, 0, 10}), nullptr);
}

TEST_F(TreeFixture, AreaSignalsFireOnceAndListWhoIsInside) {
    auto* drop = add_body<TriggerArea>(root, std::make_shared<SphereShape>(0.35f), {0, 0.5f, 0}, 0, 1);
    auto* hero = add_body<CharacterBody>(root, std::make_shared<CapsuleShape>(0.42f, 1.8f), {5, 0.9f, 0}, 1, 1);
    // Stands within the area's reach from the start, but on layer 2, which mask 1 ignores. The log
    // staying empty depends on that.
    add_body<CharacterBody>(root, std::make_shared<CapsuleShape>(0.42f, 1.8f), {0, 0.9f, 0.3f}, 2, 1);  // enemy layer
    std::vector<std::string> log;
    drop->body_arrived.connect([&](Node* n) { log.push_back("+" + n->name()); });
    drop->body_left.connect([&](Node* n) { log.push_back("-" + n->name()); });
    // Renaming after connecting is fine because the handlers read the name when the signal fires.
    hero->set_name("hero");
    for (int i = 0; i < 3; ++i) tree.step(FRAME);
    EXPECT_TRUE(log.empty());
    hero->set_position({0.3f, 0.9f, 0});
    for (int i = 0; i < 3; ++i) tree.step(FRAME);
    EXPECT_EQ(drop->bodies_inside(), std::vector<Node*>{hero});
    EXPECT_TRUE(drop->overlaps(hero));
    // The hero has not moved, so the "-hero" entry comes from switching the area off, which also
    // empties its list.
    drop->set_watching(false);
    for (int i = 0; i < 3; ++i) tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"+hero", "-hero"}));
    EXPECT_TRUE(drop->bodies_inside().empty());
}

TEST_F(TreeFixture, CharacterSlidesAndTestsMotionAgainstNodes) {
    add_body<StaticBody>(root, std::make_shared<PlaneShape>(), {0, 0, 0}, 16, 0);
    auto* crate = add_body<StaticBody>(root, std::make_shared<BoxShape>(glm::vec3(1, 1, 1)), {0, 0.5f, 3}, 1, 0);
    auto* hero = add_body<CharacterBody>(root, std::make_shared<CapsuleShape>(0.42f, 1.8f), {0, 0.95f, 0}, 1, 1 | 16);
    for (int i = 0; i < 30; ++i) {
        // On the floor, a small downward speed keeps the body in contact so that on_floor() holds;
        // in the air, the fall speeds up by 0.3 per step.
        hero->set_velocity({0, hero->on_floor() ? -0.2f : hero->velocity().y - 0.3f, 1.0f});
        hero->slide();
    }
    EXPECT_TRUE(hero->on_floor());
    // 30 slides at 1 m/s, each worth 1/60 s, cover 0.5 m, well short of the crate at z = 3.
    EXPECT_NEAR(hero->position().z, 0.5f, 0.02f);
    // Half the capsule's 1.8 m height: it started at 0.95 and has settled onto the plane.
    EXPECT_NEAR(hero->position().y, 0.9f, 0.01f);
    auto hit = hero->probe_motion({0, 0, 3});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, crate);
    // Probing reports what a 3 m move would hit but must leave the body where it was.
    EXPECT_NEAR(hero->position().z, 0.5f, 0.02f);
    // Excluding the hero's own body from a ray: only the crate is left.
    BodyId self = hero->body_id();
    // The ray runs through the hero at z = 0.5 before reaching the crate. The span refers to
    // `self`, which therefore has to be a named variable that outlives the call.
    auto ray = world.cast_ray({0, 0.5f, 0}, {0, 0.5f, 5}, {ALL_LAYERS, std::span(&self, 1)});
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->collider, crate);
}

TEST_F(TreeFixture, ShapeWithoutABodyLogsAndCollidesWithNothing) {
    LogCapture log;
    // A plain WorldNode is not a physics body, so the shape below it has nothing to attach to and
    // must warn exactly once.
    auto* holder = root->make_child<WorldNode>("Holder");
    holder->make_child<CollisionShapeNode>(std::make_shared<BoxShape>());
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_EQ(ray_collider({0, 0, -5}, {0, 0, 5}), nullptr);
}

}  // namespace
}  // namespace eng
