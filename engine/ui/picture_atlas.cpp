#include "engine/ui/picture_atlas.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr int BORDER = 1;
// Pages a screen may fill before pictures that are gone give their room back.
constexpr size_t PAGES_BEFORE_CLEANUP = 4;
}  // namespace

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

void PictureAtlas::forget_dead_pictures() {
    // Repack from scratch: the live pictures are copied in again on their next use.
    pages_.clear();
    shelves_.clear();
    next_y_.clear();
    slots_.clear();
}

void PictureAtlas::copy_in(const Bitmap& picture, const Slot& slot) {
    Bitmap& page = *pages_[size_t(slot.page)];
    const int w = picture.width(), h = picture.height();
    const uint8_t* src = picture.pixels().data();
    uint8_t* dst = page.pixels().data();
    // Rows of the picture and its border, the border repeating the edge pixels.
    for (int row = -BORDER; row < h + BORDER; ++row) {
        const int sy = std::clamp(row, 0, h - 1);
        uint8_t* out = dst + (size_t(slot.y + row) * PAGE_SIZE + size_t(slot.x)) * 4;
        const uint8_t* in = src + size_t(sy) * size_t(w) * 4;
        std::memcpy(out, in, size_t(w) * 4);
        for (int b = 1; b <= BORDER; ++b) {
            std::memcpy(out - b * 4, in, 4);
            std::memcpy(out + (w + b - 1) * 4, in + (w - 1) * 4, 4);
        }
    }
    page.touch();
}

PictureAtlas::Placement PictureAtlas::place(const std::shared_ptr<Bitmap>& picture) {
    if (!picture || picture->channels() != 4 || picture->width() <= 0 || picture->height() <= 0 ||
        picture->width() > MAX_PICTURE || picture->height() > MAX_PICTURE ||
        picture->pixels().size() < size_t(picture->width()) * size_t(picture->height()) * 4)
        return {};
    auto it = slots_.find(picture->serial());
    if (it == slots_.end()) {
        const int w = picture->width() + 2 * BORDER, h = picture->height() + 2 * BORDER;
        int page = 0, x = 0, y = 0;
        if (!reserve(w, h, page, x, y)) {
            if (pages_.size() >= PAGES_BEFORE_CLEANUP) forget_dead_pictures();
            pages_.push_back(std::make_shared<Bitmap>(PAGE_SIZE, PAGE_SIZE, 4));
            shelves_.emplace_back();
            next_y_.push_back(0);
            if (!reserve(w, h, page, x, y)) return {};
        }
        it = slots_.emplace(picture->serial(), Slot{picture, 0, page, x + BORDER, y + BORDER}).first;
    }
    Slot& slot = it->second;
    if (slot.revision != picture->revision()) {
        copy_in(*picture, slot);
        slot.revision = picture->revision();
    }
    constexpr float inv = 1.0f / float(PAGE_SIZE);
    return {pages_[size_t(slot.page)], Rect2(float(slot.x) * inv, float(slot.y) * inv, float(picture->width()) * inv,
                                            float(picture->height()) * inv)};
}

}  // namespace eng
