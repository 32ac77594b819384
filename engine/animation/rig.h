#pragma once
// The bone hierarchy of a skeleton as plain data: names, parents and rest placements.
// Parents always come before their children.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/bone_pose.h"

namespace eng {

struct RigBone {
    std::string name;
    int parent = -1;
    BonePose rest;
};

struct Rig {
    std::vector<RigBone> bones;

    int find(std::string_view name) const {
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
    // Adds a bone (its parent must already exist, else it becomes a root); returns its index.
    int add(std::string name, int parent, const BonePose& rest) {
        if (parent >= static_cast<int>(bones.size())) parent = -1;
        bones.push_back({std::move(name), parent, rest});
        return static_cast<int>(bones.size()) - 1;
    }
    // Rest placements in skeleton space.
    std::vector<Transform3> global_rests() const {
        std::vector<Transform3> out(bones.size());
        for (size_t i = 0; i < bones.size(); ++i) {
            Transform3 local = bones[i].rest.to_transform();
            out[i] = bones[i].parent >= 0 ? out[bones[i].parent] * local : local;
        }
        return out;
    }
};

}  // namespace eng
