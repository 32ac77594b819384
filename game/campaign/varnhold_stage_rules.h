#pragma once
// The campaign rules: every number that makes one stage harder than the one before, as pure
// functions of the stage (s, from 1), the wave (w, from 1) and the enemy within it (i, from 0).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/campaign/enemy_type_id.h"
#include "game/campaign/resource_bundle.h"
#include "game/map/varnhold_map_data.h"

namespace varnhold {

// Seconds between spawn groups before the stage's scale: base - per_wave * w - per_stage * (s - 1),
// never below the floor once scaled.
struct SpawnIntervalTuning {
    double base = 1.35;
    double per_wave = 0.15;
    double per_stage = 0.025;
    double floor = 0.08;
};
// Stages past the authored ten: base count of wave k (from 0) = base + per_stage * (s - 10) + per_wave * k.
struct GeneratedWaveTuning {
    double base = 22.0;
    double per_stage = 2.0;
    double per_wave = 4.0;
};
// A scale that grows with the stages past the first (g = s - 1): 1 + linear * g + curved * g^power.
struct GrowthCurve {
    double linear = 0.0;
    double curved = 0.0;
    double power = 1.0;
};

// A value that holds up to a stage: tables of these are read by the first row whose
// up_to_stage covers the stage; the last row covers every stage after.
struct StageStep {
    int up_to_stage = 0;
    double value = 0.0;
};

class VarnholdStageRules {
public:
    static constexpr int MAX_ENEMIES_PER_WAVE = 180;
    static constexpr double HORDE_COUNT = 3.0;
    static constexpr double HORDE_HEALTH = 1.5;
    static constexpr double HORDE_MELEE_HEALTH = 2.2;
    static constexpr double TUTORIAL_MELEE_HEALTH = 1.3;
    static constexpr std::array<double, 2> RAMP_MELEE_HEALTH = {1.6, 1.9};  // stages 3, 4
    static constexpr double MELEE_MAX_RANGE = 2.5;
    static constexpr int ARCHER_STAGE = 5;
    static constexpr int FIRE_ARROW_STAGE = 12;
    static constexpr int ARCHER_EVERY_WAVE_STAGE = 15;
    static constexpr double HORDE_HERO_DAMAGE = 0.09;
    static constexpr double HORDE_STRUCTURE_DAMAGE = 0.2;
    static constexpr int HORDE_ARROW_PIERCE = 1;
    static constexpr double HORDE_TOWER_DAMAGE = 1.4;
    static constexpr double ELITE_CHANCE = 0.05;
    static constexpr double TUTORIAL_ELITE_CHANCE = 0.03;
    static constexpr double WAVE_COUNT_BOOST = 1.5;
    static constexpr std::array<double, 2> RAMP_WAVE_COUNT_BOOST = {1.2, 1.35};  // stages 3, 4

    struct Knot {
        int stage;
        double value;
    };
    static constexpr std::array<Knot, 6> EARLY_HEALTH_KNOTS = {{{.stage = 1, .value = 1.0},
                                                                {.stage = 5, .value = 1.45},
                                                                {.stage = 10, .value = 1.4},
                                                                {.stage = 20, .value = 1.2},
                                                                {.stage = 40, .value = 1.08},
                                                                {.stage = 80, .value = 1.0}}};
    static constexpr double STRUCTURE_DAMAGE_GROWTH = 0.115;
    static constexpr std::array<Knot, 4> ENEMY_SPEED_KNOTS = {{{.stage = 1, .value = 1.2},
                                                               {.stage = 10, .value = 1.35},
                                                               {.stage = 40, .value = 1.5},
                                                               {.stage = 80, .value = 1.6}}};
    static constexpr double ENEMY_SPEED_CAP = 3.2;
    static constexpr double GROUP_STAGGER = 0.15;
    static constexpr double SPAWN_INTERVAL_SCALE = 0.3;
    static constexpr double TUTORIAL_SPAWN_INTERVAL_SCALE = 0.4;
    static constexpr std::array<double, 2> RAMP_SPAWN_INTERVAL_SCALE = {0.37, 0.33};  // stages 3, 4

    // From this stage on, base types come from the weighted roster instead of the early rules.
    static constexpr int ROSTER_START_STAGE = 12;
    // Stage 75 has a chapter-boss-strength boss although it ends no chapter.
    static constexpr int MID_CHAPTER_BOSS_STAGE = 75;
    static constexpr double CHAPTER_BOSS_HEALTH_FACTOR = 1.3;

    static constexpr SpawnIntervalTuning SPAWN_INTERVAL = {};

    static constexpr GeneratedWaveTuning GENERATED_WAVES = {};

    static constexpr GrowthCurve HEALTH_GROWTH = {.linear = 0.18, .curved = 0.018, .power = 1.28};
    static constexpr GrowthCurve DAMAGE_GROWTH = {.linear = 0.09, .curved = 0.008, .power = 1.22};

