#pragma once
// A count per resource kind: the shape of every stock, cost, loot, refund and reward.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/value.h"
#include "game/gameplay/resource_kind.h"

class ResourceBundle {
public:
    struct Entry {
        ResourceKind kind;
        int64_t amount = 0;
        bool operator==(const Entry&) const = default;
    };

    // Largest count a bundle read from storage may carry; far below where sums or doubling
    // could overflow 64 bits.
    static constexpr int64_t MAX_STORED_AMOUNT = 1'000'000'000'000;

    ResourceBundle() = default;
    ResourceBundle(std::initializer_list<Entry> entries);

    // Every kind at 0, in stock order: the shape of the stage's stock and battle loot.
    static ResourceBundle zero_stock();

    // Kinds the bundle lacks count as 0.
    int64_t get(ResourceKind kind) const;
    bool has(ResourceKind kind) const;
    // Changes a kind in place, or appends it at the end when new.
    void set(ResourceKind kind, int64_t amount);
    // Adds kind by kind, saturating at the 64-bit limits; new kinds go at the end.
    void add(ResourceKind kind, int64_t amount);
    void add(const ResourceBundle& other);

    // Kinds in the bundle's own order (the order it is shown in).
    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

    // Same kinds in the same order with the same amounts.
    bool operator==(const ResourceBundle& o) const = default;

    // Kind ids to whole counts, for node metadata and stored files.
    eng::Value to_value() const;

private:
    std::vector<Entry> entries_;
};

// a + b without wrapping around.
int64_t saturating_add(int64_t a, int64_t b);
