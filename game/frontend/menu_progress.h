#pragma once
// What the main menu knows of the player's progress: read from the progress file by the stage's
// own reader, so that the menu and the stage agree on every file (a file of another version, or
// none at all, gives the fresh start: stage 1, wood 20, hero level 1, no growth).
#include <string>

#include "game/campaign/launch_request.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

struct MenuProgress {
    int highest_unlocked_stage = 1;
    int highest_cleared_stage = 0;
    ResourceBundle resources;  // all seven kinds
    int hero_level = 1;
    HeroGrowth hero_growth;    // migrated, all ten counts
    bool file_unusable = false;  // a file is there but the stage would not read it either

    // folder: where the progress file lives; empty: the per-user data folder. Reads only.
    static MenuProgress read(const std::string& folder = {});
};

}  // namespace varnhold
