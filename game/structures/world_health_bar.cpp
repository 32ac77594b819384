/*
 * Draws a health bar as three stacked sprites whose pictures are shared by all bars. set_health
 * turns health into a ratio, and apply_fill crops and shifts the fill sprite to match. It may be
 * called before the bar is ready: the ratio is kept and on_ready applies it once the sprites
 * exist. Separately, on_frame measures the bar's projected width and scales the whole node down
 * when it is too wide.
 */
#include "game/structures/world_health_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera_node.h"
#include "engine/render/image.h"
#include "engine/render/sprite_node.h"
#include "engine/render/texture.h"
#include "engine/scene/tree.h"
#include "game/structures/current_camera.h"

namespace varnhold {

namespace {

constexpr glm::vec4 FRAME_COLOUR{0.035f, 0.018f, 0.012f, 0.98f};
constexpr glm::vec4 MISSING_COLOUR{0.12f, 0.045f, 0.035f, 0.96f};

std::shared_ptr<eng::Texture> frame_picture() {
    static const auto t = WorldHealthBar::create_bar_texture(FRAME_COLOUR, true);
    return t;
}

std::shared_ptr<eng::Texture> missing_picture() {
    static const auto t = WorldHealthBar::create_bar_texture(MISSING_COLOUR, false);
    return t;
}

// White, tinted by each bar's fill colour, so fills of every colour share one draw.
std::shared_ptr<eng::Texture> fill_picture() {
    static const auto t = WorldHealthBar::create_bar_texture({1, 1, 1, 1}, false);
    return t;
}

// The layers share one position and skip the depth test, so the priority alone decides which is on
// top.
eng::SpriteNode* add_layer(eng::WorldNode& bar, const char* name, std::shared_ptr<eng::Texture> picture, int priority,
                           float width) {
    auto* s = bar.make_child<eng::SpriteNode>(name);
    s->set_texture(std::move(picture));
    s->set_billboard(true);
    s->set_no_depth_test(true);
    s->set_render_priority(priority);
    s->set_linear_filter(true);
    s->set_cast_shadow(false);
    // Spreads the full picture over the bar's width: 1.6 / 320 is 0.005 metres per pixel, which
    // makes the 40 pixel height 0.2 metres.
    s->set_pixel_size(width / WorldHealthBar::TEXTURE_WIDTH);
    return s;
}

}  // namespace

WorldHealthBar::WorldHealthBar(std::string name) : eng::WorldNode(std::move(name)) {}

// Moves the pixel to the nearest point of the rectangle spanned by the corner centres and compares
// the distance with the radius. For the 320 x 40 shape with radius 14, pixel (0, 0) goes to (14,
// 14): 196 + 196 exceeds 196, so it is outside. Needs w and h of at least 2 * radius + 1, or the
// clamp limits cross.
bool WorldHealthBar::inside_rounded_rect(int x, int y, int left, int top, int w, int h, int radius) {
    if (x < left || x >= left + w || y < top || y >= top + h) return false;
    const int cx = std::clamp(x, left + radius, left + w - radius - 1);
    const int cy = std::clamp(y, top + radius, top + h - radius - 1);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

std::shared_ptr<eng::Texture> WorldHealthBar::create_bar_texture(glm::vec4 colour, bool frame_only) {
    eng::Image img(TEXTURE_WIDTH, TEXTURE_HEIGHT);
    const int inner_w = TEXTURE_WIDTH - 2 * BORDER, inner_h = TEXTURE_HEIGHT - 2 * BORDER;
    // Taking the border off the radius keeps both curves around the same centre, so the ring is
    // equally thick in the corners.
    const int inner_r = CORNER_RADIUS - BORDER;
    for (int y = 0; y < TEXTURE_HEIGHT; ++y) {
        for (int x = 0; x < TEXTURE_WIDTH; ++x) {
            const bool inner = inside_rounded_rect(x, y, BORDER, BORDER, inner_w, inner_h, inner_r);
            const bool paint = frame_only
                                   ? inside_rounded_rect(x, y, 0, 0, TEXTURE_WIDTH, TEXTURE_HEIGHT, CORNER_RADIUS) && !inner
                                   : inner;
            if (paint) img.set_pixel(x, y, colour);
        }
    }
    return eng::Texture::from_image(std::move(img));
}

// With a cap of 120, a bar of 240 pixels gets 0.5 and one of 60 gets 1, since it never enlarges.
// The floors of 1 keep the division away from zero.
float WorldHealthBar::screen_cap_scale(float pixels, float max_width) {
    return std::min(1.0f, std::max(1.0f, max_width) / std::max(pixels, 1.0f));
}

void WorldHealthBar::set_health(double current, double maximum) {
    double r = 0.0;
    if (maximum > 0.0 && std::isfinite(maximum) && std::isfinite(current)) r = std::clamp(current / maximum, 0.0, 1.0);
    ratio_ = r;
    // Visibility is touched only with this option on, so otherwise a bar hidden by other code
    // stays hidden.
    if (hide_when_full) set_visible(ratio_ < FULL_RATIO);
    apply_fill();
}

int WorldHealthBar::fill_pixels() const {
    // Rounding can empty the fill before health reaches 0: a ratio of 0.001 is 0.32 pixels and
    // gives 0.
    return std::clamp(static_cast<int>(std::lround(TEXTURE_WIDTH * ratio_)), 0, TEXTURE_WIDTH);
}

void WorldHealthBar::apply_fill() {
    if (!fill_) return;
    const int px = fill_pixels();
    fill_->set_visible(px > 0);
    // The region keeps a width of at least one pixel even when the fill is hidden, so it is never
    // empty.
    fill_->set_region(true, {0.0f, 0.0f, static_cast<float>(std::max(px, 1)), static_cast<float>(TEXTURE_HEIGHT)});
    // The cropped sprite is centred, so it must move left by half of what was cut. At 80 pixels
    // the shift is -120, and the fill spans -160 to -80, flush with the full bar's left edge.
    fill_->set_offset({-(TEXTURE_WIDTH - px) / 2.0f, 0.0f});
}

void WorldHealthBar::on_ready() {
    add_layer(*this, "Missing", missing_picture(), 10, width);
    fill_ = add_layer(*this, "Fill", fill_picture(), 11, width);
    fill_->set_tint(fill_color);
    add_layer(*this, "Frame", frame_picture(), 12, width);
    apply_fill();
    set_frame_enabled(true);
}

void WorldHealthBar::on_frame(double) {
    if (!visible() || !tree()) return;
    eng::CameraNode* cam = current_camera(*tree());
    if (!cam) return;
    // The bar faces the camera, so its ends lie along the camera's right axis, whatever way its
    // parent is turned.
    const glm::vec3 right = glm::normalize(cam->global_transform().basis[0]);
    const glm::vec3 p = global_position();
    // Measured from the unscaled width; using the current scale would feed each frame's result
    // into the next.
    const glm::vec2 a = cam->project_to_screen(p - right * (width / 2));
    const glm::vec2 b = cam->project_to_screen(p + right * (width / 2));
    const float pixels = glm::length(b - a);
    // A width that is not finite counts as 1 pixel, which leaves the scale at 1.
    const float s = screen_cap_scale(std::isfinite(pixels) ? pixels : 1.0f, max_screen_width);
    set_scale(glm::vec3(s));
}

}  // namespace varnhold
