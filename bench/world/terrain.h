#pragma once
// The benchmark ground: a 128 m x 128 m grid of 1 m cells (129 x 129 corners, 32,768 triangles)
// centred on (0, -2) like the game's maps, with rolling hills steep enough in places to cut the
// navigation mesh into a real shape.
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace bench {

constexpr int TERRAIN_CELLS = 128;
constexpr float TERRAIN_HALF = 64.0f;
constexpr float CENTER_Z = -2.0f;

inline float terrain_height(float x, float z) {
    return 2.5f * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 1.2f * std::sin(x * 0.19f + z * 0.13f) +
           0.6f * std::cos(z * 0.31f - x * 0.11f);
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

}  // namespace bench
