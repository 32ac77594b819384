#pragma once
// Barrier runs: whether two wall or stake pieces join (their footprints, grown a little, overlap),
// the connected run of one piece in breadth-first order, and whether a ground point falls on a
// footprint (how a ruin, which has no collision, is found under a tap). Ground-plane (x, z), metres.
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "game/build/placement_validity.h"

namespace varnhold {

inline constexpr float BARRIER_JOIN_MARGIN = 0.05f;  // each footprint grows by this on both half sizes
inline constexpr float RUIN_PICK_MARGIN = 0.3f;      // a ruin is found this far around its footprint

// One placed piece as the run sees it: its box (the radius is ignored) and its barrier family.
struct RunPiece {
    Footprint footprint;
    std::string_view family;  // "wall", "stakes"; empty for no barrier
};

// Both boxes grown by BARRIER_JOIN_MARGIN share an area (touching edges do not count).
bool barriers_join(const Footprint& a, const Footprint& b);
// The box grown by `margin` on both half sizes holds the point strictly inside.
bool footprint_holds(const Footprint& f, glm::vec2 point, float margin);
// The run of pieces[origin]: the origin first, then every piece of its family reached through
// joined pieces, breadth first (each member's candidates scanned from the last to the first).
// Empty when the origin has no family or is out of range.
std::vector<size_t> connected_run(std::span<const RunPiece> pieces, size_t origin);

}  // namespace varnhold
