/*
 * Gives objects increasing ids and keeps a map from id to live pointer, which the lookups and
 * WeakHandle rely on. Ids are not reused, so a stale id cannot reach a newer object.
 */
#include "engine/core/object.h"

#include <atomic>
#include <unordered_map>

namespace eng {
namespace {
std::atomic<ObjectId> g_next_id{1};

// Objects are made and destroyed on the main thread only.
std::unordered_map<ObjectId, Object*>& registry() {
    // Built on first use, so objects created during static initialization find it ready.
    static std::unordered_map<ObjectId, Object*> r;
    return r;
}
}  // namespace

Object::Object() : id_(g_next_id.fetch_add(1)) { registry().emplace(id_, this); }

Object::~Object() { registry().erase(id_); }

bool is_alive(ObjectId id) { return id != 0 && registry().count(id) > 0; }

Object* object_from_id(ObjectId id) {
    auto& r = registry();
    auto it = r.find(id);
    return it == r.end() ? nullptr : it->second;
}

size_t live_object_count() { return registry().size(); }
ObjectId peek_next_object_id() { return g_next_id.load(); }

}  // namespace eng
