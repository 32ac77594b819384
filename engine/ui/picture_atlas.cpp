/*
 * Copies small pictures and areas of coverage bitmaps into shared four-channel pages, so that
 * geometry with different pictures can use one texture. The place functions look for an existing
 * slot, otherwise get room from new_slot, copy the texels in with a border and give back the page
 * and its uv. Slots are not freed one by one: when enough pages are full, all are dropped and
 * generation_ changes, which marks the copies remembered in glyphs as stale. An empty result means
 * the caller has to draw from its own texture.
 */
#include "engine/ui/picture_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace eng {

namespace {
constexpr int BORDER = 1;
// Rows kept for the white texel at the page's top-left corner.
constexpr int WHITE_ROWS = 2;
// Pages a screen may fill before pictures that are gone give their room back.
constexpr size_t PAGES_BEFORE_CLEANUP = 4;
}  // namespace

// The counter is shared by all atlases, so a glyph's remembered generation cannot match a
// different atlas by chance.
uint64_t PictureAtlas::next_generation() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Pages are tried in order, and on each one the existing shelves come before a new shelf. A shelf
// may be somewhat taller than needed: h = 20 accepts heights from 20 to 34, which limits the
// wasted rows.
bool PictureAtlas::reserve(int w, int h, int& page, int& x, int& y) {
    for (page = 0; page < int(pages_.size()); ++page) {
        auto& shelves = shelves_[size_t(page)];
        for (Shelf& s : shelves)
            if (h <= s.height && s.height <= h + h / 2 + 4 && s.x + w <= PAGE_SIZE) {
                x = s.x;
                y = s.y;
                s.x += w;
                return true;
            }
        int& next = next_y_[size_t(page)];
        if (next + h <= PAGE_SIZE && w <= PAGE_SIZE) {
            shelves.push_back({next, h, w});
            x = 0;
            y = next;
            next += h;
            return true;
        }
    }
    return false;
}

// Dropped pages live on while something else shares them, such as a paint command's texture_owner,
// but owns() no longer recognises them.
void PictureAtlas::forget_dead_pictures() {
    // Repack from scratch: the live pictures are copied in again on their next use.
    pages_.clear();
    shelves_.clear();
    next_y_.clear();
    slots_.clear();
    coverage_.clear();
    generation_ = next_generation();
}

// The slot's position is that of the area itself, so writing starts one texel above and to the
// left of it.
void PictureAtlas::copy_in(const Bitmap& source, int sx, int sy, int w, int h, const Slot& slot) {
    Bitmap& page = *pages_[size_t(slot.page)];
    const int sw = source.width(), sh = source.height();
    const uint8_t* src = source.pixels().data();
    uint8_t* dst = page.pixels().data();
    // The area and its border; past the source's edge the edge repeats, as clamped sampling reads it.
    for (int row = -BORDER; row < h + BORDER; ++row) {
        // For a whole picture 10 texels high, rows -1 to 10 read source rows 0, 0 to 9, and 9. For
        // an area inside a larger bitmap, the border takes the real neighbouring texels.
        const int y = std::clamp(sy + row, 0, sh - 1);
        uint8_t* out = dst + (size_t(slot.y + row) * PAGE_SIZE + size_t(slot.x - BORDER)) * 4;
        for (int col = -BORDER; col < w + BORDER; ++col, out += 4) {
            const int x = std::clamp(sx + col, 0, sw - 1);
            if (source.channels() == 4) {
                std::memcpy(out, src + (size_t(y) * size_t(sw) + size_t(x)) * 4, 4);
            } else {
                // Coverage becomes the alpha of a white texel, which lets it share a page with
                // pictures.
                out[0] = out[1] = out[2] = 255;
                out[3] = src[size_t(y) * size_t(sw) + size_t(x)];
            }
        }
    }
    page.touch();
}

void PictureAtlas::add_page() {
    auto page = std::make_shared<Bitmap>(PAGE_SIZE, PAGE_SIZE, 4);
    // Flat fills sample the page at (0, 0): a white texel, its neighbours clamped away.
    std::fill_n(page->pixels().begin(), 4, uint8_t(255));
    pages_.push_back(std::move(page));
    shelves_.emplace_back();
    next_y_.push_back(WHITE_ROWS);
}

bool PictureAtlas::owns(const Bitmap* page) const {
    for (const auto& p : pages_)
        if (p.get() == page) return true;
    return false;
}

// Room is asked for with the border on both sides, so a 10 by 10 picture takes 12 by 12. This may
// empty slots_ and coverage_, so iterators into them must not be kept across the call.
bool PictureAtlas::new_slot(int w, int h, Slot& slot) {
    const int bw = w + 2 * BORDER, bh = h + 2 * BORDER;
    int page = 0, x = 0, y = 0;
    if (!reserve(bw, bh, page, x, y)) {
        // With four pages and no room left, the atlas starts over with a single page.
        if (pages_.size() >= PAGES_BEFORE_CLEANUP) forget_dead_pictures();
        add_page();
        if (!reserve(bw, bh, page, x, y)) return false;
    }
    slot.page = page;
    slot.x = x + BORDER;
    slot.y = y + BORDER;
    return true;
}

