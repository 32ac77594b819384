/*
 * Packs glyph images into square pages of one byte per pixel, side by side on horizontal shelves.
 * A glyph goes to the first page with room; when none has any, a new page is added, and then the
 * pixels are copied in. pages_ holds the bitmaps and layout_ the shelves at the same index, so the
 * two must grow and be cleared together.
 */
#include "engine/text/glyph_atlas.h"

#include "engine/core/log.h"

#include <cstring>

namespace eng {

namespace {
constexpr int PAD = 1;  // keeps linear filtering from bleeding between glyphs
}

GlyphAtlas& glyph_atlas() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::clear() {
    pages_.clear();
    layout_.clear();
}

// Takes the first shelf that fits, else opens one below the last: a shelf 20 high accepts padded
// heights 15 to 20. ox and oy are set only on success.
bool GlyphAtlas::try_place(int page, int w, int h, int& ox, int& oy) {
    Page& p = layout_[page];
    for (Shelf& s : p.shelves) {
        // Reuse a shelf only when it is not much taller than the glyph.
        if (h <= s.height && h * 4 >= s.height * 3 && s.x + w <= PAGE_SIZE) {
            ox = s.x;
            oy = s.y;
            s.x += w;
            return true;
        }
    }
    if (p.next_y + h > PAGE_SIZE || w > PAGE_SIZE) return false;
    p.shelves.push_back({p.next_y, h, w});
    ox = 0;
    oy = p.next_y;
    p.next_y += h;
    return true;
}

GlyphImage GlyphAtlas::place(int width, int height, const uint8_t* src, int pitch) {
    GlyphImage img;
    if (width <= 0 || height <= 0 || !src) return img;
    int w = width + PAD, h = height + PAD;
    if (w > PAGE_SIZE || h > PAGE_SIZE) {
        log_warning("text: glyph too large for the atlas");
        return img;
    }
    int ox = 0, oy = 0, page = -1;
    for (int i = 0; i < int(layout_.size()); ++i) {
        if (try_place(i, w, h, ox, oy)) {
            page = i;
            break;
        }
    }
    if (page < 0) {
        pages_.push_back(std::make_shared<Bitmap>(PAGE_SIZE, PAGE_SIZE, 1));
        layout_.emplace_back();
        page = int(pages_.size()) - 1;
        // This cannot fail: the size check above ensures that the padded glyph fits an empty page.
        try_place(page, w, h, ox, oy);
    }
    Bitmap& bmp = *pages_[page];
    for (int row = 0; row < height; ++row)
        std::memcpy(&bmp.pixels()[size_t(oy + row) * PAGE_SIZE + ox], src + size_t(row) * pitch, size_t(width));
    bmp.touch();
    img.page = page;
    img.x = ox;
    img.y = oy;
    img.width = width;
    img.height = height;
    return img;
}

}  // namespace eng
