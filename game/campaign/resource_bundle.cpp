/*
 * Implements the bundle operations that need not run at compile time, with sums that stop at the
 * 64-bit limits.
 */
#include "game/campaign/resource_bundle.h"

#include <limits>

namespace varnhold {

int64_t saturating_add(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // Only operands of equal sign can overflow, so the sign of b tells which limit was crossed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

ResourceBundle ResourceBundle::zero_stock() {
    ResourceBundle b;
    for (ResourceKind k : RESOURCE_STOCK_ORDER) b.set(k, 0);
    return b;
}

// A kind not yet held starts from 0 and is appended.
void ResourceBundle::add(ResourceKind kind, int64_t amount) { set(kind, saturating_add(get(kind), amount)); }

void ResourceBundle::add(const ResourceBundle& other) {
    for (const Entry& e : other.entries()) add(e.kind, e.amount);
}

eng::Value ResourceBundle::to_value() const {
    eng::Value::Dict d;
    for (const Entry& e : entries())
        d[std::string(resource_kind_id(e.kind))] = eng::Value(static_cast<long long>(e.amount));
    return eng::Value(std::move(d));
}

}  // namespace varnhold
