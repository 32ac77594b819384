/*
 * Checks which bodies a trigger area reports and when. Moving a body or changing its layer takes
 * effect in the reports at the next update_areas() call, which compares overlaps and calls the
 * arrive and leave handlers. The last test destroys bodies from inside those handlers, which the
 * update has to survive.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/world_fixture.h"

namespace eng::test {
namespace {

struct AreaLog {
    std::vector<std::pair<char, BodyId>> events;
    void watch(PhysicsBody& area) {
        // The handlers hold a pointer to this log, so the log must stay in place while the area
        // can still report.
        area.on_body_arrived = [this](PhysicsBody& b) { events.push_back({'+', b.id()}); };
        area.on_body_left = [this](PhysicsBody& b) { events.push_back({'-', b.id()}); };
    }
};

TEST(TriggerArea, EnterAndExitFireOnceEach) {
    WorldFixture f;
    // The last two arguments are layer and mask: the area sits on no layer itself but looks for
    // bodies on layer 1.
    PhysicsBody& drop = f.add(BodyKind::Area, std::make_shared<SphereShape>(0.35f), {0, 0, 0}, 0, 1);
    PhysicsBody& hero = f.add(BodyKind::Character, std::make_shared<CapsuleShape>(0.4f, 1.8f), {5, 0, 0}, 1, 1);
    AreaLog log;
    log.watch(drop);
    f.world.update_areas();
    EXPECT_TRUE(log.events.empty());
    hero.set_transform(Transform3::translated({0.3f, 0, 0}));
    // Repeated updates with an unchanged overlap must add no further events.
    for (int i = 0; i < 3; ++i) f.world.update_areas();
    EXPECT_EQ(drop.overlapping(), std::vector<BodyId>{hero.id()});
    hero.set_transform(Transform3::translated({5, 0, 0}));
    for (int i = 0; i < 3; ++i) f.world.update_areas();
    using E = std::pair<char, BodyId>;
    EXPECT_EQ(log.events, (std::vector<E>{{'+', hero.id()}, {'-', hero.id()}}));
}

TEST(TriggerArea, MaskLayerAndMonitoringDecideWhatIsSeen) {
    WorldFixture f;
    PhysicsBody& stakes = f.add(BodyKind::Area, std::make_shared<BoxShape>(glm::vec3(2, 1, 2)), {0, 0, 0}, 0, 2);
    PhysicsBody& enemy = f.add(BodyKind::Character, std::make_shared<SphereShape>(0.4f), {0.5f, 0, 0}, 2, 1);
    PhysicsBody& hero = f.add(BodyKind::Character, std::make_shared<SphereShape>(0.4f), {-0.5f, 0, 0}, 1, 1);
    AreaLog log;
    log.watch(stakes);
    f.world.update_areas();
    // The hero overlaps as well, but its layer 1 shares no bit with the area's mask 2.
    EXPECT_EQ(stakes.overlapping(), std::vector<BodyId>{enemy.id()});
    // A burrowing enemy drops its layer: it leaves the area.
    enemy.set_layer(0);
    f.world.update_areas();
    EXPECT_TRUE(stakes.overlapping().empty());
    enemy.set_layer(2);
    // The layer returns and watching stops before the next update, so no arrival is logged for the
    // enemy in between.
    stakes.set_watching(false);
    f.world.update_areas();
    EXPECT_TRUE(stakes.overlapping().empty());
    stakes.set_watching(true);
    // 3 is 1 | 2, so the hero's layer now matches along with the enemy's.
    stakes.set_mask(3);
    f.world.update_areas();
    EXPECT_EQ(stakes.overlapping(), (std::vector<BodyId>{enemy.id(), hero.id()}));
    using E = std::pair<char, BodyId>;
    // Traced: the enemy enters, leaves with its layer, and enters again once watching resumes,
    // this time with the hero. The step with watching off adds nothing, as the area was already
    // empty.
    EXPECT_EQ(log.events, (std::vector<E>{{'+', enemy.id()}, {'-', enemy.id()}, {'+', enemy.id()}, {'+', hero.id()}}));
}

TEST(TriggerArea, HandlerThatFreesABodyIsSafe) {
    WorldFixture f;
    PhysicsBody& area = f.add(BodyKind::Area, std::make_shared<SphereShape>(1.0f), {0, 0, 0}, 0, 1);
    f.add(BodyKind::Character, std::make_shared<SphereShape>(0.4f), {0.2f, 0, 0}, 1, 1);
    f.add(BodyKind::Character, std::make_shared<SphereShape>(0.4f), {-0.2f, 0, 0}, 1, 1);
    int entered = 0;
    area.on_body_arrived = [&](PhysicsBody&) {
        ++entered;
        // Keeps the area, which was added first. The second character's arrival was still due and
        // must be dropped, since its body is gone.
        f.bodies.resize(1);  // frees both characters from inside the first report
    };
    f.world.update_areas();
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(area.overlapping().empty());

    // An area freed by its own handler: the other reports for it are dropped.
    WorldFixture g;
    g.add(BodyKind::Character, std::make_shared<SphereShape>(0.4f), {0.2f, 0, 0}, 1, 1);
    g.add(BodyKind::Character, std::make_shared<SphereShape>(0.4f), {-0.2f, 0, 0}, 1, 1);
    // Owned by the test instead of the fixture, so that the handler can destroy it through the
    // captured pointer.
    auto pickup = std::make_unique<PhysicsBody>(g.world, BodyKind::Area);
    pickup->set_layer(0);
    pickup->add_shape(std::make_shared<SphereShape>(1.0f));
    int collected = 0;
    pickup->on_body_arrived = [&](PhysicsBody&) {
        // Destroys the area whose member function object is running right now. The increment that
        // follows works only if the caller keeps that callable alive until it returns.
        pickup.reset();
        ++collected;  // reads a capture after the area went
    };
    g.world.update_areas();
    // Two characters overlap the pickup, yet the second report must not follow once the area is
    // gone.
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(pickup);
}

}  // namespace
}  // namespace eng::test
