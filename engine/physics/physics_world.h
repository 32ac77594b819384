#pragma once
// The collision world: holds the bodies, answers ray, overlap and motion queries, tracks what
// each area contains, and applies deferred shape changes at the end of a frame. Queries given a
// NaN or infinite point, transform or motion find nothing.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_types.h"

class btCollisionWorld;
class btCollisionObject;

namespace eng {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Closest hit along the segment; ties go to the smaller body id.
    std::optional<RayHit> cast_ray(const glm::vec3& from, const glm::vec3& to,
                                        const QueryFilter& filter = {});

    // Bodies overlapping a shape placed at a transform, nearest first (then by id), at most
    // max_results. `out` is cleared and reused, so callers can keep one buffer.
    void overlap_shape(const Shape& shape, const Transform3& at, const QueryFilter& filter,
                         int max_results, std::vector<OverlapHit>& out);
    std::vector<OverlapHit> overlap_sphere(const glm::vec3& center, float radius,
                                             const QueryFilter& filter = {}, int max_results = 32);
    // A body's own shape (slot) placed at another transform; the body itself is left out.
    std::vector<OverlapHit> overlap_body_shape(const PhysicsBody& body, int slot, const Transform3& at,
                                                 QueryFilter filter = {}, int max_results = 32);

    // Sweeps the body's convex shapes from `from` by `motion` against the bodies its mask
    // meets (areas never block). Surfaces the body is leaving do not count.
    std::optional<MotionHit> cast_motion(const PhysicsBody& body, const Transform3& from,
                                         const glm::vec3& motion, std::span<const BodyId> exclude = {});
    // Pushes `origin` out of whatever the body overlaps (up to four passes); true when it moved.
    bool recover_from_penetration(const PhysicsBody& body, Transform3& at, float margin);

    // After every physics tick: refresh the contents of every watching area and report
    // entries and exits, in area order then body id order.
    void update_areas();
    // At the end of every frame: apply deferred shape changes.
    void flush_deferred();

    PhysicsBody* body(BodyId id) const;
    size_t body_count() const { return bodies_.size(); }

    struct Impl;

private:
    friend class PhysicsBody;
    BodyId register_body(PhysicsBody& b);
    void unregister_body(PhysicsBody& b);
    void add_object(btCollisionObject* o);
    void remove_object(btCollisionObject* o);
    void update_object_bounds(btCollisionObject* o);
    void defer_shape_disabled(PhysicsBody& b, int slot, bool disabled);
    void drop_deferred(PhysicsBody& b, int slot);
    void sync_shapes();

    std::unique_ptr<Impl> impl_;
    std::unordered_map<BodyId, PhysicsBody*> bodies_;
    std::vector<PhysicsBody*> areas_;
    BodyId next_id_ = 1;
    uint64_t seen_shape_changes_ = 0;
};

}  // namespace eng
