#pragma once
// Shows a picture: scaled, kept at its aspect (centred or not), or covering;
// a region of an atlas; tinted; optionally through an interface shader.
#include "engine/ui/ui_material.h"
#include "engine/ui/widget.h"

namespace eng {

enum class ImageFit { Scale, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };

// Where a picture of `image` size lands inside `box`, and which part of it shows (uv 0..1).
void fit_image(ImageFit fit, glm::vec2 image, glm::vec2 box, Rect2& out_rect, Rect2& out_uv);

class ImageView : public Widget {
public:
    explicit ImageView(std::string name = "ImageView") : Widget(std::move(name)) {}
    const char* theme_type() const override { return "ImageView"; }

    void set_image(std::shared_ptr<Bitmap> image);
    const std::shared_ptr<Bitmap>& image() const { return image_; }
    // Part of the image in its pixels; empty: all of it.
    void set_region(const Rect2& r);
    void set_fit(ImageFit f);
    // When on, the picture's size no longer sets the minimum size.
    void set_ignore_image_size(bool on);
    void set_material(std::shared_ptr<UiMaterial> m);
    const std::shared_ptr<UiMaterial>& material() const { return material_; }

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;

private:
    glm::vec2 region_size() const;

    std::shared_ptr<Bitmap> image_;
    Rect2 region_;
    ImageFit fit_ = ImageFit::Scale;
    bool ignore_size_ = false;
    std::shared_ptr<UiMaterial> material_;
};

}  // namespace eng
