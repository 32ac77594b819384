// Hits through the guard and the horse, burn stacking, healing, death and its delayed defeat.
#include <cmath>
#include <limits>
#include <vector>

#include "hero_fixture.h"

namespace vh_test {
namespace {

using varnhold::Player;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Counts what a bow shot would have to drop.
class CountingBow : public varnhold::HeroWeapon {
public:
    int cancels = 0;
    // Starts nothing, so the counter moves only when the hero calls cancel.
    void begin_attack(Player&, eng::WorldNode*) override {}
    void cancel(Player&) override { ++cancels; }
};

// Spawns the hero and listens before the test body runs, so health_events can also hold changes
// from a test's own preparation.
class HeroDamageTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        spawn();
        hero->health_changed.connect([this](double c, double) { health_events.push_back(c); });
        hero->defeated.connect([this] { ++defeats; });
    }
    std::vector<double> health_events;
    int defeats = 0;
};

TEST_F(HeroDamageTest, UnusableAmountsChangeNothing) {
    for (double bad : {NaN, INF, -INF, 0.0, -5.0}) {
        hero->take_damage(bad);
        hero->heal(bad);
        hero->apply_burn(bad, 2.0);
        hero->apply_burn(5.0, bad);
        // set_health gets only the non-finite values. For 0 and -5 the loop passes the full 130,
        // which leaves health where it was.
        hero->set_health(bad == 0.0 || bad == -5.0 ? 130.0 : bad);
    }
    EXPECT_EQ(hero->health, 130.0);
    EXPECT_EQ(hero->burn_time_left, 0.0);
    hero->take_damage(40);
    hero->heal(1000);
    EXPECT_EQ(hero->health, 130.0);
}

TEST_F(HeroDamageTest, GuardOnlyWithTheSaberAndFlinchAtEightPercent) {
    auto bow = std::make_unique<CountingBow>();
    // The hero takes ownership of the bow in the next line; this pointer keeps the counter
    // readable afterwards.
    CountingBow* counter = bow.get();
    hero->set_weapon_kind(varnhold::WeaponKind::Bow, std::move(bow));
    hero->growth_counts["sword_guard"] = 3;
    hero->equip(2);
    hero->sword_guard_left = 0.3;
    hero->take_damage(100);
    EXPECT_NEAR(hero->health, 60.0, 1e-9);  // 100 × 0.7
    hero->equip(0);
    // Taken after the switch to the bow, so a cancel caused by equip itself is not mistaken for a
    // flinch.
    const int before = counter->cancels;
    hero->set_health(130);
    hero->sword_guard_left = 0.3;
    // The window is open again, yet all 100 points land: the guard needs the saber in hand.
    hero->take_damage(100);
    EXPECT_NEAR(hero->health, 30.0, 1e-9);
    EXPECT_EQ(counter->cancels, before + 1);

    // With a maximum of 150 the flinch limit is exactly 12, so 11.9 stays below it and 12.0 shows
    // that the limit itself counts.
    hero->max_health = 150;
    hero->set_health(150);
    hero->take_damage(11.9);
    EXPECT_EQ(counter->cancels, before + 1);
    hero->take_damage(12.0);
    EXPECT_EQ(counter->cancels, before + 2);
    hero->take_damage(20.0, false);  // a burn tick never flinches
    EXPECT_EQ(counter->cancels, before + 2);
}

TEST_F(HeroDamageTest, TheHorseTakesHitsFirst) {
    hero->mount_unlocked = true;
    hero->restore_horse();
    hero->set_mounted(true);
    ASSERT_TRUE(hero->mounted);
    // Mounting may have reported health, so the list is emptied to show that a hit on the horse
    // reports none.
    health_events.clear();
    hero->take_damage(50);
    EXPECT_EQ(hero->health, 130.0);
    EXPECT_TRUE(health_events.empty());
    hero->horse_health = 5;
    // The horse absorbs its last 5 points and the other 5 go through to the rider: 130 becomes
    // 125.
    hero->take_damage(10);
    EXPECT_FALSE(hero->mounted);
    EXPECT_TRUE(hero->horse_dead);
    EXPECT_EQ(hero->health, 125.0);
}

TEST_F(HeroDamageTest, StrongerBurnTakesOverAndTicksEveryHalfSecond) {
    hero->apply_burn(10, 2);
    seconds(1.0);
    EXPECT_NEAR(hero->health, 120.0, 1e-6);  // two ticks of 5
    ASSERT_NE(hero->burn_effect, nullptr);
    EXPECT_TRUE(hero->burn_effect->visible());
    // Rate and time are each kept at the larger value: 10 against 6 per second, 5 s against the 1
    // s left. That makes 50 more damage, from 120 to 70.
    hero->apply_burn(6, 5);  // weaker but longer: 10 per second goes on for 5 s
    seconds(5.0);
    EXPECT_NEAR(hero->health, 70.0, 1e-6);
    EXPECT_EQ(hero->burn_time_left, 0.0);
    EXPECT_FALSE(hero->burn_effect->visible());
    seconds(1.0);
    EXPECT_NEAR(hero->health, 70.0, 1e-6);
}

TEST_F(HeroDamageTest, DefeatFollowsDeathOnceAfterTheDelay) {
    hero->take_damage(500);
    EXPECT_TRUE(hero->is_dead);
    EXPECT_EQ(hero->health, 0.0);
    // Neither call may touch a dead hero: the hit must not start a second defeat timer, nor the
    // heal revive him.
    hero->take_damage(5);
    hero->heal(50);
    EXPECT_EQ(hero->health, 0.0);
    // The defeat is due 1.2 s after death, so the checks at 1.1 s and 1.3 s enclose it.
    seconds(1.1);
    EXPECT_EQ(defeats, 0);
    seconds(0.2);
    EXPECT_EQ(defeats, 1);
    seconds(3.0);
    EXPECT_EQ(defeats, 1);
}

TEST_F(HeroDamageTest, ResetCancelsThePendingDefeat) {
    hero->apply_burn(10, 3);
    hero->take_damage(500);
    seconds(0.5);
    hero->reset_for_battle();  // back to the build phase before the timer ran out
    EXPECT_FALSE(hero->is_dead);
    EXPECT_EQ(hero->health, hero->max_health);
    EXPECT_EQ(hero->burn_time_left, 0.0);
    // The cancelled defeat had 0.7 s left; 2 s is well past that moment.
    seconds(2.0);
    EXPECT_EQ(defeats, 0);

    // A new battle, a new death: exactly one defeat, 1.2 s after this death.
    hero->take_damage(500);
    seconds(0.5);
    hero->reset_for_battle();
    hero->take_damage(500);
    // A timer left from the first death would fire 0.7 s after the second one, within this wait,
    // and be counted as an early defeat.
    seconds(1.1);
    EXPECT_EQ(defeats, 0);
    seconds(0.2);
    EXPECT_EQ(defeats, 1);
}

TEST_F(HeroDamageTest, DefeatTimerRunsOnWhilePaused) {
    hero->take_damage(500);
    tree.set_paused(true);
    seconds(1.3);
    EXPECT_EQ(defeats, 1);
    tree.set_paused(false);
}

}  // namespace
}  // namespace vh_test
