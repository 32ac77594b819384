#pragma once
// A child of a skeleton that adjusts the pose after the clips, each time the skeleton is
// posed, while active. Subclasses override modify_pose and use the skeleton's pose calls.
#include "engine/scene/node.h"

namespace eng {

class Skeleton;

class PoseModifier : public Node {
public:
    explicit PoseModifier(std::string name = "PoseModifier") : Node(std::move(name)) {}

    bool active() const { return active_; }
    void set_active(bool on);
    // The parent skeleton, or nullptr.
    Skeleton* skeleton() const;
    // Asks the skeleton to pose again this frame (after changing the modifier's settings).
    void request_update();

protected:
    friend class Skeleton;
    virtual void modify_pose(Skeleton& skeleton) = 0;
    void on_parent_changed() override { request_update(); }

private:
    bool active_ = true;
};

}  // namespace eng
