// Ray, overlap and motion queries of the collision world.
#include <algorithm>
#include <cmath>

#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// The triangle mesh a Bullet object carries when it is one-sided (null otherwise).
const TriangleMeshShape* one_sided_mesh(const btCollisionObject* o) {
    // The object's user pointer leads to the body and its user index to the slot, whose shape
    // description knows about back faces.
    const PhysicsBody* b = body_of(o);
    const Shape* s = b ? b->shape(slot_of(o)) : nullptr;
    if (!s || s->kind() != ShapeKind::TriangleMesh) return nullptr;
    auto* mesh = static_cast<const TriangleMeshShape*>(s);
    return mesh->back_faces() ? nullptr : mesh;
}

// A mesh triangle's front normal in world space.
glm::vec3 world_front_normal(const btCollisionObject* o, const TriangleMeshShape& mesh, int triangle) {
    const PhysicsBody* b = body_of(o);
    Transform3 t = b->transform() * b->shape_transform(slot_of(o));
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled
    // by 2, (1, 1, 0) becomes (0.5, 1, 0) before normalising. The basis comes from the body and
    // slot because the Bullet transform carries no scale.
    glm::vec3 n = glm::inverse(glm::transpose(t.basis)) * mesh.front_normal(triangle);
    float len = glm::length(n);
    return len > 1e-12f ? n / len : n;
}

// Bullet only reports a hit nearer than m_closestHitFraction, so an equally near one on another body
// would never be seen; the callbacks keep that bound a hair beyond their best hit so ties reach
// them, and settle ties by body id.
btScalar just_beyond(btScalar f) { return std::nextafter(f, btScalar(2)); }

// Keeps the nearest accepted ray hit. Returning m_closestHitFraction unchanged rejects a hit
// without shortening the ray, so surfaces farther along can still be found.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    glm::vec3 from, to;
    RayHit hit;
    bool found = false;
    btScalar best = 1;

    RayCallback(const QueryFilter& f, const glm::vec3& a, const glm::vec3& b) : filter(f), from(a), to(b) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = body_of(o);
        return b && filter_accepts(filter, *b);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const btCollisionObject* o = r.m_collisionObject;
        PhysicsBody* b = body_of(o);
        glm::vec3 dir = to - from;
        glm::vec3 n = bt::vec(normal_in_world ? r.m_hitNormalLocal
                                              : o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        if (const TriangleMeshShape* mesh = one_sided_mesh(o); mesh && r.m_localShapeInfo) {
            glm::vec3 front = world_front_normal(o, *mesh, r.m_localShapeInfo->m_triangleIndex);
            // A front normal that points along the ray, or at right angles to it, means the ray
            // did not strike the front, so it passes through the triangle.
            if (glm::dot(front, dir) >= 0.0f) return m_closestHitFraction;  // came from behind
        }
        // Equal distances: the smaller id wins, whatever order the tree visits them in.
        if (found && (r.m_hitFraction > best || (r.m_hitFraction == best && b->id() >= hit.body_id)))
            return m_closestHitFraction;
        found = true;
        best = r.m_hitFraction;
        // The bound must move with best: left at 1 it would let farther hits through to be sorted
        // out here, and set to exactly best it would hide ties.
        m_closestHitFraction = just_beyond(best);
        m_collisionObject = o;
        hit.body = b;
        hit.collider = b->owner();
        hit.body_id = b->id();
        hit.shape = slot_of(o);
        // The fraction runs along the whole segment: from y = 10 to y = 0, a fraction of 0.25
        // gives a point at y = 7.5.
        hit.point = from + dir * float(r.m_hitFraction);
        float len = glm::length(n);
        hit.normal = len > 1e-12f ? n / len : n;
        return m_closestHitFraction;
    }
};

