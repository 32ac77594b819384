#pragma once
// Packs rasterised glyphs into shared coverage pages (shelf packing). Every
// font face at every size places its glyphs here, so text of many sizes
// still draws from few textures.
#include "engine/text/bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct GlyphImage {
    int page = -1;            // -1: nothing to draw (space, or did not fit)
    int x = 0, y = 0;         // top-left in the page, pixels
    int width = 0, height = 0;
    float left = 0, top = 0;  // offset of the image from the pen; top is above the baseline
    // Where the interface's picture atlas last copied this glyph, so that drawing
    // it again looks nothing up; only that atlas reads or writes these.
    mutable struct {
        uint64_t generation = 0;   // the atlas's generation then; 0: not copied
        uint64_t source = 0;       // serial of the glyph page copied from
        int page = 0;              // the atlas's page
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // its area there, 0..1
    } copy;
};

class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    // Copies a coverage image (one byte per pixel) into a page.
    GlyphImage place(int width, int height, const uint8_t* src, int pitch);
    const std::vector<std::shared_ptr<Bitmap>>& pages() const { return pages_; }
    void clear();

private:
    struct Shelf { int y, height, x; };
    struct Page { std::vector<Shelf> shelves; int next_y = 0; };
    bool try_place(int page, int w, int h, int& ox, int& oy);

    std::vector<std::shared_ptr<Bitmap>> pages_;
    std::vector<Page> layout_;
};

// The one atlas that every font face uses.
GlyphAtlas& glyph_atlas();

}  // namespace eng
