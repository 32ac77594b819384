#pragma once
// The spiked barrier: while active it hurts every enemy that touches it, again at a fixed
// interval per enemy.
#include <map>

#include "engine/core/object.h"
#include "game/structures/varnhold_structure.h"

namespace eng {
class TriggerArea;
}

namespace varnhold {

class VarnholdStakes : public VarnholdStructure {
public:
    explicit VarnholdStakes(std::string name = "Stakes");

    double contact_damage = 10.0;   // per contact
    double contact_interval = 0.8;  // s, per enemy
    // Seconds until each enemy (by id) may be hurt again.
    std::map<eng::ObjectId, double> contact_cooldowns;

    void contact(eng::Node* body);
    eng::TriggerArea* damage_area() const { return area_; }

protected:
    void on_ready() override;
    void on_tick(double dt) override;

private:
    eng::TriggerArea* area_ = nullptr;
};

}  // namespace varnhold
