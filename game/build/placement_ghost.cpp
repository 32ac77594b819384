/*
 * Converts pointer positions into snapped ground points, and builds and colours the preview
 * structures that stand there. A ghost is an ordinary structure with footprint metadata, so
 * structure_footprint reads it the same way as a placed building. State is shown by two routes: a
 * body overlay shared between pieces and a plate colour owned by each piece.
 * update_placement_marker drives both, and clear_placement_marker undoes both once a piece is no
 * longer a preview.
 */
#include "game/build/placement_ghost.h"

#include <cmath>

#include "engine/core/system.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/render/camera_node.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/scene/scene_registry.h"
#include "engine/core/format.h"
#include "game/build/placement_ground.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr const char* WALL_GROUP = "wall";
constexpr float PLATE_HEIGHT = 0.06f;

std::shared_ptr<eng::SurfaceMaterial> flat_colour(glm::vec4 colour) {
    auto m = std::make_shared<eng::SurfaceMaterial>();
    m->albedo_color = colour;
    m->transparent = true;
    m->unshaded = true;
    return m;
}

glm::vec4 plate_colour(PlacementState state) {
    switch (state) {
        case PlacementState::Ok: return {0.18f, 0.9f, 0.3f, 0.58f};
        case PlacementState::Unaffordable: return {1.0f, 0.62f, 0.1f, 0.62f};
        case PlacementState::Blocked: return {0.95f, 0.12f, 0.1f, 0.62f};
    }
    return {1, 1, 1, 1};
}

}  // namespace

// Adding a half and flooring moves ties the same way on both sides of zero: 1.25 gives floor(3.0)
// * 0.5 = 1.5, and -1.25 gives floor(-2.0) * 0.5 = -1.0.
float snap_to_grid(float value) { return std::floor(value / PLACEMENT_GRID + 0.5f) * PLACEMENT_GRID; }

std::optional<glm::vec3> ground_point_on_ray(const glm::vec3& origin, const glm::vec3& direction,
                                             const PlacementGround& ground, float max_distance) {
    if (ground.has_terrain()) {
        const std::optional<glm::vec3> hit = ground.ray_to_ground(origin, direction, max_distance);
        if (!hit || !std::isfinite(hit->x) || !std::isfinite(hit->z)) return std::nullopt;
        // Snapping shifts the point sideways, so the height is read again at the snapped x and z;
        // the hit's own y could leave the ghost above or below a slope.
        const float x = snap_to_grid(hit->x), z = snap_to_grid(hit->z);
        return glm::vec3(x, ground.ground_height(x, z), z);
    }
    if (std::abs(direction.y) < RAY_LEVEL_EPSILON) return std::nullopt;
    const float t = -origin.y / direction.y;
    // The negated test refuses NaN along with a plane behind the origin. From (0, 10, 0) along
    // (0.6, -0.8, 0), t is 10 / 0.8 = 12.5 and x is 7.5.
    if (!(t > 0.0f)) return std::nullopt;
    const glm::vec3 hit = origin + direction * t;
    return glm::vec3(snap_to_grid(hit.x), 0.0f, snap_to_grid(hit.z));
}

std::optional<glm::vec3> ground_point_at_screen(const eng::CameraNode* camera, glm::vec2 screen,
                                                const PlacementGround& ground, float max_distance) {
    if (!camera) return std::nullopt;
    return ground_point_on_ray(camera->ray_origin(screen), camera->ray_direction(screen), ground, max_distance);
}

float node_yaw(const eng::WorldNode& node) {
    // A turn by a about the vertical takes the x axis to (cos a, 0, -sin a), hence the minus on z.
    // A uniform positive scale cancels in atan2, and the result lies between -pi and pi.
    const glm::vec3 x_axis = node.global_transform().basis[0];
    return std::atan2(-x_axis.z, x_axis.x);
}

