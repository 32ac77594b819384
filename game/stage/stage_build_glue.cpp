// The stage's build-mode glue: the milestones and the hero's return to the core after a fall.
#include <algorithm>

#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "game/build/placement_ground.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

void VarnholdStage::refresh_milestone_scenery() {
    const CampaignState& c = campaign();
    // Takes the higher stage, so going back to an earlier one keeps the scenery earned: current 2
    // with cleared 5 refreshes for 5.
    build_.milestone_scenery.refresh(*this, std::max(c.current_stage, c.highest_cleared_stage), build_.milestone_siting);
}

void VarnholdStage::respawn_fallen_player() {
    if (!player_) return;
    glm::vec3 spot = build_.safe_player_spawn_position();
    // The height is taken from the ground at that x and z, replacing the spawn position's own.
    spot.y = build_.ground().ground_height(spot.x, spot.z);
    player_->set_global_position(spot);
    // Clears the speed gathered in the fall, which would otherwise carry on from the new spot.
    player_->set_velocity(glm::vec3(0.0f));
    if (ui_.camera_rig) ui_.camera_rig->set_global_position(spot);
    set_status(eng::tr("• zu跌落山崖，已回到主城旁"));
}

}  // namespace varnhold
