// The run-time clip set on the stand-in hero, and the level-up aura's timing.
#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/animation/skeleton.h"
#include "game/hero/hero_animation.h"
#include "game/hero/hero_upgrade_effect.h"
#include "hero_fixture.h"

namespace vh_test {
namespace {

using varnhold::HeroAnimation;
using varnhold::VarnholdHeroUpgradeEffect;

// Callers ask for a plain name such as run, and the weapon in hand decides which clip plays, so
// the checks read the current clip after each equip and play call.
TEST_F(HeroTest, ClipSetReplacesTheModelsOwnClips) {
    varnhold::Player& p = spawn();
    HeroAnimation* anim = p.animation();
    // ASSERT ends the test here on a null, because the lines below dereference the player.
    ASSERT_NE(anim->main_player(), nullptr);
    ASSERT_NE(anim->moving_attack_player(), nullptr);
    ASSERT_NE(anim->skeleton(), nullptr);
    eng::ClipPlayer& main = *anim->main_player();
    EXPECT_FALSE(main.has_clip("death"));
    EXPECT_FALSE(main.has_clip("hurt"));
    for (const char* name : {"idle", "idle_bow", "run", "run_sword", "attack_bow", "attack_sword"})
        EXPECT_TRUE(main.has_clip(name)) << name;
    EXPECT_TRUE(main.clip("idle")->loops());
    EXPECT_FLOAT_EQ(main.clip("idle")->length(), 2.0f);

    // The bow idles with its own clip; the saber with the breathing idle.
    EXPECT_EQ(main.current_clip(), "idle_bow");
    p.equip(2);
    p.play_animation("idle");
    EXPECT_EQ(main.current_clip(), "idle");
    p.play_animation("run");
    EXPECT_EQ(main.current_clip(), "run_sword");

    // Death plays no clip of its own: the current one goes on.
    p.take_damage(1000);
    // The hit of 1000 kills the hero; the ticks give a clip change time to show before the name is
    // read again.
    ticks(3);
    EXPECT_EQ(main.current_clip(), "run_sword");
}

// Compares the two clips in both directions: tracks of run_sword outside the arm must match run
// key for key, and no track of run may be lost.
TEST_F(HeroTest, SwordRunDiffersFromRunOnlyInTheSwordArm) {
    spawn();
    const eng::ClipPlayer& main = *hero->animation()->main_player();
    const eng::Clip& run = *main.clip("run");
    const eng::Clip& sword = *main.clip("run_sword");
    // Only rotation tracks on the SWORD_ARM bones count as the arm. A position track on the same
    // bone still has to match run.
    const auto is_arm = [](const eng::ClipTrack& t) {
        return t.kind == eng::TrackKind::Rotation &&
               std::find(HeroAnimation::SWORD_ARM.begin(), HeroAnimation::SWORD_ARM.end(), t.target_name()) !=
                   HeroAnimation::SWORD_ARM.end();
    };
    // Times and values are compared exactly, without a tolerance, so the shared tracks must carry
    // the same keys and not resampled ones.
    const auto same_keys = [](const eng::ClipTrack& a, const eng::ClipTrack& b) {
        return a.keys.size() == b.keys.size() &&
               std::equal(a.keys.begin(), a.keys.end(), b.keys.begin(),
                          [](const eng::TrackKey& x, const eng::TrackKey& y) { return x.time == y.time && x.value == y.value; });
    };
    int arm_tracks = 0;
    for (const eng::ClipTrack& t : sword.tracks()) {
        const int i = run.track_index(t.path, t.kind);
        // Arm tracks are skipped before the index check, so run_sword may rotate an arm bone that
        // run has no track for.
        if (is_arm(t)) {
            ++arm_tracks;
            continue;
        }
        ASSERT_GE(i, 0) << t.path;
        EXPECT_TRUE(same_keys(t, run.track(static_cast<size_t>(i)))) << t.path;
    }
    for (const eng::ClipTrack& t : run.tracks())
        EXPECT_GE(sword.track_index(t.path, t.kind), 0) << t.path;
    // Without this count the test would also pass if no track name matched SWORD_ARM, with two
    // identical clips.
    EXPECT_GT(arm_tracks, 0);
    // Upper-body attacks leave the legs alone.
    for (const eng::ClipTrack& t : hero->animation()->moving_attack_player()->clip("attack_bow")->tracks())
        EXPECT_EQ(std::count(HeroAnimation::LOWER_BODY.begin(), HeroAnimation::LOWER_BODY.end(), t.target_name()), 0);
}

TEST_F(HeroTest, BowAndSaberHangFromTheHandsAndOnlyTheEquippedShows) {
    varnhold::Player& p = spawn();
    auto* sk = p.animation()->skeleton();
    ASSERT_NE(sk, nullptr);
    EXPECT_NE(sk->find_child("BowPivot"), nullptr);
    EXPECT_NE(sk->find_child("SwordPivot"), nullptr);
    // Weapon 1 is the Changgong. Both other models are checked as well, since showing the new one
    // without hiding the old would leave two in the hands.
    p.equip(1);
    EXPECT_FALSE(static_cast<eng::WorldNode*>(p.find_descendant("Duangong"))->visible());
    EXPECT_TRUE(static_cast<eng::WorldNode*>(p.find_descendant("Changgong"))->visible());
    EXPECT_FALSE(static_cast<eng::WorldNode*>(p.find_descendant("Changdao"))->visible());
}

// The aura is in no tree here. The values read follow from elapsed alone, so the test can set the
// clock by hand, even backwards from 1.2 to 0.48.
TEST(HeroUpgradeAura, FadesOnItsClockAndFreesItself) {
    VarnholdHeroUpgradeEffect aura;
    aura.hero_level = 0;
    EXPECT_EQ(aura.caption_text(), "境界提升 · Lv1");
    aura.elapsed = 0.65;
    EXPECT_NEAR(aura.glow_opacity(), 0.9f, 1e-3f);
    aura.elapsed = 1.2;
    EXPECT_NEAR(aura.caption_alpha(), 0.0f, 1e-6f);
    aura.elapsed = 0.48;
    EXPECT_NEAR(aura.flash(), 0.0f, 1e-6f);
    aura.elapsed = 1.3;
    EXPECT_NEAR(aura.glow_opacity(), 0.0f, 1e-5f);
    aura.confirmation = true;
    EXPECT_EQ(aura.caption_text(), "强化领悟");
    std::vector<int> amounts;
    // Amounts are collected in the order of EMITTERS and with confirmation already set, so
    // reordering that table breaks the comparison too.
    for (const auto& e : VarnholdHeroUpgradeEffect::EMITTERS) amounts.push_back(aura.emitter_amount(e));
    EXPECT_EQ(amounts, (std::vector<int>{35, 26, 22, 8}));
}

TEST_F(HeroTest, LevelUpAuraReplacesTheOldOneAndRunsWhilePaused) {
    varnhold::Player& p = spawn();
    p.play_level_up_effect();
    p.play_level_up_effect(true);
    ASSERT_EQ(p.find_child(VarnholdHeroUpgradeEffect::NODE_NAME) != nullptr, true);
    int auras = 0;
    // Counts by type and not by name: find_child returns a single node and would not reveal a
    // second aura beside it.
    for (eng::Node* c : p.children()) auras += dynamic_cast<VarnholdHeroUpgradeEffect*>(c) != nullptr;
    EXPECT_EQ(auras, 1);
    tree.set_paused(true);
    // The aura has to run out and free itself within these 132 ticks although the tree is paused
    // throughout.
    seconds(2.2);
    EXPECT_EQ(p.find_child(VarnholdHeroUpgradeEffect::NODE_NAME), nullptr);
    tree.set_paused(false);
    // This kills the hero, and a dead hero gets no aura.
    p.take_damage(1000);
    p.play_level_up_effect();
    EXPECT_EQ(p.find_child(VarnholdHeroUpgradeEffect::NODE_NAME), nullptr);
}

}  // namespace
}  // namespace vh_test
