/*
 * Turns boxes, cylinders and spheres into vertices and triangle indices on one growing mesh. Each
 * face or part notes the vertex count before it adds anything and offsets its indices by it, so
 * parts can be chained in any order. Vertices go in through add_vertex, which starts the skin
 * streams only once a bone is given and then keeps them as long as the positions.
 */
#include "engine/animation/mesh_builder.h"

#include <cmath>

namespace eng {

namespace {

// A vector with almost no length, as from a basis that flattens an axis, gives straight up instead
// of a division by zero.
glm::vec3 safe_normal(const glm::vec3& n) {
    float len = glm::length(n);
    return len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
}

}  // namespace

Transform3 MeshBuilder::at(const glm::vec3& p, const glm::vec3& euler_degrees) {
    // The rightmost factor acts first: a vector is turned about z, then x, then y.
    glm::quat q = glm::angleAxis(glm::radians(euler_degrees.y), glm::vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(euler_degrees.x), glm::vec3(1, 0, 0)) *
                  glm::angleAxis(glm::radians(euler_degrees.z), glm::vec3(0, 0, 1));
    return {glm::mat3_cast(q), p};
}

void MeshBuilder::add_vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& color, int bone) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(color);
    mesh_.uvs.emplace_back(0.0f);
    // Once the first bound vertex arrives, later ones get skin entries too. After 24 unbound
    // vertices, the first bound one resizes joints to 24 entries and adds its own as the 25th.
    if (bone >= 0 || !mesh_.joints.empty()) {
        // Parts without a bone before the first bound part stay on bone 0.
        mesh_.joints.resize(mesh_.positions.size() - 1, glm::uvec4(0));
        mesh_.weights.resize(mesh_.positions.size() - 1, glm::vec4(1, 0, 0, 0));
        mesh_.joints.emplace_back(bone >= 0 ? static_cast<uint32_t>(bone) : 0u, 0u, 0u, 0u);
        mesh_.weights.emplace_back(1, 0, 0, 0);
    }
}

MeshBuilder& MeshBuilder::box(const Transform3& at, const glm::vec3& size, const glm::vec4& color, int bone) {
    const glm::vec3 h = size * 0.5f;
    // Four corners per face (flat shading), counter-clockwise seen from outside.
    static const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u must not be parallel to n, or the cross product would be zero, so the two y faces take
        // x instead.
        glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // n, u and v lie along three different axes, so the sum has 1 or -1 in each component
            // and h scales it to a corner.
            glm::vec3 local = (n + u * c.x + v * c.y) * h;
            add_vertex(at.apply(local), safe_normal(at.basis * n), color, bone);
        }
        // u x v == n keeps the winding outward.
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return *this;
}

MeshBuilder& MeshBuilder::cylinder(const Transform3& at, float rb, float rt, float height, const glm::vec4& color,
                                   int bone, int segments) {
    // With two segments d0 and d1 would be opposite and their sum could not be normalised.
    segments = std::max(segments, 3);
    // Tilts the side normals: radii 1 and 0 over height 2 give 0.5 up for each 1 outward.
    const float slope = (rb - rt) / std::max(height, 1e-6f);
    for (int i = 0; i < segments; ++i) {
        float a0 = TAU * i / segments, a1 = TAU * (i + 1) / segments;
        glm::vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        glm::vec3 n = safe_normal(at.basis * (glm::normalize(d0 + d1) + glm::vec3(0, slope, 0)));
        uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
        add_vertex(at.apply(d0 * rb), n, color, bone);
        add_vertex(at.apply(d1 * rb), n, color, bone);
        add_vertex(at.apply(d1 * rt + glm::vec3(0, height, 0)), n, color, bone);
        add_vertex(at.apply(d0 * rt + glm::vec3(0, height, 0)), n, color, bone);
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto cap = [&](float r, float y, bool up) {
        // The tip of a cone gets no cap.
        if (r <= 0.0f) return;
        glm::vec3 n = safe_normal(at.basis * glm::vec3(0, up ? 1 : -1, 0));
        uint32_t centre = static_cast<uint32_t>(mesh_.positions.size());
        add_vertex(at.apply({0, y, 0}), n, color, bone);
        // The first rim point is repeated at the end so the last triangle has its b: with 8
        // segments that is centre + 9.
        for (int i = 0; i <= segments; ++i) {
            float a = TAU * i / segments;
            add_vertex(at.apply({std::sin(a) * r, y, std::cos(a) * r}), n, color, bone);
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = centre + 1 + i, b = centre + 2 + i;
            if (up) {
                mesh_.indices.insert(mesh_.indices.end(), {centre, a, b});
            } else {
                mesh_.indices.insert(mesh_.indices.end(), {centre, b, a});
            }
        }
    };
    cap(rb, 0.0f, false);
    cap(rt, height, true);
    return *this;
}

MeshBuilder& MeshBuilder::sphere(const Transform3& at, float radius, const glm::vec4& color, int bone, int rings,
                                 int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    // Rows run from the +y pole to the -y pole, and each repeats its first vertex at the seam: 4
    // rings of 8 segments give 5 x 9 = 45 vertices.
    for (int r = 0; r <= rings; ++r) {
        float phi = PI * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float theta = TAU * s / segments;
            glm::vec3 d(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            add_vertex(at.apply(d * radius), safe_normal(at.basis * d), color, bone);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + r * row + s, b = a + row;
            mesh_.indices.insert(mesh_.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return *this;
}

}  // namespace eng
