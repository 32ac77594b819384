/*
 * Generates vertex and index arrays for basic shapes and wraps them into meshes with a single
 * surface. Each shape adds points through vertex(), which keeps positions, normals and uvs
 * parallel, and joins the returned indices into triangles, mostly through quad(). Round shapes are
 * grids with one extra column that repeats the first column's positions, so u can reach 1 at the
 * seam instead of jumping back to 0. Counts that are too small are raised to a minimum, not
 * rejected.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

std::uint32_t vertex(SurfaceArrays& a, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    a.positions.push_back(p);
    a.normals.push_back(n);
    a.uvs.push_back(uv);
    return static_cast<std::uint32_t>(a.positions.size() - 1);
}

// Counter-clockwise seen from the front.
void quad(SurfaceArrays& a, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::uint32_t i3) {
    // Both triangles share the i0-i2 diagonal and keep the corner order, so corners passed
    // clockwise flip the whole face.
    a.indices.insert(a.indices.end(), {i0, i1, i2, i0, i2, i3});
}

std::shared_ptr<Mesh> one_surface(SurfaceArrays a, std::shared_ptr<Material> m) {
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(a), std::move(m));
    return mesh;
}
}  // namespace

// Faces do not share vertices: each corner is stored three times with different normals, giving 24
// vertices and 36 indices.
SurfaceArrays box_arrays(glm::vec3 size) {
    SurfaceArrays a;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, chosen so (u x v) = n.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(n.y, 0, 0) * 1.0f : glm::vec3(-n.z, 0, n.x);
        // u is at right angles to n, so u x (n x u) gives n back: for n = (0, 1, 0), u is (1, 0,
        // 0) and v is (0, 0, -1). The corner order below then winds counter-clockwise around n.
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * h;
        const glm::vec3 du = u * h, dv = v * h;
        const auto i0 = vertex(a, c - du - dv, n, {0, 1});
        const auto i1 = vertex(a, c + du - dv, n, {1, 1});
        const auto i2 = vertex(a, c + du + dv, n, {1, 0});
        const auto i3 = vertex(a, c - du + dv, n, {0, 0});
        quad(a, i0, i1, i2, i3);
    }
    return a;
}

SurfaceArrays cylinder_arrays(float top_radius, float bottom_radius, float height, int radial, int rings) {
    SurfaceArrays a;
    radial = std::max(radial, 3);
    rings = std::max(rings, 1);
    const float half = height * 0.5f;
    // The radius grows by this much per unit of height, and the normal tilts up to match: radii 0
    // and 1 over height 2 give 0.5. The floor avoids dividing by zero.
    const float slope = (bottom_radius - top_radius) / std::max(height, 1e-6f);
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / rings;
        const float y = half - t * height;
        const float radius = top_radius + (bottom_radius - top_radius) * t;
        for (int s = 0; s <= radial; ++s) {
            const float ang = 2 * PI * s / radial;
            const glm::vec3 dir(std::sin(ang), 0, std::cos(ang));
            vertex(a, dir * radius + glm::vec3(0, y, 0), glm::normalize(dir + glm::vec3(0, slope, 0)),
                   {static_cast<float>(s) / radial, t});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < radial; ++s) {
            // A row holds radial + 1 vertices. With radial 3 the first quad is 0, 4, 5, 1: upper
            // left, lower left, lower right, upper right seen from outside.
            const std::uint32_t row = r * (radial + 1), next = (r + 1) * (radial + 1);
            quad(a, row + s, next + s, next + s + 1, row + s + 1);
        }
    // Caps get their own vertices, since their normals point straight up or down while the side's
    // point outward. A radius of zero or less leaves the cap out, as at the tip of a cone.
    auto cap = [&](float y, float radius, float ny) {
        if (radius <= 0) return;
        const auto centre = vertex(a, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        for (int s = 0; s <= radial; ++s) {
            const float ang = 2 * PI * s / radial;
            vertex(a, {std::sin(ang) * radius, y, std::cos(ang) * radius}, {0, ny, 0},
                   {0.5f + 0.5f * std::sin(ang), 0.5f + 0.5f * std::cos(ang)});
        }
        for (int s = 0; s < radial; ++s) {
            const std::uint32_t i = centre + 1 + s;
            // The rim runs counter-clockwise seen from above, so the bottom cap swaps two indices
            // to face down.
            if (ny > 0) a.indices.insert(a.indices.end(), {centre, i, i + 1});
            else a.indices.insert(a.indices.end(), {centre, i + 1, i});
        }
    };
    cap(half, top_radius, 1);
    cap(-half, bottom_radius, -1);
    return a;
}

SurfaceArrays sphere_arrays(float radius, float height, int radial, int rings) {
    SurfaceArrays a;
    radial = std::max(radial, 3);
    // One ring would leave only the two poles, so two is the least that encloses a volume.
    rings = std::max(rings, 2);
    const float half = height * 0.5f;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        // phi runs from the top pole to the bottom one. Each pole row repeats one point with a
        // different u, so half of the triangles there have practically no area.
        const float phi = v * PI;
        for (int s = 0; s <= radial; ++s) {
            const float u = static_cast<float>(s) / radial;
            const float theta = u * 2 * PI;
            const glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            vertex(a, {n.x * radius, n.y * half, n.z * radius}, n, {u, v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < radial; ++s) {
            const std::uint32_t row = r * (radial + 1), next = (r + 1) * (radial + 1);
            quad(a, row + s, next + s, next + s + 1, row + s + 1);
        }
    return a;
}

SurfaceArrays torus_arrays(float inner_radius, float outer_radius, int rings, int ring_segments) {
    SurfaceArrays a;
    rings = std::max(rings, 3);
    ring_segments = std::max(ring_segments, 3);
    // The radii reach the hole's edge and the outer edge: 0.5 and 1 give a tube of 0.25 around a
    // circle of radius 0.75.
    const float tube = (outer_radius - inner_radius) * 0.5f;
    const float centre = inner_radius + tube;
    for (int r = 0; r <= rings; ++r) {
        const float u = static_cast<float>(r) / rings;
        const float ang = u * 2 * PI;
        const glm::vec3 dir(std::sin(ang), 0, std::cos(ang));
        for (int s = 0; s <= ring_segments; ++s) {
            const float v = static_cast<float>(s) / ring_segments;
            const float b = v * 2 * PI;
            const glm::vec3 n = dir * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            vertex(a, dir * centre + n * tube, n, {u, v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < ring_segments; ++s) {
            const std::uint32_t row = r * (ring_segments + 1), next = (r + 1) * (ring_segments + 1);
            // Seen from outside, next lies to the right here and s + 1 goes up, so the same index
            // pattern still winds counter-clockwise.
            quad(a, row + s, next + s, next + s + 1, row + s + 1);
        }
    return a;
}

SurfaceArrays plane_arrays(glm::vec2 size, int sub_w, int sub_d) {
    SurfaceArrays a;
    // Subdivisions are extra cuts: 0 gives one cell, 3 gives four. Negative counts act as 0.
    const int nx = std::max(sub_w, 0) + 1, nz = std::max(sub_d, 0) + 1;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            const glm::vec2 uv(static_cast<float>(x) / nx, static_cast<float>(z) / nz);
            vertex(a, {(uv.x - 0.5f) * size.x, 0, (uv.y - 0.5f) * size.y}, {0, 1, 0}, uv);
        }
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const std::uint32_t i = z * (nx + 1) + x, below = i + nx + 1;
            quad(a, i, below, below + 1, i + 1);
        }
    return a;
}

SurfaceArrays quad_arrays(glm::vec2 size) {
    SurfaceArrays a;
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 n(0, 0, 1);
    // C++ leaves the order of these vertex() calls open. Each returns its own index, so the face
    // is right either way, but vertex 0 need not be the lower left corner.
    quad(a, vertex(a, {-h.x, -h.y, 0}, n, {0, 1}), vertex(a, {h.x, -h.y, 0}, n, {1, 1}),
         vertex(a, {h.x, h.y, 0}, n, {1, 0}), vertex(a, {-h.x, h.y, 0}, n, {0, 0}));
    return a;
}

std::shared_ptr<Mesh> make_box_mesh(glm::vec3 size, std::shared_ptr<Material> m) { return one_surface(box_arrays(size), std::move(m)); }
std::shared_ptr<Mesh> make_cylinder_mesh(float top, float bottom, float height, int radial, int rings, std::shared_ptr<Material> m) {
    return one_surface(cylinder_arrays(top, bottom, height, radial, rings), std::move(m));
}
std::shared_ptr<Mesh> make_sphere_mesh(float radius, float height, int radial, int rings, std::shared_ptr<Material> m) {
    return one_surface(sphere_arrays(radius, height, radial, rings), std::move(m));
}
std::shared_ptr<Mesh> make_torus_mesh(float inner, float outer, int rings, int segs, std::shared_ptr<Material> m) {
    return one_surface(torus_arrays(inner, outer, rings, segs), std::move(m));
}
std::shared_ptr<Mesh> make_plane_mesh(glm::vec2 size, int sw, int sd, std::shared_ptr<Material> m) {
    return one_surface(plane_arrays(size, sw, sd), std::move(m));
}
std::shared_ptr<Mesh> make_quad_mesh(glm::vec2 size, std::shared_ptr<Material> m) { return one_surface(quad_arrays(size), std::move(m)); }

}  // namespace eng
