#pragma once
// A body in the collision world: a kind, layer and mask bits, a transform and a set of shape
// slots. Nodes own one each; tests and benchmarks may use them directly.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shapes.h"

namespace eng {

class PhysicsWorld;

class PhysicsBody {
public:
    PhysicsBody(PhysicsWorld& world, BodyKind kind, Object* owner = nullptr);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // Creation order within the world: ties in query results go to the smaller id.
    BodyId id() const { return id_; }
    BodyKind kind() const { return kind_; }
    Object* owner() const { return owner_; }
    void set_owner(Object* owner) { owner_ = owner; }
    PhysicsWorld* world() const { return world_; }

    uint32_t layer() const { return layer_; }
    uint32_t mask() const { return mask_; }
    void set_layer(uint32_t bits) { layer_ = bits; }
    void set_mask(uint32_t bits) { mask_ = bits; }

    // Out of the world while inactive (pooled or outside the tree); shapes keep their state.
    bool active() const { return active_; }
    void set_active(bool on);

    const Transform3& transform() const { return transform_; }
    // A non-finite transform is refused (logged once): the body keeps its last place.
    void set_transform(const Transform3& t);

    // Shape slots keep their number until removed.
    int add_shape(std::shared_ptr<Shape> shape, const Transform3& local = {});
    void remove_shape(int slot);
    void set_shape(int slot, std::shared_ptr<Shape> shape);
    void set_shape_transform(int slot, const Transform3& local);
    void set_shape_disabled(int slot, bool disabled);
    // Takes effect when the world flushes its deferred changes at the end of the frame.
    void set_shape_disabled_deferred(int slot, bool disabled);
    bool shape_disabled(int slot) const;
    const Shape* shape(int slot) const;
    std::shared_ptr<Shape> shape_ptr(int slot) const;
    Transform3 shape_transform(int slot) const;
    int shape_slot_count() const { return int(slots_.size()); }
    // A slot that takes part in collisions now.
    bool shape_in_world(int slot) const;

    // Areas: whether this area watches others, and whether areas and area queries see it.
    bool watching() const { return watching_; }
    void set_watching(bool on) { watching_ = on; }
    bool detectable() const { return detectable_; }
    void set_detectable(bool on) { detectable_ = on; }
    // Bodies inside this area as of the last area update, by id.
    const std::vector<BodyId>& overlapping() const { return overlapping_; }
    std::function<void(PhysicsBody& other)> on_body_arrived;
    std::function<void(PhysicsBody& other)> on_body_left;

    struct Slot;

private:
    friend class PhysicsWorld;
    Slot* slot_at(int slot) const;
    void refresh_slot(Slot& s);
    void place_slot(Slot& s);
    void detach_world();

    PhysicsWorld* world_;
    BodyKind kind_;
    Object* owner_;
    BodyId id_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    bool active_ = true;
    bool watching_ = true;
    bool detectable_ = true;
    bool warned_non_finite_ = false;
    Transform3 transform_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<BodyId> overlapping_;
};

}  // namespace eng
