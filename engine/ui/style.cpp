#include "engine/ui/style.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

constexpr int MAX_CORNER_SEGMENTS = 16;

// Unit directions of one corner's points, per corner and point count,
// worked out once: styles are drawn for every box of every rebuilt frame.
const std::vector<glm::vec2>& corner_directions(int c, int segs) {
    static const auto table = [] {
        std::array<std::array<std::vector<glm::vec2>, MAX_CORNER_SEGMENTS + 1>, 4> t;
        for (int corner = 0; corner < 4; ++corner)
            for (int n = 1; n <= MAX_CORNER_SEGMENTS; ++n) {
                float a0 = 3.14159265f * (1.0f + 0.5f * float(corner));  // TL starts pointing left
                for (int i = 0; i < n; ++i) {
                    float a = a0 + 1.5707963f * (n == 1 ? 0.5f : float(i) / float(n - 1));
                    t[size_t(corner)][size_t(n)].push_back({std::cos(a), std::sin(a)});
                }
            }
        return t;
    }();
    return table[size_t(c)][size_t(std::clamp(segs, 1, MAX_CORNER_SEGMENTS))];
}

// Outline of a rounded rectangle, clockwise on screen, with `segs` points per corner.
void rounded_path(const Rect2& r, const std::array<float, 4>& rad, int segs, std::vector<glm::vec2>& out) {
    out.clear();
    glm::vec2 p = r.position, e = r.end();
    float maxr = std::max(0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const glm::vec2 centres[4] = {{p.x, p.y}, {e.x, p.y}, {e.x, e.y}, {p.x, e.y}};
    const glm::vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        float rr = std::clamp(rad[size_t(c)], 0.0f, maxr);
        glm::vec2 centre = centres[c] + inward[c] * rr;
        for (glm::vec2 d : corner_directions(c, segs)) out.push_back(rr > 0 ? centre + d * rr : centres[c]);
    }
}

// Scratch space reused by every style drawn.
struct Scratch {
    std::vector<glm::vec2> outer, inner, far;
    std::vector<PaintVertex> v;
    std::vector<uint32_t> idx;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

void fan(PaintList& list, const std::vector<glm::vec2>& path, Color c) {
    if (path.size() < 3 || c.a <= 0) return;
    std::vector<PaintVertex>& v = scratch().v;
    std::vector<uint32_t>& idx = scratch().idx;
    v.clear();
    idx.clear();
    uint32_t col = pack_color(c * list.tint());
    glm::vec2 centre(0);
    for (auto q : path) centre += q;
    centre /= float(path.size());
    v.push_back({centre, {0, 0}, {0, 0}, col, 0});
    for (auto q : path) v.push_back({q, {0, 0}, {0, 0}, col, 0});
    for (uint32_t i = 0; i < path.size(); ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % uint32_t(path.size())});
    list.add_triangles(v, idx, nullptr);
}

// Band between two paths of equal length, colour a on `in`, b on `out`.
void ring(PaintList& list, const std::vector<glm::vec2>& in, const std::vector<glm::vec2>& out, Color a, Color b) {
    if (in.size() != out.size() || in.size() < 2 || (a.a <= 0 && b.a <= 0)) return;
    std::vector<PaintVertex>& v = scratch().v;
    std::vector<uint32_t>& idx = scratch().idx;
    v.clear();
    idx.clear();
    uint32_t ca = pack_color(a * list.tint()), cb = pack_color(b * list.tint());
    uint32_t n = uint32_t(in.size());
    for (uint32_t i = 0; i < n; ++i) {
        v.push_back({in[i], {0, 0}, {0, 0}, ca, 0});
        v.push_back({out[i], {0, 0}, {0, 0}, cb, 0});
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t j = (i + 1) % n;
        idx.insert(idx.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1});
    }
    list.add_triangles(v, idx, nullptr);
}

int corner_segments(const std::array<float, 4>& rad, float grow) {
    float m = std::max(std::max(rad[0], rad[1]), std::max(rad[2], rad[3])) + grow;
    return m <= 0 ? 1 : std::clamp(int(m * 0.6f) + 2, 3, MAX_CORNER_SEGMENTS);
}

