// The saber: the combo's clips and impact times, the lunge, the arc, the sweep's extra victims,
// the heavy third strike with its stagger, and the guard ribbon.
#include "engine/animation/clip_player.h"
#include "engine/render/glsl_material.h"
#include "game/hero/hero_animation.h"
#include "game/hero/varnhold_sword_effect.h"
#include "weapon_fixture.h"

namespace vh_test {
namespace {

using varnhold::Player;

class BladeTest : public WeaponTest {
protected:
    // The base SetUp has to come first, because equip needs the hero it provides.
    void SetUp() override {
        WeaponTest::SetUp();
        hero->equip(Player::SABER);
    }
    // D, the damage of a plain strike without skills. The tests state their expected hits as
    // multiples of it, such as 0.6 or 1.35.
    double d() const { return hero->base_attack + Player::WEAPONS[Player::SABER].damage; }
    // Attacks, then ticks until the impact lands on `e`; the ticks it took, or -1.
    int ticks_until_hit(TestEnemy& e, int limit = 60) {
        // An enemy's hits pile up over the whole test, so a new impact shows as growth over this
        // count and not as a non-empty list.
        const size_t before = e.hits.size();
        hero->attack();
        for (int i = 1; i <= limit; ++i) {
            ticks(1);
            if (e.hits.size() > before) return i;
        }
        return -1;
    }
    // Call this between strikes: an attack made while attack_timer still runs would not start the
    // next strike.
    void wait_cooldown() {
        while (hero->attack_timer > 0.0) ticks(1);
    }
};

TEST_F(BladeTest, TheComboAlternatesClipsAndLandsAtEachClipsImpactTime) {
    TestEnemy* e = enemy_at({0, 0, 1.2f});
    eng::ClipPlayer* main = hero->animation()->main_player();
    const char* clips[] = {"attack_sword", "attack_sword_sweep", "attack_sword"};
    // 0.29 s is 17.4 ticks, so the impact falls on tick 18; 0.25 s is exactly 15.
    const int impact_ticks[] = {18, 15, 18};  // 0.29 s and 0.25 s at 60 ticks a second
    for (int i = 0; i < 3; ++i) {
        const int took = ticks_until_hit(*e);
        EXPECT_EQ(took, impact_ticks[i]) << "strike " << i;
        EXPECT_EQ(main->current_clip(), clips[i]) << "strike " << i;
        wait_cooldown();
    }
    // The counter holds the number of strikes and does not wrap with the two clips, so it reads 3
    // after the third.
    EXPECT_EQ(hero->sword_combo, 3);
    for (double h : e->hits) EXPECT_NEAR(h, d(), 1e-9);
}

TEST_F(BladeTest, AStandingStrikeLungesToTheSweetSpot) {
    TestEnemy* close = enemy_at({0, 0, 0.5f});
    hero->attack();
    EXPECT_EQ(hero->lunge_time_left, 0.0);  // 0.5 m with a 0.42 m body: no step
    // Removed at once so that the second attack can only aim at the enemy 3 m away.
    close->destroy_now();
    wait_cooldown();
    enemy_at({0, 0, 3.0f});
    hero->attack();
    EXPECT_NEAR(hero->lunge_time_left, 0.199, 1e-9);
    // 13 ticks are 0.217 s, just past the 0.199 s lunge, so the position read next is where it
    // ended: 1.4 m forward, 1.6 m short of where the enemy was placed.
    ticks(13);
    EXPECT_NEAR(hero->global_position().z, 1.4f, 0.02f);
}

TEST_F(BladeTest, WithoutSweepOnlyTheTargetInANinetyDegreeArcIsCut) {
    // Close enough that neither clip lunges; the other stands 47° off the hero's forward axis.
    TestEnemy* target = enemy_at({0, 0, 0.9f});
    // 1.5 m away. At 47° it lies outside half of the 90° arc (45°) but inside half of the 100° one
    // (50°), so the skill alone decides whether it is cut.
    TestEnemy* beside = enemy_at({1.097f, 0, 1.023f});
    ticks_until_hit(*target);
    EXPECT_TRUE(beside->hits.empty());
    EXPECT_FALSE(hero->sword_sweep_effect->playing());

    wait_cooldown();
    hero->growth_counts["sword_sweep"] = 1;  // 100°, 2.4 m, others 60 %
    ticks_until_hit(*target);
    ASSERT_EQ(beside->hits.size(), 1u);
    EXPECT_NEAR(beside->hits[0], d() * 0.6, 1e-9);
    EXPECT_TRUE(hero->sword_sweep_effect->playing());
    EXPECT_FLOAT_EQ(hero->sword_sweep_effect->reach, 2.4f);
}

TEST_F(BladeTest, EveryThirdStrikeIsHeavyAndTheCountRestartsOnAWeaponChange) {
    hero->growth_counts["sword_heavy"] = 1;
    TestEnemy* e = enemy_at({0, 0, 1.2f});
    // The cooldown is waited out before each strike, so the third one is still cooling down when
    // the loop ends.
    for (int i = 0; i < 3; ++i) {
        wait_cooldown();
        ticks_until_hit(*e);
    }
    ASSERT_EQ(e->hits.size(), 3u);
    EXPECT_NEAR(e->hits[2], d() * 1.35, 1e-9);
    EXPECT_EQ(e->staggers, (std::vector<double>{0.15}));
    EXPECT_TRUE(hero->sword_heavy_effect->playing());
    wait_cooldown();

    ticks_until_hit(*e);
    wait_cooldown();
    ticks_until_hit(*e);  // strikes 4 and 5, then a switch to the bow and back
    wait_cooldown();
    // The switch has to clear the strike count, which stands at 5 here.
    hero->equip(0);
    hero->equip(Player::SABER);
    for (int i = 0; i < 3; ++i) {
        ticks_until_hit(*e);
        wait_cooldown();
    }
    ASSERT_EQ(e->hits.size(), 8u);
    // Index 5 is the first strike after the switch. Had the count gone on, it would be the sixth
    // and heavy; restarted, the heavy one is the third, at index 7.
    EXPECT_NEAR(e->hits[5], d(), 1e-9);
    EXPECT_NEAR(e->hits[7], d() * 1.35, 1e-9);
}

TEST_F(BladeTest, AHeavyStrikeStaggersOnlyTheSurvivors) {
    hero->growth_counts["sword_heavy"] = 3;
    // Two strikes counted already, so the next one is the heavy third.
    hero->sword_strikes = 2;
    TestEnemy* e = enemy_at({0, 0, 1.2f});
    e->health = 1.0;
    ticks_until_hit(*e);
    EXPECT_TRUE(e->dead);
    EXPECT_TRUE(e->staggers.empty());
}

TEST_F(BladeTest, TheGuardWindowReducesHitsAndPulsesItsRibbon) {
    hero->growth_counts["sword_guard"] = 2;
    hero->attack();
    // Read before any tick: the guard window opens with the attack itself, not with the impact.
    EXPECT_NEAR(hero->sword_guard_left, 0.45, 1e-9);
    varnhold::VarnholdSwordEffect* guard = hero->sword_guard_effect;
    ASSERT_TRUE(guard->playing());
    EXPECT_FLOAT_EQ(guard->reach, 1.05f);
    hero->take_damage(100);
    // Rank 2 takes 22 % off, so 78 of the 100 get through and 52 health is left.
    EXPECT_NEAR(hero->health, 130.0 - 78.0, 1e-9);
    EXPECT_FLOAT_EQ(guard->flash, 1.0f);
    // 30 ticks outlast the 0.45 s window (27 ticks), so the next hit of 10 counts in full: 52
    // becomes 42.
    seconds(0.5);
    EXPECT_EQ(hero->sword_guard_left, 0.0);
    hero->take_damage(10);
    EXPECT_NEAR(hero->health, 42.0, 1e-9);
}

TEST(SwordEffect, PlayClampsItsSizeAndTheGuardDrawsASeventyEightDegreeArc) {
    varnhold::VarnholdSwordEffect sweep;
    sweep.build(varnhold::SwordEffectStyle::sweep);
    // Reach and spread are cut to their upper limits, 8 to 5 and 200 to 175, while the duration is
    // raised to its lower limit, 0.05 to 0.1.
    sweep.play({0, 0, 0}, 0.0f, 8.0f, 200.0f, 0.05f);
    EXPECT_FLOAT_EQ(sweep.reach, 5.0f);
    EXPECT_FLOAT_EQ(sweep.spread, 175.0f);
    EXPECT_FLOAT_EQ(sweep.duration, 0.1f);
    EXPECT_EQ(sweep.layers.size(), 5u);
    varnhold::VarnholdSwordEffect guard;
    guard.build(varnhold::SwordEffectStyle::guard);
    EXPECT_EQ(guard.name(), "SwordEffect_guard");
    // The spread of 150 does not reach the guard's material: its arc stays at 78°, handed to the
    // shader in radians.
    guard.play({0, 0, 0}, 0.0f, 1.0f, 150.0f);
    ASSERT_EQ(guard.materials.size(), 4u);
    const auto arc = guard.materials[0]->param("arc_angle");
    ASSERT_TRUE(arc.has_value());
    EXPECT_NEAR(std::get<float>(*arc), glm::radians(78.0f), 1e-6f);
}

}  // namespace
}  // namespace vh_test