namespace {
Rect2 area_in_page(const Rect2& texels) {
    constexpr float inv = 1.0f / float(PictureAtlas::PAGE_SIZE);
    return Rect2(texels.position * inv, texels.size * inv);
}
}  // namespace

// Slots are found by serial, and the size check keeps copy_in from reading past the pixel data.
PictureAtlas::Placement PictureAtlas::place(const std::shared_ptr<Bitmap>& picture) {
    if (!picture || picture->channels() != 4 || picture->width() > MAX_PICTURE || picture->height() > MAX_PICTURE ||
        picture->pixels().size() < size_t(picture->width()) * size_t(picture->height()) * 4)
        return {};
    const int w = picture->width(), h = picture->height();
    auto it = slots_.find(picture->serial());
    if (it == slots_.end()) {
        Slot slot;
        if (!new_slot(w, h, slot)) return {};
        slot.picture = picture;
        // Inserted after new_slot, which may have cleared the map.
        it = slots_.emplace(picture->serial(), slot).first;
    }
    Slot& slot = it->second;
    // A changed picture is copied over its old slot, so uv already handed out stays valid.
    if (slot.revision != picture->revision()) {
        copy_in(*picture, 0, 0, w, h, slot);
        slot.revision = picture->revision();
    }
    return {pages_[size_t(slot.page)], area_in_page(Rect2(float(slot.x), float(slot.y), float(w), float(h)))};
}

// An area is copied once for each key and, unlike in place(), the bitmap's revision is not
// compared, so its texels must be final when first placed.
PictureAtlas::Placement PictureAtlas::place_coverage(const std::shared_ptr<Bitmap>& page, const Rect2& uv) {
    if (!page || page->channels() != 1 || page->pixels().size() < size_t(page->width()) * size_t(page->height()))
        return {};
    const glm::vec2 size(float(page->width()), float(page->height()));
    // Rounding brings the uv back to whole texels: 0.25 across a width of 256 is texel 64. Empty
    // or mirrored areas are refused below.
    const glm::ivec2 at = glm::ivec2(glm::round(uv.position * size)), end = glm::ivec2(glm::round(uv.end() * size));
    const int w = end.x - at.x, h = end.y - at.y;
    if (w <= 0 || h <= 0 || w > MAX_PICTURE || h > MAX_PICTURE || at.x < 0 || at.y < 0 || end.x > page->width() ||
        end.y > page->height())
        return {};
    const CoverageKey key{page->serial(), at.x, at.y, w, h};
    auto it = coverage_.find(key);
    if (it == coverage_.end()) {
        Slot slot;
        if (!new_slot(w, h, slot)) return {};
        slot.picture = page;
        copy_in(*page, at.x, at.y, w, h, slot);
        it = coverage_.emplace(key, slot).first;
    }
    const Slot& slot = it->second;
    return {pages_[size_t(slot.page)], area_in_page(Rect2(float(slot.x), float(slot.y), float(w), float(h)))};
}

// Remembers the result in the glyph itself, so a repeated draw skips the map lookup. The returned
// pointer leads into pages_ and holds until pages are added or dropped.
const std::shared_ptr<Bitmap>* PictureAtlas::place_glyph(const std::shared_ptr<Bitmap>& page, const GlyphImage& glyph,
                                                         glm::vec2& uv0, glm::vec2& uv1) {
    auto& kept = glyph.copy;
    if (!page) return nullptr;
    // The source serial is checked as well, because the glyph may now be drawn from another
    // bitmap.
    if (kept.generation != generation_ || kept.source != page->serial()) {
        constexpr float inv = 1.0f / float(GlyphAtlas::PAGE_SIZE);
        const Placement placed = place_coverage(
            page, Rect2(float(glyph.x) * inv, float(glyph.y) * inv, float(glyph.width) * inv, float(glyph.height) * inv));
        if (!placed.page) return nullptr;
        // place_coverage may have packed the pages anew: the generation is read after it.
        kept.generation = generation_;
        kept.source = page->serial();
        kept.page = -1;
        for (size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i] == placed.page) kept.page = int(i);
        kept.u0 = placed.uv.position.x;
        kept.v0 = placed.uv.position.y;
        kept.u1 = placed.uv.end().x;
        kept.v1 = placed.uv.end().y;
    }
    if (kept.page < 0 || size_t(kept.page) >= pages_.size()) return nullptr;
    uv0 = {kept.u0, kept.v0};
    uv1 = {kept.u1, kept.v1};
    return &pages_[size_t(kept.page)];
}

}  // namespace eng
