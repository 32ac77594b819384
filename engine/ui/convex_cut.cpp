/*
 * Subtracts a convex polygon from a triangle list by testing each triangle against the polygon's
 * edges. A triangle is copied whole when it clearly misses the hole, dropped when it lies inside
 * every edge, and otherwise split edge by edge into convex pieces that are fanned back into
 * triangles. Results build up in per-thread scratch lists while the input is still being read, and
 * the two are swapped at the end, so triangle order is kept.
 */
#include "engine/ui/convex_cut.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct CutVertex {
    glm::vec2 position, uv, local;
    glm::vec4 color;
    float mode;
};

glm::vec4 unpack(uint32_t c) {
    return glm::vec4(float(c & 0xff), float((c >> 8) & 0xff), float((c >> 16) & 0xff), float(c >> 24));
}

uint32_t pack(glm::vec4 c) {
    // Clamping comes first so that rounding cannot spill into the next channel: 255 becomes 255.5
    // and truncates to 255.
    auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// The mode selects a shader branch and is not a quantity, so it is copied from `a`, not blended.
CutVertex mix(const CutVertex& a, const CutVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            a.local + (b.local - a.local) * t, a.color + (b.color - a.color) * t, a.mode};
}

// With `dir` of unit length, side() is a distance: for a top edge from (0,0) along (1,0), the
// point (5,3) gives 3 and (5,-2) gives -2.
struct Edge {
    glm::vec2 from, dir;
    // Positive inside the hole (clockwise on screen, y down).
    float side(glm::vec2 p) const { return dir.x * (p.y - from.y) - dir.y * (p.x - from.x); }
};

// Keeps the part of `in` where sign * side >= 0.
void clip(const std::vector<CutVertex>& in, const Edge& e, float sign, std::vector<CutVertex>& out) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const CutVertex& a = in[i];
        const CutVertex& b = in[(i + 1) % n];
        const float sa = sign * e.side(a.position), sb = sign * e.side(b.position);
        if (sa >= 0) out.push_back(a);
        // One side is negative and the other is not, so the divisor cannot be zero. With sa = 3
        // and sb = -1 the crossing lies at 3/4 of the way from a to b.
        if ((sa >= 0) != (sb >= 0)) out.push_back(mix(a, b, sa / (sa - sb)));
    }
}

struct Scratch {
    std::vector<Edge> edges;
    std::vector<CutVertex> piece, outside, rest;
    std::vector<PaintVertex> verts;
    std::vector<uint32_t> indices;
};

void emit(const std::vector<CutVertex>& poly, Scratch& s) {
    if (poly.size() < 3) return;
    float area = 0;  // twice the area; slivers along the hole's edge are dropped
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i].position, b = poly[(i + 1) % poly.size()].position;
        area += a.x * b.y - a.y * b.x;
    }
    if (std::abs(area) < 1e-3f) return;
    const auto base = uint32_t(s.verts.size());
    for (const CutVertex& c : poly) s.verts.push_back({c.position, c.uv, c.local, pack(c.color), c.mode});
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) s.indices.insert(s.indices.end(), {base, base + i, base + i + 1});
}

}  // namespace

void cut_convex_hole(std::vector<PaintVertex>& verts, std::vector<uint32_t>& indices,
                     const std::vector<glm::vec2>& hole) {
    thread_local Scratch s;
    s.edges.clear();
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (size_t i = 0; i < hole.size(); ++i) {
        const glm::vec2 a = hole[i], b = hole[(i + 1) % hole.size()];
        lo = glm::min(lo, a);
        hi = glm::max(hi, a);
        const glm::vec2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Repeated points give a zero length, which would divide by zero and has no direction to
        // test against.
        if (len > 1e-4f) s.edges.push_back({a, d / len});
    }
    // Fewer than three usable edges enclose nothing, so the lists stay as they were.
    if (s.edges.size() < 3) return;
    s.verts.clear();
    s.indices.clear();
    auto keep_whole = [&](uint32_t i0, uint32_t i1, uint32_t i2) {
        const auto base = uint32_t(s.verts.size());
        s.verts.insert(s.verts.end(), {verts[i0], verts[i1], verts[i2]});
        s.indices.insert(s.indices.end(), {base, base + 1, base + 2});
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t id[3] = {indices[t], indices[t + 1], indices[t + 2]};
        glm::vec2 tlo(INFINITY), thi(-INFINITY);
        for (uint32_t i : id) tlo = glm::min(tlo, verts[i].position), thi = glm::max(thi, verts[i].position);
        if (thi.x <= lo.x || thi.y <= lo.y || tlo.x >= hi.x || tlo.y >= hi.y) {
            keep_whole(id[0], id[1], id[2]);
            continue;
        }
        bool outside_one = false, inside_all = true;
        for (const Edge& e : s.edges) {
            int in = 0;
            for (uint32_t i : id) in += e.side(verts[i].position) > 0;
            outside_one = outside_one || in == 0;
            inside_all = inside_all && in == 3;
        }
        // Having all three corners on the outer side of a single edge proves that the triangle
        // misses a convex hole.
        if (outside_one) {
            keep_whole(id[0], id[1], id[2]);
            continue;
        }
        if (inside_all) continue;
        // Outside the hole is the union of disjoint convex pieces: outside edge k, inside edges < k.
        s.rest.clear();
        for (uint32_t i : id) {
            const PaintVertex& p = verts[i];
            s.rest.push_back({p.position, p.uv, p.local, unpack(p.color), p.mode});
        }
        // For a square hole in a large triangle, the first pass emits all that lies above the top
        // edge, the second what is right of it but below that top line, and so on. What is left
        // after the last edge is the hole itself and is not emitted.
        for (const Edge& e : s.edges) {
            clip(s.rest, e, -1.0f, s.outside);
            emit(s.outside, s);
            clip(s.rest, e, 1.0f, s.piece);
            std::swap(s.rest, s.piece);
            if (s.rest.size() < 3) break;
        }
    }
    // Swapping hands the old storage to the scratch lists, for the next call on this thread to
    // reuse.
    verts.swap(s.verts);
    indices.swap(s.indices);
}

}  // namespace eng
