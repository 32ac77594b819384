#pragma once
// Internal: the Bullet objects behind a PhysicsWorld and its reusable scratch buffers.
#include <memory>
#include <vector>

#include "engine/physics/body_slot.h"
#include "engine/physics/physics_world.h"

namespace eng {

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    // Query stand-ins, reused so queries do not allocate Bullet objects per call.
    btSphereShape query_sphere{1.0f};
    btCollisionObject query_object;

    struct Deferred {
        BodyId body;
        int slot;
        bool disabled;
    };
    std::vector<Deferred> deferred;

    struct AreaEvent {
        BodyId area;
        BodyId other;
        bool entered;
    };
    std::vector<AreaEvent> area_events;
    std::vector<BodyId> scratch_ids;
    std::vector<BodyId> scratch_exclude;
};

// True when a filter lets a body through (layer, kind, detectable, exclusions).
inline bool filter_accepts(const QueryFilter& f, const PhysicsBody& b) {
    if ((b.layer() & f.mask) == 0) return false;
    if (b.kind() == BodyKind::Area ? (!f.areas || !b.detectable()) : !f.bodies) return false;
    for (BodyId id : f.exclude)
        if (id == b.id()) return false;
    return true;
}

}  // namespace eng
