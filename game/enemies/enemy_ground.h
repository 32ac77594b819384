#pragma once
// What enemies ask of the ground they walk: may an enemy stand at a ground point? The stage hands
// one to the crowd on maps with terrain; without one every point is walkable (the flat world).
namespace varnhold {

class EnemyGround {
public:
    virtual ~EnemyGround() = default;
    // x, z in metres (world). True when an enemy may stand there.
    virtual bool enemy_can_step(float x, float z) const = 0;
};

}  // namespace varnhold
