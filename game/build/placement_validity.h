#pragma once
// Whether one piece may stand: footprints in the ground plane (x east, z south) must not overlap
// beyond a small slack, except at the joints of wall pieces; together with the other buildings a
// piece must leave one of the hero's spawn points beside the core free; and the ground must carry it.
#include <array>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace varnhold {

class PlacementGround;

// A footprint: half sizes along the own axes, or a circle when radius is above 0 (the box half
// sizes still serve the spawn rule). `wall`: the building is in the group "wall".
struct Footprint {
    glm::vec2 centre{0.0f};  // (x, z), metres
    glm::vec2 half{1.0f, 1.0f};
    float radius = -1.0f;
    float yaw = 0.0f;  // radians about the vertical axis
    bool wall = false;

    bool circular() const { return radius > 0.0f; }
};

// A listed building as the rules see it: ruins stay listed but take no spawn point.
struct PlacedFootprint {
    Footprint footprint;
    bool active = true;
};

inline constexpr float OVERLAP_SLACK = 0.08f;  // metres two footprints may sink into each other
inline constexpr float WALL_JOINT_OVERLAP_RATIO = 0.3f;
inline constexpr float PLAYER_SPAWN_RADIUS = 1.1f;  // metres a footprint grows by for the spawn rule
// Offsets from the core, in the order they are tried.
inline constexpr std::array<glm::vec3, 6> PLAYER_SPAWN_OFFSETS = {
    glm::vec3{0.0f, 0.0f, 4.5f}, glm::vec3{3.0f, 0.0f, 4.5f}, glm::vec3{-3.0f, 0.0f, 4.5f},
    glm::vec3{4.6f, 0.0f, 0.0f}, glm::vec3{-4.6f, 0.0f, 0.0f}, glm::vec3{0.0f, 0.0f, -4.5f}};

// The own axes of a yaw as (x, z) pairs: own x = (cos, -sin), own z = (sin, cos).
glm::vec2 own_x_axis(float yaw);
glm::vec2 own_z_axis(float yaw);

// Broad test: the centres lie within the two reaches.
bool structures_may_touch(const Footprint& a, const Footprint& b);
bool structures_overlap(const Footprint& a, const Footprint& b);
// c: the circle centre relative to the box centre.
bool circle_overlaps_box(glm::vec2 c, float r, glm::vec2 half, glm::vec2 x, glm::vec2 z);
// Whether two wall boxes may cross at a joint; d = b's centre - a's centre.
bool wall_joint_overlap_allowed(glm::vec2 half_a, glm::vec2 half_b, glm::vec2 d, glm::vec2 ax, glm::vec2 az,
                                glm::vec2 bx, glm::vec2 bz);
// Corners: +x+z, +x-z, -x-z, -x+z.
std::array<glm::vec2, 4> box_polygon(glm::vec2 centre, glm::vec2 half, glm::vec2 x, glm::vec2 z);
// Absolute area of a simple polygon.
float polygon_area(std::span<const glm::vec2> polygon);
// The intersection of two convex polygons (empty when they do not overlap).
std::vector<glm::vec2> convex_intersection(std::span<const glm::vec2> a, std::span<const glm::vec2> b);

// The footprint's box grown by PLAYER_SPAWN_RADIUS holds the point strictly inside.
bool structure_contains_spawn(const Footprint& s, glm::vec3 point);
// Inside the core grown by PLAYER_SPAWN_RADIUS, or where the ground does not let the hero stand.
bool spawn_point_unusable(glm::vec3 point, const Footprint& core, const PlacementGround& ground);
// placed[0] is the core. Every spawn point is taken by the piece, an active listed building other
// than the core, a pending piece, or is unusable.
bool structure_blocks_all_spawn_points(const Footprint& piece, std::span<const Footprint> pending,
                                       std::span<const PlacedFootprint> placed, const PlacementGround& ground);
// The rules in order: listed buildings (core and ruins included), pending pieces, the spawn rule,
// the ground. placed[0] is the core. `building_id` is the ghost's id for the ground's test.
bool placement_is_valid(const Footprint& piece, std::span<const Footprint> pending,
                        std::span<const PlacedFootprint> placed, const PlacementGround& ground,
                        std::string_view building_id);
// The ground's refusal text, untranslated; empty when allowed.
std::string placement_block_reason(const Footprint& piece, const PlacementGround& ground, std::string_view building_id);

}  // namespace varnhold
