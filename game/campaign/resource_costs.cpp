/*
 * Formats, checks and applies costs against a stock, and rebuilds costs from stored values.
 * Checking, spending and refunding share one rule that reads negative amounts as 0.
 */
#include "game/campaign/resource_costs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/format.h"
#include "engine/core/translate.h"

namespace varnhold {

namespace {

// Without this floor, spending a cost of -5 would add 5 to the stock.
int64_t price(int64_t amount) { return std::max<int64_t>(0, amount); }

}  // namespace

std::string resource_display_name(ResourceKind kind) { return eng::tr(resource_source_name(kind)); }

std::string resource_display_name(std::string_view kind_id) {
    const std::optional<ResourceKind> kind = resource_kind_from_id(kind_id);
    return kind ? resource_display_name(*kind) : std::string(kind_id);
}

std::string format_cost(const ResourceBundle& cost) {
    const char* separator = eng::locale_is_chinese() ? "、" : ", ";
    std::string out;
    for (const ResourceBundle::Entry& e : cost.entries()) {
        if (!out.empty()) out += separator;
        out += eng::strformat("%s ×%lld", resource_display_name(e.kind).c_str(), static_cast<long long>(e.amount));
    }
    return out;
}

std::string format_shortage(const ResourceBundle& stock, const ResourceBundle& cost) {
    ResourceBundle missing;
    for (const ResourceBundle::Entry& e : cost.entries()) {
        int64_t have = stock.get(e.kind);
        if (have >= e.amount) continue;
        int64_t lack = 0;
        // The stock is below the amount here, so the difference can only overflow upwards, when
        // the stock is very negative.
        if (__builtin_sub_overflow(e.amount, have, &lack)) lack = INT64_MAX;
        missing.set(e.kind, lack);
    }
    return format_cost(missing);
}

// An empty cost is always affordable.
bool can_afford(const ResourceBundle& stock, const ResourceBundle& cost) {
    return std::all_of(cost.entries().begin(), cost.entries().end(),
                       [&](const ResourceBundle::Entry& e) { return stock.get(e.kind) >= price(e.amount); });
}

bool spend_cost(ResourceBundle& stock, const ResourceBundle& cost) {
    // The whole cost is checked before anything is deducted, so a refusal leaves the stock
    // untouched.
    if (!can_afford(stock, cost)) return false;
    for (const ResourceBundle::Entry& e : cost.entries()) stock.set(e.kind, stock.get(e.kind) - price(e.amount));
    return true;
}

void refund_cost(ResourceBundle& stock, const ResourceBundle& refund) {
    for (const ResourceBundle::Entry& e : refund.entries()) stock.add(e.kind, price(e.amount));
}

// Unlike a refund, negative amounts are summed as they are.
void merge_cost(ResourceBundle& target, const ResourceBundle& addition) { target.add(addition); }

ResourceBundle normalized_cost(const eng::Value& stored) {
    ResourceBundle out;
    if (!stored.is_dict()) return out;
    // Walking the display order fixes the order of the result, whatever the stored order, and
    // ignores unknown keys.
    for (ResourceKind kind : RESOURCE_DISPLAY_ORDER) {
        const eng::Value& v = stored[std::string(resource_kind_id(kind))];
        if (!v.is_number()) continue;
        const double real = v.as_float();
        if (!std::isfinite(real)) continue;
        // Beyond the 64-bit range as_int falls back; read those by their sign.
        int64_t amount = v.as_int(real > 0 ? ResourceBundle::MAX_STORED_AMOUNT : 0);
        // A stored -5 becomes 0 and 1e30 becomes MAX_STORED_AMOUNT; a stored 0 stays as an entry.
        out.set(kind, std::clamp<int64_t>(amount, 0, ResourceBundle::MAX_STORED_AMOUNT));
    }
    return out;
}

}  // namespace varnhold
