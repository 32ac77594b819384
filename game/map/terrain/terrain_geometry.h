#pragma once
// Small double-precision helpers shared by the terrain's height field, builders and recipes.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace varnhold::terrain_geometry {

using D2 = glm::dvec2;

inline D2 to_d2(glm::vec2 p) { return D2(p.x, p.y); }
inline glm::vec2 to_f2(D2 p) { return glm::vec2(static_cast<float>(p.x), static_cast<float>(p.y)); }

// a + (b - a) t, unclamped (the C++ library's lerp uses another formula).
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline D2 lerp(D2 a, D2 b, double t) { return a + (b - a) * t; }

// u^2 (3 - 2u), u = clamp((s - e0) / (e1 - e0), 0, 1); the edges always differ.
inline double smoothstep(double e0, double e1, double s) {
    double u = std::clamp((s - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// Unit vector of a; zero stays zero.
inline D2 normalized(D2 a) {
    double l = glm::length(a);
    return l > 0.0 ? a / l : D2(0.0);
}

// Perpendicular (c, -a) of a direction (a, c).
inline D2 perpendicular(D2 a) { return D2(a.y, -a.x); }

struct Projection {
    double t;         // 0..1 along the segment
    double distance;  // from the point to its projection
    double length;    // of the segment
};

// Projection of q on the segment a-b; a degenerate segment counts as 0.0001 m squared.
inline Projection project(D2 a, D2 b, D2 q) {
    D2 ab = b - a;
    double len2 = glm::dot(ab, ab);
    double t = std::clamp(glm::dot(q - a, ab) / std::max(len2, 0.0001), 0.0, 1.0);
    return {t, glm::length(q - lerp(a, b, t)), std::sqrt(len2)};
}

}  // namespace varnhold::terrain_geometry
