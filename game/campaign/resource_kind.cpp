/*
 * Converts resource and drop kinds to their text ids and back, and between the two enums by
 * number. Ids and names come from tables indexed by the enumerator's value, and the lookups from
 * text scan the same id tables, so one table serves both directions. The shared numbering is
 * checked at compile time for wood, coin and crystal.
 */
#include "game/campaign/resource_kind.h"

namespace varnhold {

// A drop of a resource carries the resource of the same number.
static_assert(static_cast<int>(DropKind::wood) == static_cast<int>(ResourceKind::wood));
static_assert(static_cast<int>(DropKind::coin) == static_cast<int>(ResourceKind::coin));
static_assert(static_cast<int>(DropKind::crystal) == static_cast<int>(ResourceKind::crystal));

namespace {

// Follows ResourceKind's order: crystal is 5, coin is 6. Swapped entries would still compile and
// give stored ids another meaning.
constexpr std::array<std::string_view, RESOURCE_KIND_COUNT> KIND_IDS = {
    "wood", "stone", "iron", "gunpowder", "xuantie", "crystal", "coin"};
constexpr std::array<std::string_view, RESOURCE_KIND_COUNT> KIND_NAMES = {
    "木材", "石料", "铁矿", "火药", "玄铁", "灵晶", "铜钱"};
constexpr std::array<std::string_view, DROP_KIND_COUNT> DROP_IDS = {
    "wood", "stone", "iron", "gunpowder", "xuantie", "crystal", "coin", "experience", "healing"};

}  // namespace

std::string_view resource_kind_id(ResourceKind kind) { return KIND_IDS[static_cast<size_t>(kind)]; }

std::optional<ResourceKind> resource_kind_from_id(std::string_view id) {
    for (size_t i = 0; i < KIND_IDS.size(); ++i)
        if (KIND_IDS[i] == id) return static_cast<ResourceKind>(i);
    return std::nullopt;
}

std::string_view resource_source_name(ResourceKind kind) { return KIND_NAMES[static_cast<size_t>(kind)]; }

std::string_view drop_kind_id(DropKind kind) { return DROP_IDS[static_cast<size_t>(kind)]; }

std::optional<DropKind> drop_kind_from_id(std::string_view id) {
    for (size_t i = 0; i < DROP_IDS.size(); ++i)
        if (DROP_IDS[i] == id) return static_cast<DropKind>(i);
    return std::nullopt;
}

std::optional<ResourceKind> drop_resource(DropKind kind) {
    // Must come before the cast: experience is 7, past coin at 6, and as a ResourceKind would
    // index beyond KIND_IDS.
    if (kind == DropKind::experience || kind == DropKind::healing) return std::nullopt;
    return static_cast<ResourceKind>(static_cast<int>(kind));
}

DropKind drop_of(ResourceKind kind) { return static_cast<DropKind>(static_cast<int>(kind)); }

}  // namespace varnhold