    static constexpr std::array<StageStep, 3> WAVES_PER_STAGE = {
        {{.up_to_stage = 2, .value = 3}, {.up_to_stage = 6, .value = 4}, {.up_to_stage = 7, .value = 5}}};
    static constexpr std::array<StageStep, 5> SPAWN_GROUP_SIZES = {{{.up_to_stage = 2, .value = 8},
                                                                    {.up_to_stage = 3, .value = 12},
                                                                    {.up_to_stage = 4, .value = 16},
                                                                    {.up_to_stage = 6, .value = 20},
                                                                    {.up_to_stage = 7, .value = 24}}};
    static constexpr std::array<StageStep, 3> WOLF_WEIGHTS = {
        {{.up_to_stage = 14, .value = 4.0}, {.up_to_stage = 20, .value = 2.0}, {.up_to_stage = 21, .value = 0.0}}};
    static constexpr std::array<StageStep, 3> REGULAR_BOSS_MIN_BASE_HEALTH = {
        {{.up_to_stage = 7, .value = 54.0}, {.up_to_stage = 9, .value = 105.0}, {.up_to_stage = 10, .value = 240.0}}};

    struct RosterRow {
        EnemyTypeId type;
        int first_stage;
        double weight;
    };
    // The weighted roster of stages 12 and later, in pick order.
    static constexpr std::array<RosterRow, 19> ROSTER = {{
        {.type = EnemyTypeId::bandit, .first_stage = 1, .weight = 7.0},
        {.type = EnemyTypeId::fire_demon, .first_stage = 3, .weight = 3.5},
        {.type = EnemyTypeId::frost_wraith, .first_stage = 4, .weight = 3.5},
        {.type = EnemyTypeId::bamboo_sentinel, .first_stage = 6, .weight = 4.0},
        {.type = EnemyTypeId::armored_corpse, .first_stage = 8, .weight = 5.0},
        {.type = EnemyTypeId::niulai, .first_stage = 10, .weight = 5.5},
        {.type = EnemyTypeId::stone_demon, .first_stage = 13, .weight = 5.0},
        {.type = EnemyTypeId::flying_crow, .first_stage = 16, .weight = 4.5},
        {.type = EnemyTypeId::shankui, .first_stage = 21, .weight = 4.5},
        {.type = EnemyTypeId::dixingshou, .first_stage = 26, .weight = 4.5},
        {.type = EnemyTypeId::powder_sapper, .first_stage = 31, .weight = 4.0},
        {.type = EnemyTypeId::corpse_shaman, .first_stage = 38, .weight = 3.0},
        {.type = EnemyTypeId::shield_guard, .first_stage = 43, .weight = 5.0},
        {.type = EnemyTypeId::war_drum_demon, .first_stage = 48, .weight = 3.0},
        {.type = EnemyTypeId::decay_crow, .first_stage = 52, .weight = 4.0},
        {.type = EnemyTypeId::black_armor_corpse, .first_stage = 56, .weight = 5.0},
        {.type = EnemyTypeId::stone_throwing_giant, .first_stage = 61, .weight = 4.0},
        {.type = EnemyTypeId::demon_healer, .first_stage = 66, .weight = 3.0},
        {.type = EnemyTypeId::breach_general, .first_stage = 71, .weight = 3.5},
    }};
    static constexpr int NEWCOMER_STAGES = 10;
    static constexpr double NEWCOMER_BOOST = 2.0;
    static constexpr int NEWCOMER_WAVE_ONE_DELAY = 5;
    static constexpr std::array<EnemyTypeId, 11> WAVE_ONE_EXCLUDED = {
        EnemyTypeId::fire_demon,     EnemyTypeId::frost_wraith,  EnemyTypeId::bamboo_sentinel,
        EnemyTypeId::flying_crow,    EnemyTypeId::powder_sapper, EnemyTypeId::corpse_shaman,
        EnemyTypeId::war_drum_demon, EnemyTypeId::decay_crow,    EnemyTypeId::stone_throwing_giant,
        EnemyTypeId::demon_healer,   EnemyTypeId::breach_general};
    static constexpr double GOLDEN_RATIO_STEP = 0.6180339887498949;
    static constexpr double WAVE_PHASE = 0.3819660112501051;
    static constexpr std::array<int, 4> EARLY_ACTIVE_ENEMY_CAPS = {40, 60, 90, 110};  // stages 1..4
    static const std::array<EnemyTypeId, 80> BOSS_SCHEDULE;                          // stages 1..80
    static constexpr int ENDLESS_START_STAGE = VarnholdMapData::CHAPTER_COUNT * VarnholdMapData::CHAPTER_STAGES + 1;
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
    static double elite_chance(int s);
    // At least 1, whatever the global limit says.
    static int max_active_enemies(int s, int global_limit);
    // The global limit from the project setting; a missing, non-numeric or non-positive value
    // logs an error and gives FALLBACK_ACTIVE_ENEMY_LIMIT.
    static int configured_active_enemy_limit();
    static double health_scale(int s);
    static double early_health_multiplier(int s);
    static double horde_health(int s, double attack_range);
    static double damage_scale(int s);
    static double structure_damage_scale(int s);
    static double enemy_speed_scale(int s);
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

}  // namespace varnhold
