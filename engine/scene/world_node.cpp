/*
 * Keeps a node's local transform as the source of truth and works out the global one on demand.
 * Setters change local_ and mark the subtree stale; global_transform later recomputes a stale node
 * from its nearest placed ancestor and caches the result. Setters that take world-space transforms
 * convert them back to local through that ancestor. Visibility is not cached: a change is
 * announced down the subtree, and is_shown walks up the parents when asked.
 */
#include "engine/scene/world_node.h"

namespace eng {

void WorldNode::set_transform(const Transform3& t) {
    local_ = t;
    mark_dirty();
}

void WorldNode::set_position(const glm::vec3& p) {
    local_.origin = p;
    mark_dirty();
}

void WorldNode::set_basis(const glm::mat3& b) {
    local_.basis = b;
    mark_dirty();
}

// Builds a fresh basis, so any pitch and roll are dropped; the scale is read first because it
// lives in the old columns.
void WorldNode::set_yaw(float yaw) {
    glm::vec3 s = scale();
    glm::mat3 b = basis_from_yaw(yaw);
    b[0] *= s.x;
    b[1] *= s.y;
    b[2] *= s.z;
    set_basis(b);
}

void WorldNode::set_rotation(const glm::vec3& euler) {
    glm::vec3 s = scale();
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), euler.y, glm::vec3(0, 1, 0));
    m = glm::rotate(m, euler.x, glm::vec3(1, 0, 0));
    m = glm::rotate(m, euler.z, glm::vec3(0, 0, 1));
    glm::mat3 b(m);
    b[0] *= s.x;
    b[1] *= s.y;
    b[2] *= s.z;
    set_basis(b);
}

glm::vec3 WorldNode::rotation() const {
    glm::vec3 s = scale();
    glm::mat3 b = local_.basis;
    if (s.x > 0) b[0] /= s.x;
    if (s.y > 0) b[1] /= s.y;
    if (s.z > 0) b[2] /= s.z;
    // Inverse of yaw * pitch * roll.
    float pitch = std::asin(std::clamp(-b[2][1], -1.0f, 1.0f));
    // The third column is (sin yaw * cos pitch, -sin pitch, cos yaw * cos pitch), untouched by
    // roll, so it gives pitch and yaw; roll comes from the y parts of the other two.
    float yaw = std::atan2(b[2][0], b[2][2]);
    float roll = std::atan2(b[0][1], b[1][1]);
    return {pitch, yaw, roll};
}

glm::vec3 WorldNode::scale() const {
    return {glm::length(local_.basis[0]), glm::length(local_.basis[1]), glm::length(local_.basis[2])};
}

void WorldNode::set_scale(const glm::vec3& s) {
    glm::mat3 b = local_.basis;
    for (int i = 0; i < 3; ++i) {
        float len = glm::length(b[i]);
        // A column scaled to zero has no direction left, so it restarts from its unit axis instead
        // of dividing by zero.
        glm::vec3 axis = len > 1e-8f ? b[i] / len : glm::vec3(i == 0, i == 1, i == 2);
        b[i] = axis * s[i];
    }
    set_basis(b);
}

WorldNode* WorldNode::world_parent() const {
    for (Node* p = parent(); p; p = p->parent())
        if (p->is_world_node()) return static_cast<WorldNode*>(p);
    return nullptr;
}

const Transform3& WorldNode::global_transform() const {
    if (dirty_) {
        // Plain nodes in between are skipped. The recursion also refreshes every stale placed
        // ancestor it depends on.
        WorldNode* wp = top_level_ ? nullptr : world_parent();
        global_ = wp ? wp->global_transform() * local_ : local_;
        dirty_ = false;
    }
    return global_;
}

void WorldNode::set_global_transform(const Transform3& t) {
    WorldNode* wp = top_level_ ? nullptr : world_parent();
    // Solves parent * local = t for local, so the next global read gives t back.
    local_ = wp ? wp->global_transform().inverse() * t : t;
    mark_dirty();
}

void WorldNode::set_global_position(const glm::vec3& p) {
    Transform3 g = global_transform();
    g.origin = p;
    set_global_transform(g);
}

void WorldNode::look_at(const glm::vec3& target, const glm::vec3& up) {
    Transform3 g = global_transform();
    glm::vec3 s = scale();
    Transform3 t = Transform3::aimed_at(g.origin, target, up);
    t.basis[0] *= s.x;
    t.basis[1] *= s.y;
    t.basis[2] *= s.z;
    set_global_transform(t);
}

void WorldNode::face_toward(const glm::vec3& target) {
    glm::vec3 d = target - global_position();
    // A target straight above or below gives no heading, so the current yaw stays.
    if (d.x * d.x + d.z * d.z < 1e-12f) return;
    set_yaw(std::atan2(d.x, d.z));
}

void WorldNode::set_top_level(bool on) {
    if (on == top_level_) return;
    // Read before the flag flips, while the old parent rule still applies; writing it back
    // afterwards keeps the node where it was in the world.
    Transform3 g = global_transform();
    top_level_ = on;
    set_global_transform(g);
}

void WorldNode::mark_dirty() { mark_subtree_dirty(this); }

void WorldNode::mark_subtree_dirty(Node* n) {
    if (n->is_world_node()) {
        auto* w = static_cast<WorldNode*>(n);
        w->dirty_ = true;
        if (w->notify_transform_) w->on_global_transform_changed();
    }
    for (size_t i = 0; i < n->child_count(); ++i) {
        Node* c = n->child(i);
        if (c->is_world_node()) {
            auto* cw = static_cast<WorldNode*>(c);
            // Its global transform does not depend on its ancestors, so neither it nor what hangs
            // below it has moved.
            if (cw->top_level_) continue;
            // Below a stale node everything is stale already and was told so when it became so;
            // only nodes that asked to hear of every move are visited again.
            if (cw->dirty_ && !cw->notify_transform_) continue;
        }
        mark_subtree_dirty(c);
    }
}

void WorldNode::mark_placed_below(Node* n) {
    if (!n->is_world_node()) mark_subtree_dirty(n);
}

void WorldNode::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    notify_visibility(this);
}

void WorldNode::notify_visibility_subtree() { notify_visibility(this); }

// Also reaches nodes that are hidden themselves, so a call means visibility may have changed;
// is_shown gives the actual state.
void WorldNode::notify_visibility(Node* n) {
    if (n->is_world_node()) {
        auto* w = static_cast<WorldNode*>(n);
        w->on_visibility_changed();
        w->visibility_changed.emit();
    }
    for (size_t i = 0; i < n->child_count(); ++i) notify_visibility(n->child(i));
}

bool WorldNode::is_shown() const {
    if (!visible_) return false;
    for (Node* p = parent(); p; p = p->parent())
        if (p->is_world_node() && !static_cast<WorldNode*>(p)->visible_) return false;
    return true;
}

}  // namespace eng
