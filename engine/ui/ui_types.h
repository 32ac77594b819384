#pragma once
// Small value types of the interface: rectangles, colours, sides and corners.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

using Color = glm::vec4;  // linear-free RGBA in 0..1, as authored

// Index into per-side arrays (left, top, right, bottom).
enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
// Index into per-corner arrays, clockwise from the top left.
enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

// Array index of a side or corner.
constexpr size_t index_of(Side s) { return size_t(s); }
constexpr size_t index_of(Corner c) { return size_t(c); }

struct Rect2 {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    Rect2() = default;
    Rect2(glm::vec2 p, glm::vec2 s) : position(p), size(s) {}
    Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    glm::vec2 end() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    bool has_point(glm::vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    Rect2 intersection(const Rect2& o) const {
        glm::vec2 lo = glm::max(position, o.position), hi = glm::min(end(), o.end());
        return {lo, glm::max(hi - lo, glm::vec2(0.0f))};
    }
    Rect2 grown(float l, float t, float r, float b) const {
        return {position - glm::vec2(l, t), size + glm::vec2(l + r, t + b)};
    }
    bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
    bool operator!=(const Rect2& o) const { return !(*this == o); }
};

// "#rrggbb" or "#rrggbbaa"; opaque white for anything else.
Color color_hex(std::string_view hex);
inline Color lightened(Color c, float a) { return {c.r + (1 - c.r) * a, c.g + (1 - c.g) * a, c.b + (1 - c.b) * a, c.a}; }
inline Color darkened(Color c, float a) { return {c.r * (1 - a), c.g * (1 - a), c.b * (1 - a), c.a}; }
uint32_t pack_color(Color c);  // RGBA8, red in the lowest byte

}  // namespace eng
