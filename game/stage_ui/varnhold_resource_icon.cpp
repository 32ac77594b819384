/*
 * Paints one of four resource pictures from fixed shapes laid out for a 38 × 34 px frame. The
 * widget stores only the kind; draw hands the canvas to the matching helper, and a change of kind
 * requests a repaint. The helpers paint from back to front in literal pixel coordinates, so the
 * order of their calls matters and a larger widget does not enlarge the picture.
 */
#include "game/stage_ui/varnhold_resource_icon.h"

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/style.h"
#include "engine/ui/theme.h"

namespace varnhold {

namespace {

using eng::Canvas;
using eng::Color;
using eng::color_hex;

// A log: a rounded box with a lighter end grain and its core, in the frame moved to `at` and turned.
void draw_log(Canvas& canvas, glm::vec2 at, float turn, glm::vec2 size, const char* fill, const char* grain,
              float core_radius, const char* core) {
    // Everything up to the reset is drawn in the log's own frame, with its corner at the origin.
    // Without the reset, later shapes would be moved and turned as well.
    canvas.set_transform(at, turn);
    eng::FlatStyle box;
    box.fill = color_hex(fill);
    box.border_color = color_hex("#5e351b");
    box.set_border_width_all(2);
    box.set_corner_radius_all(4);
    canvas.draw_style(box, eng::Rect2({0, 0}, size));
    // Centred at half of the 10 px height that both logs use, so a radius of 4 leaves 1 px above
    // and below.
    canvas.draw_circle({4, 5}, 4, color_hex(grain));
    canvas.draw_circle({4, 5}, core_radius, color_hex(core));
    canvas.reset_transform();
}

// The lower log comes first so that the upper one, turned the other way, lies over it.
void draw_wood(Canvas& canvas) {
    draw_log(canvas, {5, 22}, -0.3f, {28, 10}, "#b66d2f", "#e5a354", 1.8f, "#9b592b");
    draw_log(canvas, {8, 8}, 0.18f, {26, 10}, "#965027", "#d98a42", 1.7f, "#88451f");
}

void draw_stone(Canvas& canvas) {
    const std::vector<glm::vec2> outline = {{5, 25}, {4, 16}, {10, 7}, {23, 4}, {33, 12}, {31, 25}, {22, 30}, {11, 28}};
    canvas.draw_polygon(outline, color_hex("#737b80"));
    canvas.draw_polyline(outline, color_hex("#3f474c"), 2.2f, true);
    // The light and dark facets meet at (19, 15). Their outer corners sit 1 to 2 px inside the
    // outline, so the outer part of the stroke stays visible although they are painted after it.
    canvas.draw_polygon({{10, 8}, {23, 5}, {19, 15}, {6, 16}}, color_hex("#aeb5b6"));
    canvas.draw_polygon({{19, 15}, {32, 12}, {30, 24}, {22, 29}}, color_hex("#555e64"));
}

void draw_iron(Canvas& canvas) {
    const std::pair<glm::vec2, const char*> ingots[] = {{{3, 21}, "#7898ad"}, {{9, 11}, "#aac5d5"}};
    for (const auto& [at, fill] : ingots) {
        std::vector<glm::vec2> hexagon = {{0, 0}, {7, -5}, {23, -5}, {29, 1}, {22, 8}, {6, 8}};
        // The corners are relative to the ingot's position. For the second ingot (29, 1) becomes
        // (38, 12), right at the edge of the minimum width, so moving it further right would leave
        // the frame.
        for (glm::vec2& p : hexagon) p += at;
        canvas.draw_polygon(hexagon, color_hex(fill));
        canvas.draw_polyline(hexagon, color_hex("#34516a"), 2.0f, true);
        canvas.draw_line(at + glm::vec2(6, 7), at + glm::vec2(13, 1), color_hex("#d8e7ee"), 1.3f);
    }
}

void draw_coin(Canvas& canvas) {
    // The middle of the 38 × 34 frame; the radius of 15 leaves 4 px at the sides and 2 px at top
    // and bottom. The discs shrink from 15 to 13.5 to 10, so each leaves a ring of the one
    // beneath.
    const glm::vec2 centre{19, 17};
    canvas.draw_circle(centre, 15, color_hex("#74420e"));
    canvas.draw_circle(centre, 13.5f, color_hex("#ffc12e"));
    canvas.draw_circle(centre, 10, color_hex("#f3a80e"));
    canvas.draw_arc(centre, 10, -2.4f, 0.5f, 24, color_hex("#ffe77b"), 1.8f);
    // Without a fallback font the coin is still drawn, only without its character.
    if (const auto& font = eng::Theme::fallback_font()) canvas.draw_text(font, {13, 22}, "元", 12, color_hex("#9e5b0b"));
}

}  // namespace

VarnholdResourceIcon::VarnholdResourceIcon(Kind kind) : eng::Widget("VarnholdResourceIcon"), kind_(kind) {
    set_pointer_mode(eng::PointerMode::Ignore);
    set_min_size(MIN_SIZE);
}

void VarnholdResourceIcon::set_kind(Kind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    request_repaint();
}

void VarnholdResourceIcon::draw(eng::Canvas& canvas) {
    // There is no default case, so a new kind draws nothing until it gets a case here.
    switch (kind_) {
        case Kind::Wood: draw_wood(canvas); break;
        case Kind::Stone: draw_stone(canvas); break;
        case Kind::Iron: draw_iron(canvas); break;
        case Kind::Coin: draw_coin(canvas); break;
    }
}

}  // namespace varnhold
