#pragma once
// The battle part of the stage: the state of the current (or last) battle, its frame upkeep, and
// the run that plays it (battle_run.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/campaign/resource_bundle.h"

namespace varnhold {

struct BattleState {
    bool battle_started = false;  // false: the build phase
    bool level_finished = false;
    int battle_run_id = 0;
    int wave = 0, kills = 0, alive_enemies = 0, pending_upgrades = 0;
    ResourceBundle battle_loot = ResourceBundle::zero_stock();
    bool last_battle_victory = false, previous_spawn_was_elite = false;
    double gunpowder_credit = 0.0;
    double performance_log_timer = 0.0;  // seconds; never reset by a new battle
    ResourceBundle doublable_loot;
    bool loot_doubled = false;
    std::string result_reason;
    int result_destroyed_count = 0;
    // Matches a late rewarded-ad answer to its result; raised once per finished battle.
    int result_ad_serial = 0;
    // Set by the finish: the unlocked stage before it, and whether the return moves to the next stage.
    int unlocked_before_finish = 1;
    bool advances_stage = false;
};

// What one performance line reports.
struct PerformanceSample {
    int stage = 1;
    int fps = 0;
    double process_ms = 0.0, physics_ms = 0.0;
    int active_enemies = 0;
    int64_t nodes = 0;
    int64_t draw_calls = 0;
};

class BattleRun;
class VarnholdStage;

class StageBattle {
public:
    StageBattle();
    ~StageBattle();
    // Makes the run for the stage and connects its panels; once, after the interface stands.
    void attach(VarnholdStage& stage);
    // None before attach.
    BattleRun* run() const { return run_.get(); }

    static constexpr double PERFORMANCE_LOG_PERIOD = 5.0;  // seconds

    BattleState& state() { return state_; }
    const BattleState& state() const { return state_; }

    // The build phase's reset: no battle, wave 0, nobody alive, nothing looted.
    void enter_build_phase();
    // One battle frame of a test launch with live enemies: counts the log timer down and, when
    // it runs out, restarts it and gives the line to print.
    std::optional<std::string> performance_tick(double dt, const PerformanceSample& sample);
    static std::string performance_line(const PerformanceSample& sample);

private:
    BattleState state_;
    std::unique_ptr<BattleRun> run_;
};

}  // namespace varnhold
