// Configuration, pool life cycle, elites, slows, staggers, damage and death.
#include <cmath>
#include <limits>

#include "enemy_fixture.h"
#include "game/enemies/enemy_config.h"

namespace vh_test {
namespace {

using varnhold::EnemyConfig;
using varnhold::VarnholdEnemy;

// Checks two configurations built by hand. The boss case shows the factors at work: health 100
// becomes 600, damage 10 becomes 15, interval 2.5 s becomes 2.0 s and range 2.0 becomes 2.3. A key
// that is not set leaves the enemy's own value alone, so a change to the default speed breaks the
// last check here.
TEST(EnemyConfigure, BossFactorsAndAbsentKeys) {
    VarnholdEnemy e;
    EnemyConfig c;
    c.is_boss = true;
    c.max_health = 100;
    c.attack_damage = 10;
    c.attack_interval = 2.5;
    c.attack_range = 2.0;
    e.configure(c);
    EXPECT_DOUBLE_EQ(e.max_health, 600);
    EXPECT_DOUBLE_EQ(e.health, 600);
    EXPECT_DOUBLE_EQ(e.attack_damage, 15);
    EXPECT_DOUBLE_EQ(e.attack_interval, 2.0);
    EXPECT_NEAR(e.attack_range, 2.3, 1e-9);
    EXPECT_DOUBLE_EQ(e.speed, 2.15);  // absent: unchanged

    // Only the profile is set, so the wolf's radius and height must follow from it without size
    // keys.
    VarnholdEnemy wolf;
    EnemyConfig w;
    w.animation_profile = varnhold::AnimationProfile::wolf;
    wolf.configure(w);
    EXPECT_NEAR(wolf.body_radius, 0.45, 1e-6);
    EXPECT_NEAR(wolf.body_height, 1.2, 1e-6);
}

// Runs each type both as a plain enemy and as a boss. The finite test matters beside the sign
// test, because infinity would pass "> 0".
TEST(EnemyConfigure, EveryTypeRowGivesAUsableEnemy) {
    for (int t = 0; t < varnhold::ENEMY_TYPE_COUNT; ++t) {
        for (bool boss : {false, true}) {
            VarnholdEnemy e;
            e.configure(varnhold::enemy_config_for(varnhold::EnemyTypeId(t), 3, boss));
            EXPECT_TRUE(std::isfinite(e.max_health) && e.max_health > 0) << t;
            EXPECT_TRUE(std::isfinite(e.speed) && e.speed > 0) << t;
            EXPECT_TRUE(std::isfinite(e.attack_damage) && e.attack_damage > 0) << t;
            EXPECT_EQ(e.is_boss, boss);
        }
    }
}

class EnemyLife : public EnemyTest {};

// Follows one enemy through a life, a death, the wait in the pool and a second life. Whatever the
// first life changed, such as elite factors, slow, stagger and lost health, must not leak into the
// second.
TEST_F(EnemyLife, PoolReuseStartsEachLifeClean) {
    VarnholdEnemy* e = enemy_at({0, 0, 0});
    int died = 0, recycled = 0;
    e->died.connect([&](VarnholdEnemy*, bool) { ++died; });
    e->recycle_ready.connect([&](VarnholdEnemy*) { ++recycled; });
    EXPECT_TRUE(e->in_group(VarnholdEnemy::ACTIVE_GROUP));
    EXPECT_TRUE(crowd->is_registered(e));

    e->set_elite(true);
    e->take_damage(10);
    e->apply_slow(0.5, 10);
    e->apply_sword_stagger(0.2);
    // Kept from the first life so that the second can be shown to carry a higher number.
    const uint64_t revision = e->attack_revision;
    e->take_damage(1e9);
    EXPECT_TRUE(e->is_dead);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(crowd->is_registered(e));
    e->take_damage(5);  // a hit on a dying enemy changes nothing
    e->die();
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(e->in_group(VarnholdEnemy::ACTIVE_GROUP));  // still counted while dying
    // 50 ticks are about 0.83 s, too early for recycling; 15 more make about 1.08 s, by when it
    // must have fired exactly once.
    ticks(50);
    EXPECT_EQ(recycled, 0);
    ticks(15);
    EXPECT_EQ(recycled, 1);
    EXPECT_FALSE(e->spawn_active);
    EXPECT_FALSE(e->visible());
    EXPECT_FALSE(e->in_group(VarnholdEnemy::ACTIVE_GROUP));
    EXPECT_TRUE(e->is_elite);  // survives parking

    // Parking keeps the elite mark, so it is taken off before reuse; the plain figures below (54
    // health, 11 damage) depend on this order.
    e->set_elite(false);
    e->activate_at({3, 0, 3});
    EXPECT_FALSE(e->is_dead);
    EXPECT_DOUBLE_EQ(e->max_health, 54.0);
    EXPECT_DOUBLE_EQ(e->health, e->max_health);
    EXPECT_DOUBLE_EQ(e->attack_damage, 11.0);
    EXPECT_DOUBLE_EQ(e->slow_factor, 1.0);
    EXPECT_DOUBLE_EQ(e->slow_timer, 0.0);
    EXPECT_DOUBLE_EQ(e->sword_stagger_left, 0.0);
    EXPECT_GT(e->attack_revision, revision);
    EXPECT_EQ(e->current_target, nullptr);
    EXPECT_TRUE(crowd->is_registered(e));
    EXPECT_NEAR(e->crowd_radius(), VarnholdEnemy::DEFAULT_CROWD_RADIUS, 1e-5);
}

// Parking before add_child must hold on entry and through later ticks: the enemy joins the general
// group but neither the active group nor the crowd.
TEST_F(EnemyLife, ParkedBeforeEnteringIsNeverInPlay) {
    auto e = std::make_unique<VarnholdEnemy>();
    e->spawn_active = false;
    e->crowd = crowd;
    auto* raw = static_cast<VarnholdEnemy*>(enemies->add_child(std::move(e)));
    ticks(3);
    EXPECT_FALSE(raw->visible());
    EXPECT_FALSE(raw->in_group(VarnholdEnemy::ACTIVE_GROUP));
    EXPECT_TRUE(raw->in_group(VarnholdEnemy::GROUP));
    EXPECT_FALSE(crowd->is_registered(raw));
}

// The second set_elite(true) must not multiply again: health is 54 * 3 = 162, not 486, and the
// radius grows by 1.4 once.
TEST_F(EnemyLife, EliteTwiceThenPlainRestores) {
    VarnholdEnemy* e = enemy_at({0, 0, 0});
    const float r = e->crowd_radius();
    e->set_elite(true);
    e->set_elite(true);
    EXPECT_DOUBLE_EQ(e->max_health, 54.0 * 3.0);
    EXPECT_NEAR(e->crowd_radius(), r * 1.4f, 1e-5);
    e->set_elite(false);
    EXPECT_NEAR(e->max_health, 54.0, 1e-9);
    EXPECT_NEAR(e->attack_damage, 11.0, 1e-9);
    EXPECT_NEAR(e->crowd_radius(), r, 1e-5);
}

// Without the guard, -5 would heal, infinity would kill, and NaN would stick in the health and
// spoil each later sum.
TEST_F(EnemyLife, DamageIgnoresUnusableAmounts) {
    VarnholdEnemy* e = enemy_at({0, 0, 0});
    for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        e->take_damage(bad);
        EXPECT_DOUBLE_EQ(e->health, 54.0) << bad;
        EXPECT_FALSE(e->is_dead);
    }
    // A usable hit after the bad ones still counts in full: 54 - 4 = 50.
    e->take_damage(4.0);
    EXPECT_DOUBLE_EQ(e->health, 50.0);
}

TEST_F(EnemyLife, SlowsCombineClampAndExpire) {
    struct Case {
        double factor, duration;
        double want_factor, want_timer;
    };
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Not numbered here.
    const Case cases[] = {
        {0.7, 1.6, 0.7, 1.6}, {-0.5, 1.0, 0.0, 1.0}, {1.8, 1.0, 1.0, 1.0},
        {nan, 1.0, 1.0, 0.0}, {0.5, nan, 1.0, 0.0}, {0.5, inf, 1.0, 0.0}, {0.5, -1.0, 1.0, 0.0},
    };
    // A finite factor is clamped to 0..1, so -0.5 becomes 0 and 1.8 becomes 1 with its timer still
    // set. A NaN factor, or a duration that is negative or not finite, leaves the enemy as it was:
    // factor 1, timer 0.
    for (const Case& c : cases) {
        // Slows combine on one enemy, so each case needs a fresh one.
        VarnholdEnemy* e = enemy_at({0, 0, 0});
        e->apply_slow(c.factor, c.duration);
        EXPECT_DOUBLE_EQ(e->slow_factor, c.want_factor) << c.factor << " " << c.duration;
        EXPECT_DOUBLE_EQ(e->slow_timer, c.want_timer) << c.factor << " " << c.duration;
        e->destroy_now();
    }
    VarnholdEnemy* e = enemy_at({0, 0, 0});
    e->apply_slow(0.7, 1.6);
    // Half a second leaves 1.1 s of the 1.6 s slow. The weaker 0.85 for 1.0 s may then neither
    // ease the factor nor shorten the time; 70 more ticks, about 1.17 s, outlast it.
    ticks(30);
    e->apply_slow(0.85, 1.0);
    EXPECT_DOUBLE_EQ(e->slow_factor, 0.7);
    EXPECT_NEAR(e->slow_timer, 1.1, 0.02);
    ticks(70);
    EXPECT_DOUBLE_EQ(e->slow_factor, 1.0);
}

// A stagger of 0.5 s is cut to 0.3 s, and a boss takes none. The NaN must not replace the time
// that is running, or the count would not reach zero within the 20 ticks (0.33 s).
TEST_F(EnemyLife, StaggerIsCutAndRefusedWhereItMustBe) {
    VarnholdEnemy* e = enemy_at({0, 0, 0});
    e->apply_sword_stagger(0.5);
    EXPECT_DOUBLE_EQ(e->sword_stagger_left, 0.3);
    VarnholdEnemy* boss = enemy_at({5, 0, 0});
    boss->is_boss = true;
    boss->apply_sword_stagger(0.2);
    EXPECT_DOUBLE_EQ(boss->sword_stagger_left, 0.0);
    e->apply_sword_stagger(std::nan(""));
    ticks(20);
    EXPECT_DOUBLE_EQ(e->sword_stagger_left, 0.0);
}

// The id modulo 12 picks the starting phase, so an id of 25 starts at one twelfth of the interval.
// Both timers are read before a tick can run them down.
TEST_F(EnemyLife, DecisionPhasesFollowTheId) {
    VarnholdEnemy* a = enemy_at({0, 0, 0});
    VarnholdEnemy* b = enemy_at({5, 0, 0});
    const double step = VarnholdEnemy::AI_TICK_INTERVAL / 12.0;
    EXPECT_NEAR(a->ai_tick_timer, double(a->id() % 12) * step, 1e-12);
    EXPECT_NEAR(b->ai_tick_timer, double(b->id() % 12) * step, 1e-12);
}

}  // namespace
}  // namespace vh_test
