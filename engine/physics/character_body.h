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

    MoveMode move_mode() const { return mover_.settings.mode; }
    void set_move_mode(MoveMode m) { mover_.settings.mode = m; }
    float max_floor_angle() const { return mover_.settings.max_floor_angle; }
    void set_max_floor_angle(float radians) { mover_.settings.max_floor_angle = radians; }
    float snap_distance() const { return mover_.settings.snap_distance; }
    void set_snap_distance(float metres) { mover_.settings.snap_distance = std::max(0.0f, metres); }
    int slide_limit() const { return mover_.settings.slide_limit; }
    void set_slide_limit(int n) { mover_.settings.slide_limit = std::max(1, n); }
    glm::vec3 up() const { return mover_.settings.up; }

    bool on_floor() const { return mover_.on_floor(); }
    bool on_wall() const { return mover_.on_wall(); }
    bool on_ceiling() const { return mover_.on_ceiling(); }
    glm::vec3 floor_normal() const { return mover_.floor_normal(); }
    glm::vec3 wall_normal() const { return mover_.wall_normal(); }
    // What the last slide struck, in order.
    const std::vector<SlideCollision>& last_collisions() const { return mover_.collisions(); }

    // Would moving by `motion` from here strike something, and what? The body stays put.
    std::optional<MotionHit> probe_motion(const glm::vec3& motion) const;

private:
    SlideMover mover_;
};

}  // namespace eng
