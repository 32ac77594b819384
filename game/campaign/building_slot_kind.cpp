/*
 * Sorts catalogue ids into three classes by category and gives each class its text id.
 */
#include "game/campaign/building_slot_kind.h"

#include "game/campaign/building_catalog.h"

namespace varnhold {

std::string_view building_slot_kind_id(BuildingSlotKind kind) {
    switch (kind) {
        case BuildingSlotKind::wall: return "wall";
        case BuildingSlotKind::tower: return "tower";
        case BuildingSlotKind::function: return "function";
    }
    // Reached only by a value that matches no enumerator, for instance one cast from an integer.
    return "function";
}

BuildingSlotKind building_slot_kind(std::string_view building_id) {
    const BuildingCatalogEntry* row = find_building(building_id);
    if (!row) return BuildingSlotKind::function;
    // The defense tab holds exactly the barriers.
    if (row->category == BuildingCategory::defense) return BuildingSlotKind::wall;
    // Categories other than defense and attack share the last return.
    if (row->category == BuildingCategory::attack) return BuildingSlotKind::tower;
    return BuildingSlotKind::function;
}

}  // namespace varnhold
