/*
 * Offers each shape in two forms: raw surface arrays, and a mesh that holds those arrays as its
 * single surface with the given material. Segment and ring counts below a shape's minimum are
 * raised to it.
 */
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace eng {

class Material;

// Primitive shapes centred on the origin (the plane lies in XZ facing +y, the quad in XY facing +z).
SurfaceArrays box_arrays(glm::vec3 size);
// Uses at least 3 radial segments and 1 ring; either radius may be 0 to end in a point.
SurfaceArrays cylinder_arrays(float top_radius, float bottom_radius, float height, int radial_segments = 16, int rings = 1);
// height runs from pole to pole, so a round sphere needs twice the radius.
SurfaceArrays sphere_arrays(float radius, float height, int radial_segments = 16, int rings = 8);
// rings divides the way around the hole, ring_segments the way around the tube.
SurfaceArrays torus_arrays(float inner_radius, float outer_radius, int rings = 32, int ring_segments = 8);
SurfaceArrays plane_arrays(glm::vec2 size, int subdivide_width = 0, int subdivide_depth = 0);
SurfaceArrays quad_arrays(glm::vec2 size);

// One-surface meshes of the shapes above.
std::shared_ptr<Mesh> make_box_mesh(glm::vec3 size, std::shared_ptr<Material> material = nullptr);
std::shared_ptr<Mesh> make_cylinder_mesh(float top_radius, float bottom_radius, float height, int radial_segments = 16,
                                         int rings = 1, std::shared_ptr<Material> material = nullptr);
std::shared_ptr<Mesh> make_sphere_mesh(float radius, float height, int radial_segments = 16, int rings = 8,
                                       std::shared_ptr<Material> material = nullptr);
std::shared_ptr<Mesh> make_torus_mesh(float inner_radius, float outer_radius, int rings = 32, int ring_segments = 8,
                                      std::shared_ptr<Material> material = nullptr);
std::shared_ptr<Mesh> make_plane_mesh(glm::vec2 size, int subdivide_width = 0, int subdivide_depth = 0,
                                      std::shared_ptr<Material> material = nullptr);
std::shared_ptr<Mesh> make_quad_mesh(glm::vec2 size, std::shared_ptr<Material> material = nullptr);

}  // namespace eng