// Collects one entry per body, however many contact points or slots of it touch the probe. The
// distance runs from the query origin to the nearest reported contact point on the other body, not
// to its centre.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* self;
    glm::vec3 origin;
    std::vector<OverlapHit>& hits;

    OverlapCallback(const QueryFilter& f, const btCollisionObject* s, const glm::vec3& o, std::vector<OverlapHit>& h)
        : filter(f), self(s), origin(o), hits(h) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = body_of(o);
        return o != self && b && filter_accepts(filter, *b);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        bool self_first = w0->getCollisionObject() == self;
        const btCollisionObject* other = self_first ? w1->getCollisionObject() : w0->getCollisionObject();
        // Bullet may also report points that are close but apart; a positive distance is a gap,
        // while zero counts as touching.
        if (cp.getDistance() > 0.0f) return 0;
        PhysicsBody* b = body_of(other);
        glm::vec3 p = bt::vec(self_first ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        float d = glm::length(p - origin);
        for (auto& h : hits) {
            if (h.body_id == b->id()) {
                // A nearer point on a known body replaces both distance and slot, so the entry
                // names the slot that the nearest point lies on.
                if (d < h.distance) {
                    h.distance = d;
                    h.shape = slot_of(other);
                }
                return 0;
            }
        }
        hits.push_back({b, b->owner(), b->id(), slot_of(other), d});
        return 0;
    }
};

// Sorting comes before trimming so that the nearest bodies are the ones kept. A negative limit
// keeps everything and 0 keeps nothing; equal distances go to the smaller id.
void sort_and_trim(std::vector<OverlapHit>& hits, int max_results) {
    std::sort(hits.begin(), hits.end(), [](const OverlapHit& a, const OverlapHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.body_id < b.body_id;
    });
    if (max_results >= 0 && hits.size() > size_t(max_results)) hits.resize(size_t(max_results));
}

// Filters a body's sweep: what its mask meets, never itself or areas, never a surface it leaves.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsBody& self;
    std::span<const BodyId> exclude;
    glm::vec3 motion;
    const btCollisionObject* hit_object = nullptr;
    btScalar best = 1;
    glm::vec3 normal{0.0f}, point{0.0f};

    SweepCallback(const PhysicsBody& s, std::span<const BodyId> ex, const glm::vec3& m)
        : self(s), exclude(ex), motion(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = body_of(o);
        // The test is one-way: the other body's layer must meet this body's mask, while the other
        // body's mask plays no part.
        if (!b || b == &self || b->kind() == BodyKind::Area || (b->layer() & self.mask()) == 0) return false;
        return std::find(exclude.begin(), exclude.end(), b->id()) == exclude.end();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        glm::vec3 n = bt::vec(normal_in_world ? r.m_hitNormalLocal
                                              : o->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        float len = glm::length(n);
        if (len < 1e-12f) return m_closestHitFraction;
        n /= len;
        // A surface blocks when the motion goes into it. Moving by (1, 0, 0), a floor normal (0,
        // 1, 0) gives 0 and is ignored, while a wall normal (-1, 0, 0) gives -1 and counts.
        // Without this, a body resting on a floor could be stopped at fraction 0. The tolerance
        // scales with the motion's length, so it limits the angle and not the distance.
        if (glm::dot(n, motion) >= -1e-7f * glm::length(motion)) return m_closestHitFraction;
        if (const TriangleMeshShape* mesh = one_sided_mesh(o); mesh && r.m_localShapeInfo) {
            glm::vec3 front = world_front_normal(o, *mesh, r.m_localShapeInfo->m_triangleIndex);
            if (glm::dot(front, motion) >= 0.0f) return m_closestHitFraction;
        }
        // The same tie rule as for rays: if bodies 7 and 3 are both struck at 0.5, body 3 is kept
        // in whichever order they arrive.
        if (hit_object && (r.m_hitFraction > best ||
                           (r.m_hitFraction == best && body_of(o)->id() >= body_of(hit_object)->id())))
            return m_closestHitFraction;
        best = r.m_hitFraction;
        m_closestHitFraction = just_beyond(best);
        hit_object = o;
        normal = n;
        point = bt::vec(r.m_hitPointLocal);
        return m_closestHitFraction;
    }
};

