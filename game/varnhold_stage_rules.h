/*
 * Holds the balance numbers and declares the functions that turn them into values for a stage.
 * Stage-dependent numbers come as short arrays with one entry per stage, as knots pinned to chosen
 * stages, or as roster rows that carry their first stage. Nothing here stores state, so results
 * can be asked for in any order. The arrays have fixed sizes: a surplus entry fails to compile,
 * but a dropped one is silently filled with zeros, so change the size together with the list.
 */
#pragma once
// The campaign rules: every number that makes one stage harder than the one before, as pure
// functions of the stage (s, from 1), the wave (w, from 1) and the enemy within it (i, from 0).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/gameplay/enemy_type_id.h"
#include "game/gameplay/resource_bundle.h"
#include "game/map/varnhold_map_data.h"

// All members are static, so no object is needed. The constexpr ones are complete here, while
// BOSS_SCHEDULE is only declared and needs its definition in one source file.
class VarnholdStageRules {
public:
    static constexpr int MAX_ENEMIES_PER_WAVE = 180;
    static constexpr double HORDE_COUNT = 3.0;
    static constexpr double HORDE_HEALTH = 1.5;
    static constexpr double HORDE_MELEE_HEALTH = 2.2;
    static constexpr double TUTORIAL_MELEE_HEALTH = 1.3;
    // Entry 0 is stage 3, so the index is s - 3. With the tutorial value before and the horde
    // value after, the series is 1.3, 1.6, 1.9, 2.2; changing one breaks the even steps of 0.3.
    static constexpr std::array<double, 2> RAMP_MELEE_HEALTH = {1.6, 1.9};  // stages 3, 4
    static constexpr double MELEE_MAX_RANGE = 2.5;
    static constexpr int ARCHER_STAGE = 5;
    static constexpr int FIRE_ARROW_STAGE = 12;
    static constexpr int ARCHER_EVERY_WAVE_STAGE = 15;
    static constexpr double HORDE_HERO_DAMAGE = 0.09;
    static constexpr double HORDE_STRUCTURE_DAMAGE = 0.2;
    static constexpr int HORDE_ARROW_PIERCE = 1;
    static constexpr double HORDE_TOWER_DAMAGE = 1.4;
    // Chances are fractions of 1, so 0.05 means 5 in 100.
    static constexpr double ELITE_CHANCE = 0.05;
    static constexpr double TUTORIAL_ELITE_CHANCE = 0.03;
    static constexpr double WAVE_COUNT_BOOST = 1.5;
    // Leads up to WAVE_COUNT_BOOST in steps of 0.15: 1.2, 1.35, then 1.5.
    static constexpr std::array<double, 2> RAMP_WAVE_COUNT_BOOST = {1.2, 1.35};  // stages 3, 4

    // A value pinned to a stage. Both knot tables start at stage 1 and list stages in rising
    // order; keep that order when adding one.
    struct Knot {
        int stage;
        double value;
    };
    // Not a steady rise: the value peaks at 1.45 for stage 5 and falls back to 1.0 at stage 80.
    static constexpr std::array<Knot, 6> EARLY_HEALTH_KNOTS = {
        {{1, 1.0}, {5, 1.45}, {10, 1.4}, {20, 1.2}, {40, 1.08}, {80, 1.0}}};
    static constexpr double STRUCTURE_DAMAGE_GROWTH = 0.115;
    // Unlike the health knots, these rise all the way, from 1.2 to 1.6.
    static constexpr std::array<Knot, 4> ENEMY_SPEED_KNOTS = {{{1, 1.2}, {10, 1.35}, {40, 1.5}, {80, 1.6}}};
    static constexpr double ENEMY_SPEED_CAP = 3.2;
    static constexpr double GROUP_STAGGER = 0.15;
    static constexpr double SPAWN_INTERVAL_SCALE = 0.3;
    static constexpr double TUTORIAL_SPAWN_INTERVAL_SCALE = 0.4;
    // Falls between the tutorial and later values: 0.4, 0.37, 0.33, 0.3. A smaller scale means a
    // shorter wait.
    static constexpr std::array<double, 2> RAMP_SPAWN_INTERVAL_SCALE = {0.37, 0.33};  // stages 3, 4

