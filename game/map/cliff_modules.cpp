/*
 * Joins cliff pieces end to end through named sockets, each a point and an outward direction in
 * the piece's own space. attach finds the placement that brings a piece's socket to an anchor, and
 * socket_world gives the point and direction of a placed piece's socket, which can be the anchor
 * for the next piece. Both look pieces up in one fixed table and return nothing for an unknown
 * piece or socket.
 */
#include "game/map/cliff_modules.h"

#include <cmath>

namespace varnhold {

namespace {

const CliffSocket* find_socket(const CliffModule& m, std::string_view name) {
    for (const CliffSocket& s : m.sockets)
        if (s.name == name) return &s;
    return nullptr;
}

// A positive turn takes +z toward +x, so it adds its angle to a vector's heading.
double heading(glm::vec3 v) { return std::atan2(static_cast<double>(v.x), static_cast<double>(v.z)); }

}  // namespace

const std::vector<CliffModule>& VarnholdCliffModules::modules() {
    // Built once and never changed, so pointers to its modules and sockets stay valid.
    static const std::vector<CliffModule> rows = {
        {"straight", "assets/environment/valley/val_cliff_straight_optimized.glb",
         {{"west", {-3.5f, 0, -0.02f}, {-1, 0, 0}}, {"east", {3.5f, 0, -0.02f}, {1, 0, 0}}}, 1.36f},
        {"corner", "assets/environment/valley/val_cliff_corner_b_optimized.glb",
         {{"west", {-1.6f, 0, -0.97f}, {-1, 0, 0}}, {"south", {1.1f, 0, 1.6f}, {0, 0, 1}}}, 1.38f},
        {"end", "assets/environment/valley/val_cliff_end_optimized.glb", {{"west", {-3.1f, 0, -0.67f}, {-1, 0, 0}}}, 1.35f},
    };
    return rows;
}

const CliffModule* VarnholdCliffModules::module(std::string_view id) {
    for (const CliffModule& m : modules())
        if (m.id == id) return &m;
    return nullptr;
}

std::optional<eng::Transform3> VarnholdCliffModules::attach(std::string_view module_id, std::string_view in_socket,
                                                            glm::vec3 anchor_position, glm::vec3 anchor_direction) {
    const CliffModule* m = module(module_id);
    const CliffSocket* s = m ? find_socket(*m, in_socket) : nullptr;
    if (!s) return std::nullopt;
    // The socket must face against the anchor's direction; only x and z count, so any slope is
    // ignored.
    const double turn = heading(-anchor_direction) - heading(s->direction);
    const glm::mat3 r = eng::basis_from_yaw(static_cast<float>(turn));
    // Subtracting the turned socket point lands it on the anchor: the west socket of "straight",
    // anchored at (10, 0, 0) facing +x, needs no turn and puts the origin at (13.5, 0, 0.02).
    return eng::Transform3{r, anchor_position - r * s->point};
}

std::optional<std::pair<glm::vec3, glm::vec3>> VarnholdCliffModules::socket_world(std::string_view module_id,
                                                                                  std::string_view socket_name,
                                                                                  const eng::Transform3& placed) {
    const CliffModule* m = module(module_id);
    const CliffSocket* s = m ? find_socket(*m, socket_name) : nullptr;
    if (!s) return std::nullopt;
    // Normalized so that scale in the placement does not change the direction's length.
    return std::make_pair(placed.apply(s->point), glm::normalize(placed.apply_to_direction(s->direction)));
}

}  // namespace varnhold
