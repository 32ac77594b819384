/*
 * Paints the menu's pictures with plain pixel, rectangle, disc, line and polygon calls and
 * registers the painters under the menu's image paths. Each painter returns a new image of fixed
 * size and layers its shapes back to front, so the order of the draw calls decides what covers
 * what. register_frontend_standins hands the painters over as functions without running them, and
 * a static flag makes later calls return at once. The codex portraits share one painter that is
 * told apart by the row index in CODEX_ENEMIES.
 */
#include "game/assets/frontend_standins.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/format.h"
#include "engine/render/texture.h"
#include "game/assets/standin_drawing.h"
#include "game/frontend/codex_table.h"

namespace varnhold {

namespace {

using namespace standin_drawing;

const Rgba WOOD_DARK = hex(0x5c3920), WOOD = hex(0x9a6436), GOLD = hex(0xe9ac2c), INK = hex(0x4a2e1a);

// Misty hills behind a palisade on a trodden courtyard, drawn a column at a time (it is on screen
// at start-up, so it must be quick to make).
eng::Image courtyard() {
    constexpr int W = 640, H = 360;
    eng::Image img(W, H);
    const Rgba sky_top = hex(0x9cb9c4), sky_low = hex(0xe9dcc0), far_hill = hex(0x8fa39a), near_hill = hex(0x6e8a6a);
    const Rgba ground_far = hex(0xb89f74), ground_near = hex(0x8c7350), post = hex(0x7a5232), post_dark = hex(0x4f331e);
    constexpr int HORIZON = 210, WALL_TOP = 168, WALL_BASE = 226;
    for (int x = 0; x < W; ++x) {
        const float fx = static_cast<float>(x);
        // The ridge lines depend on x alone, so their sines are worked out once per column and not
        // for each pixel. The far ridge stays within 150 ± 31 and the near one within 185 ± 22, so
        // at most 207, which keeps both above HORIZON at 210.
        const int far = static_cast<int>(150 + 22 * std::sin(fx * 0.011f) + 9 * std::sin(fx * 0.037f + 1.0f));
        const int near = static_cast<int>(185 + 16 * std::sin(fx * 0.017f + 2.0f) + 6 * std::sin(fx * 0.053f));
        for (int y = 0; y < H; ++y) {
            Rgba c;
            if (y < HORIZON) {
                c = glm::mix(sky_top, sky_low, y / static_cast<float>(HORIZON));
                if (y > far) c = glm::mix(far_hill, sky_low, 0.35f);
                // The near hill is tested last so that it covers the far hill and the sky;
                // swapping the two tests would paint the far ridge over it.
                if (y > near) c = near_hill;
            } else {
                c = glm::mix(ground_far, ground_near, (y - HORIZON) / static_cast<float>(H - HORIZON));
            }
            img.set_pixel(x, y, c);
        }
    }
    // The palisade: pointed posts with a darker edge, broken by a gate in the middle.
    for (int x = 0; x < W; x += 14) {
        // Posts stand at multiples of 14, so this leaves out 280 to 364 and keeps 266 and 378,
        // whose inner parts meet or lie behind the gate towers drawn next.
        if (x > 270 && x < 370) continue;
        // Tops vary by 0, 4 or 8 pixels in a cycle of three posts: x = 28 is post 2, so its top is
        // 168 + 8 = 176. The height is taken from WALL_BASE, so the feet stay level.
        const int top = WALL_TOP + ((x / 14) % 3) * 4;
        img.fill_rect(x, top, 12, WALL_BASE - top, post);
        img.fill_rect(x + 9, top, 3, WALL_BASE - top, post_dark);
        for (int k = 0; k < 6; ++k) img.fill_rect(x + k, top - 6 + k, 12 - 2 * k, 1, post);
    }
    // Two gate towers with roofs.
    for (int gx : {250, 370}) {
        img.fill_rect(gx, 120, 26, WALL_BASE - 120, post_dark);
        img.fill_rect(gx + 3, 124, 20, WALL_BASE - 124, post);
        for (int k = 0; k < 18; ++k) img.fill_rect(gx - 8 + k, 104 + k, 42 - 2 * k, 1, hex(0x8c2e24));
    }
    // The beam starts where the left tower ends, 250 + 26 = 276, and its width of 94 brings it to
    // the right tower at 370. Moving a tower means changing both numbers.
    img.fill_rect(276, 150, 94, 6, post_dark);
    // A worn path toward the gate.
    for (int y = WALL_BASE; y < H; ++y) {
        const float t = (y - WALL_BASE) / static_cast<float>(H - WALL_BASE);
        // The half width grows from 40 at the wall to 178 on the bottom row, so the path spans x
        // 280 to 359 at the gate and stays inside the picture. Blending at 0.45 lets the ground's
        // shading show through.
        const int half = static_cast<int>(40 + 140 * t);
        for (int x = 320 - half; x < 320 + half; ++x) blend(img, x, y, hex(0xd8c49a), 0.45f);
    }
    return img;
}

eng::Image title_plaque() {
    eng::Image img = framed(330, 138, 26, hex(0x7c4a2a), hex(0x4f2c17), GOLD, 5, hex(0xf3cf7a, 0.5f));
    // The studs mirror each other, 22 pixels from either side of the 330 wide plaque, at half its
    // height of 138.
    for (float x : {22.0f, 308.0f}) disc(img, {x, 69}, 7, GOLD);
    return img;
}

eng::Image hero_icon() {
    eng::Image img(64, 64);
    disc(img, {32, 24}, 13, hex(0xf0c89a));
    polygon(img, {{17, 20}, {32, 6}, {47, 20}, {44, 14}, {32, 9}, {20, 14}}, INK);
    polygon(img, {{14, 60}, {18, 40}, {32, 36}, {46, 40}, {50, 60}}, hex(0x2f6f8f));
    line(img, {48, 58}, {58, 22}, 3.5f, hex(0xdfe6ee));
    line(img, {44, 50}, {54, 53}, 3, GOLD);
    return img;
}

eng::Image codex_icon() {
    eng::Image img(64, 64);
    // The cover goes down first and the smaller page on top of it, which leaves a rim of cover
    // showing; the spine line comes last so it overlaps both.
    round_box(img, {8, 10}, {56, 56}, 5, hex(0x8c2e24), hex(0x6b241d), INK, 2.5f);
    round_box(img, {14, 14}, {52, 52}, 3, hex(0xf5e6c4), hex(0xe8d3a8), hex(0x9a6436), 1.5f);
    for (int k = 0; k < 4; ++k) line(img, {20, 22.0f + k * 7}, {46, 22.0f + k * 7}, 2, hex(0x9a6436));
    line(img, {14, 14}, {14, 52}, 4, INK);
    return img;
}

eng::Image gear_icon() {
    eng::Image img(64, 64);
    const glm::vec2 c(32, 32);
    for (int k = 0; k < 8; ++k) {
        const float a = k * 3.14159265f / 4.0f;
        const glm::vec2 d(std::cos(a), std::sin(a));
        // Eight teeth stand 45 degrees apart. Each starts at radius 14, inside the radius 19 disc
        // drawn afterwards, so no gap can show between tooth and wheel.
        line(img, c + d * 14.0f, c + d * 25.0f, 9, WOOD_DARK);
    }
    disc(img, c, 19, WOOD_DARK);
    disc(img, c, 15, hex(0xc28a4e));
    disc(img, c, 7, hex(0xfff2d2));
    return img;
}

eng::Image hero_portrait() {
    constexpr int W = 256, H = 320;
    eng::Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.set_pixel(x, y, glm::mix(hex(0xe9dcc0), hex(0xa7b8ad), y / float(H)));
    polygon(img, {{40, 320}, {60, 210}, {128, 186}, {196, 210}, {216, 320}}, hex(0x2f6f8f));
    polygon(img, {{96, 205}, {128, 250}, {160, 205}, {128, 192}}, hex(0xf5e6c4));
    disc(img, {128, 140}, 46, hex(0xf0c89a));
    // The hair is drawn after the face disc because it has to cover the top of it.
    polygon(img, {{78, 132}, {128, 80}, {178, 132}, {172, 104}, {128, 88}, {86, 104}}, INK);
    disc(img, {110, 146}, 4, INK);
    disc(img, {146, 146}, 4, INK);
    line(img, {200, 300}, {236, 120}, 7, hex(0xdfe6ee));
    line(img, {186, 262}, {222, 270}, 6, GOLD);
    return img;
}

// A codex portrait: the kind's own colour behind a simple creature face.
eng::Image enemy_portrait(int index) {
    constexpr int W = 140, H = 155;
    eng::Image img(W, H);
    // Keeps the fraction of the product, so rows 0, 1, 2 and 3 give about 0, 0.38, 0.76 and 0.15.
    const float hue = std::fmod(index * 0.381966f, 1.0f);  // neighbours in the table far apart in colour
    // Three sines a third of a turn apart give the colour channels, each between 0.05 and 0.85, so
    // a tone is never pure black or white. Row 0 gives about 0.45, 0.80 and 0.11, a green.
    const Rgba tone{0.45f + 0.4f * std::sin(6.283f * hue), 0.45f + 0.4f * std::sin(6.283f * (hue + 0.33f)),
                    0.45f + 0.4f * std::sin(6.283f * (hue + 0.66f)), 1.0f};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.set_pixel(x, y, glm::mix(hex(0xf1e3c3), hex(0xcdb58a), y / float(H)));
    const Rgba body = glm::mix(tone, hex(0x3a2a1e), 0.25f);
    polygon(img, {{20, 155}, {34, 108}, {70, 96}, {106, 108}, {120, 155}}, body);
    disc(img, {70, 66}, 34, tone);
    polygon(img, {{42, 44}, {50, 14}, {60, 40}}, body);
    polygon(img, {{80, 40}, {90, 14}, {98, 44}}, body);
    disc(img, {58, 66}, 6, hex(0xfff4c2));
    disc(img, {82, 66}, 6, hex(0xfff4c2));
    disc(img, {58, 67}, 3, hex(0x2a1a10));
    disc(img, {82, 67}, 3, hex(0x2a1a10));
    line(img, {58, 84}, {82, 84}, 3, hex(0x2a1a10));
    return img;
}

}  // namespace

void register_frontend_standins() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Texture::register_stand_in("assets/ui/ui_background_varnhold_courtyard.png", courtyard);
    eng::Texture::register_stand_in("assets/ui/ui_logo_chensha_wuyuan.png", title_plaque);
    eng::Texture::register_stand_in("assets/ui/ui_icon_hero.png", hero_icon);
    eng::Texture::register_stand_in("assets/ui/ui_icon_codex.png", codex_icon);
    eng::Texture::register_stand_in("assets/ui/ui_icon_settings.png", gear_icon);
    eng::Texture::register_stand_in("assets/ui/ui_portrait_shenqing.png", hero_portrait);
    for (int i = 0; i < CODEX_SIZE; ++i) {
        const std::string id(enemy_type_name(CODEX_ENEMIES[static_cast<size_t>(i)].id));
        // The index is captured by value because the painter can run after the loop has ended. It
        // also picks the colour, so reordering CODEX_ENEMIES recolours the portraits.
        eng::Texture::register_stand_in(eng::strformat(CODEX_PORTRAIT_FORMAT, id.c_str()), [i] { return enemy_portrait(i); });
    }
}

}  // namespace varnhold
