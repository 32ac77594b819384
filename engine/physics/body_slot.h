#pragma once
// Internal: one shape slot of a body with the Bullet objects built for it.
#include <memory>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_body.h"

namespace eng {

struct PhysicsBody::Slot {
    int index = -1;
    bool used = true;
    bool disabled = false;
    std::shared_ptr<Shape> shape;
    Transform3 local;
    std::unique_ptr<btCollisionShape> built;  // owned copy, when the shape has no shared one
    btCollisionShape* active = nullptr;       // what the object carries: built or shared
    std::unique_ptr<btCollisionObject> object;
    uint64_t built_revision = ~0ull;
    glm::vec3 built_scale{0.0f};
    bool in_world = false;
};

// The body and slot a Bullet object belongs to.
inline PhysicsBody* body_of(const btCollisionObject* o) {
    return static_cast<PhysicsBody*>(o->getUserPointer());
}
inline int slot_of(const btCollisionObject* o) { return o->getUserIndex(); }

}  // namespace eng