Footprint structure_footprint(const VarnholdStructure& s) {
    Footprint f;
    const glm::vec3 p = s.global_position();
    f.centre = {p.x, p.z};
    // A structure without the metadata counts as 2 by 2 m, and a radius of -1 marks that none was
    // set.
    f.half = s.has_meta(VarnholdStructure::META_HALF_EXTENTS)
                 ? s.get_meta(VarnholdStructure::META_HALF_EXTENTS).as_vec2()
                 : glm::vec2(1.0f, 1.0f);
    f.radius = s.has_meta(VarnholdStructure::META_RADIUS)
                   ? static_cast<float>(s.get_meta(VarnholdStructure::META_RADIUS).as_float())
                   : -1.0f;
    f.yaw = node_yaw(s);
    f.wall = s.in_group(WALL_GROUP);
    return f;
}

VarnholdStructure* make_placement_ghost(eng::WorldNode& parent, const BuildingCatalogEntry& row, glm::vec3 position) {
    std::unique_ptr<eng::Node> node = eng::system<eng::SceneRegistry>().build_scene(std::string(row.scene));
    auto* ghost = dynamic_cast<VarnholdStructure*>(node.get());
    if (!ghost) return nullptr;
    // Until the cast has succeeded the first pointer keeps the scene, so the early return above
    // frees it. From here `owned` holds it until the parent takes it, and the raw pointer stays
    // usable.
    node.release();
    std::unique_ptr<eng::Node> owned(ghost);
    ghost->set_name(eng::format_values("%sPreview", {std::string(row.display_name)}));
    ghost->starts_active = true;
    ghost->set_meta(VarnholdStructure::META_HALF_EXTENTS, row.half_extents);
    if (row.placement_radius) ghost->set_meta(VarnholdStructure::META_RADIUS, *row.placement_radius);
    ghost->set_position(position);
    if (!ghost->find_child("SlotMarker")) {
        auto plate = std::make_unique<eng::MeshNode>("SlotMarker");
        plate->set_mesh(eng::make_box_mesh({2 * row.half_extents.x, PLATE_HEIGHT, 2 * row.half_extents.y},
                                           flat_colour(plate_colour(PlacementState::Ok))));
        // Raised by half its height, so the plate's underside rests at the ghost's origin.
        plate->set_position({0.0f, PLATE_HEIGHT / 2, 0.0f});
        ghost->add_child(std::move(plate));
    }
    parent.add_child(std::move(owned));
    if (ghost->collision()) ghost->collision()->set_disabled_deferred(true);
    if (ghost->slot_marker()) ghost->slot_marker()->set_visible(true);
    return ghost;
}

std::shared_ptr<eng::Material> placement_tint_material(PlacementState state) {
    // Made once and shared, so equal states give equal pointers; tint_placement_segment relies on
    // that to skip a needless refresh.
    static const auto unaffordable = flat_colour({1.0f, 0.55f, 0.05f, 0.45f});
    static const auto blocked = flat_colour({1.0f, 0.08f, 0.05f, 0.5f});
    switch (state) {
        case PlacementState::Ok: return nullptr;
        case PlacementState::Unaffordable: return unaffordable;
        case PlacementState::Blocked: return blocked;
    }
    return nullptr;
}

void tint_placement_segment(VarnholdStructure& piece, PlacementState state) {
    std::shared_ptr<eng::Material> overlay = placement_tint_material(state);
    if (piece.highlight_overlay == overlay) return;
    piece.highlight_overlay = std::move(overlay);
    piece.refresh_overlay();
}

void update_placement_marker(VarnholdStructure* piece, PlacementState state) {
    if (!piece) return;
    tint_placement_segment(*piece, state);
    auto* plate = dynamic_cast<eng::MeshNode*>(piece->slot_marker());
    if (!plate || !plate->mesh()) return;
    // One material per plate, made on first need; the scene's own plate is never written.
    auto own = std::dynamic_pointer_cast<eng::SurfaceMaterial>(plate->surface_override(0));
    if (!own) {
        own = flat_colour(plate_colour(state));
        plate->set_surface_override(0, own);
    }
    own->albedo_color = plate_colour(state);
}

void clear_placement_marker(VarnholdStructure& piece) {
    tint_placement_segment(piece, PlacementState::Ok);
    if (auto* plate = dynamic_cast<eng::MeshNode*>(piece.slot_marker())) {
        // Without the override the mesh shows its own material again.
        plate->set_surface_override(0, nullptr);
        plate->set_visible(false);
    }
}

}  // namespace varnhold
