#pragma once
// The stock resources and what a pickup can carry, with their text ids and display names.
#include <array>
#include <optional>
#include <string_view>

namespace varnhold {

// Enumerator order is the display order (resource bar, result loot, tester's page).
enum class ResourceKind { wood, stone, iron, gunpowder, xuantie, crystal, coin };

inline constexpr int RESOURCE_KIND_COUNT = 7;

// Display order, as above.
inline constexpr std::array<ResourceKind, RESOURCE_KIND_COUNT> RESOURCE_DISPLAY_ORDER = {
    ResourceKind::wood,    ResourceKind::stone,   ResourceKind::iron, ResourceKind::gunpowder,
    ResourceKind::xuantie, ResourceKind::crystal, ResourceKind::coin};

// Order of the kinds in the stage's stock and in the progress file.
inline constexpr std::array<ResourceKind, RESOURCE_KIND_COUNT> RESOURCE_STOCK_ORDER = {
    ResourceKind::wood,    ResourceKind::stone, ResourceKind::iron,   ResourceKind::gunpowder,
    ResourceKind::xuantie, ResourceKind::coin,  ResourceKind::crystal};

// "wood", "stone", ... as stored in files and metadata.
std::string_view resource_kind_id(ResourceKind kind);
std::optional<ResourceKind> resource_kind_from_id(std::string_view id);
// Chinese source text of the kind's name, untranslated ("木材" ...).
std::string_view resource_source_name(ResourceKind kind);

// A pickup carries one of the seven resources, experience or healing.
enum class DropKind { wood, stone, iron, gunpowder, xuantie, crystal, coin, experience, healing };

inline constexpr int DROP_KIND_COUNT = 9;

std::string_view drop_kind_id(DropKind kind);
std::optional<DropKind> drop_kind_from_id(std::string_view id);
// The resource a drop carries; none for experience and healing.
std::optional<ResourceKind> drop_resource(DropKind kind);
DropKind drop_of(ResourceKind kind);

}  // namespace varnhold
