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
    Signal<Node*> body_arrived;
    Signal<Node*> body_left;

    // Whether this area watches for bodies (off: everything inside leaves at the next tick).
    bool watching() const { return watching_; }
    void set_watching(bool on);
    // Whether area-aware queries see this area.
    bool detectable() const { return detectable_; }
    void set_detectable(bool on);

    // The body nodes inside as of the last tick, by body id.
    std::vector<Node*> bodies_inside() const;
    bool overlaps(const Node* body) const;

protected:
    void on_enter_tree() override;

private:
    bool watching_ = true;
    bool detectable_ = true;
};

}  // namespace eng
