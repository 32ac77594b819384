// Campaign rules against the worked examples and edge cases of the campaign design.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "game/campaign/varnhold_stage_rules.h"

using namespace varnhold;

namespace {

using R = VarnholdStageRules;
using T = EnemyTypeId;

// Indices run from 0 while stages and waves count from 1. The count is the caller's choice and may
// be shorter than the real wave, so a test can look at just the opening slots.
std::vector<T> wave_types(int s, int w, int count) {
    std::vector<T> out;
    for (int i = 0; i < count; ++i) out.push_back(R::enemy_type(s, w, i));
    return out;
}

// Sequences are compared as names so that a mismatch prints readable words instead of enum values.
std::vector<std::string> names(const std::vector<T>& types) {
    std::vector<std::string> out;
    for (T t : types) out.emplace_back(enemy_type_name(t));
    return out;
}

TEST(StageRulesWaves, FinalCountsRoundHalvesUpAndCapAt180) {
    struct Case {
        int stage;
        std::vector<int> counts;
    };
    // Stage 22 climbs by 12 a wave from 138, so a fifth step would give 186 and is cut to 180; by
    // stage 29 all five waves sit at the cap. The INT_MAX row makes sure the growth does not
    // overflow before the cap is applied.
    const Case cases[] = {
        {1, {18, 27, 36}},
        {3, {36, 47, 58, 65}},
        {4, {49, 61, 73, 85}},
        {5, {63, 77, 95, 108}},  // 17 x 4.5 = 76.5 gives 77
        {8, {81, 95, 113, 131, 149}},
        {11, {104, 122, 139, 157, 174}},
        {20, {126, 138, 150, 162, 174}},
        {22, {138, 150, 162, 174, 180}},
        {29, {180, 180, 180, 180, 180}},
        {500, {180, 180, 180, 180, 180}},
        {INT_MAX, {180, 180, 180, 180, 180}},
        {0, {18, 27, 36}},  // below 1 reads as stage 1
        {-7, {18, 27, 36}},
    };
    // Comparing whole vectors also checks their length, and so the number of waves.
    for (const Case& c : cases) EXPECT_EQ(R::wave_counts(c.stage), c.counts) << "stage " << c.stage;
}

// The two functions must agree because loops run w up to waves_per_stage and then read
// wave_counts(s)[w - 1], as the archer test below does. Too high a wave number would read past the
// end of the vector.
TEST(StageRulesWaves, WavesPerStageMatchTheCounts) {
    for (int s : {1, 2, 3, 6, 7, 10, 11, 40, 81}) EXPECT_EQ(R::waves_per_stage(s), (int)R::wave_counts(s).size()) << s;
    EXPECT_EQ(R::waves_per_stage(2), 3);
    EXPECT_EQ(R::waves_per_stage(6), 4);
    EXPECT_EQ(R::waves_per_stage(7), 5);
}

TEST(StageRulesWaves, CountScaleRampsDownFromStageEleven) {
    EXPECT_DOUBLE_EQ(R::wave_count_scale(2), 1.0);
    EXPECT_DOUBLE_EQ(R::wave_count_scale(3), 1.2);
    EXPECT_DOUBLE_EQ(R::wave_count_scale(4), 1.35);
    EXPECT_DOUBLE_EQ(R::wave_count_scale(10), 1.5);
    // The scale loses 0.05 a stage from 1.5: 1.5 - 0.05 = 1.45 at stage 11 and 1.5 - 10 x 0.05 =
    // 1.0 at stage 20, where it stops falling. Stage 60 would go negative without that floor.
    EXPECT_NEAR(R::wave_count_scale(11), 1.45, 1e-12);
    EXPECT_DOUBLE_EQ(R::wave_count_scale(20), 1.0);
    EXPECT_DOUBLE_EQ(R::wave_count_scale(60), 1.0);
}

TEST(StageRulesPace, SpawnIntervalsAndGroupSizes) {
    struct Case {
        int stage, wave;
        double interval;
    };
    const Case cases[] = {
        {1, 1, 0.48},       {2, 3, 0.35},    {3, 1, 0.4255}, {4, 4, 0.22275},
        {5, 1, 0.33},       {10, 5, 0.1125}, {20, 5, 0.08},  {0, 1, 0.48},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(R::spawn_interval(c.stage, c.wave), c.interval, 1e-12) << c.stage << "/" << c.wave;
    // At stage 40 the 0.08 floor applies from the first wave on, so the waves no longer differ in
    // pace.
    for (int w = 1; w <= 5; ++w) EXPECT_DOUBLE_EQ(R::spawn_interval(40, w), 0.08) << w;
    EXPECT_DOUBLE_EQ(R::spawn_interval(1, 0), R::spawn_interval(1, 1));  // wave below 1 reads as 1

    // Groups grow by 4 a stage from 3 to 5, pause at 20 for stage 6, and reach 24 at stage 7,
    // which is still the size at stage 90.
    const std::pair<int, int> groups[] = {{1, 8}, {2, 8}, {3, 12}, {4, 16}, {5, 20}, {6, 20}, {7, 24}, {90, 24}};
    for (auto [s, size] : groups) EXPECT_EQ(R::spawn_group_size(s), size) << s;
}

TEST(StageRulesTypes, StageOneWolvesThenBandits) {
    for (T t : wave_types(1, 1, 18)) EXPECT_EQ(t, T::wolf);
    const auto wave2 = wave_types(1, 2, 9);
    // Nine slots are three rounds of the pattern: wolves at 0, 3 and 6, bandits in the other six.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(wave2[i], i % 3 == 0 ? T::wolf : T::bandit) << i;
    for (T t : wave_types(1, 3, 36)) EXPECT_EQ(t, T::bandit);
}

// Walks each slot of each wave at its real count, so an archer late in a wave is caught too.
TEST(StageRulesTypes, NoArchersBeforeStageFive) {
    for (int s = 1; s <= 4; ++s)
        for (int w = 1; w <= R::waves_per_stage(s); ++w)
            for (T t : wave_types(s, w, R::wave_counts(s)[w - 1])) EXPECT_NE(t, T::bandit_archer) << s << "/" << w;
}

TEST(StageRulesTypes, WorkedSequences) {
    using V = std::vector<std::string>;
    // Counting archers as bandits, the archers at indices 4 and 10 are the 3rd and 7th bandit of
    // the wave. That is the period of 4 which archer_every(5, 2) returns: bandit n shoots when n %
    // 4 == 3.
    EXPECT_EQ(names(wave_types(5, 2, 12)), (V{"bandit", "bandit", "wolf", "frost_wraith", "bandit_archer", "wolf",
                                            "bandit", "bandit", "fire_demon", "bandit", "bandit_archer", "wolf"}));
    // The stage 11 pattern for niulai does not carry over: here it stands at index 4, while
    // indices 1 and 5 hold a wolf and a bamboo_sentinel.
    EXPECT_EQ(names(wave_types(12, 2, 8)), (V{"frost_wraith", "wolf", "armored_corpse", "fire_demon", "niulai",
                                            "bamboo_sentinel", "bandit", "armored_corpse"}));
    // Niulai slots: stage 10 from wave 3 at i mod 10 = 1, stage 11 from wave 2 at i mod 4 = 1, each
    // only where no earlier rule claims the enemy.
    EXPECT_EQ(names(wave_types(10, 3, 12)),
              (V{"bandit", "niulai", "wolf", "fire_demon", "bamboo_sentinel", "wolf", "bandit", "armored_corpse",
                 "frost_wraith", "bandit_archer", "bandit", "bamboo_sentinel"}));
    // Index 5 also fits i mod 4 = 1, but an earlier rule has made it a wolf, so niulai appears at
    // 1 and 9 only. In stage 10 above, index 11 went to bamboo_sentinel in the same way.
    EXPECT_EQ(names(wave_types(11, 2, 10)), (V{"bandit", "niulai", "wolf", "frost_wraith", "bamboo_sentinel", "wolf",
                                             "bandit", "armored_corpse", "fire_demon", "niulai"}));
    // Forty indices cover four rounds of the longer period of 10.
    for (int i = 0; i < 40; ++i) {
        // One wave too early for stage 10, whose niulai slots open at wave 3.
        EXPECT_NE(R::enemy_type(10, 2, i), T::niulai) << i;
        // One stage too early, even in the last wave.
        EXPECT_NE(R::enemy_type(9, 5, i), T::niulai) << i;
    }
}

TEST(StageRulesTypes, StageEightWaveOneEveryFifthIsArmored) {
    const auto types = wave_types(8, 1, 30);
    // Armored ones stand at 4, 9, 14 and so on up to 29, six in thirty.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(types[i], i % 5 == 4 ? T::armored_corpse : T::bandit) << i;
}

TEST(StageRulesTypes, ArcherPeriodFromStageFifteen) {
    // A result of 0 means no archers rather than a period, so it must not be used as a divisor.
    EXPECT_EQ(R::archer_every(4, 3), 0);
    EXPECT_EQ(R::archer_every(5, 1), 0);
    EXPECT_EQ(R::archer_every(5, 2), 4);
    EXPECT_EQ(R::archer_every(15, 1), 3);
    // With a period of 3 the 2nd, 5th, 8th ... bandit of a wave shoots.
    const int s = 30, w = 3;
    // The running number of bandits, not the slot index, decides who shoots, so other types in
    // between do not shift the pattern.
    int bandits = 0;
    for (int i = 0; i < 180; ++i) {
        // base_enemy_type gives the type before archers are swapped in. Counting on enemy_type
        // instead would miss the bandits that became archers and lose the rhythm.
        if (R::base_enemy_type(s, w, i) != T::bandit) continue;
        ++bandits;
        EXPECT_EQ(R::enemy_type(s, w, i), bandits % 3 == 2 ? T::bandit_archer : T::bandit) << i;
    }
    // Guards against an empty pass: without bandits in the wave the loop would check nothing.
    EXPECT_GT(bandits, 3);
}

TEST(StageRulesTypes, RosterAdmission) {
    // Tells only whether the type is listed; its weight is not looked at.
    auto has = [](int s, int w, T type) {
        for (const auto& [t, weight] : R::roster_weights(s, w))
            if (t == type) return true;
        return false;
    };
    // Stage 12 wave 1 draws only wolves and bandits.
    for (const auto& [t, weight] : R::roster_weights(12, 1)) EXPECT_TRUE(t == T::wolf || t == T::bandit);
    // Wave 1 opens to a type later than the other waves do. armored_corpse and niulai both appear
    // in stage 12 wave 2 above, yet wave 1 takes them only from stages 13 and 15.
    EXPECT_FALSE(has(12, 1, T::armored_corpse));
    EXPECT_TRUE(has(13, 1, T::armored_corpse));
    EXPECT_FALSE(has(14, 1, T::niulai));
    EXPECT_TRUE(has(15, 1, T::niulai));
    EXPECT_TRUE(has(20, 2, T::wolf));
    // Stage 20 is the last with wolves in the roster, after their weight has already halved at 15.
    EXPECT_FALSE(has(21, 2, T::wolf));
    EXPECT_FALSE(has(70, 5, T::breach_general));
    EXPECT_FALSE(has(71, 2, T::breach_general));
    EXPECT_TRUE(has(71, 3, T::breach_general));
    EXPECT_FALSE(has(200, 1, T::breach_general));  // excluded from wave 1 for good
    // Wave 2 stays closed at stage 200 as well, so a higher stage does not bring its first wave
    // forward.
    EXPECT_FALSE(has(200, 2, T::breach_general));

    // Newcomers weigh double for ten stages; wolves thin out at 15.
    auto weight_of = [](int s, int w, T type) {
        // A type that is not in the roster reads as weight 0.
        for (const auto& [t, weight] : R::roster_weights(s, w))
            if (t == type) return weight;
        return 0.0;
    };
    // Stage 22 is the last doubled one, 2 x 5 = 10; from 23 the plain 5 applies.
    EXPECT_DOUBLE_EQ(weight_of(22, 2, T::stone_demon), 10.0);
    EXPECT_DOUBLE_EQ(weight_of(23, 2, T::stone_demon), 5.0);
    EXPECT_DOUBLE_EQ(weight_of(90, 2, T::bandit), 7.0);
    EXPECT_DOUBLE_EQ(weight_of(14, 2, T::wolf), 4.0);
    EXPECT_DOUBLE_EQ(weight_of(15, 2, T::wolf), 2.0);
}

TEST(StageRulesTypes, HostileIndicesStayInRange) {
    EXPECT_EQ(R::enemy_type(12, 2, -5), R::enemy_type(12, 2, 0));
    // Stage, wave and index are each clamped on their own, the first two to 1 and the index to 0.
    EXPECT_EQ(R::enemy_type(-3, -3, -3), R::enemy_type(1, 1, 0));
    // Huge indices read as the last slot of a full wave instead of scanning billions of enemies.
    EXPECT_EQ(R::enemy_type(40, 3, INT_MAX), R::enemy_type(40, 3, R::MAX_ENEMIES_PER_WAVE - 1));
    // The far ends of the ranges neither overflow nor leave the horde types.
    for (int s : {5, 11, 40, INT_MAX})
        for (int w : {2, INT_MAX - 1, INT_MAX})
            for (int i : {3, 8, 179}) EXPECT_TRUE(is_horde_type(R::enemy_type(s, w, i))) << s << "/" << w << "/" << i;
}

TEST(StageRulesCurves, HealthDamageSpeed) {
    EXPECT_DOUBLE_EQ(R::health_scale(1), 1.0);
    EXPECT_DOUBLE_EQ(R::damage_scale(1), 1.0);
    EXPECT_DOUBLE_EQ(R::structure_damage_scale(1), 1.0);
    EXPECT_NEAR(R::health_scale(5), 2.648, 0.001);
    EXPECT_NEAR(R::health_scale(80), 20.05, 0.01);
    // Linear growth of 0.115 for each stage after the first, so stage 11 has ten steps and gives
    // 2.15.
    EXPECT_DOUBLE_EQ(R::structure_damage_scale(11), 1.0 + 0.115 * 10);
    // This curve is not a steady climb: it goes from 1.0 to 1.225 at 3 and 1.3 at 15, and is back
    // at 1.0 by 200.
    EXPECT_DOUBLE_EQ(R::early_health_multiplier(0), 1.0);
    EXPECT_NEAR(R::early_health_multiplier(3), 1.225, 1e-12);
    EXPECT_NEAR(R::early_health_multiplier(15), 1.3, 1e-12);
    EXPECT_DOUBLE_EQ(R::early_health_multiplier(200), 1.0);
    EXPECT_NEAR(R::enemy_speed_scale(25), 1.425, 1e-12);
    EXPECT_DOUBLE_EQ(R::enemy_speed_scale(300), 1.6);

    // 2.15 x 1.2 = 2.58 at stage 1; by stage 40 the same base is held at 3.2.
    EXPECT_NEAR(R::enemy_speed(1, 2.15), 2.58, 1e-9);
    EXPECT_DOUBLE_EQ(R::enemy_speed(40, 2.15), 3.2);
    // A base already above that 3.2 comes back unchanged, so the ceiling must not slow down fast
    // enemies.
    for (int s : {1, 10, 40, 80, 120}) EXPECT_DOUBLE_EQ(R::enemy_speed(s, 4.6), 4.6) << s;

    // The second argument is the attack range in metres. At stage 1 a ranged enemy gets 1.5 and a
    // melee one 1.3.
    EXPECT_DOUBLE_EQ(R::horde_health(1, 9.0), 1.5);
    EXPECT_DOUBLE_EQ(R::horde_health(1, 2.5), 1.3);  // 2.5 m still counts as melee
    EXPECT_DOUBLE_EQ(R::horde_health(3, 1.0), 1.6);
    EXPECT_DOUBLE_EQ(R::horde_health(4, 1.0), 1.9);
    EXPECT_DOUBLE_EQ(R::horde_health(5, 1.0), 2.2);
    EXPECT_DOUBLE_EQ(R::elite_chance(2), 0.03);
    EXPECT_DOUBLE_EQ(R::elite_chance(3), 0.05);
    EXPECT_FALSE(R::archer_fire_arrows(11));
    EXPECT_TRUE(R::archer_fire_arrows(12));
}

TEST(StageRulesCaps, ActiveEnemyCaps) {
    // The lower of the stage's own cap and the limit passed in wins: stage 2 allows 60 out of 200,
    // while a limit of 50 holds stage 3 to 50.
    EXPECT_EQ(R::max_active_enemies(2, 200), 60);
    EXPECT_EQ(R::max_active_enemies(3, 50), 50);
    EXPECT_EQ(R::max_active_enemies(7, 200), 200);
    EXPECT_EQ(R::max_active_enemies(1, 200), 40);
    EXPECT_EQ(R::max_active_enemies(4, 200), 110);
    // A cap of 0 or less would hold back every spawn for good.
    EXPECT_EQ(R::max_active_enemies(7, 0), 1);
    EXPECT_EQ(R::max_active_enemies(2, -5), 1);
}

TEST(StageRulesCaps, GlobalLimitSettingFallsBackWhenUnusable) {
    struct Case {
        const char* json;  // project settings text
        int limit;
        bool logs_error;
    };
    // A fraction is cut, not rounded, so 90.7 gives 90. Missing, zero, negative and non-numeric
    // values all end in the fallback with one logged error.
    const Case cases[] = {
        {R"({"settings": {"varnhold/combat/max_active_enemies": 150}})", 150, false},
        {R"({"settings": {"varnhold/combat/max_active_enemies": 90.7}})", 90, false},
        {R"({"settings": {}})", R::FALLBACK_ACTIVE_ENEMY_LIMIT, true},
        {R"({"settings": {"varnhold/combat/max_active_enemies": 0}})", R::FALLBACK_ACTIVE_ENEMY_LIMIT, true},
        {R"({"settings": {"varnhold/combat/max_active_enemies": -40}})", R::FALLBACK_ACTIVE_ENEMY_LIMIT, true},
        {R"({"settings": {"varnhold/combat/max_active_enemies": "many"}})", R::FALLBACK_ACTIVE_ENEMY_LIMIT, true},
    };
    for (const Case& c : cases) {
        // The config is shared by the whole process. Without this, the case with empty settings
        // could still see the value loaded before it.
        eng::system<eng::ProjectConfig>().clear();
        // Stops on text that does not load, since the fallback cases would otherwise pass for the
        // wrong reason.
        ASSERT_TRUE(eng::system<eng::ProjectConfig>().load_text(c.json));
        // Created after loading and anew for each case, so the count covers only the call below.
        eng::LogCapture log;
        EXPECT_EQ(R::configured_active_enemy_limit(), c.limit) << c.json;
        EXPECT_EQ(log.count(eng::LogLevel::Error), c.logs_error ? 1u : 0u) << c.json;
    }
    eng::system<eng::ProjectConfig>().clear();
}

TEST(StageRulesBosses, BossByStage) {
    const std::pair<int, T> cases[] = {
        {1, T::bandit},         {10, T::niulai},
        {30, T::golden_horn_bull}, {75, T::crow_king},
        {80, T::black_armor_demon_king}, {81, T::breach_general},
        {87, T::decay_crow},    {88, T::breach_general},
        {90, T::black_armor_demon_king}, {91, T::black_armor_corpse},
        {0, T::bandit},         {-100, T::bandit},
    };
    for (auto [s, type] : cases) EXPECT_EQ(R::boss_type(s), type) << s;
    // The rotation runs through the tenth stages without skipping a boss.
    EXPECT_EQ(R::boss_type(89), T::stone_throwing_giant);
    // INT_MAX ends in 7, so it is no tenth stage and must draw from the rotation. Membership is
    // enough here: an overflow on the way to the list index is what would show.
    const T far = R::boss_type(INT_MAX);
    EXPECT_NE(std::find(R::ENDLESS_BOSSES.begin(), R::ENDLESS_BOSSES.end(), far), R::ENDLESS_BOSSES.end());
}

TEST(StageRulesBosses, BossBaseHealth) {
    struct Case {
        int stage;
        double base, expected;
    };
    // Stages 20 and 75 scale by 1.3 (380 gives 494, 420 gives 546). Low bases are lifted much
    // further: 58 at stage 12 becomes 240, where 58 x 1.3 would be 75.4.
    const Case cases[] = {
        {10, 58, 260}, {20, 380, 494}, {3, 54, 54}, {9, 54, 105}, {75, 420, 546}, {12, 58, 240}, {7, 30, 54},
    };
    for (const Case& c : cases) EXPECT_NEAR(R::boss_base_health(c.stage, c.base), c.expected, 1e-9) << c.stage;
}

TEST(StageRulesRewards, FirstClearRewards) {
    using K = ResourceKind;
    // Up to stage 10 the bundles are fixed per band: 1-2, 3-4, 5-7 and 8-10. From 11 on, coin is
    // 10 + 2 x stage and each material 4 + stage / 2 in whole numbers, so stage 13 gives 36 coin
    // and 4 + 6 = 10 of each.
    const std::pair<int, ResourceBundle> cases[] = {
        {0, {{K::wood, 8}, {K::coin, 5}}},
        {1, {{K::wood, 8}, {K::coin, 5}}},
        {2, {{K::wood, 8}, {K::coin, 5}}},
        {3, {{K::wood, 6}, {K::stone, 8}, {K::coin, 8}}},
        {4, {{K::wood, 6}, {K::stone, 8}, {K::coin, 8}}},
        {5, {{K::stone, 8}, {K::iron, 6}, {K::coin, 10}}},
        {7, {{K::stone, 8}, {K::iron, 6}, {K::coin, 10}}},
        {8, {{K::stone, 10}, {K::iron, 8}, {K::coin, 15}, {K::crystal, 1}}},
        {10, {{K::stone, 10}, {K::iron, 8}, {K::coin, 15}, {K::crystal, 1}}},
        {11, {{K::wood, 9}, {K::stone, 9}, {K::iron, 9}, {K::coin, 32}}},
        {13, {{K::wood, 10}, {K::stone, 10}, {K::iron, 10}, {K::coin, 36}}},
        {80, {{K::wood, 44}, {K::stone, 44}, {K::iron, 44}, {K::coin, 170}}},
    };
    for (const auto& [s, reward] : cases) EXPECT_EQ(R::first_clear_reward(s), reward) << s;
    // No overflow at the far end of the stage range.
    EXPECT_EQ(R::first_clear_reward(INT_MAX).get(K::coin), 10 + 2 * static_cast<int64_t>(INT_MAX));
}

TEST(StageRulesTexts, NamesSubtitlesLabels) {
    struct Case {
        int stage;
        const char *name, *subtitle, *label;
    };
    // Chapters hold ten stages, counted from stage - 1: 75 and 80 both give 7 + 1 = 8, where 80 /
    // 10 + 1 would wrongly start a ninth. Multiples of ten get the 决战 label, in endless mode too.
    const Case cases[] = {
        {0, "第1章 · 孤山", "狼妖先至、流寇随后 · 守住草屋", "第1章"},  // below 1 reads as stage 1
        {1, "第1章 · 孤山", "狼妖先至、流寇随后 · 守住草屋", "第1章"},
        {2, "第1章 · 孤山", "狼妖与流寇混编 · 学会应对快速敌人", "第1章"},
        {10, "第1章 · 孤山", "荒野兽潮 · 攻城怪逐步加入", "章节决战"},
        {11, "第2章 · 山谷", "第2章 · 敌军混编持续增强", "第2章"},
        {75, "第8章 · 熔岩炼狱", "第8章 · 敌军混编持续增强", "第8章"},
        {80, "第8章 · 熔岩炼狱", "第8章 · 敌军混编持续增强", "章节决战"},
        {81, "无尽模式 · 熔岩炼狱", "无尽挑战 · 强敌首领轮番来袭", "无尽模式"},
        {90, "无尽模式 · 熔岩炼狱", "无尽挑战 · 强敌首领轮番来袭", "无尽决战"},
        {INT_MAX, "无尽模式 · 熔岩炼狱", "无尽挑战 · 强敌首领轮番来袭", "无尽模式"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::stage_name(c.stage), c.name) << c.stage;
        EXPECT_EQ(R::stage_subtitle(c.stage), c.subtitle) << c.stage;
        EXPECT_EQ(R::difficulty_label(c.stage), c.label) << c.stage;
    }
    EXPECT_FALSE(R::is_endless(80));
    EXPECT_TRUE(R::is_endless(81));
}

}  // namespace
