#pragma once
// A table from object id to a value in one flat array (open addressing, id 0 marks a free entry).
// Adding an id costs no allocation until the table grows, and clearing keeps the room and the
// values' own storage, so the crowd's per-target records stay allocation-free once sized.
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace varnhold {

template <class T>
class IdTable {
public:
    // Room for `count` ids before the first growth.
    explicit IdTable(size_t count = 0) { grow_to(count); }

    size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }

    // The value for `id`, or nullptr when the table has none (and for id 0).
    T* find(eng::ObjectId id) {
        if (!id || entries_.empty()) return nullptr;
        for (size_t h = slot_of(id);; h = (h + 1) & mask()) {
            if (entries_[h].id == id) return &entries_[h].value;
            if (!entries_[h].id) return nullptr;
        }
    }
    const T* find(eng::ObjectId id) const { return const_cast<IdTable*>(this)->find(id); }

    // The value for `id`, added when missing. A reused entry keeps its old value, as a cleared
    // table leaves it: callers reset what they rely on. Id 0 is not a key.
    T& at(eng::ObjectId id) {
        if (T* v = find(id)) return *v;
        if ((used_ + 1) * 4 > entries_.size() * 3) grow_to((used_ + 1) * 2);
        size_t h = slot_of(id);
        while (entries_[h].id) h = (h + 1) & mask();
        entries_[h].id = id;
        ++used_;
        return entries_[h].value;
    }

    // Forgets every id; the room and the values' storage stay.
    void clear() {
        for (Entry& e : entries_) e.id = 0;
        used_ = 0;
    }

    template <class Fn>
    void for_each(Fn&& fn) {
        for (Entry& e : entries_)
            if (e.id) fn(e.id, e.value);
    }

private:
    struct Entry {
        eng::ObjectId id = 0;
        T value{};
    };
    size_t mask() const { return entries_.size() - 1; }
    size_t slot_of(eng::ObjectId id) const { return size_t((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> 32) & mask(); }

    // At least `count` ids at three quarters full, rounded up to a power of two.
    void grow_to(size_t count) {
        size_t want = 16;
        while (want * 3 < count * 4) want <<= 1;
        if (want <= entries_.size()) return;
        std::vector<Entry> old = std::move(entries_);
        entries_.assign(want, Entry{});
        used_ = 0;
        for (Entry& e : old)
            if (e.id) {
                size_t h = slot_of(e.id);
                while (entries_[h].id) h = (h + 1) & mask();
                entries_[h] = std::move(e);
                ++used_;
            }
    }

    std::vector<Entry> entries_;
    size_t used_ = 0;
};

}  // namespace varnhold
