#pragma once
// A body that never moves by itself: ground, buildings, props, walls.
#include "engine/physics/body_node.h"

namespace eng {

class StaticBody : public BodyNode {
public:
    explicit StaticBody(std::string name = "StaticBody") : BodyNode(BodyKind::Static, std::move(name)) {}
};

}  // namespace eng
