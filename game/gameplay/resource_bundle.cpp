/*
 * Keeps amounts per resource kind in a short list in which each kind appears once, in the order it
 * was first set. Both adds end in set, which guards that rule.
 */
#include "game/gameplay/resource_bundle.h"

#include <algorithm>
#include <limits>

int64_t saturating_add(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // Two numbers overflow only when they share a sign, so the sign of b alone tells which limit
    // was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

ResourceBundle::ResourceBundle(std::initializer_list<Entry> entries) {
    // Going through set means a repeated kind keeps its last amount: {wood, 2}, {wood, 3} gives 3
    // wood, not 5.
    for (const Entry& e : entries) set(e.kind, e.amount);
}

ResourceBundle ResourceBundle::zero_stock() {
    ResourceBundle b;
    for (ResourceKind k : RESOURCE_STOCK_ORDER) b.entries_.push_back({k, 0});
    return b;
}

int64_t ResourceBundle::get(ResourceKind kind) const {
    for (const Entry& e : entries_)
        if (e.kind == kind) return e.amount;
    return 0;
}

bool ResourceBundle::has(ResourceKind kind) const {
    return std::any_of(entries_.begin(), entries_.end(), [kind](const Entry& e) { return e.kind == kind; });
}

void ResourceBundle::set(ResourceKind kind, int64_t amount) {
    for (Entry& e : entries_) {
        if (e.kind == kind) {
            e.amount = amount;
            return;
        }
    }
    entries_.push_back({kind, amount});
}

void ResourceBundle::add(ResourceKind kind, int64_t amount) { set(kind, saturating_add(get(kind), amount)); }

void ResourceBundle::add(const ResourceBundle& other) {
    for (const Entry& e : other.entries_) add(e.kind, e.amount);
}

eng::Value ResourceBundle::to_value() const {
    eng::Value::Dict d;
    for (const Entry& e : entries_) d[std::string(resource_kind_id(e.kind))] = eng::Value(static_cast<long long>(e.amount));
    return eng::Value(std::move(d));
}
