#pragma once
// The boss bar at the top centre while a battle runs and a boss is on the field: the boss's
// title and rage phase, its health as a bar and as numbers. It only reads the bosses.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace varnhold {

// What the bar reads of one member of the group active_boss_candidate.
struct BossReading {
    bool is_boss = false;
    bool spawn_active = false;
    bool is_dead = false;
    int boss_phase = 1;        // 1, 2 (at 66 % health) or 3 (at 33 %)
    std::string display_name;  // Chinese source text
    double health = 0.0;
    double max_health = 0.0;
};

class BossBar : public eng::PanelBox {
public:
    static constexpr const char* CANDIDATE_GROUP = "active_boss_candidate";
    static constexpr float WIDTH = 540.0f, TOP = 80.0f;  // px, centred on the screen's top edge

    BossBar();

    // The first candidate, in group order, that is a live boss in play; none otherwise.
    static std::optional<BossReading> active_boss(const std::vector<BossReading>& candidates);
    // "  ·  狂暴" for phase 2, "  ·  狂暴 · 极" from phase 3, empty below (translated).
    static std::string phase_suffix(int phase);

    // Shows the boss, or hides the bar when there is none.
    void refresh(const std::optional<BossReading>& boss);

    eng::TextLabel* name_label = nullptr;
    eng::TextLabel* value_label = nullptr;
    eng::ProgressMeter* health_bar = nullptr;
};

}  // namespace varnhold
