/*
 * Finds the nearest body node above it on entering the tree, adds its shape to that node's body
 * and keeps the returned slot number until it exits. While it holds a slot, changes of shape,
 * disabled state or relative placement go to the body; without one, shape and disabled state are
 * stored and applied on entry.
 */
#include "engine/physics/collision_shape_node.h"

#include "engine/core/log.h"
#include "engine/physics/body_node.h"

namespace eng {

CollisionShapeNode::CollisionShapeNode(std::shared_ptr<Shape> shape, std::string name)
    : WorldNode(std::move(name)), shape_(std::move(shape)) {
    set_transform_notify(true);
}

Transform3 CollisionShapeNode::relative_transform() const {
    if (parent() == owner_) return transform();
    // With other nodes in between, the local transform is not enough. Unrotated and unscaled, a
    // body at x = 10 and a shape at global x = 12 give an offset of 2.
    return owner_->global_transform().inverse() * global_transform();
}

void CollisionShapeNode::set_shape(std::shared_ptr<Shape> shape) {
    shape_ = std::move(shape);
    if (owner_ && slot_ >= 0 && owner_->body()) owner_->body()->set_shape(slot_, shape_);
}

void CollisionShapeNode::set_disabled(bool on) {
    disabled_ = on;
    if (owner_ && slot_ >= 0 && owner_->body()) owner_->body()->set_shape_disabled(slot_, on);
}

void CollisionShapeNode::set_disabled_deferred(bool on) {
    disabled_ = on;
    if (owner_ && slot_ >= 0 && owner_->body()) owner_->body()->set_shape_disabled_deferred(slot_, on);
}

void CollisionShapeNode::on_enter_tree() {
    for (Node* n = parent(); n; n = n->parent()) {
        if (auto* b = dynamic_cast<BodyNode*>(n)) {
            owner_ = b;
            break;
        }
    }
    // The owner's body must exist by now, so the body node has to handle its own entry before this
    // one.
    if (!owner_ || !owner_->body()) {
        owner_ = nullptr;
        log_warning("collision shape \"" + name() + "\" has no body above it; it collides with nothing");
        return;
    }
    pushed_ = relative_transform();
    slot_ = owner_->body()->add_shape(shape_, pushed_);
    if (disabled_) owner_->body()->set_shape_disabled(slot_, true);
}

void CollisionShapeNode::on_exit_tree() {
    if (owner_ && owner_->body() && slot_ >= 0) owner_->body()->remove_shape(slot_);
    owner_ = nullptr;
    slot_ = -1;
}

void CollisionShapeNode::on_global_transform_changed() {
    if (!owner_ || slot_ < 0 || !owner_->body()) return;
    Transform3 rel = relative_transform();
    if (rel == pushed_) return;  // the body moved, not the shape within it
    pushed_ = rel;
    owner_->body()->set_shape_transform(slot_, rel);
}

}  // namespace eng
