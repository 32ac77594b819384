#pragma once
// The slot class of a placed building, counted in the build-phase label. Nothing limits how many
// buildings of a class may stand.
#include <string_view>

namespace varnhold {

enum class BuildingSlotKind { wall, tower, function };

std::string_view building_slot_kind_id(BuildingSlotKind kind);

// wall for the eight barriers (stakes and walls), tower for every attack row, function for the
// rest. Callers filter out ids outside the catalogue; should one slip through it counts as
// function.
BuildingSlotKind building_slot_kind(std::string_view building_id);

}  // namespace varnhold
