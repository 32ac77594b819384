#pragma once
// A kinematic character: the game sets its velocity and calls slide() in its physics tick; the
// body moves, slides along what it strikes and reports floor, wall and ceiling contact.
#include <algorithm>
#include <optional>

#include "engine/physics/body_node.h"
#include "engine/physics/slide_mover.h"

namespace eng {

class CharacterBody : public BodyNode {
public:
    explicit CharacterBody(std::string name = "CharacterBody") : BodyNode(BodyKind::Character, std::move(name)) {}

    glm::vec3 velocity() const { return mover_.velocity; }
    void set_velocity(const glm::vec3& v) { mover_.velocity = v; }

    // Moves by velocity x dt (one 60 Hz tick by default); true when it struck something.
    bool slide(double dt = 1.0 / 60.0);

    MotionMode motion_mode() const { return mover_.settings.mode; }
    void set_motion_mode(MotionMode m) { mover_.settings.mode = m; }
    float floor_max_angle() const { return mover_.settings.floor_max_angle; }
    void set_floor_max_angle(float radians) { mover_.settings.floor_max_angle = radians; }
    float floor_snap_length() const { return mover_.settings.floor_snap_length; }
    void set_floor_snap_length(float metres) { mover_.settings.floor_snap_length = std::max(0.0f, metres); }
    int max_slides() const { return mover_.settings.max_slides; }
    void set_max_slides(int n) { mover_.settings.max_slides = std::max(1, n); }
    glm::vec3 up_direction() const { return mover_.settings.up; }

    bool on_floor() const { return mover_.on_floor(); }
    bool on_wall() const { return mover_.on_wall(); }
    bool on_ceiling() const { return mover_.on_ceiling(); }
    glm::vec3 floor_normal() const { return mover_.floor_normal(); }
    glm::vec3 wall_normal() const { return mover_.wall_normal(); }
    // What the last slide struck, in order.
    const std::vector<SlideCollision>& last_collisions() const { return mover_.collisions(); }

    // Would moving by `motion` from here strike something, and what? The body stays put.
    std::optional<MotionHit> test_motion(const glm::vec3& motion) const;

private:
    SlideMover mover_;
};

}  // namespace eng
