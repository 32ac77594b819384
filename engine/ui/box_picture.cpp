#include "engine/ui/box_picture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace eng {

namespace {

constexpr float RIM = 0.75f;       // the soft edge's width outside the box, as drawn in geometry
constexpr size_t MAX_KEPT = 256;   // looks times scales; a long run of window resizes starts over
// Sides up to this many texels are drawn at their own length. Only the height counts alone: a
// meter's fill changes its width, so widths are kept only for boxes too short to stretch.
constexpr float SHORT_SIDE = 64;
constexpr int MAX_SIZES_PER_LOOK = 8;  // more: the box is being resized

using Key = std::array<float, 22>;

Key key_of(const BoxLook& l, float radius, float scale) {
    return {l.fill.r, l.fill.g, l.fill.b, l.fill.a, l.border_color.r, l.border_color.g, l.border_color.b,
            l.border_color.a, l.shadow_color.r, l.shadow_color.g, l.shadow_color.b, l.shadow_color.a, l.border,
            radius, l.shadow_size, l.shadow_offset.x, l.shadow_offset.y, float(l.anti_aliased), float(l.draw_center),
            scale, 0, 0};
}

// Signed distance from `p` to a rounded rectangle (negative inside).
float rounded_distance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    radius = fitted_corner_radius(radius, half * 2.0f);
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

glm::vec4 premultiplied(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

bool shadowed(const BoxLook& l) { return l.shadow_size > 0 && l.shadow_color.a > 0; }

// The look at one point, premultiplied; `box` in the picture's units.
glm::vec4 shade(const BoxLook& l, float radius, const Rect2& box, glm::vec2 p, float scale) {
    const bool border = l.border > 0;
    const glm::vec2 centre = box.position + box.size * 0.5f;
    const float d = rounded_distance(p, centre, box.size * 0.5f, radius);
    glm::vec4 c(0);
    if (d <= 0) {
        const glm::vec4 fill = l.draw_center ? premultiplied(l.fill) : glm::vec4(0);
        if (border) {
            const glm::vec2 inner = glm::max(box.size * 0.5f - glm::vec2(l.border), glm::vec2(0));
            const float di = rounded_distance(p, centre, inner, std::max(0.0f, radius - l.border));
            const float t = inner.x > 0 && inner.y > 0 ? std::clamp(di * scale + 0.5f, 0.0f, 1.0f) : 1.0f;
            c = fill + (premultiplied(l.border_color) - fill) * t;
        } else {
            c = fill;
        }
    } else if (l.anti_aliased && (border || l.draw_center)) {
        c = premultiplied(border ? l.border_color : l.fill) * std::clamp(1.0f - d / RIM, 0.0f, 1.0f);
    }
    // A shadow shows only outside its box, as the geometry draws it.
    if (shadowed(l) && (d > 0 || !(border || l.draw_center))) {
        const float ds = rounded_distance(p, centre + l.shadow_offset, box.size * 0.5f, radius);
        const float a = l.shadow_color.a * std::clamp(1.0f - std::max(ds, 0.0f) / l.shadow_size, 0.0f, 1.0f);
        c += glm::vec4(l.shadow_color.r * a, l.shadow_color.g * a, l.shadow_color.b * a, a) * (1.0f - c.a);
    }
    return c;
}

// In texels: how far a look's picture reaches beyond the box, and how much of it stays
// unstretched from each edge (left, top, right, bottom).
struct PictureLayout {
    std::array<int, 4> reach{}, margin{};

    // Whether a side of `length` units is long enough to stretch the middle over it.
    bool stretches(int axis, float length, float scale) const {
        const size_t a = size_t(axis), b = size_t(axis + 2);
        return length + float(reach[a]) / scale + float(reach[b]) / scale >=
               float(margin[a]) / scale + float(margin[b]) / scale + 1.0f / scale;
    }
};

PictureLayout layout_of(const BoxLook& l, float radius, float scale) {
    const float rim = l.anti_aliased ? RIM : 0.0f;
    std::array<float, 4> reach = {rim, rim, rim, rim};
    if (shadowed(l)) {
        const glm::vec2 o = l.shadow_offset;
        reach = {std::max(rim, l.shadow_size - o.x), std::max(rim, l.shadow_size - o.y),
                 std::max(rim, l.shadow_size + o.x), std::max(rim, l.shadow_size + o.y)};
    }
    // Whole texels beyond the box, and a fixed part wide enough for the corner, the border and the
    // shadow's own corner, so the middle column and row cross only straight edges.
    PictureLayout layout;
    const glm::vec2 offset = shadowed(l) ? glm::abs(l.shadow_offset) : glm::vec2(0);
    for (size_t s = 0; s < 4; ++s) {
        layout.reach[s] = int(std::ceil(reach[s] * scale - 1e-4f));
        const float core = std::max(radius, l.border) + (s % 2 == 0 ? offset.x : offset.y);
        layout.margin[s] = layout.reach[s] + int(std::ceil(core * scale + 0.5f));
    }
    return layout;
}

// `exact`: the box's width and height where the picture holds them whole, 0 where it stretches.
std::unique_ptr<BoxPicture> make_picture(const BoxLook& l, float radius, float scale, glm::vec2 exact) {
    const PictureLayout layout = layout_of(l, radius, scale);
    const std::array<int, 4>&reach_texels = layout.reach, &margin_texels = layout.margin;
    // Texels across: the fixed parts around one stretched texel, or the box's own length (whole
    // texels from its start, so the picture maps texel for texel from where the box begins).
    auto across = [&](int axis) {
        const size_t a = size_t(axis), b = size_t(axis + 2);
        if (exact[axis] <= 0) return margin_texels[a] + 1 + margin_texels[b];
        return reach_texels[a] + int(std::ceil(exact[axis] * scale - 1e-4f)) + reach_texels[b];
    };
    const int w = across(0), h = across(1);
    if (w > 256 || h > 256) return nullptr;

    auto picture = std::make_unique<BoxPicture>();
    picture->bitmap = std::make_shared<Bitmap>(w, h, 4);
    picture->middle_x = exact.x > 0 ? -1 : margin_texels[0];
    picture->middle_y = exact.y > 0 ? -1 : margin_texels[1];
    picture->texel = 1.0f / scale;
    for (size_t s = 0; s < 4; ++s) {
        picture->reach[s] = float(reach_texels[s]) / scale;
        picture->margin[s] = float(margin_texels[s]) / scale;
    }
    // The box the picture shows, in units of the list, with the picture's top-left at 0.
    const Rect2 box(picture->reach[0], picture->reach[1],
                    exact.x > 0 ? exact.x : float(w - reach_texels[0] - reach_texels[2]) / scale,
                    exact.y > 0 ? exact.y : float(h - reach_texels[1] - reach_texels[3]) / scale);
    // Where nothing covers, keep the colour that fades out there, so filtering adds no dark fringe.
    const Color edge = shadowed(l) ? l.shadow_color : l.border > 0 ? l.border_color : l.fill;
    std::vector<uint8_t>& px = picture->bitmap->pixels();
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const glm::vec2 p((float(x) + 0.5f) / scale, (float(y) + 0.5f) / scale);
            const glm::vec4 c = shade(l, radius, box, p, scale);
            uint8_t* out = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (c.a > 1e-6f) {
                out[0] = byte(c.r / c.a), out[1] = byte(c.g / c.a), out[2] = byte(c.b / c.a);
            } else {
                out[0] = byte(edge.r), out[1] = byte(edge.g), out[2] = byte(edge.b);
            }
            out[3] = byte(c.a);
        }
    picture->bitmap->touch();
    return picture;
}

const BoxPicture* kept_picture(const BoxLook& look, float radius, float scale, glm::vec2 exact) {
    thread_local std::map<Key, std::unique_ptr<BoxPicture>> kept;
    thread_local std::map<Key, int> sizes;  // per look, how many exact sizes it has pictures of
    const Key base = key_of(look, radius, scale);
    Key key = base;
    key[20] = exact.x;
    key[21] = exact.y;
    for (float f : key)
        if (!std::isfinite(f)) return nullptr;  // no order among NaNs; drawn as triangles
    auto it = kept.find(key);
    if (it == kept.end()) {
        if (kept.size() >= MAX_KEPT) {
            kept.clear();
            sizes.clear();
        }
        // A box whose size keeps changing is drawn from the stretched picture (or as triangles).
        if (exact != glm::vec2(0)) {
            int& made = sizes[base];
            if (made >= MAX_SIZES_PER_LOOK) return nullptr;
            ++made;
        }
        it = kept.emplace(key, make_picture(look, radius, scale, exact)).first;
    }
    return it->second.get();
}

}  // namespace

