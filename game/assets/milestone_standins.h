#pragma once
// Stand-ins for the milestone models (the fort and stone gates, the town houses, the royal flag
// base and the lanterns), sized to the collision boxes the milestones give them.
#include <string_view>

namespace varnhold {

inline constexpr std::string_view MILESTONE_FORT_GATE = "assets/settlement/wood_fort_gate";
inline constexpr std::string_view MILESTONE_STONE_GATE = "assets/settlement/stone_city_gate";
inline constexpr std::string_view MILESTONE_HOUSES = "assets/environment/quillane_houses";
inline constexpr std::string_view MILESTONE_FLAG_BASE = "assets/environment/royal_flag_base";
inline constexpr std::string_view MILESTONE_LANTERNS = "assets/environment/capital_lanterns";

// Registers the five models' stand-ins; calling it again changes nothing.
void register_milestone_standins();

}  // namespace varnhold
