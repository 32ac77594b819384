#pragma once
// A node under a skeleton that follows one bone, found by name, and carries children along.
// It takes the bone's placement in skeleton space every time the skeleton is posed.
#include "engine/scene/world_node.h"

namespace eng {

class Skeleton;

class BoneFollower : public WorldNode {
public:
    explicit BoneFollower(std::string name = "BoneFollower", std::string bone = {});

    const std::string& bone() const { return bone_name_; }
    // Binds by name; a bone the skeleton lacks leaves the node where it is.
    void set_bone(std::string bone);
    // The bound bone in the parent skeleton, or -1.
    int bone_index() const;
    Skeleton* skeleton() const;

    // Moves onto the bone now.
    void follow();

protected:
    void on_parent_changed() override;
    void on_enter_tree() override { follow(); }

private:
    std::string bone_name_;
    mutable int cached_bone_ = -1;
    mutable uint64_t cached_version_ = ~0ull;
    mutable ObjectId cached_skeleton_ = 0;
};

}  // namespace eng
