// The start button's hand-over from the build phase to the battle: build mode lets go of its
// ghost and tip, the battle flag is set and the placed buildings are saved. The battle run itself
// takes over from here.
#include "engine/core/translate.h"
#include "game/hero/player.h"
#include "game/stage/varnhold_stage.h"

namespace varnhold {

void VarnholdStage::start_battle() {
    BattleState& b = battle_state();
    if (b.battle_started) return;
    build_.leave_build_phase();
    b.battle_started = true;
    ++b.battle_run_id;
    if (ui_.placement_panel) ui_.placement_panel->set_visible(false);
    if (player_) {
        player_->reset_for_battle();
        player_->set_global_position(build_.safe_player_spawn_position());
    }
    set_status(eng::tr("正在准备敌人与资源……"));
    save_varnhold_progress();
}

}  // namespace varnhold