std::array<float, 4> grown_radius(std::array<float, 4> r, float by) {
    for (float& v : r) v = std::max(0.0f, v + by);
    return r;
}

}  // namespace

void FlatStyle::draw(PaintList& list, const Rect2& rect) const {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    std::vector<glm::vec2>& outer = scratch().outer;
    std::vector<glm::vec2>& inner = scratch().inner;
    std::vector<glm::vec2>& far = scratch().far;
    const float shadow_grow = shadow_size;
    int segs = corner_segments(radius, std::max(shadow_grow, 1.0f));

    if (shadow_size > 0 && shadow_color.a > 0) {
        Rect2 s(rect.position + shadow_offset, rect.size);
        rounded_path(s, radius, segs, inner);
        rounded_path(s.grown(shadow_size, shadow_size, shadow_size, shadow_size), grown_radius(radius, shadow_size), segs, far);
        fan(list, inner, shadow_color);
        Color clear = shadow_color;
        clear.a = 0;
        ring(list, inner, far, shadow_color, clear);
    }

    rounded_path(rect, radius, segs, outer);
    bool has_border = border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0;
    Color edge = has_border ? border_color : fill;
    if (has_border) {
        const float l = border[index_of(Side::Left)], t = border[index_of(Side::Top)];
        const float r = border[index_of(Side::Right)], b = border[index_of(Side::Bottom)];
        Rect2 in = rect.grown(-l, -t, -r, -b);
        in.size = glm::max(in.size, glm::vec2(0));
        std::array<float, 4> ir = {std::max(0.0f, radius[index_of(Corner::TopLeft)] - std::max(l, t)),
                                   std::max(0.0f, radius[index_of(Corner::TopRight)] - std::max(r, t)),
                                   std::max(0.0f, radius[index_of(Corner::BottomRight)] - std::max(r, b)),
                                   std::max(0.0f, radius[index_of(Corner::BottomLeft)] - std::max(l, b))};
        rounded_path(in, ir, segs, inner);
        if (draw_center) fan(list, inner, fill);
        ring(list, inner, outer, border_color, border_color);
    } else if (draw_center) {
        fan(list, outer, fill);
    }
    if (anti_aliased && (has_border || draw_center)) {
        rounded_path(rect.grown(0.75f, 0.75f, 0.75f, 0.75f), grown_radius(radius, 0.75f), segs, far);
        Color clear = edge;
        clear.a = 0;
        ring(list, outer, far, edge, clear);
    }
}

void NinePatchStyle::draw(PaintList& list, const Rect2& rect) const {
    if (!texture || rect.size.x <= 0 || rect.size.y <= 0) return;
    glm::vec2 tex(float(texture->width()), float(texture->height()));
    Rect2 reg = region.size.x > 0 && region.size.y > 0 ? region : Rect2({0, 0}, tex);
    float ml = texture_margin[0], mt = texture_margin[1], mr = texture_margin[2], mb = texture_margin[3];
    // Shrink the margins when the box is smaller than they are.
    float sx = std::min(1.0f, rect.size.x / std::max(ml + mr, 1e-3f));
    float sy = std::min(1.0f, rect.size.y / std::max(mt + mb, 1e-3f));
    float dx[4] = {rect.position.x, rect.position.x + ml * sx, rect.end().x - mr * sx, rect.end().x};
    float dy[4] = {rect.position.y, rect.position.y + mt * sy, rect.end().y - mb * sy, rect.end().y};
    float ux[4] = {reg.position.x, reg.position.x + ml, reg.end().x - mr, reg.end().x};
    float uy[4] = {reg.position.y, reg.position.y + mt, reg.end().y - mb, reg.end().y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) continue;
            Rect2 d(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            Rect2 u(ux[i] / tex.x, uy[j] / tex.y, (ux[i + 1] - ux[i]) / tex.x, (uy[j + 1] - uy[j]) / tex.y);
            list.add_image(d, texture, u, tint);
        }
}

}  // namespace eng