// Gathers how far a body must move to leave what it overlaps.
struct RecoverCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsBody& self;
    const btCollisionObject* probe;
    float margin;
    glm::vec3 push{0.0f};
    btVector3 probe_min, probe_max;

    // The probe's box is taken once, here, so the probe must already stand at its test transform
    // and stay there while this callback is in use.
    RecoverCallback(const PhysicsBody& s, const btCollisionObject* p, float m) : self(s), probe(p), margin(m) {
        p->getCollisionShape()->getAabb(p->getWorldTransform(), probe_min, probe_max);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = body_of(o);
        if (!b || b == &self || b->kind() == BodyKind::Area || (b->layer() & self.mask()) == 0) return false;
        return may_penetrate(*o);
    }

    // The depth that separates two shapes is never more than their boxes overlap on any axis, so
    // boxes that overlap by less than half the margin (standing on a floor, brushing a wall) cannot
    // push and need no narrow phase.
    bool may_penetrate(const btCollisionObject& o) const {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        const btScalar least = margin * btScalar(0.5);
        for (int axis = 0; axis < 3; ++axis)
            if (std::min(hi[axis], probe_max[axis]) - std::max(lo[axis], probe_min[axis]) < least) return false;
        return true;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // Overlap up to the margin is tolerated. With a margin of 0.005, a distance of -0.02
        // leaves about 0.015 to resolve, and a distance of -0.003 leaves nothing.
        float depth = -cp.getDistance() - margin;
        if (depth <= 0.0f) return 0;
        bool self_first = w0->getCollisionObject() == probe;
        const btCollisionObject* other = self_first ? w1->getCollisionObject() : w0->getCollisionObject();
        // normalWorldOnB points from B toward A.
        glm::vec3 n = bt::vec(cp.m_normalWorldOnB);
        // The normal must point from the other object toward the probe, because that is the way
        // out; it is reversed when Bullet lists the probe second.
        if (!self_first) n = -n;
        if (const TriangleMeshShape* mesh = one_sided_mesh(other)) {
            // The triangle index belongs to whichever side is the mesh, hence the opposite side
            // from the probe.
            int tri = self_first ? index1 : index0;
            (void)part0;
            (void)part1;
            if (glm::dot(world_front_normal(other, *mesh, tri), n) < 0.0f) return 0;  // behind the face
        }
        // Adds just the part of the depth that the push so far does not cover along this normal. A
        // box on a floor with four contacts 0.02 deep moves up by 0.02, not 0.08; a later contact
        // 0.03 deep would add 0.01.
        float already = glm::dot(push, n);
        if (depth > already) push += n * (depth - already);
        return 0;
    }
};

}  // namespace

std::optional<RayHit> PhysicsWorld::cast_ray(const glm::vec3& from, const glm::vec3& to,
                                                  const QueryFilter& filter) {
    sync_shapes();
    // A ray of no length has no direction, so it reports nothing, as do non-finite ends.
    if (from == to || !bt::finite(from) || !bt::finite(to)) return std::nullopt;
    RayCallback cb(filter, from, to);
    impl_->world.rayTest(bt::vec(from), bt::vec(to), cb);
    if (!cb.found) return std::nullopt;
    return cb.hit;
}

namespace {

// Places the query stand-in with a shape and gathers what it overlaps.
void overlap_with(PhysicsWorld::Impl& impl, const btCollisionShape& shape, const glm::mat3& rotation,
                  const glm::vec3& origin, const QueryFilter& filter, int max_results, std::vector<OverlapHit>& out) {
    // One probe object serves the overlap queries of this world, so two of them must not run at
    // the same time.
    btCollisionObject& probe = impl.query_object;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(bt::transform(rotation, origin));
    OverlapCallback cb(filter, &probe, origin, out);
    impl.world.contactTest(&probe, cb);
    // The shape may be a temporary that the caller destroys on return; pointing the probe back at
    // the lasting sphere keeps it from dangling.
    probe.setCollisionShape(&impl.query_sphere);
    sort_and_trim(out, max_results);
}

}  // namespace

