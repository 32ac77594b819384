#pragma once
// The benchmark ground: a 128 m x 128 m grid of 1 m cells (129 x 129 corners, 32,768 triangles)
// centred on (0, -2) like the game's maps, with rolling hills steep enough in places to cut the
// navigation mesh into a real shape.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace bench {

constexpr int TERRAIN_CELLS = 128;
constexpr float TERRAIN_HALF = 64.0f;
constexpr float CENTER_Z = -2.0f;

inline float terrain_height(float x, float z) {
    return 1.4f * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 0.6f * std::sin(x * 0.19f + z * 0.13f) +
           0.3f * std::cos(z * 0.31f - x * 0.11f);
}

// Corners three per triangle, wound like the game's terrain (a, b, c) and (b, d, c).
inline std::vector<glm::vec3> terrain_corners() {
    std::vector<glm::vec3> out;
    out.reserve(size_t(TERRAIN_CELLS) * TERRAIN_CELLS * 6);
    auto at = [](int col, int row) {
        float x = -TERRAIN_HALF + float(col), z = CENTER_Z - TERRAIN_HALF + float(row);
        return glm::vec3(x, terrain_height(x, z), z);
    };
    for (int row = 0; row < TERRAIN_CELLS; ++row)
        for (int col = 0; col < TERRAIN_CELLS; ++col) {
            glm::vec3 a = at(col, row), b = at(col + 1, row), c = at(col, row + 1), d = at(col + 1, row + 1);
            out.insert(out.end(), {a, b, c, b, d, c});
        }
    return out;
}

// The 100 boxes standing on it (2 m x 3 m x 2 m, turned about y), the same in every benchmark.
struct Obstacle {
    glm::vec3 center;
    float yaw;
};
constexpr glm::vec3 OBSTACLE_SIZE{2.0f, 3.0f, 2.0f};

inline std::vector<Obstacle> obstacles(int count = 100) {
    std::vector<Obstacle> out;
    uint32_t state = 12345u;
    auto next = [&state] {  // small fixed LCG: the layout never changes
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        float x = -50.0f + 100.0f * next(), z = CENTER_Z - 50.0f + 100.0f * next();
        out.push_back({{x, terrain_height(x, z) + 1.0f, z}, 6.2831853f * next()});
    }
    return out;
}

// The boxes as triangles, for the navigation bake.
inline void add_obstacle_corners(std::vector<glm::vec3>& out, const Obstacle& o) {
    glm::vec3 h = OBSTACLE_SIZE * 0.5f;
    float c = std::cos(o.yaw), s = std::sin(o.yaw);
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        glm::vec3 l(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        p[i] = o.center + glm::vec3(c * l.x + s * l.z, l.y, -s * l.x + c * l.z);
    }
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) out.insert(out.end(), {p[f[0]], p[f[1]], p[f[2]], p[f[0]], p[f[2]], p[f[3]]});
}

}  // namespace bench
