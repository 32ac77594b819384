/*
 * Passes the crowd's step question to the manager's static rule, reading the terrain per call.
 */
#include "game/map/map_enemy_ground.h"

#include "game/map/varnhold_map_manager.h"

namespace varnhold {

bool MapEnemyGround::enemy_can_step(float x, float z) const {
    const VarnholdTerrainGenerator* t = manager_.terrain();
    return !t || VarnholdMapManager::enemy_can_step(*t, {x, z});
}

}  // namespace varnhold
