#pragma once
// A count per resource kind: the shape of every stock, cost, loot, refund and reward.
// Each kind appears at most once, so the kinds live inline (no allocation) and tables of
// bundles are built at compile time.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/core/value.h"
#include "game/campaign/resource_kind.h"

namespace varnhold {

class ResourceBundle {
public:
    struct Entry {
        ResourceKind kind = ResourceKind::wood;
        int64_t amount = 0;
        constexpr bool operator==(const Entry&) const = default;
    };

    // Largest count a bundle read from storage may carry; far below where sums or doubling
    // could overflow 64 bits.
    static constexpr int64_t MAX_STORED_AMOUNT = 1'000'000'000'000;

    constexpr ResourceBundle() = default;
    // A kind named twice keeps its first place and its last amount.
    constexpr ResourceBundle(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) set(e.kind, e.amount);
    }

    // Every kind at 0, in stock order: the shape of the stage's stock and battle loot.
    static ResourceBundle zero_stock();

    // Kinds the bundle lacks count as 0.
    constexpr int64_t get(ResourceKind kind) const {
        const Entry* e = find(kind);
        return e ? e->amount : 0;
    }
    constexpr bool has(ResourceKind kind) const { return find(kind) != nullptr; }
    // Changes a kind in place, or appends it at the end when new.
    constexpr void set(ResourceKind kind, int64_t amount) {
        for (size_t i = 0; i < size_; ++i) {
            if (slots_[i].kind == kind) {
                slots_[i].amount = amount;
                return;
            }
        }
        if (size_ < slots_.size()) slots_[size_++] = {kind, amount};
    }
    // Adds kind by kind, saturating at the 64-bit limits; new kinds go at the end.
    void add(ResourceKind kind, int64_t amount);
    void add(const ResourceBundle& other);

    // Kinds in the bundle's own order (the order it is shown in).
    std::span<const Entry> entries() const { return {slots_.data(), size_}; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr size_t size() const { return size_; }
    constexpr void clear() { *this = ResourceBundle(); }

    // Same kinds in the same order with the same amounts.
    constexpr bool operator==(const ResourceBundle& o) const {
        if (size_ != o.size_) return false;
        for (size_t i = 0; i < size_; ++i)
            if (!(slots_[i] == o.slots_[i])) return false;
        return true;
    }

    // Kind ids to whole counts, for node metadata and stored files.
    eng::Value to_value() const;

private:
    constexpr const Entry* find(ResourceKind kind) const {
        for (size_t i = 0; i < size_; ++i)
            if (slots_[i].kind == kind) return &slots_[i];
        return nullptr;
    }

    std::array<Entry, RESOURCE_KIND_COUNT> slots_{};
    size_t size_ = 0;
};

// a + b without wrapping around.
int64_t saturating_add(int64_t a, int64_t b);

}  // namespace varnhold
