// The stage's hand-over from the build phase to the battle, and the hero's return to the core
// after a fall. The battle run itself takes over from start_battle.
#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "game/build/placement_ground.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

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

void VarnholdStage::respawn_fallen_player() {
    if (!player_) return;
    glm::vec3 spot = build_.safe_player_spawn_position();
    spot.y = build_.ground().ground_height(spot.x, spot.z);
    player_->set_global_position(spot);
    player_->set_velocity(glm::vec3(0.0f));
    if (ui_.camera_rig) ui_.camera_rig->set_global_position(spot);
    set_status(eng::tr("• zu跌落山崖，已回到主城旁"));
}

}  // namespace varnhold
