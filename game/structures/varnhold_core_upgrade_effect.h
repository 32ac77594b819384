#pragma once
// The one-shot celebration at the core when it rises to a new tier: a burst of wood chips, a
// shower of golden sparkles and a golden ring on the ground that widens and fades. It frees
// itself after 1.35 s.
#include "engine/scene/world_node.h"

namespace eng {
class MeshNode;
}

namespace varnhold {

class VarnholdCoreUpgradeEffect : public eng::WorldNode {
public:
    static constexpr double LIFE_TIME = 1.35;  // s
    static constexpr double RING_TIME = 0.9;   // s of the ring's growth and fade

    VarnholdCoreUpgradeEffect();
    double age() const { return age_; }
    eng::MeshNode* ring() const { return ring_; }
    float ring_alpha() const;

protected:
    void on_ready() override;
    void on_frame(double dt) override;

private:
    double age_ = 0.0;
    eng::MeshNode* ring_ = nullptr;
};

}  // namespace varnhold
