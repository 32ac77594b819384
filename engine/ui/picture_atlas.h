#pragma once
// Packs the interface's small RGBA pictures (nine-patch boxes, icons) into
// shared pages, so that a screen of many pictures draws from one texture and
// batches into few draw calls. Each picture keeps a one-pixel border copied
// from its edges, so linear filtering at its edges reads what a clamped
// texture of its own would.
#include "engine/text/bitmap.h"
#include "engine/ui/ui_types.h"

#include <map>
#include <memory>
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
    const std::vector<std::shared_ptr<Bitmap>>& pages() const { return pages_; }

private:
    struct Slot {
        std::weak_ptr<Bitmap> picture;
        uint64_t revision = 0;
        int page = 0, x = 0, y = 0;  // top-left of the picture, inside its border
    };
    struct Shelf { int y, height, x; };
    bool reserve(int w, int h, int& page, int& x, int& y);
    void forget_dead_pictures();
    void copy_in(const Bitmap& picture, const Slot& slot);

    std::vector<std::shared_ptr<Bitmap>> pages_;
    std::vector<std::vector<Shelf>> shelves_;  // per page
    std::vector<int> next_y_;                  // per page
    std::map<uint64_t, Slot> slots_;           // by picture serial
};

}  // namespace eng
