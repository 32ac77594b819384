/*
 * Keeps a node at a named bone of its parent Skeleton: follow() finds the bone's index through a
 * cache and takes over its pose in skeleton space, leaving the transform alone when the parent is
 * no Skeleton or lacks the bone.
 */
#include "engine/animation/bone_follower.h"

#include "engine/animation/skeleton.h"

namespace eng {

BoneFollower::BoneFollower(std::string name, std::string bone) : WorldNode(std::move(name)), bone_name_(std::move(bone)) {}

void BoneFollower::set_bone(std::string bone) {
    bone_name_ = std::move(bone);
    // The cache check compares skeleton and rig version but not the name, so a new name must
    // invalidate it.
    cached_version_ = ~0ull;
    follow();
}

Skeleton* BoneFollower::skeleton() const { return dynamic_cast<Skeleton*>(parent()); }

int BoneFollower::bone_index() const {
    Skeleton* s = skeleton();
    if (!s) return -1;
    if (cached_skeleton_ != s->id() || cached_version_ != s->rig_version()) {
        cached_bone_ = s->bone_index(bone_name_);
        cached_skeleton_ = s->id();
        cached_version_ = s->rig_version();
    }
    return cached_bone_;
}

void BoneFollower::follow() {
    Skeleton* s = skeleton();
    int bone = bone_index();
    if (!s || bone < 0) return;
    set_transform(s->pose_in_skeleton(bone));
}

void BoneFollower::on_parent_changed() {
    WorldNode::on_parent_changed();
    cached_version_ = ~0ull;
    follow();
}

}  // namespace eng