    struct RosterRow {
        EnemyTypeId type;
        // May lie below 12 although the roster serves stages 12 and later; the first six rows are
        // already open when it takes over.
        int first_stage;
        // A share relative to the other open rows, not a percentage. The six rows open at stage 12
        // sum to 28.5, so bandit's 7.0 alone is about a quarter before any other adjustment.
        double weight;
    };
    // The weighted roster of stages 12 and later, in pick order.
    static constexpr std::array<RosterRow, 19> ROSTER = {{
        {EnemyTypeId::bandit, 1, 7.0},
        {EnemyTypeId::fire_demon, 3, 3.5},
        {EnemyTypeId::frost_wraith, 4, 3.5},
        {EnemyTypeId::bamboo_sentinel, 6, 4.0},
        {EnemyTypeId::armored_corpse, 8, 5.0},
        {EnemyTypeId::niulai, 10, 5.5},
        {EnemyTypeId::stone_demon, 13, 5.0},
        {EnemyTypeId::flying_crow, 16, 4.5},
        {EnemyTypeId::shankui, 21, 4.5},
        {EnemyTypeId::dixingshou, 26, 4.5},
        {EnemyTypeId::powder_sapper, 31, 4.0},
        {EnemyTypeId::corpse_shaman, 38, 3.0},
        {EnemyTypeId::shield_guard, 43, 5.0},
        {EnemyTypeId::war_drum_demon, 48, 3.0},
        {EnemyTypeId::decay_crow, 52, 4.0},
        {EnemyTypeId::black_armor_corpse, 56, 5.0},
        {EnemyTypeId::stone_throwing_giant, 61, 4.0},
        {EnemyTypeId::demon_healer, 66, 3.0},
        {EnemyTypeId::breach_general, 71, 3.5},
    }};
    static constexpr int NEWCOMER_STAGES = 10;
    static constexpr double NEWCOMER_BOOST = 2.0;
    static constexpr int NEWCOMER_WAVE_ONE_DELAY = 5;
    // Listed by type, so reordering ROSTER does not affect it. Each of these types also has a
    // roster row.
    static constexpr std::array<EnemyTypeId, 11> WAVE_ONE_EXCLUDED = {
        EnemyTypeId::fire_demon,     EnemyTypeId::frost_wraith,  EnemyTypeId::bamboo_sentinel,
        EnemyTypeId::flying_crow,    EnemyTypeId::powder_sapper, EnemyTypeId::corpse_shaman,
        EnemyTypeId::war_drum_demon, EnemyTypeId::decay_crow,    EnemyTypeId::stone_throwing_giant,
        EnemyTypeId::demon_healer,   EnemyTypeId::breach_general};
    // Multiples of this number, taken modulo 1, spread evenly without repeating soon: 0, 0.618,
    // 0.236, 0.854, 0.472.
    static constexpr double GOLDEN_RATIO_STEP = 0.6180339887498949;
    // Equals 1 minus the step above, so modulo 1 adding it is the same as subtracting that step.
    static constexpr double WAVE_PHASE = 0.3819660112501051;
    // Indexed by s - 1: stage 1 has 40 and stage 4 has 110.
    static constexpr std::array<int, 4> EARLY_ACTIVE_ENEMY_CAPS = {40, 60, 90, 110};  // stages 1..4
    // Stage s is entry s - 1, and a stage above 80 has no entry, so it must not be used as an
    // index.
    static const std::array<EnemyTypeId, 80> BOSS_SCHEDULE;                          // stages 1..80
    // The first stage after the last chapter. It follows the map's counts, but the 80 entries of
    // BOSS_SCHEDULE do not, so a change to the counts must look at both.
    static constexpr int ENDLESS_START_STAGE = VarnholdMapData::CHAPTER_COUNT * VarnholdMapData::CHAPTER_STAGES + 1;
    // crow_king is the one type here without a row in ROSTER.
    static constexpr std::array<EnemyTypeId, 7> ENDLESS_BOSSES = {
        EnemyTypeId::breach_general, EnemyTypeId::stone_throwing_giant, EnemyTypeId::crow_king,
        EnemyTypeId::black_armor_corpse, EnemyTypeId::war_drum_demon, EnemyTypeId::demon_healer,
        EnemyTypeId::decay_crow};
    static constexpr double CHAPTER_BOSS_MIN_BASE_HEALTH = 260.0;

    // The project setting that caps living enemies for the whole game.
    static constexpr const char* ACTIVE_ENEMY_LIMIT_SETTING = "varnhold/combat/max_active_enemies";
    // Used when that setting is missing or unusable, so battles never stall at a cap of 0.
    static constexpr int FALLBACK_ACTIVE_ENEMY_LIMIT = 200;

    // A stage below 1 reads as stage 1, a wave below 1 as wave 1, an enemy index below 0 as 0.
    static int waves_per_stage(int s);
    static std::vector<int> wave_counts(int s);
    static double wave_count_scale(int s);
    static int spawn_group_size(int s);
    static double spawn_interval(int s, int w);
    static EnemyTypeId enemy_type(int s, int w, int i);
    static EnemyTypeId base_enemy_type(int s, int w, int i);
    static int archer_every(int s, int w);
    static std::vector<std::pair<EnemyTypeId, double>> roster_weights(int s, int w);
    static double wolf_weight(int s);
    static EnemyTypeId early_enemy_type(int s, int w, int i);
    static bool is_niulai_slot(int s, int w, int i);
    static bool archer_fire_arrows(int s);
    // Gives a probability and takes no random generator, so the roll is left to the caller.
    static double elite_chance(int s);
    // At least 1, whatever the global limit says.
    static int max_active_enemies(int s, int global_limit);
    // The global limit from the project setting; a missing, non-numeric or non-positive value
    // logs an error and gives FALLBACK_ACTIVE_ENEMY_LIMIT.
    static int configured_active_enemy_limit();
    static double health_scale(int s);
    static double early_health_multiplier(int s);
    // Takes the attack range as well as the stage, so enemies of one stage can get different
    // factors.
    static double horde_health(int s, double attack_range);
    static double damage_scale(int s);
    static double structure_damage_scale(int s);
    static double enemy_speed_scale(int s);
    // Takes a base speed and gives a speed, while enemy_speed_scale gives only the factor for the
    // stage.
    static double enemy_speed(int s, double base_speed);
    static EnemyTypeId boss_type(int s);
    static double boss_base_health(int s, double base_health);
    static double regular_boss_min_base_health(int s);
    static bool is_endless(int s);
    static ResourceBundle first_clear_reward(int s);
    // Translated texts.
    static std::string stage_name(int s);
    static std::string stage_subtitle(int s);
    static std::string difficulty_label(int s);
};
