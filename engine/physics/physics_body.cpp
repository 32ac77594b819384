/*
 * Holds shapes in numbered slots, each with its own Bullet object, and keeps those objects in step
 * with the body. Changes to a slot, or to the body's place or active state, end in refresh_slot(),
 * which decides whether the object belongs in the world, or place_slot(), which moves it and
 * rebuilds its shape when needed. Removed slots stay in the list for reuse, so the other slots
 * keep their numbers. After detach_world() the state can still be set, but nothing enters a world.
 */
#include "engine/physics/physics_body.h"

#include "engine/core/log.h"
#include "engine/physics/body_slot.h"
#include "engine/physics/physics_world.h"

namespace eng {

PhysicsBody::PhysicsBody(PhysicsWorld& world, BodyKind kind, Object* owner)
    : world_(&world), kind_(kind), owner_(owner) {
    id_ = world.register_body(*this);
}

PhysicsBody::~PhysicsBody() {
    if (!world_) return;
    for (auto& s : slots_)
        if (s->in_world) world_->remove_object(s->object.get());
    world_->unregister_body(*this);
}

// Objects are marked as out without being removed one by one. With the world null, the destructor
// then skips both removal and unregistering.
void PhysicsBody::detach_world() {
    for (auto& s : slots_) s->in_world = false;
    world_ = nullptr;
}

PhysicsBody::Slot* PhysicsBody::slot_at(int slot) const {
    if (slot < 0 || slot >= int(slots_.size()) || !slots_[size_t(slot)]->used) return nullptr;
    return slots_[size_t(slot)].get();
}

void PhysicsBody::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    for (auto& s : slots_) refresh_slot(*s);
}

void PhysicsBody::set_transform(const Transform3& t) {
    if (!bt::finite(t)) {
        // A NaN or infinite place would poison the broadphase tree: the body stays where it was.
        if (!warned_non_finite_) log_warning("physics body: a non-finite transform was refused; the body stays put");
        warned_non_finite_ = true;
        return;
    }
    transform_ = t;
    for (auto& s : slots_)
        if (s->in_world) place_slot(*s);
}

// Puts the slot's object at body x local, rebuilding its shape when the scale or the
// description changed.
void PhysicsBody::place_slot(Slot& s) {
    Transform3 world_t = transform_ * s.local;
    glm::mat3 rotation;
    glm::vec3 scale;
    bt::split_scale(world_t.basis, rotation, scale);
    if (!s.active || s.built_revision != s.shape->revision() || scale != s.built_scale) {
        // The shared Bullet shape serves an unscaled slot; a scale of (1, 2, 1) needs a copy built
        // for this slot. When the shape has no shared one, scale 1 gets a copy too.
        btCollisionShape* shared = scale == glm::vec3(1.0f) ? s.shape->shared_unscaled() : nullptr;
        s.built = shared ? nullptr : s.shape->build(scale);
        s.active = shared ? shared : s.built.get();
        s.built_revision = s.shape->revision();
        s.built_scale = scale;
        s.object->setCollisionShape(s.active);
    }
    s.object->setWorldTransform(bt::transform(rotation, world_t.origin));
    if (s.in_world && world_) world_->update_object_bounds(s.object.get());
}

void PhysicsBody::refresh_slot(Slot& s) {
    // All of these must hold: an inactive body, a disabled slot or a null shape keeps the object
    // out. A repeated call with nothing changed does nothing.
    bool want = world_ && active_ && s.used && !s.disabled && s.shape;
    if (want && !s.in_world) {
        s.in_world = true;
        place_slot(s);
        world_->add_object(s.object.get());
    } else if (!want && s.in_world) {
        s.in_world = false;
        if (world_) world_->remove_object(s.object.get());
    }
}

int PhysicsBody::add_shape(std::shared_ptr<Shape> shape, const Transform3& placed) {
    const Transform3 local = bt::finite(placed) ? placed : Transform3{};
    // Reuse a freed slot, so bodies whose shapes come and go do not grow.
    for (auto& old : slots_) {
        if (old->used) continue;
        old->used = true;
        old->disabled = false;
        old->shape = std::move(shape);
        old->local = local;
        refresh_slot(*old);
        return old->index;
    }
    // The index equals the position in slots_, which slot_at() and the Bullet user index both rely
    // on.
    auto s = std::make_unique<Slot>();
    s->index = int(slots_.size());
    s->shape = std::move(shape);
    s->local = local;
    s->object = std::make_unique<btCollisionObject>();
    s->object->setUserPointer(this);
    s->object->setUserIndex(s->index);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (kind_ == BodyKind::Character) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kind_ == BodyKind::Area) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s->object->setCollisionFlags(flags);
    if (s->shape && kind_ == BodyKind::Character && !s->shape->is_convex())
        log_warning("character body: a plane or triangle mesh shape does not move; it is ignored by sweeps");
    slots_.push_back(std::move(s));
    refresh_slot(*slots_.back());
    return slots_.back()->index;
}

void PhysicsBody::remove_shape(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return;
    // Clearing this first makes refresh_slot() take the object out of the world before its shape
    // is freed. Deferred changes for the number are dropped because add_shape() may hand it to
    // another shape.
    s->used = false;
    refresh_slot(*s);
    if (world_) world_->drop_deferred(*this, slot);
    s->shape.reset();
    s->built.reset();
    s->active = nullptr;
}

void PhysicsBody::set_shape(int slot, std::shared_ptr<Shape> shape) {
    Slot* s = slot_at(slot);
    if (!s) return;
    bool was = s->in_world;
    // The object leaves the world while its old shape is still alive. With active null, placing
    // the slot again has to fetch or build the new shape; a null shape leaves the slot out.
    if (was) world_->remove_object(s->object.get());
    s->in_world = false;
    s->shape = std::move(shape);
    s->built.reset();
    s->active = nullptr;
    refresh_slot(*s);
}

void PhysicsBody::set_shape_transform(int slot, const Transform3& local) {
    Slot* s = slot_at(slot);
    if (!s || !bt::finite(local)) return;
    s->local = local;
    if (s->in_world) place_slot(*s);
}

void PhysicsBody::set_shape_disabled(int slot, bool disabled) {
    Slot* s = slot_at(slot);
    if (!s) return;
    s->disabled = disabled;
    refresh_slot(*s);
}

void PhysicsBody::set_shape_disabled_deferred(int slot, bool disabled) {
    if (!slot_at(slot)) return;
    if (world_)
        world_->defer_shape_disabled(*this, slot, disabled);
    else
        set_shape_disabled(slot, disabled);
}

bool PhysicsBody::shape_disabled(int slot) const {
    Slot* s = slot_at(slot);
    // An unknown or freed slot reads as disabled.
    return !s || s->disabled;
}

const Shape* PhysicsBody::shape(int slot) const {
    Slot* s = slot_at(slot);
    return s ? s->shape.get() : nullptr;
}

std::shared_ptr<Shape> PhysicsBody::shape_ptr(int slot) const {
    Slot* s = slot_at(slot);
    return s ? s->shape : nullptr;
}

Transform3 PhysicsBody::shape_transform(int slot) const {
    Slot* s = slot_at(slot);
    return s ? s->local : Transform3{};
}

bool PhysicsBody::shape_in_world(int slot) const {
    Slot* s = slot_at(slot);
    return s && s->in_world;
}

}  // namespace eng
