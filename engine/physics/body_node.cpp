/*
 * Creates a physics body when the node first enters a tree, then mirrors the node's bits and
 * global transform into it. Leaving the tree just deactivates the body, so re-entering the same
 * world keeps its id.
 */
#include "engine/physics/body_node.h"

#include "engine/physics/physics_service.h"
#include "engine/scene/tree.h"

namespace eng {

BodyNode::BodyNode(BodyKind kind, std::string name) : WorldNode(std::move(name)), kind_(kind) {
    set_transform_notify(true);
}

BodyNode::~BodyNode() = default;

BodyNode* BodyNode::from_body(const PhysicsBody* b) {
    return b ? dynamic_cast<BodyNode*>(b->owner()) : nullptr;
}

void BodyNode::set_layer_bits(uint32_t bits) {
    layer_ = bits;
    if (body_) body_->set_layer(bits);
}

void BodyNode::set_mask_bits(uint32_t bits) {
    mask_ = bits;
    if (body_) body_->set_mask(bits);
}

void BodyNode::on_enter_tree() {
    PhysicsWorld& world = physics_world(*tree());
    if (body_ && body_->world() != &world) body_.reset();  // moved to another tree
    if (!body_) {
        body_ = std::make_unique<PhysicsBody>(world, kind_, this);
        body_->set_layer(layer_);
        body_->set_mask(mask_);
    }
    body_->set_transform(global_transform());
    body_->set_active(true);
}

void BodyNode::on_exit_tree() {
    if (body_) body_->set_active(false);
}

void BodyNode::on_global_transform_changed() {
    if (body_ && !following_) body_->set_transform(global_transform());
}

void BodyNode::follow_body() {
    if (!body_) return;
    // Setting the node's transform can come back through on_global_transform_changed(); the flag
    // stops that call from writing the body's own transform into it again.
    following_ = true;
    set_global_transform(body_->transform());
    following_ = false;
}

}  // namespace eng
