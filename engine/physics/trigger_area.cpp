#include "engine/physics/trigger_area.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace eng {

TriggerArea::TriggerArea(std::string name) : BodyNode(BodyKind::Area, std::move(name)) {}

void TriggerArea::on_enter_tree() {
    bool first = body() == nullptr;
    BodyNode::on_enter_tree();
    if (!first) return;
    PhysicsBody* b = body();
    b->set_monitoring(monitoring_);
    b->set_monitorable(monitorable_);
    // The handlers outlive neither the body nor this node: both go together.
    b->on_body_entered = [this](PhysicsBody& other) {
        if (auto* n = dynamic_cast<Node*>(other.owner())) body_entered.emit(n);
    };
    b->on_body_exited = [this](PhysicsBody& other) {
        if (auto* n = dynamic_cast<Node*>(other.owner())) body_exited.emit(n);
    };
}

void TriggerArea::set_monitoring(bool on) {
    monitoring_ = on;
    if (body()) body()->set_monitoring(on);
}

void TriggerArea::set_monitorable(bool on) {
    monitorable_ = on;
    if (body()) body()->set_monitorable(on);
}

std::vector<Node*> TriggerArea::overlapping_bodies() const {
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
    return std::binary_search(ids.begin(), ids.end(), b->body_id());
}

}  // namespace eng
