#pragma once
// A node placed in the 3D world: local transform relative to the nearest placed ancestor, a cached
// global transform, visibility. Servers (physics, rendering) subclass it and follow changes.
#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace eng {

class WorldNode : public Node {
public:
    explicit WorldNode(std::string name = "WorldNode") : Node(std::move(name)) { world_node_ = true; }

    const Transform3& transform() const { return local_; }
    void set_transform(const Transform3& t);
    glm::vec3 position() const { return local_.origin; }
    void set_position(const glm::vec3& p);
    const glm::mat3& basis() const { return local_.basis; }
    void set_basis(const glm::mat3& b);
    // Rotation about +y only, keeping the scale.
    void set_yaw(float yaw);
    // Euler angles in radians, applied as yaw (y), then pitch (x), then roll (z).
    void set_rotation(const glm::vec3& euler);
    glm::vec3 rotation() const;
    glm::vec3 scale() const;
    void set_scale(const glm::vec3& s);

    const Transform3& global_transform() const;
    void set_global_transform(const Transform3& t);
    glm::vec3 global_position() const { return global_transform().origin; }
    void set_global_position(const glm::vec3& p);
    // Turns -z toward the target (cameras and lights); models facing +z use face_toward.
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    // Turns +z toward the target in the ground plane (yaw only).
    void face_toward(const glm::vec3& target);
    glm::vec3 to_local(const glm::vec3& world_point) const { return global_transform().inverse().apply(world_point); }
    glm::vec3 to_global(const glm::vec3& local_point) const { return global_transform().apply(local_point); }

    // A top-level node is placed in world space, ignoring its ancestors.
    void set_top_level(bool on);
    bool top_level() const { return top_level_; }

    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_shown() const;

    // The nearest ancestor that is a WorldNode.
    WorldNode* world_parent() const;

    // A plain node that changed parent: the placed nodes below it are stale (a WorldNode sees to
    // its own subtree).
    static void mark_placed_below(Node* n);

    Signal<> visibility_changed;

protected:
    // Called when the global transform may have changed (for nodes that asked).
    virtual void on_global_transform_changed() {}
    virtual void on_visibility_changed() {}
    void set_transform_notify(bool on) { notify_transform_ = on; }
    void on_parent_changed() override { mark_dirty(); }
    void notify_visibility_subtree();

private:
    void mark_dirty();
    static void mark_subtree_dirty(Node* n);
    static void notify_visibility(Node* n);

    Transform3 local_;
    mutable Transform3 global_;
    mutable bool dirty_ = true;
    bool top_level_ = false;
    bool visible_ = true;
    bool notify_transform_ = false;
};

}  // namespace eng
