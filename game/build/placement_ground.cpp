/*
 * Hands out one shared flat ground, built on the first call.
 */
#include "game/build/placement_ground.h"

namespace varnhold {

const PlacementGround& flat_placement_ground() {
    static const PlacementGround flat;
    return flat;
}

}  // namespace varnhold
