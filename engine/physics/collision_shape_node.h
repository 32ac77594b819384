#pragma once
// A shape placed under a body node (its direct child, or deeper under other placed nodes).
// Several nodes may share one shape; duplicate it before resizing a single instance.
#include <memory>

#include "engine/physics/shapes.h"
#include "engine/scene/world_node.h"

namespace eng {

class BodyNode;

class CollisionShapeNode : public WorldNode {
public:
    explicit CollisionShapeNode(std::shared_ptr<Shape> shape = nullptr, std::string name = "CollisionShape");

    const std::shared_ptr<Shape>& shape() const { return shape_; }
    void set_shape(std::shared_ptr<Shape> shape);

    bool disabled() const { return disabled_; }
    // Immediate: for set-up before the node takes part.
    void set_disabled(bool on);
    // Takes effect at the end of the frame, so a body switched off inside a query or a signal
    // handler keeps its contacts until then.
    void set_disabled_deferred(bool on);

    BodyNode* owner_body() const { return owner_; }

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_global_transform_changed() override;

private:
    Transform3 relative_transform() const;
    std::shared_ptr<Shape> shape_;
    bool disabled_ = false;
    BodyNode* owner_ = nullptr;
    int slot_ = -1;
    Transform3 pushed_;
};

}  // namespace eng
