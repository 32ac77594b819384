/*
 * Resamples a nine-patch texture on the CPU into one bitmap of the box's pixel size. grid_picture
 * checks its input, builds a key and looks in a cache held per thread; on a miss, compose walks
 * the output pixels, using piece_at to find the column and row and filtered to read the colour.
 * The cache is bounded both by sizes per look and by total texels, and a null result means no
 * picture was made.
 */
#include "engine/ui/grid_picture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

namespace {

constexpr int MAX_SIDE = 256;             // the picture atlas's limit
constexpr int MAX_TEXELS = 160 * 160;     // cards and tabs, not panels
constexpr int MAX_SIZES_PER_LOOK = 8;     // more: the box is being resized, drawn as pieces
constexpr size_t MAX_KEPT_TEXELS = 2 << 20;

// The look without the box's size: the texture, its fixed parts and where they map.
struct LookKey {
    uint64_t serial, revision;
    std::array<float, 14> parts;
    bool operator<(const LookKey& o) const {
        return std::tie(serial, revision, parts) < std::tie(o.serial, o.revision, o.parts);
    }
};
struct Key {
    LookKey look;
    float width, height;
    bool operator<(const Key& o) const { return std::tie(look, width, height) < std::tie(o.look, o.width, o.height); }
};

// `sizes` counts the pictures made per look and `texels` sums their areas, so the three are filled
// and cleared together.
struct Kept {
    std::map<Key, std::shared_ptr<Bitmap>> pictures;
    std::map<LookKey, int> sizes;
    size_t texels = 0;
    void clear() {
        pictures.clear();
        sizes.clear();
        texels = 0;
    }
};

// Linear filtering with the edge repeated, as the painter's sampler reads the texture (in the
// atlas, each picture keeps a border of its own edge).
glm::vec4 filtered(const Bitmap& b, glm::vec2 uv) {
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, b.width() - 1), y = std::clamp(y, 0, b.height() - 1);
        const uint8_t* t = &b.pixels()[(size_t(y) * size_t(b.width()) + size_t(x)) * 4];
        return glm::vec4(t[0], t[1], t[2], t[3]);
    };
    // Texel centres lie at half coordinates, hence the 0.5: with a width of 4, u = 0.5 gives 1.5,
    // an even mix of texels 1 and 2.
    const glm::vec2 f = uv * glm::vec2(b.width(), b.height()) - 0.5f, base = glm::floor(f), t = f - base;
    const int x = int(base.x), y = int(base.y);
    return glm::mix(glm::mix(texel(x, y), texel(x + 1, y), t.x), glm::mix(texel(x, y + 1), texel(x + 1, y + 1), t.x), t.y);
}

// Which piece `p` lies in along one side, and the texture coordinate there; -1 past the end.
int piece_at(float p, const std::array<float, 4>& at, const std::array<float, 4>& uv, float& out) {
    // The ranges are half open, so a piece of no width never matches and cannot cause a division
    // by zero. With `at` 0, 8, 92, 100 and `uv` 0, 0.25, 0.75, 1, p = 4 gives piece 0 and
    // coordinate 0.125.
    for (int i = 0; i < 3; ++i)
        if (p >= at[size_t(i)] && p < at[size_t(i + 1)]) {
            const float t = (p - at[size_t(i)]) / (at[size_t(i + 1)] - at[size_t(i)]);
            out = uv[size_t(i)] + t * (uv[size_t(i + 1)] - uv[size_t(i)]);
            return i;
        }
    return -1;
}

std::shared_ptr<Bitmap> compose(const Bitmap& texture, const std::array<float, 4>& xs, const std::array<float, 4>& ys,
                                const std::array<float, 4>& us, const std::array<float, 4>& vs, bool draw_center,
                                float scale, int w, int h) {
    auto picture = std::make_shared<Bitmap>(w, h, 4);
    std::vector<uint8_t>& out = picture->pixels();
    for (int y = 0; y < h; ++y) {
        float v = 0;
        const int row = piece_at((float(y) + 0.5f) / scale, ys, vs, v);
        for (int x = 0; x < w; ++x) {
            float u = 0;
            // A width of 10.2 at scale 1 makes 11 columns; the last centre, 10.5, lies past the
            // end and gives -1.
            const int column = piece_at((float(x) + 0.5f) / scale, xs, us, u);
            uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (row < 0 || column < 0) continue;  // past the box's end: clear
            const glm::vec4 c = filtered(texture, {u, v});
            for (int k = 0; k < 4; ++k) o[k] = uint8_t(std::clamp(c[k] + 0.5f, 0.0f, 255.0f));
            if (!draw_center && row == 1 && column == 1) o[3] = 0;  // the colour kept against fringes
        }
    }
    picture->touch();
    return picture;
}

}  // namespace

std::shared_ptr<Bitmap> grid_picture(const std::shared_ptr<Bitmap>& texture, const std::array<float, 4>& xs,
                                     const std::array<float, 4>& ys, const std::array<float, 4>& us,
                                     const std::array<float, 4>& vs, bool draw_center, float scale) {
    if (!texture || texture->channels() != 4 || texture->width() <= 0 || texture->height() <= 0 || !(scale > 0))
        return nullptr;
    const float width = xs[3], height = ys[3];
    if (!(width > 0 && height > 0) || !std::isfinite(width * scale) || !std::isfinite(height * scale)) return nullptr;
    // The small slack keeps float noise from adding a texel: 40.00005 still gives 40, not 41.
    const int w = int(std::ceil(width * scale - 1e-4f)), h = int(std::ceil(height * scale - 1e-4f));
    if (w > MAX_SIDE || h > MAX_SIDE || w * h > MAX_TEXELS) return nullptr;
    thread_local Kept kept;
    // Right and bottom borders are measured from the far edge, so a resized box keeps its look:
    // 100 - 92 and 120 - 112 both store 8.
    const LookKey look{texture->serial(), texture->revision(),
                       {xs[1], ys[1], width - xs[2], height - ys[2], us[0], us[1], us[2], us[3], vs[0], vs[1], vs[2], vs[3],
                        float(draw_center), scale}};
    for (float f : look.parts)
        if (!std::isfinite(f)) return nullptr;  // no order among NaNs
    const Key key{look, width, height};
    // Looked up before the size limit, so sizes already made are still served once the limit is
    // reached.
    if (auto it = kept.pictures.find(key); it != kept.pictures.end()) return it->second;
    int& sizes = kept.sizes[look];
    if (sizes >= MAX_SIZES_PER_LOOK) return nullptr;
    // Clearing destroys the entry `sizes` refers to, so the call starts over. It recurses once at
    // most: a picture within MAX_TEXELS fits an empty cache.
    if (kept.texels + size_t(w * h) > MAX_KEPT_TEXELS) {
        kept.clear();
        return grid_picture(texture, xs, ys, us, vs, draw_center, scale);
    }
    ++sizes;
    kept.texels += size_t(w * h);
    return kept.pictures[key] = compose(*texture, xs, ys, us, vs, draw_center, scale, w, h);
}

}  // namespace eng
