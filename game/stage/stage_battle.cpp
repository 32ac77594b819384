/*
 * Keeps the battle state across phases, creates the BattleRun on the first attach and times the
 * performance log.
 */
#include "game/stage/stage_battle.h"

#include "engine/core/format.h"
#include "game/stage/battle_run.h"

namespace varnhold {

StageBattle::StageBattle() = default;
// Defined here because destroying the unique_ptr needs the complete BattleRun, which the header
// only declares.
StageBattle::~StageBattle() = default;

void StageBattle::attach(VarnholdStage& stage) {
    if (run_) return;
    run_ = std::make_unique<BattleRun>(stage);
    run_->connect();
}

void StageBattle::enter_build_phase() {
    state_.battle_started = false;
    state_.level_finished = false;
    state_.wave = 0;
    state_.alive_enemies = 0;
    state_.battle_loot = ResourceBundle::zero_stock();
}

std::optional<std::string> StageBattle::performance_tick(double dt, const PerformanceSample& sample) {
    state_.performance_log_timer -= dt;
    if (state_.performance_log_timer > 0.0) return std::nullopt;
    // Restarts at the full period, dropping any overshoot. As the timer begins at 0, the first
    // call with a non-negative dt already gives a line.
    state_.performance_log_timer = PERFORMANCE_LOG_PERIOD;
    return performance_line(sample);
}

std::string StageBattle::performance_line(const PerformanceSample& s) {
    return eng::strformat(
        "[PERF] stage=%d fps=%d process=%.2fms physics=%.2fms active_enemies=%d nodes=%lld draw_calls=%lld", s.stage,
        s.fps, s.process_ms, s.physics_ms, s.active_enemies, static_cast<long long>(s.nodes),
        static_cast<long long>(s.draw_calls));
}

}  // namespace varnhold
