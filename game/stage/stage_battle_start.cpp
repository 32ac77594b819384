// The start button's hand-over from the build phase to the battle: build mode lets go of its
// ghost and tip, the hero stands beside the core, the placed buildings are saved, and the battle
// run takes over.
#include "game/hero/player.h"
#include "game/stage/battle_run.h"
#include "game/stage/varnhold_stage.h"

namespace varnhold {

void VarnholdStage::start_battle() {
    BattleState& b = battle_state();
    if (b.battle_started) return;
    build_.leave_build_phase();
    if (ui_.placement_panel) ui_.placement_panel->set_visible(false);
    if (player_) {
        player_->reset_for_battle();
        player_->set_global_position(build_.safe_player_spawn_position());
    }
    save_varnhold_progress();
    // Sets the battle flag, advances the run id and starts the run at the frame's end.
    if (BattleRun* run = battle_.run()) run->start_battle();
}

}  // namespace varnhold
