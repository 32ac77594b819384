#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/world_impl.h"

namespace eng {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // Pairs are never needed (no dynamics): moving a proxy must not gather them.
    impl_->broadphase.m_deferedcollide = true;
    impl_->query_object.setCollisionShape(&impl_->query_sphere);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies that outlive the world forget it; their Bullet objects leave with the world.
    auto& objects = impl_->world.getCollisionObjectArray();
    while (objects.size() > 0) impl_->world.removeCollisionObject(objects[objects.size() - 1]);
    for (auto& [id, b] : bodies_) b->detach_world();
}

BodyId PhysicsWorld::register_body(PhysicsBody& b) {
    BodyId id = next_id_++;
    bodies_[id] = &b;
    if (b.kind() == BodyKind::Area) areas_.push_back(&b);
    return id;
}

void PhysicsWorld::unregister_body(PhysicsBody& b) {
    bodies_.erase(b.id());
    if (b.kind() == BodyKind::Area) std::erase(areas_, &b);
    std::erase_if(impl_->deferred, [&](const Impl::Deferred& d) { return d.body == b.id(); });
    // A destroyed body leaves the areas that held it without a report.
    for (PhysicsBody* a : areas_) std::erase(a->overlapping_, b.id());
}

PhysicsBody* PhysicsWorld::body(BodyId id) const {
    auto it = bodies_.find(id);
    return it == bodies_.end() ? nullptr : it->second;
}

void PhysicsWorld::add_object(btCollisionObject* o) {
    impl_->world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::remove_object(btCollisionObject* o) { impl_->world.removeCollisionObject(o); }

void PhysicsWorld::update_object_bounds(btCollisionObject* o) {
    if (o->getBroadphaseHandle()) impl_->world.updateSingleAabb(o);
}

void PhysicsWorld::defer_shape_disabled(PhysicsBody& b, int slot, bool disabled) {
    impl_->deferred.push_back({b.id(), slot, disabled});
}

void PhysicsWorld::drop_deferred(PhysicsBody& b, int slot) {
    std::erase_if(impl_->deferred, [&](const Impl::Deferred& d) { return d.body == b.id() && d.slot == slot; });
}

void PhysicsWorld::flush_deferred() {
    // Changes queued while flushing wait for the next frame.
    std::vector<Impl::Deferred> now;
    now.swap(impl_->deferred);
    for (const auto& d : now)
        if (PhysicsBody* b = body(d.body)) b->set_shape_disabled(d.slot, d.disabled);
    if (impl_->deferred.empty()) {
        now.clear();
        impl_->deferred.swap(now);  // keep the buffer
    }
}

// Rebuilds the Bullet copies of shapes that were resized since the last query.
void PhysicsWorld::sync_shapes() {
    uint64_t changes = shape_change_counter();
    if (changes == seen_shape_changes_) return;
    seen_shape_changes_ = changes;
    for (auto& [id, b] : bodies_)
        for (auto& s : b->slots_)
            if (s->in_world && s->built_revision != s->shape->revision()) b->place_slot(*s);
}

}  // namespace eng
