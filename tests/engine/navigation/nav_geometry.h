#pragma once
// Small triangle soups for bakes: a flat grid and a closed box.
#include <vector>

#include <glm/glm.hpp>

namespace eng::test {

// A square grid of 1 m cells centred on `center`, two triangles per cell.
inline std::vector<glm::vec3> flat_grid(float half, const glm::vec3& center = {0, 0, 0}) {
    std::vector<glm::vec3> out;
    int n = int(half * 2);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            glm::vec3 a = center + glm::vec3(-half + float(j), 0, -half + float(i));
            glm::vec3 b = a + glm::vec3(1, 0, 0), c = a + glm::vec3(0, 0, 1), d = a + glm::vec3(1, 0, 1);
            out.insert(out.end(), {a, b, c, b, d, c});
        }
    return out;
}

inline void add_box(std::vector<glm::vec3>& out, const glm::vec3& lo, const glm::vec3& hi) {
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) out.insert(out.end(), {p[f[0]], p[f[1]], p[f[2]], p[f[0]], p[f[2]], p[f[3]]});
}

}  // namespace eng::test
