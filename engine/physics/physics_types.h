#pragma once
// Plain value types of the collision world: body kinds, query filters and results.
#include <cstdint>
#include <limits>
#include <span>

#include <glm/glm.hpp>

namespace eng {

class Object;
class PhysicsBody;

using BodyId = uint64_t;

enum class BodyKind { Static, Area, Character };

constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

// What a query may hit: bodies whose layer meets the mask, minus the excluded ones.
struct QueryFilter {
    uint32_t mask = ALL_LAYERS;
    std::span<const BodyId> exclude{};
    bool bodies = true;
    bool areas = false;
};

struct RayHit {
    PhysicsBody* body = nullptr;
    Object* collider = nullptr;  // the body's owner (its node), may be null
    BodyId body_id = 0;
    int shape = -1;  // shape slot of the body that was hit
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

struct OverlapHit {
    PhysicsBody* body = nullptr;
    Object* collider = nullptr;
    BodyId body_id = 0;
    int shape = -1;
    float distance = 0.0f;  // from the query origin to the nearest contact
};

// The first thing a body would strike when moved by a motion.
struct MotionHit {
    PhysicsBody* body = nullptr;
    Object* collider = nullptr;
    BodyId body_id = 0;
    int shape = -1;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 1.0f;      // share of the motion travelled safely
    glm::vec3 travel{0.0f};     // the safe part of the motion
    glm::vec3 remainder{0.0f};  // the blocked rest
};

}  // namespace eng
