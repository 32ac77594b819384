#pragma once
// How much terrain a siege rig's shot may pass over, its structure's line-of-fire limit: the
// lobbing cannon and trebuchet fire over any terrain, the flat-shooting ballista over none (any
// rise above the straight line blocks it), the repeater, like an unknown rig, by the default 3 m.
#include <string_view>

#include "game/enemies/varnhold_line_of_fire.h"

namespace varnhold {

inline float siege_line_of_fire_limit(std::string_view rig) {
    if (rig == "cannon" || rig == "trebuchet") return VarnholdLineOfFire::UNLIMITED;
    if (rig == "ballista") return 0.0f;
    return VarnholdLineOfFire::DEFAULT_MAX_OBSTRUCTION;
}

}  // namespace varnhold