void PhysicsWorld::overlap_shape(const Shape& shape, const Transform3& at, const QueryFilter& filter,
                                   int max_results, std::vector<OverlapHit>& out) {
    // Cleared before the input is checked, so a refused transform leaves an empty list and not the
    // previous results.
    out.clear();
    if (!bt::finite(at)) return;
    sync_shapes();
    glm::mat3 rotation;
    glm::vec3 scale;
    bt::split_scale(at.basis, rotation, scale);
    if (shape.kind() == ShapeKind::Sphere) {
        // A sphere cannot stretch per axis, so the largest scale wins: radius 0.5 at scale (1, 2,
        // 1) is tested as radius 1. Resizing the lasting sphere also avoids building a shape for
        // each query.
        impl_->query_sphere.setUnscaledRadius(static_cast<const SphereShape&>(shape).radius() *
                                              std::max(scale.x, std::max(scale.y, scale.z)));
        overlap_with(*impl_, impl_->query_sphere, rotation, at.origin, filter, max_results, out);
    } else {
        std::unique_ptr<btCollisionShape> built = shape.build(scale);
        overlap_with(*impl_, *built, rotation, at.origin, filter, max_results, out);
    }
}

std::vector<OverlapHit> PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius,
                                                       const QueryFilter& filter, int max_results) {
    std::vector<OverlapHit> out;
    SphereShape sphere(radius);
    overlap_shape(sphere, Transform3::translated(center), filter, max_results, out);
    return out;
}

std::vector<OverlapHit> PhysicsWorld::overlap_body_shape(const PhysicsBody& body, int slot, const Transform3& at,
                                                           QueryFilter filter, int max_results) {
    std::vector<OverlapHit> out;
    const PhysicsBody::Slot* s = body.slot_at(slot);
    // Being disabled or out of the world does not matter here: a slot in use that has a shape can
    // be tested, at the place given by the caller.
    if (!s || !s->shape) return out;
    const Transform3 t = at * s->local;
    if (!bt::finite(t)) return out;
    sync_shapes();
    // The caller's list is copied so that the body's own id can be added. The filter is pointed at
    // the scratch list after the push, which may reallocate it, and the list must stay unchanged
    // until the query ends.
    auto& exclude = impl_->scratch_exclude;
    exclude.assign(filter.exclude.begin(), filter.exclude.end());
    exclude.push_back(body.id());
    filter.exclude = exclude;
    glm::mat3 rotation;
    glm::vec3 scale;
    bt::split_scale(t.basis, rotation, scale);
    // The body's own Bullet shape serves when it was built at this scale; else a temporary one.
    if (s->active && s->built_revision == s->shape->revision() && s->built_scale == scale) {
        overlap_with(*impl_, *s->active, rotation, t.origin, filter, max_results, out);
    } else {
        std::unique_ptr<btCollisionShape> built = s->shape->build(scale);
        overlap_with(*impl_, *built, rotation, t.origin, filter, max_results, out);
    }
    return out;
}

