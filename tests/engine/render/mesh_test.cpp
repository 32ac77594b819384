/*
 * Checks mesh data on the CPU, without a renderer: which arrays add_surface() accepts, what it
 * fills in, how bounds and copies behave, and which way the generated primitives are wound.
 * Rejection is seen from three sides, the returned index, the surface count and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace eng {
namespace {

// The smallest valid surface: counter-clockwise seen from +z, with no normals and no indices.
// Cases spoil one thing in it at a time.
SurfaceArrays triangle() {
    SurfaceArrays a;
    a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    return a;
}

TEST(MeshSurfaces, UnusableArraysAreRejectedWithALogLine) {
    struct Case {
        const char* name;
        void (*spoil)(SurfaceArrays&);
    };
    const Case cases[] = {
        {"no vertices", [](SurfaceArrays& a) { a.positions.clear(); }},
        {"normals of another length", [](SurfaceArrays& a) { a.normals.assign(1, glm::vec3(0, 0, 1)); }},
        {"uvs of another length", [](SurfaceArrays& a) { a.uvs = {{0, 0}, {1, 1}}; }},
        {"index out of range", [](SurfaceArrays& a) { a.indices = {0, 1, 3}; }},
        {"partial triangle", [](SurfaceArrays& a) { a.indices = {0, 1}; }},
        {"weights without bones", [](SurfaceArrays& a) { a.bone_weights.assign(3, glm::vec4(1, 0, 0, 0)); }},
        {"short blend shape", [](SurfaceArrays& a) { a.blend_shapes.push_back({{{0, 0, 0}}, {}}); }},
        {"not a number", [](SurfaceArrays& a) { a.positions[1].x = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the count of one warning belongs to that case alone.
        LogCapture log;
        SurfaceArrays a = triangle();
        c.spoil(a);
        Mesh mesh;
        // A rejected surface returns -1 and leaves nothing behind in the mesh; the first accepted
        // one gets index 0.
        EXPECT_EQ(mesh.add_surface(a), -1);
        EXPECT_EQ(mesh.surface_count(), 0);
        EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    }
}

TEST(MeshSurfaces, MissingNormalsAreComputedFromTheWinding) {
    Mesh mesh;
    ASSERT_EQ(mesh.add_surface(triangle()), 0);
    const auto& n = mesh.surface_arrays(0)->normals;
    ASSERT_EQ(n.size(), 3u);
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), which each of the three
    // vertices receives.
    for (const auto& v : n) EXPECT_NEAR(v.z, 1.0f, 1e-6f);
}

TEST(MeshSurfaces, BoundsCoverEverySurfaceAndCopiesAreDeep) {
    auto mesh = make_box_mesh({2, 2, 2});
    SurfaceArrays far = triangle();
    for (auto& p : far.positions) p += glm::vec3(5, 0, 0);
    mesh->add_surface(far);
    EXPECT_EQ(mesh->aabb().position, glm::vec3(-1, -1, -1));
    // The box spans -1 to 1 and the shifted triangle reaches x = 6, so the union ends at (6, 1,
    // 1).
    EXPECT_EQ(mesh->aabb().end(), glm::vec3(6, 1, 1));

    auto copy = mesh->copy();
    EXPECT_EQ(copy->surface_count(), 2);
    EXPECT_EQ(copy->aabb().end(), mesh->aabb().end());
    // Emptying the copy would empty the original too if they shared their list of surfaces.
    copy->clear();
    EXPECT_EQ(mesh->surface_count(), 2);
}

// Every primitive should be closed-ish and wound so normals face out of the centre, or back-face
// culling eats it.
TEST(Primitives, TrianglesFaceAwayFromTheCentre) {
    const std::pair<const char*, SurfaceArrays> shapes[] = {
        {"box", box_arrays({1, 2, 3})},
        {"cylinder", cylinder_arrays(0.5f, 0.5f, 2, 12, 2)},
        {"cone", cylinder_arrays(0, 0.5f, 1, 4, 1)},
        {"sphere", sphere_arrays(1, 2, 8, 4)},
        {"torus", torus_arrays(0.5f, 1.0f, 16, 8)},
    };
    for (const auto& [name, a] : shapes) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(a.indices.empty());
        int inward = 0;
        for (std::size_t i = 0; i < a.indices.size(); i += 3) {
            const glm::vec3 p0 = a.positions[a.indices[i]], p1 = a.positions[a.indices[i + 1]], p2 = a.positions[a.indices[i + 2]];
            // Its direction follows the vertex order and its length is twice the triangle's area,
            // so a length near zero means there is no usable direction.
            const glm::vec3 face = glm::cross(p1 - p0, p2 - p0);
            if (glm::length(face) < 1e-6f) continue;  // degenerate pole triangles
            const glm::vec3 centre = (p0 + p1 + p2) / 3.0f;
            // For the torus, "out" is away from the tube's core circle.
            glm::vec3 core(0);
            // The core circle lies midway between the inner and outer radius: (0.5 + 1.0) / 2 =
            // 0.75. Measured from the origin, the faces around the hole would wrongly count as
            // inward.
            if (std::string(name) == "torus") core = glm::normalize(glm::vec3(centre.x, 0, centre.z)) * 0.75f;
            if (glm::dot(face, centre - core) < 0) ++inward;
            // Stored normals agree with the winding.
            const glm::vec3 n = a.normals[a.indices[i]];
            // The small negative slack absorbs rounding; only the first corner of each triangle is
            // compared.
            EXPECT_GT(glm::dot(n, face), -1e-6f);
        }
        EXPECT_EQ(inward, 0);
    }
    const SurfaceArrays plane = plane_arrays({4, 2}, 3, 1);
    // Three cuts across give 4 columns and one cut gives 2 rows, with two triangles per cell: 16
    // in total.
    EXPECT_EQ(plane.triangle_count(), 4u * 2u * 2u);
    const glm::vec3 face = glm::cross(plane.positions[plane.indices[1]] - plane.positions[plane.indices[0]],
                                      plane.positions[plane.indices[2]] - plane.positions[plane.indices[0]]);
    // A flat plane has no inside to face away from, so it is checked against +y instead.
    EXPECT_GT(face.y, 0);
}

TEST(MeshBlendShapes, FoundByName) {
    Mesh mesh;
    mesh.set_blend_shape_names({"open", "smile"});
    EXPECT_EQ(mesh.find_blend_shape("smile"), 1);
    EXPECT_EQ(mesh.find_blend_shape("frown"), -1);
}

}  // namespace
}  // namespace eng
