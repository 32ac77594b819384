#pragma once
// Base of every engine object: a unique id from a counter and a registry for validity checks.
#include <cstddef>
#include <cstdint>

namespace eng {

using ObjectId = uint64_t;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Ids start at 1 and count up in creation order, so a run is reproducible.
    ObjectId id() const { return id_; }

    template <class T>
    bool is_a() const { return dynamic_cast<const T*>(this) != nullptr; }

private:
    ObjectId id_;
};

// True while the object with this id exists.
bool is_alive(ObjectId id);
Object* object_from_id(ObjectId id);
// Number of live objects (for statistics).
size_t live_object_count();
// Tests only: the next id handed out.
ObjectId peek_next_object_id();

// A weak reference: yields the object while it exists and is of type T, else nullptr.
template <class T>
class WeakHandle {
public:
    WeakHandle() = default;
    WeakHandle(const T* obj) : id_(obj ? obj->id() : 0) {}
    T* get() const { return id_ ? dynamic_cast<T*>(object_from_id(id_)) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = 0; }
    bool operator==(const WeakHandle& o) const { return id_ == o.id_; }

private:
    ObjectId id_ = 0;
};

}  // namespace eng
