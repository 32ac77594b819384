/*
 * Builds weapons, trees, a rock and item drops from coloured primitives: each builder fills its
 * own MeshBuilder and returns the finished mesh, so calls share no state. Sizes are in metres, and
 * the trees scale one fixed layout to the height asked for. Two builders carry on after taking the
 * mesh: the bow adds blend shapes for its string, and the rock displaces its corners, splits them
 * with unweld and then computes flat normals.
 */
#include "engine/animation/standin_props.h"

#include <cmath>

#include "engine/animation/mesh_builder.h"

namespace eng {

namespace {

// Gives every triangle its own corners, so flat normals show the facets.
void unweld(MeshData& m) {
    // Only positions, colours, UVs and indices are carried over; whatever else the mesh holds is
    // dropped, so this has to run before normals are computed.
    MeshData out;
    for (uint32_t i : m.indices) {
        if (i >= m.positions.size()) continue;
        out.positions.push_back(m.positions[i]);
        if (i < m.colors.size()) out.colors.push_back(m.colors[i]);
        if (i < m.uvs.size()) out.uvs.push_back(m.uvs[i]);
        out.indices.push_back(static_cast<uint32_t>(out.indices.size()));
    }
    m = std::move(out);
}

}  // namespace

MeshData build_sword_mesh(float blade_length, const glm::vec4& blade, const glm::vec4& grip) {
    MeshBuilder mb;
    mb.box(MeshBuilder::at({0, 0, -0.05f}), {0.035f, 0.035f, 0.18f}, grip);
    mb.box(MeshBuilder::at({0, 0, -0.15f}), {0.05f, 0.05f, 0.04f}, rgb(0xc9a441));  // pommel
    mb.box(MeshBuilder::at({0, 0, 0.05f}), {0.22f, 0.04f, 0.04f}, rgb(0xc9a441));   // guard
    // Blade and tip meet end to end: at a length of 0.95 the blade runs from z = 0.07, the front
    // of the guard, to 0.925, and the tip from there to 1.02.
    mb.box(MeshBuilder::at({0, 0, 0.07f + blade_length * 0.45f}), {0.02f, 0.065f, blade_length * 0.9f}, blade);
    // The last tenth narrows to a point.
    mb.box(MeshBuilder::at({0, -0.01f, 0.07f + blade_length * 0.95f}), {0.018f, 0.04f, blade_length * 0.1f}, blade);
    return mb.take();
}

MeshData build_bow_mesh(float height, float string_plane, const glm::vec4& wood) {
    MeshBuilder mb;
    const float half = height * 0.5f;
    const float y = string_plane;
    // The stave: an arc from tip to tip through the grip, which bulges 0.16 m toward +x.
    constexpr int SEGMENTS = 8;
    auto stave = [&](float u) {  // u in [-1, 1]
        // A parabola: x is 0.06 at the grip (u = 0) and -0.1 at both tips, the same x as the nock,
        // so the string is straight at rest.
        return glm::vec3(-0.1f + 0.16f * (1.0f - u * u), y, half * u);
    };
    for (int i = 0; i < SEGMENTS; ++i) {
        float u0 = -1.0f + 2.0f * i / SEGMENTS, u1 = -1.0f + 2.0f * (i + 1) / SEGMENTS;
        // Thickness falls as the segment's middle gets farther from the grip: about 0.033 next to
        // the grip and 0.022 at the tips. The extra 0.01 of length below makes neighbours overlap
        // where the arc bends.
        float thick = 0.035f - 0.015f * std::fabs(u0 + u1) * 0.5f;
        mb.box(segment_frame(stave(u0), stave(u1)), {thick, glm::distance(stave(u0), stave(u1)) + 0.01f, thick}, wood);
    }
    mb.box(MeshBuilder::at(stave(0.0f) + glm::vec3(0.01f, 0, 0)), {0.05f, 0.05f, 0.14f}, rgb(0x3a2418));  // grip wrap

    // The string in two halves meeting at the nock point, so the shapes can pull it into a V.
    const glm::vec3 nock(-0.1f, y, 0.0f);
    const glm::vec3 tips[2] = {stave(-1.0f), stave(1.0f)};
    std::vector<std::pair<size_t, size_t>> halves;
    for (const glm::vec3& tip : tips) {
        size_t begin = mb.mark();
        mb.box(segment_frame(tip, nock), {0.006f, glm::distance(tip, nock), 0.006f}, rgb(0xe8e0c8));
        halves.emplace_back(begin, mb.mark());
    }
    MeshData mesh = mb.take();
    const struct {
        const char* name;
        glm::vec3 shift;
    } shapes[] = {{"draw_string", {-0.6f, 0, 0}}, {"nock_height", {0, 0, 0.25f}}, {"nock_side", {0, 0.1f, 0}}};
    for (const auto& s : shapes) {
        // One offset for each vertex of the whole bow, so the stave's entries are there too and
        // stay zero.
        BlendShapeOffsets offsets{s.name, std::vector<glm::vec3>(mesh.positions.size(), glm::vec3(0.0f)), {}};
        for (size_t h = 0; h < 2; ++h) {
            for (size_t v = halves[h].first; v < halves[h].second; ++v) {
                // Vertices at the nock end move with it; those at the tip stay.
                if (glm::distance(mesh.positions[v], nock) < glm::distance(mesh.positions[v], tips[h])) offsets.position_offsets[v] = s.shift;
            }
        }
        mesh.blend_shapes.push_back(std::move(offsets));
    }
    return mesh;
}

MeshData build_pine_mesh(float height) {
    MeshBuilder mb;
    const float s = height / 4.0f;
    mb.cylinder(MeshBuilder::at({0, 0, 0}), 0.16f * s, 0.11f * s, 1.2f * s, rgb(0x5a3e26), -1, 7);
    const glm::vec4 needles[3] = {rgb(0x2f5a32), rgb(0x356838), rgb(0x3c743e)};
    for (int i = 0; i < 3; ++i) {
        // Each cone starts below the top of the one beneath it: at 4 m they span 0.8 to 2.4, 1.7
        // to 3.05 and 2.6 to 3.7, and the trunk ends at 1.2, inside the first.
        float base = (0.8f + i * 0.9f) * s;
        mb.cone(MeshBuilder::at({0, base, 0}), (1.2f - i * 0.3f) * s, (1.6f - i * 0.25f) * s, needles[i], -1, 9);
    }
    return mb.take();
}

MeshData build_dead_tree_mesh(float height) {
    MeshBuilder mb;
    const float s = height / 3.0f;
    const glm::vec4 bark = rgb(0x5e5248);
    mb.cylinder(MeshBuilder::at({0, 0, 0}), 0.18f * s, 0.08f * s, 2.6f * s, bark, -1, 7);
    const glm::vec3 forks[][2] = {{{0, 1.3f, 0}, {0.7f, 2.1f, 0.1f}},
                                  {{0, 1.8f, 0}, {-0.6f, 2.6f, -0.2f}},
                                  {{0, 2.2f, 0}, {0.2f, 2.9f, 0.5f}},
                                  {{0.45f, 1.8f, 0.06f}, {0.8f, 1.9f, -0.3f}}};
    for (const auto& f : forks) {
        glm::vec3 a = f[0] * s, b = f[1] * s;
        mb.box(segment_frame(a, b), {0.07f * s, glm::distance(a, b), 0.07f * s}, bark);
    }
    return mb.take();
}

MeshData build_rock_mesh(float size, uint32_t seed, const glm::vec4& stone) {
    MeshBuilder mb;
    mb.sphere(MeshBuilder::at({0, 0.32f * size, 0}), 0.5f * size, stone, -1, 4, 7);
    MeshData mesh = mb.take();
    // Corners shared by several faces move together (the offset depends on the corner only).
    auto noise = [seed](const glm::vec3& p) {
        uint32_t h = seed * 2654435761u;
        for (float c : {p.x, p.y, p.z}) {
            // Rounded to the millimetre before hashing, so a point stored twice in the mesh gets
            // one value and the surface doesn't tear open.
            h ^= static_cast<uint32_t>(static_cast<int32_t>(std::lround(c * 1000.0f)));
            h *= 2246822519u;
            h ^= h >> 13;
        }
        return (h & 0xffff) / 65535.0f;
    };
    for (auto& p : mesh.positions) {
        // The factor r lies between 0.8 and 1.2. The sphere reaches 0.18 * size below the ground,
        // and the clamp on y turns that part into a flat base. Adding 1 to p draws a second value,
        // so height varies apart from width.
        float r = 0.8f + 0.4f * noise(p);
        p = glm::vec3(p.x * r * 1.2f, std::max(0.0f, p.y * (0.7f + 0.2f * noise(p + 1.0f))), p.z * r);
    }
    // A shared vertex holds one normal but each facet needs its own, hence the split first; both
    // steps follow the displacement because it tilts the faces.
    unweld(mesh);
    mesh.compute_flat_normals();
    return mesh;
}

MeshData build_log_bundle_mesh(const glm::vec4& bark) {
    MeshBuilder mb;
    const glm::vec3 logs[] = {{-0.13f, 0.11f, 0}, {0.13f, 0.11f, 0}, {0, 0.33f, 0}};
    for (const auto& c : logs) {
        // Lying along x: the cylinder's height axis turned onto x.
        mb.cylinder(MeshBuilder::at(c + glm::vec3(-0.4f, 0, 0), {0, 0, -90}), 0.11f, 0.11f, 0.8f, bark, -1, 7);
    }
    for (float x : {-0.22f, 0.22f}) mb.box(MeshBuilder::at({x, 0.225f, 0}), {0.04f, 0.45f, 0.48f}, rgb(0xb89a5a));
    return mb.take();
}

MeshData build_ingot_mesh(const glm::vec4& metal) {
    MeshBuilder mb;
    // A four-sided frustum, wider at the base.
    mb.cylinder(MeshBuilder::at({0, 0, 0}, {0, 45, 0}), 0.24f, 0.16f, 0.12f, metal, -1, 4);
    // The frustum's top is a square with sides of 0.16 * sqrt(2), about 0.226, so the lighter 0.22
    // plate just fits on it.
    mb.box(MeshBuilder::at({0, 0.12f, 0}), {0.22f, 0.01f, 0.22f}, metal * glm::vec4(1.2f, 1.2f, 1.25f, 1.0f));
    return mb.take();
}

MeshData build_sack_mesh(const glm::vec4& cloth) {
    MeshBuilder mb;
    mb.sphere(MeshBuilder::at({0, 0.25f, 0}), 0.25f, cloth, -1, 4, 8);
    mb.cylinder(MeshBuilder::at({0, 0.43f, 0}), 0.06f, 0.1f, 0.12f, cloth, -1, 6);
    mb.box(MeshBuilder::at({0, 0.45f, 0}), {0.13f, 0.03f, 0.13f}, rgb(0x6b4a22));  // the tie
    return mb.take();
}

}  // namespace eng
