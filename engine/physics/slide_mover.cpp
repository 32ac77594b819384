#include "engine/physics/slide_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
constexpr float ANGLE_SLACK = 0.01f;

// Removes the part of v that goes into the surface.
glm::vec3 slide(const glm::vec3& v, const glm::vec3& n) {
    float d = glm::dot(v, n);
    return d < 0.0f ? v - n * d : v;
}
}  // namespace

SlideMover::Surface SlideMover::classify(const glm::vec3& n) const {
    if (settings.mode == MoveMode::Floating) return Surface::Wall;
    float up_angle = std::acos(std::clamp(glm::dot(n, settings.up), -1.0f, 1.0f));
    if (up_angle <= settings.max_floor_angle + ANGLE_SLACK) return Surface::Floor;
    if (PI - up_angle <= settings.max_floor_angle + ANGLE_SLACK) return Surface::Ceiling;
    return Surface::Wall;
}

void SlideMover::move(PhysicsWorld& world, PhysicsBody& body, double dt) {
    const glm::vec3 up = settings.up;
    const float margin = settings.safe_margin;
    const bool grounded = settings.mode == MoveMode::Grounded;
    const bool was_on_floor = on_floor_;
    on_floor_ = on_wall_ = on_ceiling_ = false;
    floor_normal_ = wall_normal_ = glm::vec3(0.0f);
    collisions_.clear();
    collisions_.reserve(size_t(std::max(settings.slide_limit, 0)));  // once: the list never grows past this

    Transform3 t = body.transform();
    const glm::vec3 start = t.origin;
    world.recover_from_penetration(body, t, margin);

    glm::vec3 motion = velocity * float(dt);
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        // A NaN or infinite velocity would carry the body out of the world: it stands still.
        velocity = glm::vec3(0.0f);
        motion = glm::vec3(0.0f);
    }
    for (int i = 0; i < settings.slide_limit && glm::dot(motion, motion) > 1e-12f; ++i) {
        auto hit = world.cast_motion(body, t, motion);
        if (!hit) {
            t.origin += motion;
            break;
        }
        const glm::vec3 n = hit->normal;
        t.origin += hit->travel + n * margin;
        glm::vec3 rest = hit->remainder;
        collisions_.push_back({hit->body, hit->collider, hit->body_id, hit->point, n, hit->travel, rest});

        switch (classify(n)) {
            case Surface::Floor: {
                on_floor_ = true;
                floor_normal_ = n;
                // Keep the horizontal travel and follow the slope; the fall is spent on the floor.
                glm::vec3 h = rest - up * glm::dot(rest, up);
                rest = h - up * (glm::dot(h, n) / glm::dot(up, n));
                velocity = slide(velocity, n);
                break;
            }
            case Surface::Wall:
                on_wall_ = true;
                wall_normal_ = n;
                if (grounded) {
                    // A wall (or too steep a slope) stops the walk into it instead of being climbed.
                    glm::vec3 nh = n - up * glm::dot(n, up);
                    float len = glm::length(nh);
                    if (len > 1e-6f) {
                        nh /= len;
                        rest = slide(rest, nh);
                        velocity = slide(velocity, nh);
                    }
                }
                rest = slide(rest, n);
                velocity = slide(velocity, n);
                break;
            case Surface::Ceiling:
                on_ceiling_ = true;
                rest = slide(rest, n);
                velocity = slide(velocity, n);
                break;
        }
        motion = rest;
    }

    // Stay on the floor over small drops and while standing still.
    if (grounded && was_on_floor && !on_floor_ && glm::dot(velocity, up) <= 0.0f && settings.snap_distance > 0.0f) {
        auto hit = world.cast_motion(body, t, -up * settings.snap_distance);
        if (hit && classify(hit->normal) == Surface::Floor) {
            t.origin += hit->travel + hit->normal * margin;
            on_floor_ = true;
            floor_normal_ = hit->normal;
        }
    }

    last_motion_ = t.origin - start;
    body.set_transform(t);
}

}  // namespace eng
