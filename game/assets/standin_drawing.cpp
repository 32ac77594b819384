/*
 * Paints soft-edged shapes into an image on the CPU. The shape functions work out how much of a
 * pixel they cover and pass that to blend(), the one place that writes pixels, so later shapes lie
 * over earlier ones. Lines are built from a polygon and two discs, and framed() from one or two
 * rounded boxes.
 */
#include "game/assets/standin_drawing.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace varnhold::standin_drawing {

Rgba hex(uint32_t v, float a) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}

// Source-over blend of `c` with coverage `cover` (0..1).
void blend(eng::Image& img, int x, int y, Rgba c, float cover) {
    const float a = c.a * std::clamp(cover, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const Rgba d = img.get_pixel(x, y);
    const float out_a = a + d.a * (1.0f - a);
    if (out_a <= 0.0f) return;
    // Colours are stored without alpha multiplied in, hence the division by out_a. Half coverage
    // over an empty pixel keeps the full colour at alpha 0.5, with no dark fringe.
    const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(d) * d.a * (1.0f - a)) / out_a;
    img.set_pixel(x, y, {rgb, out_a});
}

// Signed distance to a rounded box (negative inside).
float round_box_distance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float r) {
    // The box is shrunk by r and the distance reduced by r at the end, which rounds the corners.
    // For a box from 0 to 10 with r = 2, the point (10, 5) gives q = (2, -3) and distance 0.
    const glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - glm::vec2(r);
    const glm::vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A rounded box with a border and a vertical fill gradient (top colour to bottom colour).
void round_box(eng::Image& img, glm::vec2 lo, glm::vec2 hi, float r, Rgba top, Rgba bottom, Rgba border, float bw) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float d = round_box_distance({x + 0.5f, y + 0.5f}, lo, hi, r);
            if (d > 1.0f) continue;
            const float t = std::clamp((y + 0.5f - lo.y) / std::max(1.0f, hi.y - lo.y), 0.0f, 1.0f);
            blend(img, x, y, glm::mix(top, bottom, t), 0.5f - d);
            // The border covers distances from -bw to 0. With bw = 3, d = -1.5 is fully covered
            // and d = -3 half covered.
            if (bw > 0) blend(img, x, y, border, std::min(0.5f - d, d + bw + 0.5f));
        }
}

void disc(eng::Image& img, glm::vec2 c, float r, Rgba colour) {
    for (int y = std::max(0, int(c.y - r - 1)); y < std::min(img.height(), int(c.y + r + 2)); ++y)
        for (int x = std::max(0, int(c.x - r - 1)); x < std::min(img.width(), int(c.x + r + 2)); ++x)
            blend(img, x, y, colour, r - glm::distance(glm::vec2(x + 0.5f, y + 0.5f), c) + 0.5f);
}

bool inside(const Pts& poly, glm::vec2 p) {
    bool in = false;
    // Even-odd test: edges crossed to the right of p flip the result. The height check also rules
    // out level edges, so the division never meets zero.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

// A filled polygon, 4 × 4 samples a pixel.
void polygon(eng::Image& img, const Pts& poly, Rgba colour) {
    if (poly.empty()) return;
    // Only the pixels under the polygon's bounds can be covered.
    glm::vec2 lo = poly.front(), hi = poly.front();
    for (glm::vec2 p : poly) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))), x1 = std::min(img.width(), static_cast<int>(std::ceil(hi.x)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))), y1 = std::min(img.height(), static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(poly, {x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4});
            if (hits) blend(img, x, y, colour, hits / 16.0f);
        }
}

// A thick line as a quad with round ends.
void line(eng::Image& img, glm::vec2 a, glm::vec2 b, float width, Rgba colour) {
    // The tiny offset keeps normalize() from getting a zero vector when a equals b.
    const glm::vec2 n = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x) + glm::vec2(1e-6f)) * (width * 0.5f);
    polygon(img, {a + n, b + n, b - n, a - n}, colour);
    disc(img, a, width * 0.5f, colour);
    disc(img, b, width * 0.5f, colour);
}

Pts moved(Pts pts, glm::vec2 by, float scale) {
    for (glm::vec2& p : pts) p = p * scale + by;
    return pts;
}

// A framed box filling the picture, with a faint inner rim so the border reads as carved wood.
eng::Image framed(int w, int h, float radius, Rgba top, Rgba bottom, Rgba border, float bw, Rgba rim) {
    eng::Image img(w, h);
    round_box(img, {1, 1}, {w - 1.0f, h - 1.0f}, radius, top, bottom, border, bw);
    if (rim.a > 0) {
        const float in = bw + 2.0f;
        // The fill is transparent, so blend() skips it and only the rim is drawn.
        round_box(img, {1 + in, 1 + in}, {w - 1 - in, h - 1 - in}, std::max(2.0f, radius - in), {0, 0, 0, 0},
                  {0, 0, 0, 0}, rim, 1.5f);
    }
    return img;
}

}  // namespace varnhold::standin_drawing
