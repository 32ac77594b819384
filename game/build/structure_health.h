#pragma once
// Small questions build mode asks of a placed building: whether it still stands in the world
// (not freed, not on its way out) and what share of its health it has.
#include "game/structures/varnhold_structure.h"

namespace varnhold {

// Not null, in the scene tree and not queued to be freed.
inline bool structure_is_valid(const VarnholdStructure* s) {
    return s && s->is_inside_tree() && !s->is_destroy_queued();
}

// health / maximum, 0 for a maximum of 0 or below (never a division by zero).
inline double health_share(double health, double maximum) { return maximum > 0.0 ? health / maximum : 0.0; }

inline bool below_full_health(const VarnholdStructure& s) { return s.health < s.max_health; }

}  // namespace varnhold
