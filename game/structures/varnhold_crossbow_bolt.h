#pragma once
// The small homing bolt the attack towers fire: it flies at one enemy, follows it, hands the
// hit to the tower-hit rules and goes back to its pool. No physics body: the hit is a distance
// test against its single target. Over terrain it lifts itself on a planned arc and ends in a
// ground burst where it meets the ground.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/scene/world_node.h"

namespace eng {
class MeshNode;
}

namespace varnhold {

class VarnholdTerrainGenerator;

class VarnholdCrossbowBolt : public eng::WorldNode {
public:
    static constexpr float SPEED = 18.0f;         // m/s
    static constexpr float SPIN_SPEED = 18.0f;    // rad/s about the flight axis
    static constexpr float MAX_LIFETIME = 1.2f;   // s
    static constexpr float HIT_DISTANCE = 0.5f;   // m from the aim point
    static constexpr float AIM_HEIGHT = 0.85f;    // m above the target's origin
    static constexpr float SPLIT_SCALE = 0.7f;
    static constexpr float GROUND_TEST_AFTER = 1.0f;  // m of horizontal flight before the ground stops it
    static constexpr float GROUND_BURST_RADIUS = 0.3f;
    static constexpr glm::vec3 PARK_POSITION{0.0f, -50.0f, 0.0f};
    static constexpr const char* TRANSIENT_GROUP = "battle_transient";

    VarnholdCrossbowBolt();
    // A new bolt with its shaft and head, not active.
    static std::unique_ptr<VarnholdCrossbowBolt> create();

    eng::ObjectId target = 0;
    double damage = 24.0;
    glm::vec3 velocity{0.0f};
    float lifetime = MAX_LIFETIME;
    bool active = false;
    bool pooled = false;
    int tier = 0;
    bool can_split = true;
    float arc_lift = 0.0f;         // m: apex of the terrain arc, 0 for a straight flight
    glm::vec3 flight_base{0.0f};   // where it would be without the arc; homing and the hit use it
    float flat_traveled = 0.0f;    // m flown horizontally since launch
    // The map's terrain at launch; none on flat ground (no arc, no ground test).
    std::shared_ptr<const VarnholdTerrainGenerator> terrain;

    // `direction` only sets the first facing; the flight heads for the target from the first frame.
    void launch(glm::vec3 origin, glm::vec3 direction, eng::WorldNode* target_enemy, double shot_damage,
                int shot_tier = 0, bool splits = true);
    void set_tier(int value);
    void retire();
    void set_bolt_active(bool value);
    void face_direction(glm::vec3 direction);

protected:
    void on_enter_tree() override;
    void on_ready() override;
    void on_frame(double dt) override;

private:
    float roll_ = 0.0f;
};

}  // namespace varnhold
