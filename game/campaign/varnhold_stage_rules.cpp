/*
 * Computes the campaign's difficulty from stage, wave and enemy index, with no random numbers and
 * no stored state, so a wave comes out the same each time it is asked for. Arguments are pulled
 * into range by small helpers, then header tables are read by step or by interpolation. Wave
 * composition runs through BaseTypePicker, which uses fixed early rules or a weighted roster
 * depending on the stage; enemy_type then turns some of the bandits into archers. Project
 * configuration and translation are consulted just for the enemy limit and the displayed texts.
 */
#include "game/campaign/varnhold_stage_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "engine/core/translate.h"

namespace varnhold {

namespace {

using T = EnemyTypeId;
using Rules = VarnholdStageRules;

// Nested calls apply this again without effect, since a stage of 1 or more passes unchanged.
int stage_of(int s) { return std::max(1, s); }
int wave_of(int w) { return std::max(1, w); }
// No wave holds more enemies than the cap, so no index reaches beyond it.
int index_of(int i) { return std::clamp(i, 0, Rules::MAX_ENEMIES_PER_WAVE - 1); }

// Stages 1 to 10 have authored base counts by wave; later stages follow GENERATED_WAVES.
constexpr int AUTHORED_STAGES = 10;
// Row s - 1 belongs to stage s, before scaling. wave_counts returns as many waves as the row has
// entries, so row lengths must agree with WAVES_PER_STAGE: 3 up to stage 2, 4 up to stage 6, 5
// after.
const std::array<std::vector<int>, AUTHORED_STAGES> AUTHORED_BASE_COUNTS = {{
    {6, 9, 12},
    {9, 12, 15},
    {10, 13, 16, 18},
    {12, 15, 18, 21},
    {14, 17, 21, 24},
    {16, 20, 24, 27},
    {16, 19, 22, 25, 29},
    {18, 21, 25, 29, 33},
    {20, 23, 27, 31, 35},
    {22, 26, 30, 34, 38},
}};

// Nearest whole number, halves away from zero, capped at the wave limit.
int scaled_count(double base, double scale) {
    // The cap is applied while the value is still a double, so a huge stage cannot overflow the
    // conversion to int.
    const double v = std::min(base * scale, static_cast<double>(Rules::MAX_ENEMIES_PER_WAVE));
    return static_cast<int>(std::round(std::max(0.0, v)));
}

// Straight lines between knots, flat before the first and after the last. Knots must be in rising
// stage order, with no stage twice, or the division below would be by zero. EARLY_HEALTH_KNOTS at
// stage 3 lies halfway from 1.0 (stage 1) to 1.45 (stage 5): 1.225.
template <size_t N>
double knot_curve(const std::array<Rules::Knot, N>& knots, int s) {
    if (s <= knots.front().stage) return knots.front().value;
    for (size_t k = 1; k < N; ++k) {
        if (knots[k].stage >= s) {
            const Rules::Knot& lo = knots[k - 1];
            const Rules::Knot& hi = knots[k];
            const double t = std::clamp(static_cast<double>(s - lo.stage) / (hi.stage - lo.stage), 0.0, 1.0);
            return lo.value + (hi.value - lo.value) * t;
        }
    }
    return knots.back().value;
}

// Counts from 0 at stage 1, which makes every growth curve start at exactly 1 there.
double grade(int s) { return std::max(0.0, static_cast<double>(stage_of(s)) - 1.0); }

double growth(const GrowthCurve& c, double g) { return 1.0 + c.linear * g + c.curved * std::pow(g, c.power); }

// Rows must be in rising up_to_stage order, as the first match wins. In WAVES_PER_STAGE, stage 5
// passes the row for 2 and stops at the row for 6, giving 4; stage 30 matches none and takes the
// last row's 5.
template <size_t N>
double step_value(const std::array<StageStep, N>& steps, int s) {
    for (const StageStep& step : steps)
        if (s <= step.up_to_stage) return step.value;
    return steps.back().value;
}

bool wave_one_excluded(EnemyTypeId type) {
    return std::find(Rules::WAVE_ONE_EXCLUDED.begin(), Rules::WAVE_ONE_EXCLUDED.end(), type) !=
           Rules::WAVE_ONE_EXCLUDED.end();
}

// Base types of one wave: the roster list is built once for all its enemies.
class BaseTypePicker {
public:
    BaseTypePicker(int s, int w) : s_(s), w_(w) {
        // Early stages leave the list empty; at() tests the same condition and goes to
        // early_enemy_type before touching it.
        if (s_ < Rules::ROSTER_START_STAGE) return;
        weights_ = Rules::roster_weights(s_, w_);
        for (const auto& e : weights_) total_ += e.second;
    }

