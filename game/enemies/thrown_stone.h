#pragma once
// A stone thrown by an enemy: flies to a locked point in 0.65 s (easing in), strikes its target
// when the target still stands within 1.4 m of that point, then frees itself. It holds only ids,
// so a thrower or target freed in flight is simply not there at the end.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/scene/world_node.h"

namespace varnhold {

class ThrownStone : public eng::WorldNode {
public:
    static constexpr const char* TRANSIENT_GROUP = "battle_transient";
    static constexpr double FLIGHT_TIME = 0.65;  // seconds
    static constexpr float RADIUS = 0.32f;       // metres
    static constexpr float LAUNCH_HEIGHT = 2.2f, LAND_HEIGHT = 0.4f;
    static constexpr float HIT_RADIUS = 1.4f;    // metres round the locked point

    // damage already scaled for structures (`structure_damage`) and for everything else.
    ThrownStone(const glm::vec3& from, const glm::vec3& locked_point, eng::ObjectId target, double damage,
                double structure_damage, std::function<void(eng::WorldNode*, double)> damage_other = {});

    double elapsed() const { return elapsed_; }

protected:
    void on_enter_tree() override;
    void on_tick(double dt) override;

private:
    void strike();

    glm::vec3 from_, to_, locked_;
    eng::ObjectId target_;
    double damage_, structure_damage_;
    std::function<void(eng::WorldNode*, double)> damage_other_;
    double elapsed_ = 0.0;
    bool done_ = false;
};

}  // namespace varnhold
