#pragma once
// The hero's arrow supply: a node of the group `projectile_pool` that holds the battle's 48
// pooled arrows and hands out the first one neither flying nor retiring. Without any pool the
// hero makes an unpooled arrow that frees itself when it retires.
#include <vector>

#include "engine/scene/world_node.h"

namespace varnhold {

class VarnholdProjectile;

// What the hero expects of the pool holder.
class ArrowSource {
public:
    virtual ~ArrowSource() = default;
    // The first pooled arrow that is neither active nor retiring; nullptr when all are in use.
    virtual VarnholdProjectile* acquire_arrow() = 0;
};

class VarnholdArrowPool : public eng::WorldNode, public ArrowSource {
public:
    static constexpr const char* GROUP = "projectile_pool";
    static constexpr int DEFAULT_SIZE = 48;

    explicit VarnholdArrowPool(int size = DEFAULT_SIZE, std::string name = "ArrowPool");
    VarnholdProjectile* acquire_arrow() override;
    const std::vector<VarnholdProjectile*>& arrows() const { return arrows_; }

protected:
    void on_ready() override;

private:
    int size_;
    std::vector<VarnholdProjectile*> arrows_;
};

// An arrow for the hero: the first pool holder's answer is final; with no holder at all, a new
// unpooled arrow under the first member of `projectile_pool`, else under the current scene,
// else none.
VarnholdProjectile* supply_arrow(eng::Node& asker);

}  // namespace varnhold
