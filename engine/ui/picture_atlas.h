#pragma once
// Packs the interface's small RGBA pictures (nine-patch boxes, icons) and
// copies of the glyphs it draws into shared RGBA pages, so that a screen
// draws from one texture and batches into few draw calls. Each copy keeps a
// one-pixel border of what lay around it in its source (its own edge where
// the source ends), so linear filtering reads what it read there.
#include "engine/text/bitmap.h"
#include "engine/text/glyph_atlas.h"
#include "engine/ui/ui_types.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace eng {

class PictureAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;
    // Pictures larger than this on either side keep their own texture.
    static constexpr int MAX_PICTURE = 256;

    struct Placement {
        std::shared_ptr<Bitmap> page;
        Rect2 uv;  // the picture's whole area in the page, 0..1
    };

    // The page and area holding `picture`, copied in on first use and again
    // after its pixels change; empty page when it does not fit (too large,
    // not RGBA8): the caller draws the picture from its own texture.
    Placement place(const std::shared_ptr<Bitmap>& picture);
    // The copy, as white with the coverage for alpha, of the area `uv` (0..1,
    // on whole texels) of a one-channel glyph page. Glyph pages only ever gain
    // glyphs in unused space, so a copy stays right while its page lives.
    Placement place_coverage(const std::shared_ptr<Bitmap>& page, const Rect2& uv);
    // place_coverage for a glyph of `page`, keeping the place in the glyph so
    // that later calls look nothing up. Null when it does not fit; else the
    // atlas page (valid until the next call) and the glyph's corners there
    // in `uv0`, `uv1` (0..1).
    const std::shared_ptr<Bitmap>* place_glyph(const std::shared_ptr<Bitmap>& page, const GlyphImage& glyph,
                                               glm::vec2& uv0, glm::vec2& uv1);
    const std::vector<std::shared_ptr<Bitmap>>& pages() const { return pages_; }
    // Whether `page` is one of this atlas's pages: those are white at uv (0, 0),
    // where flat fills sample, so every vertex can be drawn as texture x colour.
    bool owns(const Bitmap* page) const;
    // Changes when the pages are packed anew: every place handed out before is gone.
    // Never the same for two atlases, so a glyph's kept place names its atlas too.
    uint64_t generation() const { return generation_; }

private:
    struct Slot {
        std::weak_ptr<Bitmap> picture;
        uint64_t revision = 0;
        int page = 0, x = 0, y = 0;  // top-left of the picture, inside its border
    };
    struct Shelf { int y, height, x; };
    struct CoverageKey {
        uint64_t page;
        int x, y, w, h;
        bool operator<(const CoverageKey& o) const {
            return std::tie(page, x, y, w, h) < std::tie(o.page, o.x, o.y, o.w, o.h);
        }
    };
    bool reserve(int w, int h, int& page, int& x, int& y);
    void add_page();
    // Room for a w x h copy and its border; false when it fits on no page.
    bool new_slot(int w, int h, Slot& slot);
    void forget_dead_pictures();
    void copy_in(const Bitmap& source, int sx, int sy, int w, int h, const Slot& slot);

    std::vector<std::shared_ptr<Bitmap>> pages_;
    std::vector<std::vector<Shelf>> shelves_;  // per page
    std::vector<int> next_y_;                  // per page
    std::map<uint64_t, Slot> slots_;           // by picture serial
    std::map<CoverageKey, Slot> coverage_;
    static uint64_t next_generation();
    uint64_t generation_ = next_generation();
};

}  // namespace eng
