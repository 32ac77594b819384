/*
 * Answers the geometric questions about barrier pieces by treating each footprint as a rotated box
 * on the ground. Joining is tested by clipping one grown box against the other and measuring what
 * they share. The run search repeats that test outwards from one piece, using its result list as
 * the queue.
 */
#include "game/build/barrier_runs.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace varnhold {

namespace {

// A share of area this small is a shared edge or corner, not an overlap.
constexpr float MIN_SHARED_AREA = 1e-6f;

std::array<glm::vec2, 4> grown_box(const Footprint& f, float margin) {
    return box_polygon(f.centre, f.half + glm::vec2(margin), own_x_axis(f.yaw), own_z_axis(f.yaw));
}

}  // namespace

bool barriers_join(const Footprint& a, const Footprint& b) {
    const glm::vec2 grow(BARRIER_JOIN_MARGIN);
    // Cheap rejection first: boxes whose centres are further apart than their two half diagonals
    // together cannot overlap, so the clipping is skipped.
    const float reach = glm::length(a.half + grow) + glm::length(b.half + grow);
    if (glm::distance(a.centre, b.centre) > reach) return false;
    const auto pa = grown_box(a, BARRIER_JOIN_MARGIN), pb = grown_box(b, BARRIER_JOIN_MARGIN);
    return polygon_area(convex_intersection(pa, pb)) > MIN_SHARED_AREA;
}

bool footprint_holds(const Footprint& f, glm::vec2 point, float margin) {
    const glm::vec2 d = point - f.centre;
    return std::abs(glm::dot(d, own_x_axis(f.yaw))) < f.half.x + margin &&
           std::abs(glm::dot(d, own_z_axis(f.yaw))) < f.half.y + margin;
}

std::vector<size_t> connected_run(std::span<const RunPiece> pieces, size_t origin) {
    if (origin >= pieces.size() || pieces[origin].family.empty()) return {};
    std::vector<size_t> candidates;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (i != origin && pieces[i].family == pieces[origin].family) candidates.push_back(i);
    std::vector<size_t> run{origin};
    // The list grows while it is walked, so it is indexed rather than iterated: push_back may move
    // its storage.
    for (size_t next = 0; next < run.size(); ++next) {
        const Footprint& member = pieces[run[next]].footprint;
        // Scanning backwards keeps the indices still to be visited valid after an erase. Erasing
        // also means no piece joins the run twice.
        for (size_t k = candidates.size(); k-- > 0;) {
            if (!barriers_join(member, pieces[candidates[k]].footprint)) continue;
            run.push_back(candidates[k]);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return run;
}

}  // namespace varnhold
