/*
 * Draws text into an image on the CPU and shows it through SpriteNode. Setters just store values
 * and set stale_; fill_instance redraws once, however many of them ran since the last fill. The
 * size a label reports comes from its texture, so it follows the text after that redraw.
 */
#include "engine/render/world_label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace eng {
namespace {
// Source-over of a coverage-weighted colour onto one pixel.
void blend(Image& img, int x, int y, glm::vec4 c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0.0f) return;
    const glm::vec4 dst = img.get_pixel(x, y);
    const float out_a = a + dst.a * (1 - a);
    // Stored colours are not multiplied by alpha, hence the division. White at 0.5 over black at
    // alpha 0.5 gives alpha 0.75 and grey 0.5 / 0.75 = 0.67.
    const glm::vec3 rgb = out_a > 0 ? (glm::vec3(c) * a + glm::vec3(dst) * dst.a * (1 - a)) / out_a : glm::vec3(0);
    img.set_pixel(x, y, glm::vec4(rgb, out_a));
}

void stamp(Image& img, const GlyphImage& g, float pen_x, float baseline, glm::vec4 c) {
    if (g.page < 0) return;
    const auto& pages = glyph_atlas().pages();
    if (g.page >= static_cast<int>(pages.size())) return;
    const Bitmap& page = *pages[g.page];
    const int ox = static_cast<int>(std::lround(pen_x + g.left));
    // Image rows count downwards while `top` counts up from the baseline: baseline 30 and top 20
    // start at row 10.
    const int oy = static_cast<int>(std::lround(baseline - g.top));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(g.y + y) * page.width() + (g.x + x);
            if (i >= page.pixels().size()) continue;
            // Four-channel pages keep coverage in the alpha byte, others in their first byte.
            blend(img, ox + x, oy + y, c, page.pixels()[i * page.channels() + (page.channels() == 4 ? 3 : 0)] / 255.0f);
        }
}
}  // namespace

Image draw_text_image(const std::string& text, std::shared_ptr<Font> font, int font_size, int outline_size, glm::vec4 color,
                      glm::vec4 outline_color) {
    if (text.empty()) return {};
    TextLayoutOptions options;
    options.font = font ? std::move(font) : Font::system_font();
    options.size = std::clamp(font_size, 1, 512);
    TextLayout layout;
    layout.build(text, options);
    FontFace* face = layout.face();
    if (!face || layout.glyphs().empty()) return {};
    // Room on each side for the outline plus 2 spare pixels: outline 12 gives pad 14, so a 100
    // pixel wide layout needs a 128 pixel wide image.
    const int pad = std::max(outline_size, 0) + 2;
    const int w = static_cast<int>(std::ceil(layout.width())) + pad * 2;
    const int h = static_cast<int>(std::ceil(layout.height())) + pad * 2;
    // The clear background still carries the edge colour, so filtering between a glyph's rim and
    // an empty pixel does not pull in a foreign tint.
    Image img(w, h, glm::vec4(glm::vec3(outline_size > 0 ? outline_color : color), 0));
    // Outlines of all glyphs go down before any fill; otherwise a glyph's outline would cover part
    // of its neighbour's fill.
    for (int pass = outline_size > 0 ? 0 : 1; pass < 2; ++pass)
        for (const PlacedGlyph& g : layout.glyphs()) {
            const GlyphImage& glyph = face->glyph(g.glyph, pass == 0 ? outline_size : 0);
            stamp(img, glyph, g.x + pad, g.y + pad, pass == 0 ? outline_color : color);
        }
    return img;
}

WorldLabel::WorldLabel(std::string name) : SpriteNode(std::move(name)) {
    set_pixel_size(0.005f);
    set_billboard(true);
}

void WorldLabel::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    stale_ = true;
    mark_changed();
}

void WorldLabel::set_font(std::shared_ptr<Font> font) { font_ = std::move(font), stale_ = true, mark_changed(); }
void WorldLabel::set_font_size(int px) { font_size_ = std::clamp(px, 1, 512), stale_ = true, mark_changed(); }
void WorldLabel::set_outline_size(int px) { outline_size_ = std::clamp(px, 0, 64), stale_ = true, mark_changed(); }
// Colours are baked into the pixels, so a change costs a redraw, unlike set_tint, which works per
// instance.
void WorldLabel::set_color(glm::vec4 c) { color_ = c, stale_ = true, mark_changed(); }
void WorldLabel::set_outline_color(glm::vec4 c) { outline_color_ = c, stale_ = true, mark_changed(); }

void WorldLabel::redraw() {
    stale_ = false;
    Image img = draw_text_image(text_, font_, font_size_, outline_size_, color_, outline_color_);
    // Updating the texture in place keeps its address, and with it the shared material's key; a
    // new texture is made just when there is none yet.
    if (img.empty()) set_texture(nullptr);
    else if (texture()) texture()->update(std::move(img));
    else set_texture(Texture::from_image(std::move(img)));
}

void WorldLabel::fill_instance(RenderInstance& inst) {
    // Must come first: the sprite code sizes the quad from the texture.
    if (stale_) redraw();
    SpriteNode::fill_instance(inst);
}

}  // namespace eng
