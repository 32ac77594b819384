#pragma once
// What build mode asks of the ground it places on: heights, the ground under a camera ray, why a
// footprint cannot stand, a barrier's footing and where the hero may stand. The flat world answers
// for level ground at height 0; a terrain map answers through its own implementation.
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace varnhold {

class PlacementGround {
public:
    virtual ~PlacementGround() = default;

    // False on flat ground: the camera ray then meets the plane y = 0.
    virtual bool has_terrain() const { return false; }
    // Metres; 0 on flat ground.
    virtual float ground_height(float /*x*/, float /*z*/) const { return 0.0f; }
    // The first ground point along the ray (unit direction) within max_distance metres; none when
    // the ray meets no ground. Asked only when has_terrain() is true.
    virtual std::optional<glm::vec3> ray_to_ground(const glm::vec3& /*origin*/, const glm::vec3& /*direction*/,
                                                   float /*max_distance*/) const {
        return std::nullopt;
    }
    // The untranslated refusal text for a footprint (half sizes along its own axes, yaw in
    // radians) of the building; empty when the ground carries it (always on flat ground).
    virtual std::string build_block_reason(const glm::vec3& /*position*/, glm::vec2 /*half_sizes*/, float /*yaw*/,
                                           std::string_view /*building_id*/) const {
        return {};
    }
    // Height a building of that id stands at there (the barrier footing on terrain); 0 on flat ground.
    virtual float footing_height(std::string_view /*building_id*/, const glm::vec3& /*position*/, float /*yaw*/) const {
        return 0.0f;
    }
    // Whether the hero may stand at the ground point (x, z); always on flat ground.
    virtual bool hero_can_stand(glm::vec2 /*xz*/) const { return true; }
};

// The flat world's answers.
const PlacementGround& flat_placement_ground();

}  // namespace varnhold