const BoxPicture* box_picture(const BoxLook& look, glm::vec2 size, float scale) {
    const float radius = fitted_corner_radius(look.radius, size);
    const PictureLayout layout = layout_of(look, radius, scale);
    const bool long_x = layout.stretches(0, size.x, scale);
    if (size.y * scale <= SHORT_SIDE) {
        if (long_x) {
            if (const BoxPicture* row = kept_picture(look, radius, scale, {0, size.y})) return row;
        } else if (size.x * scale <= SHORT_SIDE) {
            // Too narrow to stretch: small enough boxes are drawn whole from a picture of their own.
            if (const BoxPicture* whole = kept_picture(look, radius, scale, size)) return whole;
        }
    }
    if (!long_x || !layout.stretches(1, size.y, scale)) return nullptr;
    return kept_picture(look, radius, scale, {0, 0});
}

void draw_box_picture(PaintList& list, const BoxPicture& p, const BoxLook& look, const Rect2& box) {
    const Rect2 whole = box.grown(p.reach[0], p.reach[1], p.reach[2], p.reach[3]);
    // Per axis: the stretched middle holds on the middle texel's centre and the fixed parts, up to
    // that centre, map texel for texel; a side the picture holds whole maps texel for texel from
    // the box's start (its last texel may reach a little past the box's end).
    const float half = p.texel * 0.5f;
    auto edges = [&](int axis, int middle, int texels, std::vector<float>& at, std::vector<float>& uv) {
        const float start = whole.position[axis], end = whole.end()[axis];
        if (middle < 0) {
            at = {start, start + float(texels) * p.texel};
            uv = {0, 1};
            return;
        }
        const float m = (float(middle) + 0.5f) / float(texels);
        at = {start, start + p.margin[size_t(axis)] + half, end - p.margin[size_t(axis + 2)] - half, end};
        uv = {0, m, m, 1};
    };
    thread_local std::vector<float> xs, ys, us, vs;
    edges(0, p.middle_x, p.bitmap->width(), xs, us);
    edges(1, p.middle_y, p.bitmap->height(), ys, vs);
    const bool flat_middle = xs.size() == 4 && ys.size() == 4;
    list.add_image_grid(xs, ys, us, vs, p.bitmap, Color(1.0f), flat_middle ? 1u << 4 : 0u);
    if (flat_middle && look.draw_center) list.add_rect(Rect2(xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]), look.fill);
}

}  // namespace eng
