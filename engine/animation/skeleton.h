#pragma once
// A skeleton node: bones with names, parents, rest placements and a current pose. Clip players
// write the pose; once per frame (or at once when asked) the skeleton runs its active modifiers
// on a copy of that pose, works out every bone's placement in skeleton space, moves its bone
// followers and hands skinning palettes to the meshes bound to it.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/bone_pose.h"
#include "engine/animation/rig.h"
#include "engine/scene/world_node.h"

namespace eng {

class PoseModifier;

class Skeleton : public WorldNode {
public:
    // Runs after every ordinary frame callback, so the pose is final before drawing.
    static constexpr int UPDATE_PRIORITY = 1 << 20;

    explicit Skeleton(std::string name = "Skeleton");
    ~Skeleton() override;

    // Replaces every bone; the pose returns to rest.
    void set_rig(const Rig& rig);
    // Adds a bone; a parent that does not exist yet makes it a root. Returns its index.
    int append_bone(const std::string& name, int parent, const BonePose& rest = {});

    int bone_count() const { return static_cast<int>(bones_.size()); }
    // -1 when there is no bone of that name.
    int bone_index(std::string_view name) const;
    // Empty for a bad index.
    const std::string& bone_name(int bone) const;
    int bone_parent(int bone) const;
    bool has_bone(int bone) const { return bone >= 0 && bone < bone_count(); }

    // Rest placement relative to the parent bone, and in skeleton space.
    Transform3 rest_local(int bone) const;
    const BonePose& rest_pose(int bone) const;
    Transform3 rest_in_skeleton(int bone) const;

    // The pose clips write (relative to the parent bone). While a modifier runs these read
    // and write the pose being modified.
    const BonePose& pose_of(int bone) const;
    glm::vec3 pose_position(int bone) const { return pose_of(bone).position; }
    glm::quat pose_rotation(int bone) const { return pose_of(bone).rotation; }
    glm::vec3 pose_scale(int bone) const { return pose_of(bone).scale; }
    void set_pose(int bone, const BonePose& pose);
    void set_pose_position(int bone, const glm::vec3& p);
    void set_pose_rotation(int bone, const glm::quat& q);
    void set_pose_scale(int bone, const glm::vec3& s);
    void reset_to_rest(int bone);
    void reset_all_to_rest();

    // Current placement of a bone in skeleton space, modifiers included (brought up to date
    // first when the pose changed).
    Transform3 pose_in_skeleton(int bone);

    // Brings placements, followers and palettes up to date now, when anything changed.
    void update_pose();
    void mark_pose_dirty() { pose_dirty_ = true; }
    bool pose_dirty() const { return pose_dirty_; }

    // A skinned mesh: inverse_binds[i] belongs to bone i; the sink receives palette[i] =
    // global pose of bone i * inverse_binds[i] after each update. The binding ends with `owner`.
    int bind_skin(std::vector<glm::mat4> inverse_binds, std::function<void(std::span<const glm::mat4>)> sink,
                  const Object* owner);
    void unbind_skin(int binding);
    size_t skin_count() const { return skins_.size(); }

    // Layering: a playing clip player claims the bones its clip drives; a player on a lower
    // layer leaves bones claimed by a higher one alone.
    void set_claim(ObjectId player, int layer, const std::vector<bool>& bones);
    void clear_claim(ObjectId player);
    bool bone_claimed_above(int bone, int layer) const;

    // Bumped when bones are added or replaced, so cached bone indices know to look again.
    uint64_t rig_version() const { return rig_version_; }

    Signal<> posed;

protected:
    void on_frame(double dt) override;

private:
    friend class PoseModifier;
    struct Bone {
        std::string name;
        int parent = -1;
        BonePose rest;
    };
    struct Skin {
        int id;
        ObjectId owner;
        std::vector<glm::mat4> inverse_binds;
        std::function<void(std::span<const glm::mat4>)> sink;
    };
    struct Claim {
        ObjectId player = 0;  // 0: a free entry, kept for its room
        int layer = 0;
        std::vector<bool> bones;
    };

    BonePose* writable_pose(int bone);
    void compute_globals(const std::vector<BonePose>& pose);
    void rebuild_claim_levels();
    void modifier_changed() { pose_dirty_ = true; }

    std::vector<Bone> bones_;
    std::vector<BonePose> pose_;     // written by clips and callers
    std::vector<BonePose> working_;  // the pose modifiers adjust, rebuilt on every update
    std::vector<Transform3> globals_;
    std::vector<glm::mat4> palette_;
    std::vector<Skin> skins_;
    std::vector<Claim> claims_;
    std::vector<int> claim_level_;  // highest claiming layer per bone, INT_MIN when none
    int next_skin_id_ = 1;
    uint64_t rig_version_ = 0;
    bool pose_dirty_ = true;
    bool modifying_ = false;
    bool updating_ = false;
};

}  // namespace eng
