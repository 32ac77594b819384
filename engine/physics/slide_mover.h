#pragma once
// Kinematic slide movement for character bodies: moves a body by its velocity, sliding along
// what it strikes (at most slide_limit times per move), and keeps the floor / wall / ceiling
// state of the last move.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace eng {

class PhysicsWorld;
class PhysicsBody;

// Grounded: floors carry the body, walls stop it, it snaps down to the floor it walks on.
// Floating: every surface is a wall; no floor, no snapping.
enum class MoveMode { Grounded, Floating };

struct SlideCollision {
    PhysicsBody* body = nullptr;
    Object* collider = nullptr;
    BodyId body_id = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 travel{0.0f};
    glm::vec3 remainder{0.0f};
};

struct SlideSettings {
    MoveMode mode = MoveMode::Grounded;
    glm::vec3 up{0, 1, 0};
    float max_floor_angle = deg_to_rad(45.0f);
    float snap_distance = 0.1f;
    int slide_limit = 4;
    float safe_margin = 0.001f;
};

class SlideMover {
public:
    SlideSettings settings;
    glm::vec3 velocity{0.0f};

    // Moves the body by velocity x dt and updates the velocity by what it slid along. A NaN or
    // infinite velocity is dropped to zero.
    void move(PhysicsWorld& world, PhysicsBody& body, double dt);

    bool on_floor() const { return on_floor_; }
    bool on_wall() const { return on_wall_; }
    bool on_ceiling() const { return on_ceiling_; }
    glm::vec3 floor_normal() const { return floor_normal_; }
    glm::vec3 wall_normal() const { return wall_normal_; }
    // What the last move struck, in order.
    const std::vector<SlideCollision>& collisions() const { return collisions_; }
    // The distance actually moved by the last move.
    glm::vec3 last_motion() const { return last_motion_; }

private:
    enum class Surface { Floor, Wall, Ceiling };
    Surface classify(const glm::vec3& normal) const;

    bool on_floor_ = false;
    bool on_wall_ = false;
    bool on_ceiling_ = false;
    glm::vec3 floor_normal_{0.0f};
    glm::vec3 wall_normal_{0.0f};
    glm::vec3 last_motion_{0.0f};
    std::vector<SlideCollision> collisions_;
};

}  // namespace eng
