#pragma once
// A full battle's worth of things on screen, built from plain engine parts: terrain, characters,
// towers, pickups, projectiles, effects and health bars. Shared by the sample and the benchmark.
#include <memory>
#include <vector>

#include "engine/scene/node.h"

namespace eng {
class CameraNode;
class WorldNode;
class MeshNode;
class Mesh;
}  // namespace eng

namespace sample {

struct BattleCounts {
    int characters = 300;
    int towers = 40;
    int pickups = 250;
    int projectiles = 90;
    int effects = 10;
    int health_bars = 30;
};

// Moves things each frame like a battle would: walkers walk, run or idle on the spot, projectiles fly.
class BattleScene : public eng::Node {
public:
    explicit BattleScene(const BattleCounts& counts = {});
    eng::CameraNode* camera() const { return camera_; }

protected:
    void on_frame(double dt) override;

private:
    struct Walker {
        eng::WorldNode* node;
        float phase;
        glm::vec3 home;
    };
    std::vector<Walker> walkers_;
    std::vector<eng::MeshNode*> projectiles_;
    eng::CameraNode* camera_ = nullptr;
    double time_ = 0;
};

// The terrain alone: a 128 m square of 129 x 129 vertices with height colours.
std::shared_ptr<eng::Mesh> make_terrain_mesh();

}  // namespace sample
