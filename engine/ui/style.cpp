/*
 * Turns box styles into triangles or images in a PaintList. A flat style with equal corners and
 * equal borders first tries a ready-made picture, and falls back to draw_geometry(), which also
 * serves uneven boxes. That path builds outlines with rounded_path(), fills them with
 * append_rounded() and joins pairs of them with append_ring(), between begin_shape() and
 * end_shape(). The buffers belong to the thread and are reused, so a shape has to be handed over
 * before the next one begins. Nine-patch styles cut box and texture into the same three-by-three
 * grid.
 */
#include "engine/ui/style.h"

#include "engine/ui/box_picture.h"
#include "engine/ui/grid_picture.h"
#include "engine/ui/convex_cut.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

constexpr int MAX_CORNER_SEGMENTS = 16;

// Unit directions of one corner's points, per corner and point count,
// worked out once: styles are drawn for every box of every rebuilt frame.
const std::vector<glm::vec2>& corner_directions(int c, int segs) {
    // Each corner sweeps a quarter turn, with y pointing down: the first goes from pi (left) to
    // 1.5 pi (up), and the next starts where it ended, which makes the outline clockwise. A single
    // point takes the middle of the turn, the diagonal. The entry for 0 points stays empty and is
    // not reached, because the lookup clamps to at least 1.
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
    const glm::vec2 centres[4] = {{p.x, p.y}, {e.x, p.y}, {e.x, e.y}, {p.x, e.y}};
    const glm::vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        float rr = fitted_corner_radius(rad[size_t(c)], r.size);
        glm::vec2 centre = centres[c] + inward[c] * rr;
        // A square corner still gets its full count of points, all at the same spot. Every outline
        // made with the same `segs` therefore has the same length, and append_ring() can pair
        // points by index.
        for (glm::vec2 d : corner_directions(c, segs)) out.push_back(rr > 0 ? centre + d * rr : centres[c]);
    }
}

