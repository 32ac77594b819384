#pragma once
// The hero page's numbers: what the saved level and growth make of zu.
#include "game/campaign/launch_request.h"

namespace varnhold {

struct HeroPageStats {
    int level = 1;
    int health = 0;            // rounded
    int attack = 0;            // rounded
    int defence = 0;
    double attack_speed = 1;   // multiplier, 1.1 per haste rank up to 5 ranks
    double move_bonus = 0;     // 0.3 per speed rank up to 4 ranks
};

// growth: a stored record (older bow-skill records are migrated first).
HeroPageStats hero_page_stats(int level, const HeroGrowth& growth);

}  // namespace varnhold
