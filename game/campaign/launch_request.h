#pragma once
// What the main menu hands the stage across the scene switch.
#include "engine/core/value.h"
#include "game/campaign/resource_bundle.h"
#include "game/map/varnhold_map_data.h"

namespace varnhold {

// Growth counts by upgrade id as the hero's save record writes them; the hero reads it
// defensively (negative or non-numeric counts give 0).
using HeroGrowth = eng::Value::Dict;

// Every field has the value the stage assumes when no session node exists.
struct LaunchRequest {
    int stage = 0;  // 0: no request
    bool test_mode = false;
    ResourceBundle resource_additions;
    int hero_level = 1;
    HeroGrowth hero_growth;
    MapId map_id;  // empty: the chapter's own map
    bool test_persist = false;

    bool operator==(const LaunchRequest&) const = default;
};

}  // namespace varnhold
