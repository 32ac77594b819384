/*
 * Supplies the angle helpers, transforms, boxes and scalar functions used for spatial work. Points
 * pass through a transform as basis times point plus origin, and boxes are moved by sending their
 * corners through that same path. Angles are in radians except where a name says deg.
 */
#pragma once
// Math types shared by the engine: GLM vectors plus a rigid-ish 3D transform and a box.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

constexpr float PI = 3.14159265358979323846f;
constexpr float TAU = 2.0f * PI;

inline float deg_to_rad(float d) { return d * (PI / 180.0f); }
inline float rad_to_deg(float r) { return r * (180.0f / PI); }

// A 3x3 basis (columns are the local axes) plus an origin.
struct Transform3 {
    glm::mat3 basis{1.0f};
    glm::vec3 origin{0.0f};

    Transform3() = default;
    Transform3(const glm::mat3& b, const glm::vec3& o) : basis(b), origin(o) {}

    glm::vec3 apply(const glm::vec3& p) const { return basis * p + origin; }
    glm::vec3 apply_to_direction(const glm::vec3& d) const { return basis * d; }
    // Composes right to left: (a * b).apply(p) equals a.apply(b.apply(p)).
    Transform3 operator*(const Transform3& o) const { return {basis * o.basis, basis * o.origin + origin}; }
    bool operator==(const Transform3& o) const { return basis == o.basis && origin == o.origin; }

    // Solves q = basis * p + origin for p, giving inv * q - inv * origin. The basis must be
    // invertible; a zero scale on an axis breaks that.
    Transform3 inverse() const {
        glm::mat3 inv = glm::inverse(basis);
        return {inv, -(inv * origin)};
    }
    glm::mat4 to_mat4() const {
        glm::mat4 m(basis);
        m[3] = glm::vec4(origin, 1.0f);
        return m;
    }
    // Keeps the upper 3x3 and the translation column; the bottom row is dropped, so a projection
    // does not survive.
    static Transform3 from_mat4(const glm::mat4& m) { return {glm::mat3(m), glm::vec3(m[3])}; }
    static Transform3 translated(const glm::vec3& o) { return {glm::mat3(1.0f), o}; }

    // Basis whose -z looks from eye toward target (cameras); models use aimed_at_plus_z.
    static Transform3 aimed_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
};

inline glm::mat3 basis_from_yaw(float yaw) {
    float c = std::cos(yaw), s = std::sin(yaw);
    // Rotation about +y, right-handed: +z turns toward +x for positive yaw.
    return glm::mat3(glm::vec3(c, 0, -s), glm::vec3(0, 1, 0), glm::vec3(s, 0, c));
}

inline Transform3 Transform3::aimed_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 back = eye - target;
    float len = glm::length(back);
    // Eye and target coincide, so there is no direction to normalize; the identity basis is used.
    if (len < 1e-6f) return {glm::mat3(1.0f), eye};
    back /= len;
    glm::vec3 right = glm::cross(up, back);
    // When up is parallel to the view line the cross product vanishes. Looking straight down with
    // the default up, back is (0, 1, 0) and right becomes (-1, 0, 0).
    if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(0, 0, 1), back);
    right = glm::normalize(right);
    glm::vec3 new_up = glm::cross(back, right);
    return {glm::mat3(right, new_up, back), eye};
}

// Axis-aligned box: corner position and size.
struct Aabb {
    glm::vec3 position{0.0f};
    glm::vec3 size{0.0f};

    glm::vec3 end() const { return position + size; }
    glm::vec3 center() const { return position + size * 0.5f; }
    bool has_point(const glm::vec3& p) const {
        return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= end().x &&
               p.y <= end().y && p.z <= end().z;
    }
    // A default box is the point at the origin, not an empty box, so merging into one also takes
    // in the origin.
    Aabb merged(const Aabb& o) const {
        glm::vec3 lo = glm::min(position, o.position), hi = glm::max(end(), o.end());
        return {lo, hi - lo};
    }
    Aabb expanded_to(const glm::vec3& p) const {
        glm::vec3 lo = glm::min(position, p), hi = glm::max(end(), p);
        return {lo, hi - lo};
    }
    // The result encloses the rotated box and can be larger: a 1 by 1 footprint turned 45 degrees
    // about y becomes about 1.41 wide.
    Aabb transformed(const Transform3& t) const {
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the near or far side on x, y and z; i = 5 gives (size.x,
            // 0, size.z).
            glm::vec3 c(i & 1 ? size.x : 0.0f, i & 2 ? size.y : 0.0f, i & 4 ? size.z : 0.0f);
            glm::vec3 w = t.apply(position + c);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        return {lo, hi - lo};
    }
};

inline float smoothstep(float a, float b, float x) {
    // Equal edges would divide by zero, so they act as a hard step. Edges with a > b are fine and
    // give a falling curve.
    if (a == b) return x < a ? 0.0f : 1.0f;
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float fposmod(float x, float y) {
    float m = std::fmod(x, y);
    // fmod takes the sign of x; adding y moves the result to the sign of y, so fposmod(-1, 3) is
    // 2.
    if ((m < 0 && y > 0) || (m > 0 && y < 0)) m += y;
    return m;
}

// Wraps an angle into (-PI, PI].
inline float wrap_angle(float a) {
    // The modulo yields [-PI, PI), so the lower end is then moved to PI to match the promised
    // range.
    float w = fposmod(a + PI, TAU) - PI;
    return w == -PI ? PI : w;
}

// Nearest whole number, halves away from zero.
inline long long round_half_away(double v) { return static_cast<long long>(std::llround(v)); }

}  // namespace eng
