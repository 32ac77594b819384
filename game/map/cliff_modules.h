#pragma once
// Modelled cliff pieces with connection sockets, and the two helpers that join them: the map
// build places none; they serve whoever lays cliffs by hand. x east, z south.
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/math.h"

namespace varnhold {

struct CliffSocket {
    std::string_view name;
    glm::vec3 point;      // local
    glm::vec3 direction;  // local, unit, outward
};

struct CliffModule {
    std::string_view id;
    std::string_view model;
    std::vector<CliffSocket> sockets;
    float thickness;  // carried; neither helper reads it
};

class VarnholdCliffModules {
public:
    VarnholdCliffModules() = delete;

    static const std::vector<CliffModule>& modules();
    static const CliffModule* module(std::string_view id);
    // The placement (a turn about +y and a translation) that brings the module's socket onto the
    // anchor point, facing against the anchor direction; none for an unknown module or socket.
    static std::optional<eng::Transform3> attach(std::string_view module_id, std::string_view in_socket,
                                                 glm::vec3 anchor_position, glm::vec3 anchor_direction);
    // (world point, unit world direction) of a socket under a placement; none when unknown.
    static std::optional<std::pair<glm::vec3, glm::vec3>> socket_world(std::string_view module_id,
                                                                       std::string_view socket_name,
                                                                       const eng::Transform3& placed);
};

}  // namespace varnhold
