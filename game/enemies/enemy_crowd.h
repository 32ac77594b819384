#pragma once
// The stage's crowd-steering node: one per stage, a child named "EnemyCrowd", ticking before the
// enemies so every enemy tick starts from a fresh crowd snapshot. Steering arrives with the
// enemies' own work.
#include <cstdint>

#include "engine/scene/node.h"

namespace varnhold {

class EnemyCrowd : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "EnemyCrowd";
    static constexpr uint32_t GROUND_LAYER = 32;  // collision layer of the enemies' crowd volumes
    static constexpr int TICK_PRIORITY = -50;

    EnemyCrowd() : eng::Node(NODE_NAME) { set_priority(TICK_PRIORITY); }
};

}  // namespace varnhold