// Scratch space reused by every style drawn.
struct Scratch {
    std::vector<glm::vec2> outer, inner, far;
    std::vector<PaintVertex> v;
    std::vector<uint32_t> idx;
};
// One set per thread, so threads do not share buffers, and the vectors keep their capacity between
// shapes.
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Appends a rounded rectangle's triangles: a band across the whole width, bands above and below
// it between the corners, and a small fan in each corner. A fan from the centre would be long thin
// wedges, which touch far more of a rasteriser's pixel blocks than the area they cover.
void append_rounded(std::vector<PaintVertex>& v, std::vector<uint32_t>& idx, const Rect2& r,
                    const std::array<float, 4>& rad, int segs, const std::vector<glm::vec2>& path, uint32_t col) {
    const bool uniform = rad[0] == rad[1] && rad[0] == rad[2] && rad[0] == rad[3];
    // The average of the outline's points lies inside it because the outline is convex, so the
    // fan's triangles do not overlap. Repeated points at square corners only add empty triangles.
    if (!uniform) {  // a plain fan over the outline
        if (path.size() < 3) return;
        glm::vec2 centre(0);
        for (auto q : path) centre += q;
        centre /= float(path.size());
        const auto base = uint32_t(v.size());
        v.push_back({centre, {0, 0}, {0, 0}, col, 0});
        for (auto q : path) v.push_back({q, {0, 0}, {0, 0}, col, 0});
        const auto n = uint32_t(path.size());
        for (uint32_t i = 0; i < n; ++i) idx.insert(idx.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
        return;
    }
    const glm::vec2 p = r.position, e = r.end();
    const float rr = fitted_corner_radius(rad[0], r.size);
    auto quad = [&](glm::vec2 a, glm::vec2 b) {
        if (b.x <= a.x || b.y <= a.y) return;
        const auto base = uint32_t(v.size());
        v.push_back({a, {0, 0}, {0, 0}, col, 0});
        v.push_back({{b.x, a.y}, {0, 0}, {0, 0}, col, 0});
        v.push_back({b, {0, 0}, {0, 0}, col, 0});
        v.push_back({{a.x, b.y}, {0, 0}, {0, 0}, col, 0});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // A 100 x 40 box with radius 10 gives a 100 x 20 band here, two 80 x 10 bands below, and four
    // corner fans. With radius 0 this one quad is the whole box. Bands of no width or height are
    // skipped by quad().
    quad({p.x, p.y + rr}, {e.x, e.y - rr});
    if (rr <= 0) return;
    quad({p.x + rr, p.y}, {e.x - rr, p.y + rr});
    quad({p.x + rr, e.y - rr}, {e.x - rr, e.y});
    const glm::vec2 centres[4] = {{p.x + rr, p.y + rr}, {e.x - rr, p.y + rr}, {e.x - rr, e.y - rr}, {p.x + rr, e.y - rr}};
    for (int c = 0; c < 4; ++c) {
        const auto base = uint32_t(v.size());
        v.push_back({centres[c], {0, 0}, {0, 0}, col, 0});
        const auto& dirs = corner_directions(c, segs);
        for (glm::vec2 d : dirs) v.push_back({centres[c] + d * rr, {0, 0}, {0, 0}, col, 0});
        for (uint32_t i = 0; i + 1 < dirs.size(); ++i) idx.insert(idx.end(), {base, base + 1 + i, base + 2 + i});
    }
}

// Appends the band between two paths of equal length, colour a on `in`, b on `out`.
void append_ring(std::vector<PaintVertex>& v, std::vector<uint32_t>& idx, const std::vector<glm::vec2>& in,
                 const std::vector<glm::vec2>& out, uint32_t ca, uint32_t cb) {
    // Paths of different lengths cannot be paired, so nothing is added for them.
    if (in.size() != out.size() || in.size() < 2) return;
    const auto base = uint32_t(v.size());
    const auto n = uint32_t(in.size());
    // Points are interleaved: inner point i lands at base + 2i and its outer partner right after
    // it. The modulo in the next loop joins the last pair to the first and closes the band.
    for (uint32_t i = 0; i < n; ++i) {
        v.push_back({in[i], {0, 0}, {0, 0}, ca, 0});
        v.push_back({out[i], {0, 0}, {0, 0}, cb, 0});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        idx.insert(idx.end(), {base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i, base + 2 * j + 1, base + 2 * i + 1});
    }
}

// The scratch triangles, cleared for the next shape.
std::vector<PaintVertex>& begin_shape() {
    scratch().v.clear();
    scratch().idx.clear();
    return scratch().v;
}

void end_shape(PaintList& list) {
    if (!scratch().idx.empty()) list.add_triangles(scratch().v, scratch().idx, nullptr);
}

// Points on each corner's arc: enough that the chords stay within a quarter pixel of the circle.
int corner_segments(const std::array<float, 4>& rad, float grow) {
    // A chord spanning angle s strays m * (1 - cos(s / 2)) from the arc, and solving that for the
    // tolerance gives the step. For m = 10 the step is about 0.448, so a quarter turn needs 4
    // chords and 5 points. Past a radius of roughly 180 the cap of 16 points decides instead of
    // the tolerance.
    float m = std::max(std::max(rad[0], rad[1]), std::max(rad[2], rad[3])) + grow;
    if (m <= 0) return 1;
    constexpr float TOLERANCE = 0.25f;
    const float step = std::acos(std::max(0.0f, 1.0f - TOLERANCE / m)) * 2.0f;
    const int chords = int(std::ceil(1.5707963f / std::max(step, 1e-3f)));
    return std::clamp(chords + 1, 3, MAX_CORNER_SEGMENTS);
}

// Square corners grow too: radius 0 grown by 8 becomes 8, so a square box gets a shadow with round
// outer corners.
std::array<float, 4> grown_radius(std::array<float, 4> r, float by) {
    for (float& v : r) v = std::max(0.0f, v + by);
    return r;
}

}  // namespace

// The picture path needs one radius and one border width, since BoxLook holds a single number for
// each. A null picture is no failure: the box is then drawn as triangles.
void FlatStyle::draw(PaintList& list, const Rect2& rect) const {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    const bool uniform = radius[0] == radius[1] && radius[0] == radius[2] && radius[0] == radius[3] &&
                         border[0] == border[1] && border[0] == border[2] && border[0] == border[3];
    if (uniform) {
        BoxLook look{fill, border_color, shadow_color, border[0], radius[0], shadow_size, shadow_offset, anti_aliased, draw_center};
        // What does not show stays out of the picture's key.
        if (look.border <= 0) look.border_color = Color(0, 0, 0, 0);
        if (look.shadow_size <= 0 || look.shadow_color.a <= 0) {
            look.shadow_size = 0;
            look.shadow_color = Color(0, 0, 0, 0);
            look.shadow_offset = {0, 0};
        }
        const bool shows = (draw_center && fill.a > 0) || (look.border > 0 && border_color.a > 0) || look.shadow_size > 0;
        if (!shows) return;
        // Square boxes without a shadow are a few rectangles as triangles too.
        const bool pays = look.radius > 0 || look.shadow_size > 0;
        if (const BoxPicture* picture = pays ? box_picture(look, rect.size, list.pixel_scale()) : nullptr) {
            draw_box_picture(list, *picture, look, rect);
            return;
        }
    }
    draw_geometry(list, rect);
}

void FlatStyle::draw_geometry(PaintList& list, const Rect2& rect) const {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    // These refer to the thread's shared buffers. `inner` and `far` serve the shadow first and are
    // then refilled for the border and the soft edge, while `outer` must keep the box's outline to
    // the end.
    std::vector<glm::vec2>& outer = scratch().outer;
    std::vector<glm::vec2>& inner = scratch().inner;
    std::vector<glm::vec2>& far = scratch().far;
    std::vector<uint32_t>& idx = scratch().idx;
    const float shadow_grow = shadow_size;
    // One count for all outlines, taken from the largest radius plus the shadow's reach, because
    // append_ring() needs equal lengths.
    int segs = corner_segments(radius, std::max(shadow_grow, 1.0f));
    auto packed = [&](Color c) { return pack_color(c * list.tint()); };

    rounded_path(rect, radius, segs, outer);
    bool has_border = border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0;
    if (shadow_size > 0 && shadow_color.a > 0) {
        Rect2 s(rect.position + shadow_offset, rect.size);
        rounded_path(s, radius, segs, inner);
        rounded_path(s.grown(shadow_size, shadow_size, shadow_size, shadow_size), grown_radius(radius, shadow_size), segs, far);
        auto& v = begin_shape();
        // Same colour with zero alpha, so the blur fades in opacity and does not shift towards
        // black on the way.
        Color clear = shadow_color;
        clear.a = 0;
        append_rounded(v, idx, s, radius, segs, inner, packed(shadow_color));
        append_ring(v, idx, inner, far, packed(shadow_color), packed(clear));
        // A shadow shows only outside its box, even a translucent one.
        if (has_border || draw_center) cut_convex_hole(v, idx, outer);
        end_shape(list);
    }

    // The soft edge continues whatever touches the outline: the border if there is one, else the
    // fill.
    Color edge = has_border ? border_color : fill;
    auto& v = begin_shape();
    if (has_border) {
        const float l = border[index_of(Side::Left)], t = border[index_of(Side::Top)];
        const float r = border[index_of(Side::Right)], b = border[index_of(Side::Bottom)];
        Rect2 in = rect.grown(-l, -t, -r, -b);
        // Borders thicker than the box would leave a negative size; at zero the fill is skipped.
        in.size = glm::max(in.size, glm::vec2(0));
        // Each inner corner loses the thicker of its two sides: radius 8 between borders of 2 and
        // 3 leaves 5, and a border thicker than the radius leaves a square corner.
        std::array<float, 4> ir = {std::max(0.0f, radius[index_of(Corner::TopLeft)] - std::max(l, t)),
                                   std::max(0.0f, radius[index_of(Corner::TopRight)] - std::max(r, t)),
                                   std::max(0.0f, radius[index_of(Corner::BottomRight)] - std::max(r, b)),
                                   std::max(0.0f, radius[index_of(Corner::BottomLeft)] - std::max(l, b))};
        rounded_path(in, ir, segs, inner);
        if (draw_center && fill.a > 0 && in.size.x > 0 && in.size.y > 0) append_rounded(v, idx, in, ir, segs, inner, packed(fill));
        if (border_color.a > 0) append_ring(v, idx, inner, outer, packed(border_color), packed(border_color));
    } else if (draw_center && fill.a > 0) {
        append_rounded(v, idx, rect, radius, segs, outer, packed(fill));
    }
    if (anti_aliased && (has_border || draw_center) && edge.a > 0) {
        // The edge fades out over 0.75 units outside the box, so the smoothing does not eat into
        // the box itself.
        rounded_path(rect.grown(0.75f, 0.75f, 0.75f, 0.75f), grown_radius(radius, 0.75f), segs, far);
        Color clear = edge;
        clear.a = 0;
        append_ring(v, idx, outer, far, packed(edge), packed(clear));
    }
    end_shape(list);
}

void NinePatchStyle::draw(PaintList& list, const Rect2& rect) const {
    if (!texture || rect.size.x <= 0 || rect.size.y <= 0) return;
    glm::vec2 tex(float(texture->width()), float(texture->height()));
    Rect2 reg = region.size.x > 0 && region.size.y > 0 ? region : Rect2({0, 0}, tex);
    float ml = texture_margin[0], mt = texture_margin[1], mr = texture_margin[2], mb = texture_margin[3];
    // Shrink the margins when the box is smaller than they are.
    float sx = std::min(1.0f, rect.size.x / std::max(ml + mr, 1e-3f));
    float sy = std::min(1.0f, rect.size.y / std::max(mt + mb, 1e-3f));
    // Matching cuts in the box and, below, in the texture. Margins of 20 + 20 in a box 30 wide are
    // scaled by 0.75 to 15 each, which leaves the middle column empty. The texture cuts keep the
    // full margins, so corners are squeezed rather than cropped.
    const std::array<float, 4> dx = {rect.position.x, rect.position.x + ml * sx, rect.end().x - mr * sx, rect.end().x};
    const std::array<float, 4> dy = {rect.position.y, rect.position.y + mt * sy, rect.end().y - mb * sy, rect.end().y};
    const std::array<float, 4> ux = {reg.position.x / tex.x, (reg.position.x + ml) / tex.x, (reg.end().x - mr) / tex.x,
                                     reg.end().x / tex.x};
    const std::array<float, 4> uy = {reg.position.y / tex.y, (reg.position.y + mt) / tex.y, (reg.end().y - mb) / tex.y,
                                     reg.end().y / tex.y};
    // Small boxes from one picture of their own; interface shaders read each piece's corners.
    if (!list.material()) {
        // Measured from the box's own corner, so the request does not depend on where the box
        // stands.
        const std::array<float, 4> at_x = {0, dx[1] - dx[0], dx[2] - dx[0], dx[3] - dx[0]};
        const std::array<float, 4> at_y = {0, dy[1] - dy[0], dy[2] - dy[0], dy[3] - dy[0]};
        const float scale = list.pixel_scale();
        if (auto whole = grid_picture(texture, at_x, at_y, ux, uy, draw_center, scale)) {
            // The size comes from the picture's pixels, not from `rect`, so each texel covers one
            // pixel: 33 pixels at a scale of 2 are drawn 16.5 wide.
            const glm::vec2 size(float(whole->width()) / scale, float(whole->height()) / scale);
            list.add_image(Rect2(rect.position, size), whole, Rect2(0, 0, 1, 1), tint);
            return;
        }
    }
    // Bit 4 stands for the middle of the nine pieces, counted from 0, and is set when the centre
    // is to be left out.
    list.add_image_grid(dx, dy, ux, uy, texture, tint, draw_center ? 0u : 1u << 4);
}

}  // namespace eng
