#pragma once
// The crowd's question about the ground (may an enemy stand here?), answered by the map
// manager's loaded terrain.
#include "game/enemies/enemy_ground.h"

namespace varnhold {

class VarnholdMapManager;

class MapEnemyGround : public EnemyGround {
public:
    // The manager must outlive this object.
    explicit MapEnemyGround(const VarnholdMapManager& manager) : manager_(manager) {}
    // The step test on the loaded terrain; every point without one.
    bool enemy_can_step(float x, float z) const override;

private:
    const VarnholdMapManager& manager_;
};

}  // namespace varnhold
