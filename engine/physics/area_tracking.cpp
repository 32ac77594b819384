// Area contents: after each tick every watching area finds the bodies inside it and reports
// who entered and who left since the last tick.
#include <algorithm>

#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// Collects the ids of bodies touching one area object.
struct AreaCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsBody& area;
    const btCollisionObject* self;
    std::vector<BodyId>& ids;

    AreaCallback(const PhysicsBody& a, const btCollisionObject* s, std::vector<BodyId>& out)
        : area(a), self(s), ids(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = body_of(o);
        return b && b != &area && b->kind() != BodyKind::Area && (b->layer() & area.mask()) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        ids.push_back(body_of(other)->id());
        return 0;
    }
};

}  // namespace

void PhysicsWorld::update_areas() {
    sync_shapes();
    auto& events = impl_->area_events;
    auto& now = impl_->scratch_ids;
    events.clear();
    for (PhysicsBody* area : areas_) {
        now.clear();
        if (area->watching() && area->active()) {
            for (const auto& s : area->slots_) {
                if (!s->in_world) continue;
                AreaCallback cb(*area, s->object.get(), now);
                impl_->world.contactTest(s->object.get(), cb);
            }
            std::sort(now.begin(), now.end());
            now.erase(std::unique(now.begin(), now.end()), now.end());
        }
        auto& before = area->overlapping_;
        // Both lists are sorted: one merge gives exits and entries in id order.
        size_t i = 0, j = 0;
        while (i < before.size() || j < now.size()) {
            if (j == now.size() || (i < before.size() && before[i] < now[j])) {
                events.push_back({area->id(), before[i++], false});
            } else if (i == before.size() || now[j] < before[i]) {
                events.push_back({area->id(), now[j++], true});
            } else {
                ++i, ++j;
            }
        }
        before.assign(now.begin(), now.end());
    }
    // Handlers may free bodies: each report checks that both ends still exist.
    for (const auto& e : events) {
        PhysicsBody* area = body(e.area);
        PhysicsBody* other = body(e.other);
        if (!area || !other) continue;
        // A copy: the handler may free the area, and with it the function being run.
        auto handler = e.entered ? area->on_body_arrived : area->on_body_left;
        if (handler) handler(*other);
    }
}

}  // namespace eng
