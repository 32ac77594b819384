#pragma once
// A volume that reports the bodies entering and leaving it (bodies on a layer its mask meets).
// Areas never block movement, and rays and overlaps see them only when asked to.
#include <vector>

#include "engine/core/signal.h"
#include "engine/physics/body_node.h"

namespace eng {

class TriggerArea : public BodyNode {
public:
    explicit TriggerArea(std::string name = "TriggerArea");

    // Reported after the physics tick in which the body came in or left.
    Signal<Node*> body_entered;
    Signal<Node*> body_exited;

    // Whether this area watches for bodies (off: everything inside leaves at the next tick).
    bool monitoring() const { return monitoring_; }
    void set_monitoring(bool on);
    // Whether area-aware queries see this area.
    bool monitorable() const { return monitorable_; }
    void set_monitorable(bool on);

    // The body nodes inside as of the last tick, by body id.
    std::vector<Node*> overlapping_bodies() const;
    bool overlaps(const Node* body) const;

protected:
    void on_enter_tree() override;

private:
    bool monitoring_ = true;
    bool monitorable_ = true;
};

}  // namespace eng