    EnemyTypeId at(int i) const {
        if (s_ < Rules::ROSTER_START_STAGE) return Rules::early_enemy_type(s_, w_, i);
        // Fractional parts of golden-ratio multiples spread evenly over 0..1, so even a short run
        // of enemies stays close to the weights; the wave term shifts the sequence from wave to
        // wave. Stage 12, wave 1 has wolf 4 and bandit 7, total 11. Index 1 gives x = 1.618, so
        // pick = 0.618 × 11 = 6.8; less 4 leaves 2.8, less 7 is negative: a bandit.
        const double x = (i + 1) * Rules::GOLDEN_RATIO_STEP + w_ * Rules::WAVE_PHASE;
        double pick = (x - std::floor(x)) * total_;
        for (const auto& [type, weight] : weights_) {
            pick -= weight;
            if (pick < 0.0) return type;
        }
        // A rounding edge: the last entry.
        return weights_.empty() ? T::bandit : weights_.back().first;
    }

private:
    int s_, w_;
    std::vector<std::pair<EnemyTypeId, double>> weights_;
    double total_ = 0.0;
};

// Stops at 8: stage 71 gives 7 + 1, and later stages give the same.
int chapter_label_number(int s) { return std::min(7, (stage_of(s) - 1) / 10) + 1; }

}  // namespace

// Entry s - 1 is the boss of stage s, so inserting or removing one shifts every later stage.
// boss_type reads it for the stages before endless mode.
const std::array<EnemyTypeId, 80> VarnholdStageRules::BOSS_SCHEDULE = {
    // chapter 1
    T::bandit, T::wolf, T::fire_demon, T::frost_wraith, T::bandit_archer,
    T::bamboo_sentinel, T::wolf, T::armored_corpse, T::bandit, T::niulai,
    // chapter 2
    T::armored_corpse, T::niulai, T::stone_demon, T::bamboo_sentinel, T::niulai,
    T::armored_corpse, T::stone_demon, T::frost_wraith, T::niulai, T::flying_crow,
    // chapter 3
    T::shankui, T::stone_demon, T::flying_crow, T::shankui, T::armored_corpse,
    T::dixingshou, T::shankui, T::flying_crow, T::dixingshou, T::golden_horn_bull,
    // chapter 4
    T::dixingshou, T::shankui, T::stone_demon, T::flying_crow, T::dixingshou,
    T::niulai, T::shankui, T::corpse_shaman, T::dixingshou, T::powder_sapper,
    // chapter 5
    T::corpse_shaman, T::dixingshou, T::shield_guard, T::shankui, T::corpse_shaman,
    T::shield_guard, T::powder_sapper, T::shield_guard, T::corpse_shaman, T::war_drum_demon,
    // chapter 6
    T::shield_guard, T::decay_crow, T::corpse_shaman, T::war_drum_demon, T::decay_crow,
    T::shield_guard, T::war_drum_demon, T::decay_crow, T::corpse_shaman, T::black_armor_corpse,
    // chapter 7
    T::war_drum_demon, T::decay_crow, T::shield_guard, T::black_armor_corpse, T::war_drum_demon,
    T::demon_healer, T::black_armor_corpse, T::decay_crow, T::demon_healer, T::stone_throwing_giant,
    // chapter 8
    T::breach_general, T::stone_throwing_giant, T::black_armor_corpse, T::demon_healer, T::crow_king,
    T::breach_general, T::stone_throwing_giant, T::decay_crow, T::breach_general, T::black_armor_demon_king,
};

int VarnholdStageRules::waves_per_stage(int s) { return static_cast<int>(step_value(WAVES_PER_STAGE, stage_of(s))); }

double VarnholdStageRules::wave_count_scale(int s) {
    s = stage_of(s);
    if (s <= 2) return 1.0;
    if (s == 3) return RAMP_WAVE_COUNT_BOOST[0];
    if (s == 4) return RAMP_WAVE_COUNT_BOOST[1];
    if (s <= 10) return WAVE_COUNT_BOOST;
    // Fades the boost out over stages 10 to 20: stage 15 gets 1.5 - 0.5 × 0.5 = 1.25, and from
    // stage 20 on it is 1.
    const double t = std::clamp((static_cast<double>(s) - 10.0) / 10.0, 0.0, 1.0);
    return WAVE_COUNT_BOOST + (1.0 - WAVE_COUNT_BOOST) * t;
}

std::vector<int> VarnholdStageRules::wave_counts(int s) {
    s = stage_of(s);
    const double scale = wave_count_scale(s) * HORDE_COUNT;
    std::vector<int> counts;
    if (s <= AUTHORED_STAGES) {
        for (int base : AUTHORED_BASE_COUNTS[static_cast<size_t>(s - 1)]) counts.push_back(scaled_count(base, scale));
        return counts;
    }
    // Stage 11 has scale 1.45 × 3 = 4.35 and bases 24, 28, 32, 36, 40, giving 104, 122, 139, 157
    // and 174. From stage 29 on the first base reaches 60, so every wave sits at the cap of 180.
    const int waves = waves_per_stage(s);
    for (int k = 0; k < waves; ++k) {
        const double base = GENERATED_WAVES.base +
                           GENERATED_WAVES.per_stage * (static_cast<double>(s - AUTHORED_STAGES)) +
                           GENERATED_WAVES.per_wave * k;
        counts.push_back(scaled_count(base, scale));
    }
    return counts;
}

int VarnholdStageRules::spawn_group_size(int s) {
    return static_cast<int>(step_value(SPAWN_GROUP_SIZES, stage_of(s)));
}

double VarnholdStageRules::spawn_interval(int s, int w) {
    s = stage_of(s);
    w = wave_of(w);
    double scale = SPAWN_INTERVAL_SCALE;
    if (s <= 2) scale = TUTORIAL_SPAWN_INTERVAL_SCALE;
    else if (s == 3) scale = RAMP_SPAWN_INTERVAL_SCALE[0];
    else if (s == 4) scale = RAMP_SPAWN_INTERVAL_SCALE[1];
    // Goes negative in late stages, where the floor takes over. Stage 1, wave 1: (1.35 - 0.15) ×
    // 0.4 = 0.48 s. Stage 10, wave 5: (1.35 - 0.75 - 0.225) × 0.3 = 0.1125 s. Stage 40, wave 5 is
    // below zero and gives 0.08 s.
    const double raw = SPAWN_INTERVAL.base - SPAWN_INTERVAL.per_wave * w -
                      SPAWN_INTERVAL.per_stage * (static_cast<double>(s) - 1.0);
    return std::max(SPAWN_INTERVAL.floor, raw * scale);
}

// One bandit in this many becomes an archer; 0 means none. enemy_type must test for 0 before using
// it as a divisor.
int VarnholdStageRules::archer_every(int s, int w) {
    s = stage_of(s);
    w = wave_of(w);
    if (s >= ARCHER_EVERY_WAVE_STAGE) return 3;
    if (s >= ARCHER_STAGE && w >= 2) return 4;
    return 0;
}

EnemyTypeId VarnholdStageRules::enemy_type(int s, int w, int i) {
    s = stage_of(s);
    w = wave_of(w);
    i = index_of(i);
    // One picker serves the whole count below; building one per index would rebuild the roster
    // list up to 180 times.
    const BaseTypePicker picker(s, w);
    const EnemyTypeId base = picker.at(i);
    const int every = archer_every(s, w);
    if (base != T::bandit || every <= 0) return base;
    // Counts bandits rather than indices, so the archers' share of the bandits holds whatever else
    // is mixed in. The picker returns base types, so bandits already turned into archers count
    // too. With every = 4 the third, seventh and eleventh bandits become archers; with 3, the
    // second, fifth and eighth.
    int bandits_before = 0;
    for (int j = 0; j < i; ++j)
        if (picker.at(j) == T::bandit) ++bandits_before;
    return bandits_before % every == every - 2 ? T::bandit_archer : T::bandit;
}

// The type before archers are substituted: a slot that enemy_type reports as bandit_archer is a
// bandit here.
EnemyTypeId VarnholdStageRules::base_enemy_type(int s, int w, int i) {
    s = stage_of(s);
    w = wave_of(w);
    return BaseTypePicker(s, w).at(index_of(i));
}

std::vector<std::pair<EnemyTypeId, double>> VarnholdStageRules::roster_weights(int s, int w) {
    s = stage_of(s);
    w = wave_of(w);
    std::vector<std::pair<EnemyTypeId, double>> out;
    // Wolves go in first, and the order of the list is part of the result: the picker walks it, so
    // reordering rows changes which enemy stands at which index.
    const double wolves = wolf_weight(s);
    if (wolves > 0.0) out.emplace_back(T::wolf, wolves);
    for (const RosterRow& row : ROSTER) {
        if (s < row.first_stage) continue;
        // Bandits, with first_stage 1, are never newcomers: no boost and no wave-one delay.
        // stone_demon arrives at stage 13 with weight 5 × 2 = 10 through stage 22, then 5, and
        // joins wave 1 from stage 18.
        const bool newcomer = row.first_stage > 1;
        if (w == 1 && (wave_one_excluded(row.type) ||
                       (newcomer && s < row.first_stage + NEWCOMER_WAVE_ONE_DELAY)))
            continue;
        // Wave 1 is already ruled out by WAVE_ONE_EXCLUDED; this holds it back until wave 3.
        if (row.type == T::breach_general && w <= 2) continue;
        const bool boosted = newcomer && s < row.first_stage + NEWCOMER_STAGES;
        out.emplace_back(row.type, boosted ? row.weight * NEWCOMER_BOOST : row.weight);
    }
    return out;
}

double VarnholdStageRules::wolf_weight(int s) { return step_value(WOLF_WEIGHTS, stage_of(s)); }

EnemyTypeId VarnholdStageRules::early_enemy_type(int s, int w, int i) {
    s = stage_of(s);
    w = wave_of(w);
    i = index_of(i);
    // Wave 1 is all wolves, wave 2 has wolves at 0, 3, 6 and so on, and later waves are all
    // bandits.
    if (s == 1) return (w == 1 || (w == 2 && i % 3 == 0)) ? T::wolf : T::bandit;
    // From here on the rules overlap and the first match wins, so their order sets the mix. Index
    // 8 of stage 8, wave 2 fits both this rule and the wolf rule (8 % 3 == 2) and becomes a
    // fire_demon.
    if (s >= 3 && w >= 2 && i % 5 == 3) {
        const bool even = (i / 5) % 2 == w % 2;  // floor(i / 5) + w is even, without overflow
        return (s >= 4 && even) ? T::frost_wraith : T::fire_demon;
    }
    if (s >= 6 && w >= 2 && i % 7 == 4) return T::bamboo_sentinel;
    if (s >= 8) {
        // Every fifth enemy in stages 8 and 9, every fourth in stages 10 and 11. Unlike the rules
        // above, this one also holds in wave 1.
        const int p = std::max(3, 6 - s / 5);
        if (i % p == p - 1) return T::armored_corpse;
    }
    if (s >= 2 && w >= 2 && i % 3 == 2) return T::wolf;
    // Tested last, so a slot can be lost to an earlier rule: in stage 10, wave 3, index 11 is such
    // a slot, but 11 % 7 == 4 makes it a bamboo_sentinel, while index 21 stays niulai.
    if (is_niulai_slot(s, w, i)) return T::niulai;
    return T::bandit;
}

// Answers for the position alone; early_enemy_type may still give the slot to another type. Stages
// other than 10 and 11 have none.
bool VarnholdStageRules::is_niulai_slot(int s, int w, int i) {
    s = stage_of(s);
    w = wave_of(w);
    i = index_of(i);
    if (s == 10) return w >= 3 && i % 10 == 1;
    if (s == 11) return w >= 2 && i % 4 == 1;
    return false;
}

bool VarnholdStageRules::archer_fire_arrows(int s) { return stage_of(s) >= FIRE_ARROW_STAGE; }

double VarnholdStageRules::elite_chance(int s) { return stage_of(s) <= 2 ? TUTORIAL_ELITE_CHANCE : ELITE_CHANCE; }

int VarnholdStageRules::max_active_enemies(int s, int global_limit) {
    s = stage_of(s);
    // The stage table can lower the global limit but not raise it: stage 1 with a limit of 200
    // allows 40, with a limit of 30 it allows 30.
    int cap = global_limit;
    if (s <= static_cast<int>(EARLY_ACTIVE_ENEMY_CAPS.size()))
        cap = EARLY_ACTIVE_ENEMY_CAPS[static_cast<size_t>(s - 1)];
    // A cap of 0 would hold every spawn back for good.
    return std::max(1, std::min(global_limit, cap));
}

int VarnholdStageRules::configured_active_enemy_limit() {
    const eng::Value v = eng::system<eng::ProjectConfig>().get(ACTIVE_ENEMY_LIMIT_SETTING);
    const double limit = v.is_number() ? v.as_float() : 0.0;
    // Negated so that NaN is refused along with 0, negatives and fractions below 1; a value that
    // is not a number arrives here as 0.
    if (!(limit >= 1.0)) {
        eng::log_error(eng::strformat("项目设置 %s 缺失或无效，使用 %d", ACTIVE_ENEMY_LIMIT_SETTING,
                                      FALLBACK_ACTIVE_ENEMY_LIMIT));
        return FALLBACK_ACTIVE_ENEMY_LIMIT;
    }
    // Bounded before the cast, as a double too large for int has no defined conversion.
    return static_cast<int>(std::min(limit, 1.0e6));
}

double VarnholdStageRules::early_health_multiplier(int s) { return knot_curve(EARLY_HEALTH_KNOTS, stage_of(s)); }

// Stage 5: growth of about 1.826 times the early multiplier 1.45 gives about 2.65.
// VarnholdEquipmentTier::recommended_level is built on this, so changing the curve also moves the
// recommended levels.
double VarnholdStageRules::health_scale(int s) {
    const double g = grade(s);
    return growth(HEALTH_GROWTH, g) * early_health_multiplier(s);
}

double VarnholdStageRules::horde_health(int s, double attack_range) {
    s = stage_of(s);
    // Ranged enemies get 1.5 in every stage. Melee ones, with a range up to and including 2.5,
    // start below that at 1.3 and climb through 1.6 and 1.9 to 2.2 from stage 5.
    if (attack_range > MELEE_MAX_RANGE) return HORDE_HEALTH;
    if (s <= 2) return TUTORIAL_MELEE_HEALTH;
    if (s == 3) return RAMP_MELEE_HEALTH[0];
    if (s == 4) return RAMP_MELEE_HEALTH[1];
    return HORDE_MELEE_HEALTH;
}

double VarnholdStageRules::damage_scale(int s) {
    const double g = grade(s);
    return growth(DAMAGE_GROWTH, g);
}

double VarnholdStageRules::structure_damage_scale(int s) { return 1.0 + STRUCTURE_DAMAGE_GROWTH * grade(s); }

double VarnholdStageRules::enemy_speed_scale(int s) { return knot_curve(ENEMY_SPEED_KNOTS, stage_of(s)); }

double VarnholdStageRules::enemy_speed(int s, double base_speed) {
    // The cap limits the scaling, not the base: at stage 10 (scale 1.35) a base of 2.5 would be
    // 3.375 and is held to 3.2, while a base of 3.5 stays 3.5 instead of being slowed.
    return std::max(base_speed, std::min(base_speed * enemy_speed_scale(s), ENEMY_SPEED_CAP));
}

EnemyTypeId VarnholdStageRules::boss_type(int s) {
    s = stage_of(s);
    if (s >= ENDLESS_START_STAGE) {
        // Every tenth stage overrides the rotation without pausing it, so the boss whose turn it
        // was is skipped. The 7 below must stay equal to the size of ENDLESS_BOSSES.
        if (s % 10 == 0) return T::black_armor_demon_king;
        return ENDLESS_BOSSES[static_cast<size_t>((s - ENDLESS_START_STAGE) % 7)];
    }
    return BOSS_SCHEDULE[static_cast<size_t>(std::clamp(s, 1, 80) - 1)];
}

double VarnholdStageRules::boss_base_health(int s, double base_health) {
    s = stage_of(s);
    const bool chapter_boss = s % VarnholdMapData::CHAPTER_STAGES == 0 || s == MID_CHAPTER_BOSS_STAGE;
    // A base of 150 gives 195 and is lifted to 260; a base of 300 gives 390.
    if (chapter_boss) return std::max(CHAPTER_BOSS_HEALTH_FACTOR * base_health, CHAPTER_BOSS_MIN_BASE_HEALTH);
    return std::max(base_health, regular_boss_min_base_health(s));
}

double VarnholdStageRules::regular_boss_min_base_health(int s) {
    // 54 up to stage 7, 105 for stages 8 and 9, 240 from stage 10 on.
    return step_value(REGULAR_BOSS_MIN_BASE_HEALTH, stage_of(s));
}

bool VarnholdStageRules::is_endless(int s) { return stage_of(s) >= ENDLESS_START_STAGE; }

ResourceBundle VarnholdStageRules::first_clear_reward(int s) {
    s = stage_of(s);
    using K = ResourceKind;
    if (s <= 2) return {{K::wood, 8}, {K::coin, 5}};
    if (s <= 4) return {{K::wood, 6}, {K::stone, 8}, {K::coin, 8}};
    if (s <= 7) return {{K::stone, 8}, {K::iron, 6}, {K::coin, 10}};
    if (s <= 10) return {{K::stone, 10}, {K::iron, 8}, {K::coin, 15}, {K::crystal, 1}};
    // Integer halving raises the materials every second stage: stage 11 gives 9 of each and 32
    // coins, stage 12 gives 10 and 34. Coins are computed in 64 bits so that doubling a large
    // stage cannot overflow.
    const int64_t m = 4 + s / 2;
    return {{K::wood, m}, {K::stone, m}, {K::iron, m}, {K::coin, 10 + 2 * static_cast<int64_t>(s)}};
}

std::string VarnholdStageRules::stage_name(int s) {
    const int chapter = VarnholdMapData::chapter_of(s);
    // Translated on its own first, then inserted into the translated pattern.
    const std::string map = eng::tr(VarnholdMapData::map_name(VarnholdMapData::map_for_chapter(chapter)));
    if (is_endless(s)) return eng::tr_format("无尽模式 · %s", {map});
    return eng::tr_format("第%d章 · %s", {chapter, map});
}

std::string VarnholdStageRules::stage_subtitle(int s) {
    s = stage_of(s);
    if (s == 1) return eng::tr("狼妖先至、流寇随后 · 守住草屋");
    if (s == 2) return eng::tr("狼妖与流寇混编 · 学会应对快速敌人");
    if (s <= 10) return eng::tr("荒野兽潮 · 攻城怪逐步加入");
    // Must precede the chapter text, because chapter_label_number would go on reporting 8 for
    // endless stages.
    if (is_endless(s)) return eng::tr("无尽挑战 · 强敌首领轮番来袭");
    return eng::tr_format("第%d章 · 敌军混编持续增强", {chapter_label_number(s)});
}

std::string VarnholdStageRules::difficulty_label(int s) {
    s = stage_of(s);
    // Endless is settled first; otherwise its tenth stages would be labelled as chapter finales.
    if (is_endless(s)) {
        if (s % 10 == 0) return eng::tr("无尽决战");
        return eng::tr("无尽模式");
    }
    if (s % 10 == 0) return eng::tr("章节决战");
    return eng::tr_format("第%d章", {chapter_label_number(s)});
}

}  // namespace varnhold
