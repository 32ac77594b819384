/*
 * Builds paths and hands each to the texture system together with a callable that paints the
 * matching picture. Panels and buttons go through one shared framing helper, while icons are
 * layered from lines, discs and polygons on a small canvas, later shapes covering earlier ones.
 * Building icons are driven by the building catalogue, whose row position picks the tint. The
 * callables hold copies of what they need, so none depends on a local of the function that
 * registered it. A static flag at the single public entry lets the whole set be registered once.
 */
#include "game/assets/ui_standins.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/assets/standin_drawing.h"
#include "game/campaign/building_catalog.h"

namespace varnhold {

namespace {

using namespace standin_drawing;

// Kept at namespace scope so that the lambdas below can name them without capturing anything.
const Rgba PARCH_TOP = hex(0xf8ecd2), PARCH_BOTTOM = hex(0xecd9b4), WOOD_DARK = hex(0x6b4226);
const Rgba GOLD = hex(0xe6b84a), RIM = hex(0xb08a5a, 0.55f);

// The colours of one button state. The call sites fill it by position, so reordering the fields
// would silently swap colours.
struct ButtonLook {
    Rgba top, bottom, border;
};

// The file name is the prefix, an underscore and the state: "primary" yields primary_normal.png,
// primary_hover.png, primary_pressed.png and primary_disabled.png. The interface finds the
// pictures by these names, so the state words must not change alone.
void register_button_set(const std::string& prefix, ButtonLook normal, ButtonLook hover, ButtonLook pressed,
                         ButtonLook disabled) {
    const std::pair<const char*, ButtonLook> states[] = {
        {"normal", normal}, {"hover", hover}, {"pressed", pressed}, {"disabled", disabled}};
    // The colours are copied into each lambda because the states array is gone once this function
    // returns.
    for (const auto& [state, look] : states)
        eng::Texture::register_stand_in(std::string("assets/ui/construction/") + prefix + "_" + state + ".png",
                                        [look = look] { return framed(96, 96, 16, look.top, look.bottom, look.border, 4); });
}

// The frames of panels, cards and tabs, then the three button sets. States of one kind share their
// canvas size, so switching state swaps colours without changing the picture's dimensions.
void register_nine_patches() {
    auto reg = [](const char* file, std::function<eng::Image()> make) {
        eng::Texture::register_stand_in(std::string("assets/ui/construction/") + file, std::move(make));
    };
    reg("panel_parchment.png", [] { return framed(128, 128, 20, PARCH_TOP, PARCH_BOTTOM, WOOD_DARK, 6, RIM); });
    reg("panel_resources.png", [] { return framed(128, 96, 22, PARCH_TOP, PARCH_BOTTOM, WOOD_DARK, 4, RIM); });
    reg("card_normal.png", [] { return framed(96, 96, 14, hex(0xfff6e0), hex(0xf0dfbb), hex(0x8a5a32), 3); });
    // Selection shows as a lighter fill and a gold border, with 4 as the last argument where the
    // other two cards have 3.
    reg("card_selected.png", [] { return framed(96, 96, 14, hex(0xfffaf0), hex(0xf7e6c2), GOLD, 4); });
    reg("card_disabled.png", [] { return framed(96, 96, 14, hex(0xd8cfbf), hex(0xc8bda8), hex(0x8f8372), 3); });
    reg("tab_normal.png", [] { return framed(96, 84, 14, hex(0xe2cba0), hex(0xcdb184), hex(0x8a5a32), 3); });
    reg("tab_hover.png", [] { return framed(96, 84, 14, hex(0xf3e2bf), hex(0xe0c796), GOLD, 3); });
    reg("tab_selected.png", [] { return framed(96, 84, 14, hex(0xfff4d9), hex(0xf2e3c4), GOLD, 3); });
    // The four looks go in the order normal, hover, pressed, disabled. In all three sets hover
    // takes the gold border and pressed a darker fill than normal.
    register_button_set("primary", {hex(0xe0624f), hex(0xb8402f), hex(0x6b241d)}, {hex(0xf07a64), hex(0xc94a3d), GOLD},
                        {hex(0xa93a2e), hex(0x8c2e24), hex(0x5b1f18)}, {hex(0xa8988a), hex(0x8c7f72), hex(0x62584d)});
    register_button_set("secondary", {PARCH_TOP, PARCH_BOTTOM, WOOD_DARK}, {hex(0xfffaf0), hex(0xf6e6c6), GOLD},
                        {hex(0xe6d2ac), hex(0xd8c094), WOOD_DARK}, {hex(0xd0c6b4), hex(0xbdb19c), hex(0x8f8372)});
    // Planed wood in a dark frame: light enough for the kit's dark button text.
    register_button_set("action", {hex(0xe8c98f), hex(0xc99a5b), hex(0x5a3b25)}, {hex(0xf4dba8), hex(0xd8ab6c), GOLD},
                        {hex(0xc99a5b), hex(0xb0834a), hex(0x3f2818)}, {hex(0xc4b8a4), hex(0xa89c88), hex(0x6a6057)});
}

// ---- icons ----------------------------------------------------------------------------------

constexpr int ICON = 64;

// Two logs, the lower one painted second so that it overlaps the upper.
eng::Image wood_icon() {
    eng::Image img(ICON, ICON);
    for (int i = 0; i < 2; ++i) {
        // Gives y = 22 for the first log and 40 for the second; the first then runs from (12, 30)
        // to (52, 18).
        const float y = 22.0f + i * 18.0f;
        const Rgba bark = i ? hex(0x965027) : hex(0xb66d2f);
        // The same stroke twice, 14 wide in dark and then 10 wide in bark, leaves a dark outline
        // of 2 on each side. The discs follow, so the cut end with its rings sits on top of both
        // strokes.
        line(img, {12, y + 8}, {52, y - 4}, 14, hex(0x5e351b));
        line(img, {12, y + 8}, {52, y - 4}, 10, bark);
        disc(img, {12, y + 8}, 7, hex(0x5e351b));
        disc(img, {12, y + 8}, 5.5f, hex(0xe5a354));
        disc(img, {12, y + 8}, 2.2f, hex(0x9b592b));
    }
    return img;
}

// A dark silhouette, a smaller copy inside it as the body, then a light facet above and a dark one
// at the right to suggest volume.
eng::Image stone_icon() {
    eng::Image img(ICON, ICON);
    const Pts rock = {{8, 44}, {7, 28}, {17, 13}, {40, 8}, {57, 22}, {54, 44}, {39, 54}, {19, 51}};
    polygon(img, moved(rock, {0, 0}), hex(0x3f474c));
    // Scaling by 0.92 pulls points towards the origin, and the shift of 32 * 0.08 = 2.56 puts the
    // middle back: 32 * 0.92 + 2.56 = 32. Change the two factors together or the dark rim becomes
    // lopsided.
    polygon(img, moved(rock, {32 * 0.08f, 32 * 0.08f}, 0.92f), hex(0x737b80));
    polygon(img, {{17, 15}, {40, 10}, {33, 27}, {11, 28}}, hex(0xaeb5b6));
    polygon(img, {{33, 27}, {55, 22}, {52, 42}, {39, 51}}, hex(0x555e64));
    return img;
}

// Stacks two bars of the same outline. The lower one is painted first, so the upper one covers
// part of it; the caller's colours tell one metal from another.
eng::Image ingot_icon(Rgba dark, Rgba lower, Rgba upper, Rgba glint) {
    eng::Image img(ICON, ICON);
    const Pts ingot = {{0, 0}, {12, -9}, {40, -9}, {50, 2}, {38, 14}, {10, 14}};
    for (int i = 0; i < 2; ++i) {
        const glm::vec2 at = i ? glm::vec2(12, 24) : glm::vec2(4, 42);
        // The backing is the same outline at 1.08 and moved by -2, so it spans x from -2 to 52
        // behind a bar spanning 0 to 50.
        polygon(img, moved(ingot, at - glm::vec2(2, 2), 1.08f), dark);
        polygon(img, moved(ingot, at), i ? upper : lower);
        line(img, at + glm::vec2(10, 11), at + glm::vec2(22, 1), 2.2f, glint);
    }
    return img;
}

eng::Image gunpowder_icon() {
    eng::Image img(ICON, ICON);
    disc(img, {32, 38}, 21, hex(0x2b2522));
    disc(img, {32, 38}, 18, hex(0x4a4440));
    disc(img, {26, 32}, 6, hex(0x6d6660));
    round_box(img, {27, 10}, {37, 20}, 2, hex(0x8a5a32), hex(0x6b4226), hex(0x3a2414), 1.5f);
    line(img, {32, 12}, {42, 4}, 3, hex(0xd9a441));
    // A radius of 4 around y = 4 just reaches the top edge of the canvas, so a larger or higher
    // spark would be cut off.
    disc(img, {44, 4}, 4, hex(0xff9a2e));
    disc(img, {44, 4}, 2, hex(0xfff07a));
    return img;
}

// The facets meet at (32, 24). Only the upper right and lower left quarters are repainted; the
// other two keep the body colour.
eng::Image crystal_icon() {
    eng::Image img(ICON, ICON);
    polygon(img, {{32, 4}, {50, 24}, {32, 60}, {14, 24}}, hex(0x5a2d8a));
    polygon(img, {{32, 8}, {46, 24}, {32, 55}, {18, 24}}, hex(0xa46be0));
    polygon(img, {{32, 8}, {46, 24}, {32, 24}}, hex(0xd9b8ff));
    polygon(img, {{18, 24}, {32, 24}, {32, 55}}, hex(0x7d44b8));
    return img;
}

eng::Image coin_icon() {
    eng::Image img(ICON, ICON);
    disc(img, {32, 32}, 26, hex(0x74420e));
    disc(img, {32, 32}, 23, hex(0xffc12e));
    disc(img, {32, 32}, 17, hex(0xf3a80e));
    // The square hole is painted, not cut out: a dark square of 12, then one of 7 in the coin's
    // own yellow. The zero colour and zero width leave both without a frame.
    round_box(img, {26, 26}, {38, 38}, 1, hex(0x74420e), hex(0x74420e), {0, 0, 0, 0}, 0);
    round_box(img, {28.5f, 28.5f}, {35.5f, 35.5f}, 0, hex(0xffc12e), hex(0xffc12e), {0, 0, 0, 0}, 0);
    return img;
}

// Supplies the square canvas for icons written as a bare drawing function. The function is called
// before this returns, so taking it by reference is enough.
eng::Image glyph_icon(const std::function<void(eng::Image&)>& draw) {
    eng::Image img(ICON, ICON);
    draw(img);
    return img;
}

const Rgba INK = hex(0x5a3b25), INK_LIGHT = hex(0xfff5df);

// `dir` must have length 1, since `size` scales it directly. The base lies `size` behind the tip
// and is 1.4 times `size` wide: tip (58, 32), direction (1, 0) and size 9 give base corners (49,
// 38.3) and (49, 25.7).
void arrow_head(eng::Image& img, glm::vec2 tip, glm::vec2 dir, float size, Rgba c) {
    const glm::vec2 n(-dir.y, dir.x);
    polygon(img, {tip, tip - dir * size + n * size * 0.7f, tip - dir * size - n * size * 0.7f}, c);
}

// A ring arc from angle a0 to a1 (radians, screen y down) with an arrow head at the end.
void curved_arrow(eng::Image& img, float a0, float a1, Rgba c) {
    const glm::vec2 centre(32, 34);
    const float r = 18;
    glm::vec2 prev = centre + r * glm::vec2(std::cos(a0), std::sin(a0));
    // Sixteen straight strokes stand in for the arc, each starting where the last one ended.
    for (int i = 1; i <= 16; ++i) {
        const float a = a0 + (a1 - a0) * i / 16.0f;
        const glm::vec2 p = centre + r * glm::vec2(std::cos(a), std::sin(a));
        line(img, prev, p, 6, c);
        prev = p;
    }
    // (-sin, cos) is the tangent for a growing angle, so it is flipped when the arc runs
    // backwards. The tip lies 8 past the end of the arc and the head is 14 long, so its base
    // starts 6 before that end and hides the blunt stroke.
    const float s = a1 > a0 ? 1.0f : -1.0f;
    arrow_head(img, prev + s * glm::vec2(-std::sin(a1), std::cos(a1)) * 8.0f,
               s * glm::vec2(-std::sin(a1), std::cos(a1)), 14, c);
}

void register_icons() {
    auto reg = [](const std::string& file, std::function<eng::Image()> make) {
        eng::Texture::register_stand_in("assets/ui/construction/" + file, std::move(make));
    };
    reg("resource_wood.png", wood_icon);
    reg("resource_stone.png", stone_icon);
    // Iron and xuantie share one drawing and differ only in the four colours passed.
    reg("resource_iron.png", [] { return ingot_icon(hex(0x34516a), hex(0x7898ad), hex(0xaac5d5), hex(0xd8e7ee)); });
    reg("resource_gunpowder.png", gunpowder_icon);
    reg("resource_xuantie.png", [] { return ingot_icon(hex(0x101418), hex(0x2e3a44), hex(0x4a5a66), hex(0x7ad0e0)); });
    reg("resource_crystal.png", crystal_icon);
    reg("resource_coin.png", coin_icon);

    reg("icon_tab_function.png", [] {
        return glyph_icon([](eng::Image& i) {
            // Column is k % 2 and row is k / 2, in steps of 24. Tiles are 20 wide, leaving gaps of
            // 4: k = 3 covers (34, 34) to (54, 54).
            for (int k = 0; k < 4; ++k)
                round_box(i, {10.0f + (k % 2) * 24, 10.0f + (k / 2) * 24}, {30.0f + (k % 2) * 24, 30.0f + (k / 2) * 24},
                          4, GOLD, hex(0xc9952e), INK, 2);
        });
    });
    reg("icon_tab_defense.png", [] {
        return glyph_icon([](eng::Image& i) {
            polygon(i, {{32, 6}, {54, 14}, {50, 38}, {32, 58}, {14, 38}, {10, 14}}, INK);
            polygon(i, {{32, 11}, {49, 17}, {46, 36}, {32, 52}, {18, 36}, {15, 17}}, hex(0x7898ad));
            // Repaints the right half, from the centre line x = 32 outwards, in a darker blue to
            // give the shield a ridge.
            polygon(i, {{32, 11}, {49, 17}, {46, 36}, {32, 52}}, hex(0x5a7890));
        });
    });
    reg("icon_tab_special.png", [] {
        return glyph_icon([](eng::Image& i) {
            line(i, {12, 52}, {50, 14}, 6, INK);
            line(i, {12, 52}, {50, 14}, 3, hex(0xd8b070));
            // The direction is normalized because (1, -1) has length 1.41, which would stretch a
            // head of 16 to about 22.6.
            arrow_head(i, {56, 8}, glm::normalize(glm::vec2(1, -1)), 16, hex(0xc94a3d));
            line(i, {10, 44}, {20, 54}, 4, hex(0xc94a3d));
        });
    });
    reg("icon_tab_repair.png", [] {
        return glyph_icon([](eng::Image& i) {
            line(i, {16, 50}, {42, 24}, 9, INK);
            line(i, {16, 50}, {42, 24}, 5, hex(0xb66d2f));
            round_box(i, {34, 8}, {58, 26}, 4, hex(0xaab4bb), hex(0x737b80), hex(0x3f474c), 2);
        });
    });
    // The order of the angles sets the turning direction: falling is anticlockwise on screen,
    // rising clockwise. The right arrow ends at 6.7 rather than the equivalent 0.42, because
    // wrapping it would reverse the sweep. The two sweep 3.8 radians each and are near mirror
    // images.
    reg("icon_rotate_left.png", [] { return glyph_icon([](eng::Image& i) { curved_arrow(i, 0.2f, -3.6f, INK); }); });
    reg("icon_rotate_right.png", [] { return glyph_icon([](eng::Image& i) { curved_arrow(i, 2.9f, 6.7f, INK); }); });
    reg("icon_undo.png", [] { return glyph_icon([](eng::Image& i) { curved_arrow(i, 0.9f, -2.2f, INK); }); });
    reg("icon_recycle.png", [] {
        // Two arcs of 2.4 radians, begun about half a turn apart, so each head points into the gap
        // before the other arc.
        return glyph_icon([](eng::Image& i) {
            curved_arrow(i, -1.2f, 1.2f, hex(0x4f8a45));
            curved_arrow(i, 1.9f, 4.3f, hex(0x4f8a45));
        });
    });
    reg("icon_repair.png", [] {
        return glyph_icon([](eng::Image& i) {
            line(i, {14, 52}, {40, 26}, 8, INK);
            polygon(i, {{34, 10}, {54, 14}, {50, 32}, {40, 30}, {36, 20}}, hex(0x737b80));
        });
    });
    reg("icon_page_left.png", [] {
        return glyph_icon([](eng::Image& i) { polygon(i, {{18, 32}, {44, 10}, {44, 54}}, INK); });
    });
    reg("icon_page_right.png", [] {
        return glyph_icon([](eng::Image& i) { polygon(i, {{46, 32}, {20, 10}, {20, 54}}, INK); });
    });
    reg("icon_battle.png", [] {
        return glyph_icon([](eng::Image& i) {
            // The light blades cross first; the short dark strokes then lie across their lower
            // ends as guards.
            line(i, {12, 12}, {50, 50}, 6, INK_LIGHT);
            line(i, {52, 12}, {14, 50}, 6, INK_LIGHT);
            line(i, {10, 44}, {20, 54}, 5, hex(0x3d342c));
            line(i, {54, 44}, {44, 54}, 5, hex(0x3d342c));
        });
    });
    // The result panel's core row: a hut with a hammer.
    eng::Texture::register_stand_in("assets/ui/ui_icon_build.png", [] {
        return glyph_icon([](eng::Image& i) {
            polygon(i, {{8, 30}, {32, 8}, {56, 30}}, hex(0xb8402f));
            round_box(i, {14, 30}, {50, 56}, 2, hex(0xe6cf9a), hex(0xc9a86a), INK, 2);
            round_box(i, {27, 40}, {37, 56}, 1, hex(0x5a3b25), hex(0x3f2818), INK, 1);
        });
    });
    // Makes its own image instead of using the icon helper because the banner is 68 by 88, not
    // square. The point at (34, 70) between the corners at 84 cuts the swallowtail.
    reg("ornament_stage_banner.png", [] {
        eng::Image img(68, 88);
        polygon(img, {{6, 4}, {62, 4}, {62, 84}, {34, 70}, {6, 84}}, hex(0x6b241d));
        polygon(img, {{10, 8}, {58, 8}, {58, 77}, {34, 65}, {10, 77}}, hex(0xc94a3d));
        disc(img, {34, 34}, 12, GOLD);
        disc(img, {34, 34}, 8, hex(0xc94a3d));
        return img;
    });
}

// A building icon by category: barrier block, tower, hut or banner, tinted by the row.
eng::Image building_icon(BuildingCategory category, int tint_index) {
    eng::Image img(96, 72);
    const Rgba tints[] = {hex(0x9a6a3a), hex(0x8f8a80), hex(0x6f7f8f), hex(0xb08a3a), hex(0x7a5a8a)};
    // The index wraps round the five tints, so row 7 takes entry 2; it must not be negative. The
    // shade is the body colour at 55% with its alpha set back to 1.
    const Rgba body = tints[tint_index % 5], dark = glm::vec4(glm::vec3(body) * 0.55f, 1.0f);
    // The ground shadow comes first so that the building stands on top of it.
    polygon(img, {{10, 64}, {86, 64}, {80, 70}, {16, 70}}, hex(0x5e4a30, 0.45f));
    switch (category) {
        case BuildingCategory::defense:
            // Three posts of 24 stand edge to edge from x = 12 to 84; the second loop sets a spike
            // on each, its base at the post's top edge, y = 30.
            for (int k = 0; k < 3; ++k)
                round_box(img, {12.0f + k * 24, 30}, {36.0f + k * 24, 64}, 3, body, dark, hex(0x3a2414), 2);
            for (int k = 0; k < 3; ++k)
                polygon(img, {{12.0f + k * 24, 30}, {24.0f + k * 24, 16}, {36.0f + k * 24, 30}}, dark);
            break;
        case BuildingCategory::attack:
            round_box(img, {34, 18}, {62, 64}, 3, body, dark, hex(0x3a2414), 2);
            for (int k = 0; k < 3; ++k)
                round_box(img, {30.0f + k * 12, 8}, {38.0f + k * 12, 20}, 1, body, dark, hex(0x3a2414), 2);
            line(img, {20, 40}, {76, 28}, 4, hex(0x3a2414));
            break;
        case BuildingCategory::economy:
            round_box(img, {22, 36}, {74, 64}, 2, body, dark, hex(0x3a2414), 2);
            polygon(img, {{14, 38}, {48, 12}, {82, 38}}, hex(0x8c2e24));
            round_box(img, {42, 46}, {54, 64}, 1, hex(0x3a2414), hex(0x3a2414), {0, 0, 0, 0}, 0);
            break;
        case BuildingCategory::support:
            line(img, {36, 66}, {36, 8}, 5, hex(0x3a2414));
            polygon(img, {{38, 10}, {76, 18}, {38, 34}}, body);
            round_box(img, {24, 56}, {48, 66}, 2, dark, dark, hex(0x3a2414), 2);
            break;
    }
    return img;
}

// The tint follows the row's position in the catalogue, so inserting or moving a row recolours the
// icons after it. Rows without an icon path get no picture.
void register_building_icons() {
    for (size_t i = 0; i < BUILDING_CATALOG.size(); ++i) {
        const BuildingCatalogEntry& row = BUILDING_CATALOG[i];
        if (row.icon_path.empty()) continue;
        const BuildingCategory category = row.category;
        const int tint = static_cast<int>(i);
        // The lambda captures the category and tint by value, not the row, and the path is copied
        // into a string of its own.
        eng::Texture::register_stand_in(std::string(row.icon_path),
                                        [category, tint] { return building_icon(category, tint); });
    }
}

// The weapon icons of the combat art folder: bows and the saber drawn on a disc.
void register_weapon_icons() {
    // `wood` matters only to the bows; the saber branch ignores it, which is why its registration
    // passes an empty colour.
    auto reg = [](const char* file, bool saber, Rgba wood) {
        eng::Texture::register_stand_in(std::string("assets/ui/combat/") + file, [saber, wood] {
            eng::Image img(ICON, ICON);
            if (saber) {
                // The blade spans the full length first, then the grip covers its lower end and
                // the gold guard crosses both.
                line(img, {16, 50}, {50, 12}, 6, hex(0xe8ecf2));
                line(img, {16, 50}, {24, 42}, 7, hex(0x6b4226));
                line(img, {14, 38}, {28, 52}, 4, GOLD);
            } else {
                // The bow is twelve chords of a circle of radius 26 around (14, 32), from -1.2 to
                // 1.2 radians. Its belly reaches x = 40 and its tips lie near (23.4, 7.8) and
                // (23.4, 56.2), where the string is tied using the same angles.
                for (int k = 0; k < 12; ++k) {
                    const float a0 = -1.2f + 2.4f * k / 12, a1 = -1.2f + 2.4f * (k + 1) / 12;
                    line(img, {14 + 26 * std::cos(a0), 32 + 26 * std::sin(a0)},
                         {14 + 26 * std::cos(a1), 32 + 26 * std::sin(a1)}, 5, wood);
                }
                line(img, {14 + 26 * std::cos(-1.2f), 32 + 26 * std::sin(-1.2f)},
                     {14 + 26 * std::cos(1.2f), 32 + 26 * std::sin(1.2f)}, 1.5f, INK_LIGHT);
                // The shaft stops at 52 while the head's base is at 49, so the overlap leaves no
                // gap between them.
                line(img, {8, 32}, {52, 32}, 2.5f, INK_LIGHT);
                arrow_head(img, {58, 32}, {1, 0}, 9, hex(0xaab4bb));
            }
            return img;
        });
    };
    reg("weapon_short_bow.png", false, GOLD);
    reg("weapon_long_bow.png", false, hex(0xb66d2f));
    reg("weapon_saber.png", true, {});
}

}  // namespace

void register_ui_standins() {
    // Set before the registrations start, so any later call returns at once.
    static bool done = false;
    if (done) return;
    done = true;
    register_nine_patches();
    register_icons();
    register_building_icons();
    register_weapon_icons();
}

}  // namespace varnhold
