/*
 * Places a picture in a widget's box and works out which part of it to show. The setters store
 * state and ask for a layout or just a repaint, depending on whether the minimum size can change.
 * At draw time region_size feeds fit_image, whose uv is relative to the region and is then mapped
 * into the whole bitmap.
 */
#include "engine/ui/image_view.h"

#include <cmath>

namespace eng {

void fit_image(ImageFit fit, glm::vec2 img, glm::vec2 box, Rect2& rect, Rect2& uv) {
    // Scale and empty sizes both end with these defaults: the whole picture over the whole box.
    rect = Rect2({0, 0}, box);
    uv = Rect2(0, 0, 1, 1);
    if (img.x <= 0 || img.y <= 0 || box.x <= 0 || box.y <= 0) return;
    switch (fit) {
        case ImageFit::Scale: break;
        case ImageFit::Keep: rect.size = img; break;
        case ImageFit::KeepCentered: rect = Rect2(glm::floor((box - img) * 0.5f), img); break;
        case ImageFit::KeepAspect:
        case ImageFit::KeepAspectCentered: {
            // The smaller ratio fits both sides: 200 x 100 in a 100 x 100 box gives s = 0.5 and a
            // size of 100 x 50, centred at (0, 25).
            float s = std::min(box.x / img.x, box.y / img.y);
            glm::vec2 sz = img * s;
            rect = Rect2(fit == ImageFit::KeepAspectCentered ? (box - sz) * 0.5f : glm::vec2(0), sz);
            break;
        }
        case ImageFit::KeepAspectCovered: {
            // The larger ratio leaves no gap: for the same sizes s = 1, half the width shows, and
            // uv starts at x = 0.25.
            float s = std::max(box.x / img.x, box.y / img.y);
            glm::vec2 shown = box / (img * s);  // fraction of the picture that fits
            uv = Rect2((glm::vec2(1) - shown) * 0.5f, shown);
            break;
        }
    }
}

void ImageView::set_image(std::shared_ptr<Bitmap> image) {
    image_ = std::move(image);
    queue_layout();
}
void ImageView::set_region(const Rect2& r) {
    region_ = r;
    queue_layout();
}
void ImageView::set_fit(ImageFit f) {
    fit_ = f;
    // The fit plays no part in content_min_size, so no layout is needed.
    request_repaint();
}
void ImageView::set_ignore_image_size(bool on) {
    ignore_size_ = on;
    queue_layout();
}
void ImageView::set_material(std::shared_ptr<UiMaterial> m) {
    material_ = std::move(m);
    request_repaint();
}

glm::vec2 ImageView::region_size() const {
    if (!image_) return {0, 0};
    if (region_.size.x > 0 && region_.size.y > 0) return region_.size;
    return {float(image_->width()), float(image_->height())};
}

glm::vec2 ImageView::content_min_size() const { return ignore_size_ ? glm::vec2(0) : region_size(); }

void ImageView::draw(Canvas& c) {
    if (!image_) return;
    Rect2 rect, uv;
    glm::vec2 rs = region_size();
    fit_image(fit_, rs, size(), rect, uv);
    // Map the 0..1 uv of the region into the whole picture.
    glm::vec2 tex(float(image_->width()), float(image_->height()));
    // The same test as in region_size, so the fit and the mapping use the same area.
    Rect2 reg = region_.size.x > 0 && region_.size.y > 0 ? region_ : Rect2({0, 0}, tex);
    // In a picture 256 wide, a region at 64 of width 32 with uv from 0.25 starts at (64 + 8) / 256
    // = 0.28125.
    Rect2 tuv((reg.position + uv.position * reg.size) / tex, uv.size * reg.size / tex);
    if (material_) c.list().set_material(material_);
    c.draw_image(image_, rect, tuv);
    // The list outlives this call, so the material is reset before anything else draws into it.
    c.list().set_material(nullptr);
}

}  // namespace eng
