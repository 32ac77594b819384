#pragma once
// Base of the nodes that put a body into the tree's collision world: layer and mask bits, and the
// body that follows the node's global transform. Shapes come from CollisionShapeNode children.
#include <memory>

#include "engine/physics/physics_body.h"
#include "engine/scene/world_node.h"

namespace eng {

class BodyNode : public WorldNode {
public:
    BodyNode(BodyKind kind, std::string name);
    ~BodyNode() override;

    uint32_t layer_bits() const { return layer_; }
    uint32_t mask_bits() const { return mask_; }
    void set_layer_bits(uint32_t bits);
    void set_mask_bits(uint32_t bits);
    bool layer_bit(int bit) const { return (layer_ >> bit) & 1u; }
    void set_layer_bit(int bit, bool on) { set_layer_bits(on ? layer_ | (1u << bit) : layer_ & ~(1u << bit)); }
    void set_mask_bit(int bit, bool on) { set_mask_bits(on ? mask_ | (1u << bit) : mask_ & ~(1u << bit)); }

    // The body in the world; null until the node first enters a tree.
    PhysicsBody* body() const { return body_.get(); }
    // The id queries take in their exclude lists (0 before the body exists).
    BodyId body_id() const { return body_ ? body_->id() : 0; }
    // The node that owns a body found by a query, if it is a body node.
    static BodyNode* from_body(const PhysicsBody* b);

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_global_transform_changed() override;
    // Moves the node to where the body now stands (after the body was moved directly).
    void follow_body();

private:
    BodyKind kind_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    std::unique_ptr<PhysicsBody> body_;
    bool following_ = false;
};

}  // namespace eng
