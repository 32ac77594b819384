#pragma once
// The bolt supply: a node of the group `projectile_pool` that hands out pooled bolts, a free one
// first, else the one in flight with the least time left. The stage keeps one under its
// projectiles node during a battle.
#include <vector>

#include "engine/scene/world_node.h"

namespace varnhold {

class VarnholdCrossbowBolt;

// What towers and tower hits expect of the pool holder.
class BoltSource {
public:
    virtual ~BoltSource() = default;
    // A bolt that is not active, else the pooled bolt with the least lifetime left; nullptr when
    // the pool is empty.
    virtual VarnholdCrossbowBolt* acquire_bolt() = 0;
};

class VarnholdBoltPool : public eng::WorldNode, public BoltSource {
public:
    static constexpr const char* GROUP = "projectile_pool";
    static constexpr int DEFAULT_SIZE = 40;

    explicit VarnholdBoltPool(int size = DEFAULT_SIZE, std::string name = "BoltPool");
    VarnholdCrossbowBolt* acquire_bolt() override;
    const std::vector<VarnholdCrossbowBolt*>& bolts() const { return bolts_; }

protected:
    void on_ready() override;

private:
    int size_;
    std::vector<VarnholdCrossbowBolt*> bolts_;
};

// A bolt for a tower: from the pool when it gives one, else a new unpooled bolt under the pool
// node, else under the current scene, else (when `root_fallback`) under the tree's root.
VarnholdCrossbowBolt* supply_bolt(eng::Node& asker, bool root_fallback);

}  // namespace varnhold
