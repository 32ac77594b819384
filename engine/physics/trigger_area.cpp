/*
 * Connects a physics area body to the node tree: the handlers turn arriving and leaving bodies
 * into signals carrying their owner nodes. Both flags live in the node, so they can be set before
 * a body exists and are handed over on first entry.
 */
#include "engine/physics/trigger_area.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace eng {

TriggerArea::TriggerArea(std::string name) : BodyNode(BodyKind::Area, std::move(name)) {}

void TriggerArea::on_enter_tree() {
    // Read before the base call, after which body() is set; a later entry with the same body keeps
    // its handlers and flags.
    bool first = body() == nullptr;
    BodyNode::on_enter_tree();
    if (!first) return;
    PhysicsBody* b = body();
    b->set_watching(watching_);
    b->set_detectable(detectable_);
    // The handlers outlive neither the body nor this node: both go together.
    b->on_body_arrived = [this](PhysicsBody& other) {
        if (auto* n = dynamic_cast<Node*>(other.owner())) body_arrived.emit(n);
    };
    b->on_body_left = [this](PhysicsBody& other) {
        if (auto* n = dynamic_cast<Node*>(other.owner())) body_left.emit(n);
    };
}

void TriggerArea::set_watching(bool on) {
    watching_ = on;
    if (body()) body()->set_watching(on);
}

void TriggerArea::set_detectable(bool on) {
    detectable_ = on;
    if (body()) body()->set_detectable(on);
}

std::vector<Node*> TriggerArea::bodies_inside() const {
    std::vector<Node*> out;
    if (!body() || !body()->world()) return out;
    for (BodyId id : body()->overlapping())
        if (PhysicsBody* b = body()->world()->body(id))
            if (auto* n = dynamic_cast<Node*>(b->owner())) out.push_back(n);
    return out;
}

bool TriggerArea::overlaps(const Node* n) const {
    auto* b = dynamic_cast<const BodyNode*>(n);
    if (!b || !body() || b->body_id() == 0) return false;
    const auto& ids = body()->overlapping();
    // The binary search relies on overlapping() being sorted by ascending id.
    return std::binary_search(ids.begin(), ids.end(), b->body_id());
}

}  // namespace eng