std::optional<MotionHit> PhysicsWorld::cast_motion(const PhysicsBody& body, const Transform3& from,
                                                   const glm::vec3& motion, std::span<const BodyId> exclude) {
    sync_shapes();
    // The limit is on the squared length, so motions shorter than about 1e-7 are skipped. The
    // negated comparison also turns away NaN, for which every ordered comparison is false.
    if (!(glm::dot(motion, motion) >= 1e-14f) || !bt::finite(motion) || !bt::finite(from)) return std::nullopt;
    std::optional<MotionHit> best;
    for (const auto& s : body.slots_) {
        // The sweep casts the shape to btConvexShape, so planes and triangle meshes have to be
        // left out here.
        if (!s->used || s->disabled || !s->shape || !s->shape->is_convex()) continue;
        Transform3 t = from * s->local;
        glm::mat3 rotation;
        glm::vec3 scale;
        bt::split_scale(t.basis, rotation, scale);
        std::unique_ptr<btCollisionShape> temp;
        const btCollisionShape* shape = s->active;
        // The slot's Bullet shape may be stale or built at another scale, since `from` need not be
        // the body's own transform; temp then owns a matching shape until this slot's sweep is
        // over.
        if (!shape || s->built_revision != s->shape->revision() || s->built_scale != scale) {
            temp = s->shape->build(scale);
            shape = temp.get();
        }
        SweepCallback cb(body, exclude, motion);
        // Both ends share one rotation, so the sweep is a pure translation.
        btTransform start = bt::transform(rotation, t.origin);
        btTransform end = bt::transform(rotation, t.origin + motion);
        impl_->world.convexSweepTest(static_cast<const btConvexShape*>(shape), start, end, cb, 0.0f);
        if (!cb.hit_object) continue;
        float f = float(cb.best);
        PhysicsBody* other = body_of(cb.hit_object);
        // Slots compete by the same rule as bodies: the smaller fraction wins, then the smaller
        // id. Two slots that strike the same body at the same fraction keep the earlier slot's
        // hit.
        if (best && (f > best->fraction || (f == best->fraction && other->id() >= best->body_id))) continue;
        MotionHit h;
        h.body = other;
        h.collider = other->owner();
        h.body_id = other->id();
        h.shape = slot_of(cb.hit_object);
        h.point = cb.point;
        h.normal = cb.normal;
        h.fraction = f;
        best = h;
    }
    if (best) {
        // Worked out once the nearest slot is known: a motion of (4, 0, 0) stopped at 0.25 has
        // travel (1, 0, 0) and remainder (3, 0, 0).
        best->travel = motion * best->fraction;
        best->remainder = motion - best->travel;
    }
    return best;
}

// Pushes `at` out of whatever the body overlaps and returns true if it changed. The body's own
// transform is left alone, so the caller has to apply the result.
bool PhysicsWorld::recover_from_penetration(const PhysicsBody& body, Transform3& at, float margin) {
    if (!bt::finite(at)) return false;
    sync_shapes();
    bool moved = false;
    // Leaving one surface can push the body into another, as in a corner, so the contacts are
    // gathered again after each move. Four passes bound the cost, and some overlap may remain
    // after the last.
    for (int pass = 0; pass < 4; ++pass) {
        glm::vec3 push(0.0f);
        for (const auto& s : body.slots_) {
            // The slot's real Bullet object acts as the probe, so the slot must be in the world,
            // where its object carries a shape.
            if (!s->in_world || !s->shape->is_convex()) continue;
            Transform3 t = at * s->local;
            glm::mat3 rotation;
            glm::vec3 scale;
            bt::split_scale(t.basis, rotation, scale);
            btCollisionObject* o = s->object.get();
            btTransform saved = o->getWorldTransform();
            // The push from earlier slots is included, so a later slot adds what is still needed
            // from there.
            o->setWorldTransform(bt::transform(rotation, t.origin + push));
            // Half the margin is left as tolerated overlap: a margin of 0.01 ignores contacts up
            // to 0.005 deep.
            RecoverCallback cb(body, o, margin * 0.5f);
            impl_->world.contactTest(o, cb);
            // The object is still part of the world, so its transform is put back before anything
            // else reads it.
            o->setWorldTransform(saved);
            push += cb.push;
        }
        // This is a squared length too: a push shorter than about 1e-6 counts as settled and ends
        // the passes.
        if (glm::dot(push, push) < 1e-12f) break;
        at.origin += push;
        moved = true;
    }
    return moved;
}

}  // namespace eng
