/*
 * Checks what gets drawn and how it is batched, cached and sent on. Styles and shapes fill a
 * PaintList with vertices, indices and commands; many tests read these back, and some work out
 * pixels from them in `painted_at`, so two ways of drawing a box can be compared without a GPU.
 * The atlas tests follow uv coordinates into the shared page, and the buffer test follows which
 * bytes an upload needs. Widget tests go through the `ui` and `layer` of the UiTest fixture, where
 * asking for the paint list also brings it up to date.
 */
#include "ui_fixture.h"

#include "engine/ui/buffer_mirror.h"
#include "engine/ui/convex_cut.h"
#include "engine/text/glyph_atlas.h"
#include "engine/ui/picture_atlas.h"

using namespace eng;
using eng::test::UiTest;

namespace {

// Box around the vertices from index `from` on. With none in range the size comes out as about
// -2e9 on both axes, so callers need at least one vertex.
Rect2 bounds(const PaintList& list, size_t from = 0) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (size_t i = from; i < list.vertices().size(); ++i) {
        lo = glm::min(lo, list.vertices()[i].position);
        hi = glm::max(hi, list.vertices()[i].position);
    }
    return {lo, hi - lo};
}

// The point is inside if it lies on the same side of all three edges, whichever way the triangle
// winds. The comparisons are strict, so a point on an edge is outside and a triangle without area
// covers nothing.
bool covers(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 p) {
    auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

// Half the length of the cross product; the absolute value makes the winding irrelevant.
float area_of(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

}  // namespace

TEST(ConvexCut, KeepsWhatLiesOutsideTheHoleWithItsGradient) {
    // A 100 x 100 square whose red runs 0..250 from left to right, and holes of known overlap.
    struct Case {
        const char* name;
        std::vector<glm::vec2> hole;
        float overlap;
    };
    // `overlap` is the part of the hole that lies in the square: across the right edge that is x
    // 80 to 100 by y 10 to 30, so 400. Repeated points form edges of zero length, which must not
    // change the 1200 of the plain hole.
    const std::vector<Case> cases = {
        {"inside", {{20, 20}, {60, 20}, {60, 50}, {20, 50}}, 1200},
        {"across the right edge", {{80, 10}, {130, 10}, {130, 30}, {80, 30}}, 400},
        {"apart", {{200, 0}, {250, 0}, {250, 40}, {200, 40}}, 0},
        {"over it all", {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}}, 10000},
        {"with repeated points", {{20, 20}, {20, 20}, {60, 20}, {60, 50}, {60, 50}, {20, 50}}, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At x = 100 the byte is 250, so red grows by 2.5 per unit; the last check applies that
        // slope to the vertices the cut has made as well.
        auto red = [](float x) { return pack_color(Color(x / 100.0f * (250.0f / 255.0f), 0, 0, 1)); };
        std::vector<PaintVertex> v = {{{0, 0}, {}, {}, red(0), 0}, {{100, 0}, {}, {}, red(100), 0},
                                      {{100, 100}, {}, {}, red(100), 0}, {{0, 100}, {}, {}, red(0), 0}};
        std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
        cut_convex_hole(v, idx, c.hole);
        float area = 0;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec2 a = v[idx[t]].position, b = v[idx[t + 1]].position, e = v[idx[t + 2]].position;
            // Summing the pieces catches both kinds of error: a gap lowers the total and a doubled
            // piece raises it. For the hole inside, 10000 - 1200 = 8800 must remain.
            area += area_of(a, b, e);
            const glm::vec2 centre = (a + b + e) / 3.0f;
            // The hole is tested as triangles of its corners. With four corners, 0-2-3 and 0-1-2
            // fill it. In the hole with repeated points 0-1-2 has no area and covers nothing, so
            // 1-2-3 helps out there.
            EXPECT_FALSE(covers(c.hole[0], c.hole[2], c.hole[c.hole.size() - 1], centre) ||
                         covers(c.hole[0], c.hole[1], c.hole[2], centre) || covers(c.hole[1], c.hole[2], c.hole[3], centre))
                << "a piece inside the hole at " << centre.x << "," << centre.y;
        }
        EXPECT_NEAR(area, 10000 - c.overlap, 0.5f);
        for (const PaintVertex& p : v) EXPECT_NEAR(float(p.color & 0xff), p.position.x * 2.5f, 1.0f);
    }
}

namespace {

// The list's colour at `p` over an opaque background, as a painter with linear filtering draws
// it: triangles in order, vertex colours interpolated, times their texture where they have one.
glm::vec4 painted_at(const PaintList& list, glm::vec2 p, glm::vec4 background) {
    // Reads four bytes per texel, so only RGBA bitmaps suit. Coordinates outside are clamped,
    // which repeats the edge texels.
    auto texel = [](const Bitmap& b, int x, int y) {
        x = std::clamp(x, 0, b.width() - 1), y = std::clamp(y, 0, b.height() - 1);
        const uint8_t* t = &b.pixels()[(size_t(y) * size_t(b.width()) + size_t(x)) * 4];
        return glm::vec4(t[0], t[1], t[2], t[3]) / 255.0f;
    };
    auto filtered = [&](const Bitmap& b, glm::vec2 uv) {
        // Texel centres lie at half coordinates, hence the -0.5. In a bitmap 4 wide, u = 0.5 gives
        // f = 1.5: an equal mix of texels 1 and 2.
        const glm::vec2 f = uv * glm::vec2(b.width(), b.height()) - 0.5f, base = glm::floor(f), t = f - base;
        const int x = int(base.x), y = int(base.y);
        return glm::mix(glm::mix(texel(b, x, y), texel(b, x + 1, y), t.x), glm::mix(texel(b, x, y + 1), texel(b, x + 1, y + 1), t.x), t.y);
    };
    auto unpack = [](uint32_t c) { return glm::vec4(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, c >> 24) / 255.0f; };
    p += glm::vec2(0.00137f, 0.00071f);  // off the triangles' shared edges, which would count twice
    glm::vec4 out = background;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (const PaintCommand& cmd : list.commands())
        for (uint32_t i = cmd.first_index; i + 2 < cmd.first_index + cmd.index_count; i += 3) {
            const PaintVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
            // Twice the signed area. The weights below are divided by it, so they come out
            // positive inside the triangle for either winding; an area of zero cannot be divided
            // by and is left out.
            const float area = side(a.position, b.position, c.position);
            if (area == 0) continue;
            const float wa = side(b.position, c.position, p) / area, wb = side(c.position, a.position, p) / area, wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            glm::vec4 col = unpack(a.color) * wa + unpack(b.color) * wb + unpack(c.color) * wc;
            // The first vertex's mode decides for the whole triangle. Flat triangles may sit in a
            // command that has a texture, since shapes share batches with it, and must not be
            // multiplied by it.
            if (cmd.texture && a.mode != float(FillMode::Flat)) col *= filtered(*cmd.texture, a.uv * wa + b.uv * wb + c.uv * wc);
            out = glm::vec4(glm::vec3(col) * col.a + glm::vec3(out) * (1 - col.a), 1);
        }
    return out;
}

bool has_texture(const PaintList& list) {
    for (const PaintCommand& cmd : list.commands())
        if (cmd.texture && cmd.index_count) return true;
    return false;
}

// A translucent parchment panel: border, rounded corners and a shadow offset downwards.
FlatStyle panel_style(float fill_alpha, Color shadow) {
    FlatStyle s;
    s.fill = Color(0.95f, 0.88f, 0.72f, fill_alpha);
    s.border_color = color_hex("#6b4226");
    s.set_border_width_all(3);
    s.set_corner_radius_all(12);
    s.shadow_color = shadow;
    s.shadow_size = 5;
    // With size 5 and an offset of 3 down, the shadow reaches 8 below the box and 2 above it.
    s.shadow_offset = {0, 3};
    return s;
}

}  // namespace

TEST(FlatStyle, PictureAndTrianglesDrawTheSameBox) {
    const FlatStyle panel = panel_style(0.92f, Color(0.16f, 0.10f, 0.06f, 0.30f));
    FlatStyle meter = panel;
    meter.set_border_width_all(0);
    meter.set_corner_radius_all(3);
    meter.shadow_size = 0;
    meter.fill = Color(0.3f, 0.6f, 0.35f, 1);
    FlatStyle hard = panel;
    hard.anti_aliased = false;
    hard.draw_center = false;
    // Between whole pixels (scale 1.5) the picture smooths the border's inner edge where the
    // triangles step: a looser mean there. Tall boxes stretch a nine-piece picture, short ones one
    // made at their height (three pieces), small ones one of their own size (one piece).
    struct Case {
        const char* name;
        const FlatStyle* style;
        float scale;
        Rect2 box;
        // Bounds the average, over all samples, of the largest channel difference, on a scale of 0
        // to 1.
        float mean;
        size_t pieces;
    };
    const Rect2 tall(10, 10, 160, 70), short_box(10, 10, 160, 30);
    const Case cases[] = {{"panel", &panel, 1, tall, 0.002f, 9},
                          {"panel at 1.5", &panel, 1.5f, tall, 0.006f, 9},
                          {"short panel", &panel, 1, short_box, 0.002f, 3},
                          {"short panel at 1.5, off the pixels", &panel, 1.5f, Rect2(10.3f, 10.6f, 160, 30.5f), 0.006f, 3},
                          {"meter", &meter, 1, Rect2(10, 10, 160, 14), 0.002f, 3},
                          {"small meter", &meter, 1, Rect2(10, 10, 5, 14), 0.004f, 1},
                          {"no rim, no middle", &hard, 2, tall, 0.002f, 8},
                          {"short, no rim, no middle", &hard, 2, Rect2(10, 10, 160, 24), 0.002f, 3}};
    const glm::vec4 ground(0.2f, 0.5f, 0.3f, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect2& box = c.box;
        PaintList picture, triangles;
        picture.set_pixel_scale(c.scale);
        triangles.set_pixel_scale(c.scale);
        c.style->draw(picture, box);
        c.style->draw_geometry(triangles, box);
        // Without a picture both lists would hold the same triangles, and the comparison would
        // prove nothing.
        ASSERT_TRUE(has_texture(picture)) << "drawn from its picture";
        // A quad has six indices, so dividing by 6 counts the pieces.
        size_t textured = 0;
        for (const PaintCommand& cmd : picture.commands())
            if (cmd.texture) textured += cmd.index_count / 6;
        EXPECT_EQ(textured, c.pieces);
        float worst = 0, total = 0;
        int samples = 0;
        for (float y = 0; y < (box.end().y + 20) * c.scale; ++y)
            for (float x = 0; x < (box.end().x + 20) * c.scale; ++x) {
                // The loops walk device pixels; the pixel's centre is divided by the scale to get
                // back to list units. At 1.5, x = 0 is sampled at 0.33. The 20 extra units take in
                // the shadow.
                const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / c.scale;
                const glm::vec4 d = glm::abs(painted_at(picture, p, ground) - painted_at(triangles, p, ground));
                const float m = std::max({d.r, d.g, d.b});
                worst = std::max(worst, m);

                total += m;
                ++samples;
            }
        EXPECT_LT(worst, 0.4f) << "only edge pixels may differ, by their anti-aliasing";
        EXPECT_LT(total / float(samples), c.mean);
    }
    // A short box whose height keeps changing goes back to the stretched picture.
    FlatStyle growing = meter;
    growing.fill = Color(0.1f, 0.2f, 0.9f, 1);
    size_t nine = 0;
    for (int h = 0; h < 20; ++h) {
        PaintList list;
        growing.draw(list, Rect2(0, 0, 100, 20.0f + float(h)));
        // The comparison adds 0 or 1. Heights run from 20 to 39 and none repeats; at least ten of
        // the twenty draws must use the nine-piece form, while the others may still differ.
        nine += list.indices().size() == 9u * 6;
    }
    EXPECT_GE(nine, 10u);
}

TEST(FlatStyle, ShadowShowsOnlyOutsideItsBoxEvenATranslucentOne) {
    const FlatStyle s = panel_style(0.5f, Color(0, 0, 0, 0.5f));
    const glm::vec4 ground(0.2f, 0.5f, 0.3f, 1);
    // What shows through a half-transparent fill: half fill, half ground, 0.575 in red. A shadow
    // drawn beneath the box would make it darker.
    const glm::vec3 through = glm::vec3(0.95f, 0.88f, 0.72f) * 0.5f + glm::vec3(ground) * 0.5f;
    // Drawn from a stretched picture, from one of its own size, and as triangles (too narrow to
    // stretch, too tall for a picture of its own).
    for (const Rect2& box : {Rect2(10, 10, 200, 80), Rect2(10, 10, 40, 34), Rect2(10, 10, 20, 90)}) {
        SCOPED_TRACE(box.size.x);
        PaintList list;
        s.draw(list, box);
        // Four above the bottom edge is past the 3-wide border, so the sample lies in the fill,
        // close to where the shadow is.
        const glm::vec2 low_middle(box.position.x + box.size.x * 0.5f, box.end().y - 4);
        EXPECT_LT(glm::length(glm::vec3(painted_at(list, low_middle, ground)) - through), 0.01f) << "no shadow under the box";
        const glm::vec2 under(low_middle.x, box.end().y + 2);
        EXPECT_LT(painted_at(list, under, ground).g, ground.g - 0.1f) << "the shadow below it";
        // The shadow ends 3 + 5 = 8 below the box, so 8.5 is just beyond it.
        EXPECT_NEAR(painted_at(list, {low_middle.x, box.end().y + 8.5f}, ground).g, ground.g, 0.01f) << "and faded out";
    }
}

TEST(FlatStyle, ShadowOnlyWhenSizedAndEdgesStayNearTheBox) {
    FlatStyle s;
    s.fill = color_hex("#f2e3c4");
    s.border_color = color_hex("#6b4226");
    s.set_border_width_all(3);
    s.set_corner_radius_all(10);
    s.shadow_color = Color(0.16f, 0.10f, 0.06f, 0.30f);
    s.shadow_offset = {0, 3};
    PaintList list;
    s.draw_geometry(list, Rect2(10, 10, 200, 80));
    // shadow_size is still 0 here, so the shadow's colour and offset alone add nothing to the
    // bounds. The edge itself reaches 0.75 beyond the box.
    Rect2 plain = bounds(list);
    EXPECT_NEAR(plain.position.x, 10 - 0.75f, 0.01f);
    EXPECT_NEAR(plain.end().y, 90 + 0.75f, 0.01f);
    size_t plain_count = list.vertices().size();

    s.shadow_size = 5;
    list.clear();
    s.draw_geometry(list, Rect2(10, 10, 200, 80));
    EXPECT_GT(list.vertices().size(), plain_count);
    Rect2 shadowed = bounds(list);
    EXPECT_NEAR(shadowed.end().y, 90 + 3 + 5, 0.01f);
    EXPECT_NEAR(shadowed.position.y, 10 + 3 - 5, 0.01f);  // offset down, grown by its size
}

TEST(FlatStyle, PerSideBordersAndCornersDrawWithoutAGap) {
    FlatStyle s;
    s.anti_aliased = false;
    s.border = {3, 0, 3, 3};  // no top border
    s.radius = {0, 0, 14, 14};
    s.fill = Color(0, 0, 1, 1);
    s.border_color = Color(1, 0, 0, 1);
    PaintList list;
    s.draw(list, Rect2(0, 0, 100, 40));
    // The fill reaches the top edge; the border owns the bottom edge.
    float fill_top = 1e9f, fill_bottom = -1e9f, border_bottom = -1e9f;
    for (const PaintVertex& v : list.vertices()) {
        if (v.color == pack_color(Color(0, 0, 1, 1))) {
            fill_top = std::min(fill_top, v.position.y);
            fill_bottom = std::max(fill_bottom, v.position.y);
        } else {
            border_bottom = std::max(border_bottom, v.position.y);
        }
    }
    EXPECT_FLOAT_EQ(fill_top, 0.0f);
    // The box is 40 high and the bottom border takes 3; a smaller value would leave a gap and a
    // larger one an overlap.
    EXPECT_FLOAT_EQ(fill_bottom, 37.0f);
    EXPECT_FLOAT_EQ(border_bottom, 40.0f);
}

TEST(NinePatchStyle, KeepsCornersAndStretchesTheMiddle) {
    NinePatchStyle s;
    s.texture = Bitmap::solid(64, 64, 0xffffffff);
    s.set_texture_margin_all(20);
    PaintList list;
    s.draw(list, Rect2(0, 0, 300, 100));
    // A 4 x 4 grid of shared corners, nine cells: the top-left one at its texture size.
    ASSERT_EQ(list.vertices().size(), 16u);
    EXPECT_EQ(list.indices().size(), 9u * 6);
    // Vertices run row by row, four in a row: 5 is row 1, column 1, the inner corner of the
    // top-left cell. 10 is row 2, column 2, at 300 - 20 and 100 - 20, with u = (64 - 20) / 64.
    EXPECT_EQ(list.vertices()[5].position, glm::vec2(20, 20));
    EXPECT_FLOAT_EQ(list.vertices()[5].uv.x, 20.0f / 64);
    EXPECT_EQ(list.vertices()[10].position, glm::vec2(280, 80));
    EXPECT_FLOAT_EQ(list.vertices()[10].uv.x, 44.0f / 64);
    s.draw_center = false;
    list.clear();
    s.draw(list, Rect2(0, 0, 300, 100));
    EXPECT_EQ(list.indices().size(), 8u * 6);
    s.texture.reset();
    list.clear();
    s.draw(list, Rect2(0, 0, 300, 100));  // a missing texture draws nothing
    EXPECT_TRUE(list.vertices().empty());
}

TEST(NinePatchStyle, SmallBoxesDrawFromOnePictureOfTheirOwnThatLooksTheSame) {
    // A picture whose every texel differs, so any slip in the stretching shows.
    auto texture = std::make_shared<Bitmap>(16, 12, 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* t = &texture->pixels()[(size_t(y) * 16 + size_t(x)) * 4];
            t[0] = uint8_t(x * 16), t[1] = uint8_t(y * 20), t[2] = uint8_t((x * y * 7) % 256), t[3] = uint8_t(255 - x * 5);
        }
    NinePatchStyle s;
    s.texture = texture;
    s.texture_margin = {5, 4, 6, 3};
    const glm::vec4 ground(0.2f, 0.5f, 0.3f, 1);
    struct Case {
        float scale;
        bool center;
        Rect2 box;
    };
    for (const Case& c : {Case{1, true, Rect2(10, 10, 60, 30)}, Case{1.5f, true, Rect2(10, 10, 61, 31)},
                          Case{1, false, Rect2(12, 8, 40, 24)}}) {
        SCOPED_TRACE(c.scale);
        s.draw_center = c.center;
        PaintList whole, pieces;
        whole.set_pixel_scale(c.scale);
        pieces.set_pixel_scale(c.scale);
        s.draw(whole, c.box);
        EXPECT_EQ(whole.indices().size(), 6u) << "one quad";
        // The pieces as the grid draws them.
        const glm::vec2 tex(16, 12);
        // Grid lines from the margins 5, 4, 6 and 3 (left, top, right, bottom): the first box has
        // them at x 10, 15, 64, 70 and y 10, 14, 37, 40.
        const std::array<float, 4> xs = {c.box.position.x, c.box.position.x + 5, c.box.end().x - 6, c.box.end().x};
        const std::array<float, 4> ys = {c.box.position.y, c.box.position.y + 4, c.box.end().y - 3, c.box.end().y};
        // The inner uv lines end at 16 - 6 = 10 and 12 - 3 = 9 texels. Bit 4 of the mask leaves
        // out the middle of the nine cells, counted row by row from 0.
        pieces.add_image_grid(xs, ys, std::array<float, 4>{0, 5 / tex.x, 10 / tex.x, 1},
                              std::array<float, 4>{0, 4 / tex.y, 9 / tex.y, 1}, texture, Color(1), c.center ? 0u : 1u << 4);
        float worst = 0;
        for (float y = 0; y < (c.box.end().y + 4) * c.scale; ++y)
            for (float x = 0; x < (c.box.end().x + 4) * c.scale; ++x) {
                const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / c.scale;
                const glm::vec4 d = glm::abs(painted_at(whole, p, ground) - painted_at(pieces, p, ground));
                worst = std::max({worst, d.r, d.g, d.b});
            }
        EXPECT_LT(worst, 2.5f / 255) << "the same pixels, but for rounding";
    }
    // A box that keeps changing size is drawn as its pieces, and so is a large one.
    s.draw_center = true;
    size_t pieces_drawn = 0;
    for (int w = 0; w < 20; ++w) {
        PaintList list;
        s.draw(list, Rect2(0, 0, 30.0f + float(w), 20));
        // Widths run from 30 to 49 without repeating; at least half of the draws must use the nine
        // cells.
        pieces_drawn += list.indices().size() == 9u * 6;
    }
    EXPECT_GE(pieces_drawn, 10u);
    PaintList large;
    s.draw(large, Rect2(0, 0, 300, 200));
    EXPECT_EQ(large.indices().size(), 9u * 6);
}

TEST(PaintList, BatchesUntilTheTextureOrClipChanges) {
    PaintList list;
    auto page = std::make_shared<Bitmap>(8, 8, 1);
    auto image = Bitmap::solid(4, 4, 0xff0000ff);
    list.add_rect(Rect2(0, 0, 10, 10), Color(1));
    list.add_coverage_quad(Rect2(0, 0, 5, 5), page, Rect2(0, 0, 1, 1), Color(1));
    list.add_circle({20, 20}, 5, Color(1));
    list.add_coverage_quad(Rect2(0, 0, 5, 5), page, Rect2(0, 0, 1, 1), Color(1));
    // Flat shapes do not sample the texture, so they join the batch of the page instead of
    // splitting it.
    EXPECT_EQ(list.commands().size(), 1u);
    list.add_image(Rect2(0, 0, 4, 4), image, Rect2(0, 0, 1, 1), Color(1));
    EXPECT_EQ(list.commands().size(), 2u);
    Rect2 clip(0, 0, 50, 50);
    list.set_clip(&clip);
    list.add_rect(Rect2(0, 0, 10, 10), Color(1));
    EXPECT_EQ(list.commands().size(), 3u);
    size_t indices = 0;
    for (const PaintCommand& c : list.commands()) indices += c.index_count;
    EXPECT_EQ(indices, list.indices().size());
}

TEST(PictureAtlas, PicturesShareAPageWithTheirEdgesRepeatedAround) {
    PictureAtlas atlas;
    PaintList list;
    list.set_picture_atlas(&atlas);
    auto red = Bitmap::solid(4, 4, 0xff0000ff), green = Bitmap::solid(3, 5, 0x00ff00ff);
    auto large = Bitmap::solid(PictureAtlas::MAX_PICTURE + 1, 8, 0x0000ffff);
    // Only the right half of the red picture is used: 2 of its 4 texels, which the uv distance
    // checked below reflects.
    list.add_image(Rect2(0, 0, 4, 4), red, Rect2(0.5f, 0, 0.5f, 1), Color(1));
    list.add_image(Rect2(0, 0, 3, 5), green, Rect2(0, 0, 1, 1), Color(1));
    ASSERT_EQ(list.commands().size(), 1u);
    ASSERT_EQ(atlas.pages().size(), 1u);
    const Bitmap& page = *atlas.pages()[0];
    EXPECT_EQ(list.commands()[0].texture, &page);
    // The uv lands on the picture's texels in the page; reading one texel
    // beyond its edge gives the edge's colour, as a clamped texture would.
    auto texel = [&](glm::vec2 uv, glm::vec2 step) {
        // `step` is in texels of the page. Half a step outward from a corner lands in the repeated
        // border, half a step inward in the picture's own corner texel.
        glm::ivec2 at = glm::ivec2(glm::floor(uv * float(PictureAtlas::PAGE_SIZE) + step));
        const uint8_t* p = &page.pixels()[(size_t(at.y) * PictureAtlas::PAGE_SIZE + size_t(at.x)) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    const auto& v = list.vertices();
    // Each image adds four vertices starting at its top-left corner, with the bottom-right one
    // third: 0 to 3 are red's, 4 to 7 green's.
    EXPECT_EQ(texel(v[0].uv, {0.5f, -0.5f}), 0xff0000ffu);
    EXPECT_EQ(texel(v[2].uv, {0.5f, -0.5f}), 0xff0000ffu);   // the right border
    EXPECT_EQ(texel(v[4].uv, {-0.5f, -0.5f}), 0x00ff00ffu);  // the top-left border
    EXPECT_EQ(texel(v[6].uv, {0.5f, 0.5f}), 0x00ff00ffu);    // the bottom-right border
    EXPECT_FLOAT_EQ(v[2].uv.x - v[0].uv.x, 2.0f / PictureAtlas::PAGE_SIZE);
    // New pixels are copied in again; too large a picture keeps its own texture.
    green->pixels()[0] = 7;
    // The write above goes straight into the bytes; `touch` marks the bitmap as changed, and the
    // next add_image copies it again.
    green->touch();
    list.add_image(Rect2(0, 0, 3, 5), green, Rect2(0, 0, 1, 1), Color(1));
    EXPECT_EQ(texel(list.vertices()[8].uv, {0.5f, 0.5f}), 0x07ff00ffu);
    list.add_image(Rect2(0, 0, 8, 8), large, Rect2(0, 0, 1, 1), Color(1));
    EXPECT_EQ(list.commands().back().texture, large.get());
    // Vertices 12 to 15 are the large picture's, so 14 is its bottom-right corner; uv 1 refers to
    // the whole of its own texture and not to a place in the page.
    EXPECT_EQ(list.vertices()[14].uv, glm::vec2(1, 1));
    // A glyph's copy is white with its coverage for alpha, bordered by what lay beside it.
    auto glyphs = std::make_shared<Bitmap>(8, 8, 1);
    glyphs->pixels()[2 * 8 + 2] = 200;
    glyphs->pixels()[2 * 8 + 3] = 90;  // beside the glyph
    list.add_coverage_quad(Rect2(0, 0, 1, 1), glyphs, Rect2(2 / 8.0f, 2 / 8.0f, 1 / 8.0f, 1 / 8.0f), Color(1));
    const size_t g = list.vertices().size() - 4;
    EXPECT_EQ(list.commands().back().texture, &page);
    // 200 is 0xc8 and the neighbour's 90 is 0x5a; both appear as alpha on white. Where nothing lay
    // beside the glyph, alpha is 0.
    EXPECT_EQ(texel(list.vertices()[g].uv, {0.5f, 0.5f}), 0xffffffc8u);
    EXPECT_EQ(texel(list.vertices()[g + 2].uv, {0.5f, -0.5f}), 0xffffff5au);
    EXPECT_EQ(texel(list.vertices()[g].uv, {-0.5f, -0.5f}), 0xffffff00u);
}

TEST(PictureAtlas, AGlyphsKeptPlaceHoldsOnlyForTheAtlasThatGaveIt) {
    // A glyph page as the glyph atlas makes them, one glyph in it.
    auto glyphs = std::make_shared<Bitmap>(GlyphAtlas::PAGE_SIZE, GlyphAtlas::PAGE_SIZE, 1);
    GlyphImage glyph;
    glyph.page = 0;
    glyph.x = 10, glyph.y = 20, glyph.width = 3, glyph.height = 4;
    const Rect2 area(10.0f / GlyphAtlas::PAGE_SIZE, 20.0f / GlyphAtlas::PAGE_SIZE, 3.0f / GlyphAtlas::PAGE_SIZE,
                     4.0f / GlyphAtlas::PAGE_SIZE);
    PictureAtlas first, second;
    auto red = Bitmap::solid(4, 4, 0xff0000ff);
    // The third round goes back to the first atlas: by then the glyph has been drawn through the
    // second, and a place kept from there would give wrong uv values.
    for (PictureAtlas* atlas : {&first, &second, &first}) {
        PaintList kept, looked_up;
        kept.set_picture_atlas(atlas);
        looked_up.set_picture_atlas(atlas);
        // The second atlas holds a picture first, so the glyph's copy lands elsewhere in it.
        if (atlas == &second) kept.add_image(Rect2(0, 0, 4, 4), red, Rect2(0, 0, 1, 1), Color(1));
        kept.add_glyph_quad(Rect2(0, 0, 3, 4), glyphs, glyph, Color(1));
        // Drawn twice, so that both the look-up and the kept place are compared with the uv of a
        // plain coverage quad.
        kept.add_glyph_quad(Rect2(0, 0, 3, 4), glyphs, glyph, Color(1));
        looked_up.add_coverage_quad(Rect2(0, 0, 3, 4), glyphs, area, Color(1));
        ASSERT_EQ(kept.commands().size(), 1u);
        EXPECT_EQ(kept.commands()[0].texture, atlas->pages()[0].get());
        const size_t n = kept.vertices().size();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(kept.vertices()[n - 4 + i].uv, looked_up.vertices()[i].uv);
            EXPECT_EQ(kept.vertices()[n - 8 + i].uv, looked_up.vertices()[i].uv);
        }
    }
}

TEST(BufferMirror, SendsOnlyTheBlocksThatChanged) {
    constexpr size_t BLOCK = BufferMirror::BLOCK_BYTES;
    std::vector<uint8_t> data(BLOCK * 10, 7);
    BufferMirror m;
    using Range = BufferMirror::Range;
    // Each call updates the mirror, so calling it twice is not the same as reading a result twice.
    // `needs_new_storage` speaks of the latest update.
    auto ranges = [&] {
        std::vector<std::pair<size_t, size_t>> out;
        for (const Range& r : m.update(data.data(), data.size())) out.emplace_back(r.offset, r.bytes);
        return out;
    };
    using Ranges = std::vector<std::pair<size_t, size_t>>;
    EXPECT_EQ(ranges(), (Ranges{{0, BLOCK * 10}}));  // first: everything, into new storage
    EXPECT_TRUE(m.needs_new_storage());
    EXPECT_GE(m.capacity(), data.size());
    EXPECT_EQ(ranges(), Ranges{});  // unchanged: nothing
    EXPECT_FALSE(m.needs_new_storage());
    data[BLOCK * 3 + 5] = 1;  // one byte: its block
    EXPECT_EQ(ranges(), (Ranges{{BLOCK * 3, BLOCK}}));
    data[BLOCK * 5] = data[BLOCK * 6 + 1] = data[BLOCK * 9 + 2] = 2;  // neighbours merge
    EXPECT_EQ(ranges(), (Ranges{{BLOCK * 5, BLOCK * 2}, {BLOCK * 9, BLOCK}}));
    data.resize(BLOCK * 4);  // shorter: the kept head is unchanged
    EXPECT_EQ(ranges(), Ranges{});
    data.resize(BLOCK * 5 + 10, 3);  // longer within the room: the new tail only
    // Blocks 0 to 3 were sent before and still match. The range ends with the data, 10 bytes into
    // block 5, and not at a block's end.
    EXPECT_EQ(ranges(), (Ranges{{BLOCK * 4, BLOCK + 10}}));
    EXPECT_FALSE(m.needs_new_storage());
    data.assign(m.capacity() + 1, 4);  // past the room: new storage, everything
    EXPECT_EQ(ranges(), (Ranges{{0, data.size()}}));
    EXPECT_TRUE(m.needs_new_storage());
}

TEST(PaintList, ConcavePolygonsTriangulateToTheirArea) {
    // An L shape of area 3: a concave corner must not be filled.
    std::vector<glm::vec2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (bool reversed : {false, true}) {
        auto pts = l;
        // Both windings have to give the same area, 2 x 1 + 1 x 1 = 3. Filling the notch as a
        // convex shape would give 3.5.
        if (reversed) std::reverse(pts.begin(), pts.end());
        PaintList list;
        list.add_polygon(pts, Color(1), false);
        float area = 0;
        const auto& v = list.vertices();
        const auto& i = list.indices();
        for (size_t k = 0; k + 2 < i.size(); k += 3) {
            glm::vec2 a = v[i[k]].position, b = v[i[k + 1]].position, c = v[i[k + 2]].position;
            area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        }
        EXPECT_NEAR(area, 3.0f, 1e-4f);
    }
}

TEST(PaintList, TurnedDrawingMovesThePoints) {
    PaintList list;
    // The right-hand transform applies first: corner 1 at (28, 0) turns to (0, 28) and is then
    // moved to (5, 50). The other order would turn the offset as well.
    list.set_transform(Transform2::moved({5, 22}) * Transform2::turned(3.14159265f / 2));
    list.add_rect(Rect2(0, 0, 28, 10), Color(1));
    EXPECT_NEAR(list.vertices()[1].position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(list.vertices()[1].position.y, 22.0f + 28.0f, 1e-4f);
}

TEST_F(UiTest, ThemesApplyWithinTheirLayerOnly) {
    auto theme = std::make_shared<Theme>();
    theme->set_color("TextLabel", "font_color", color_hex("#3d342c"));
    theme->default_font_size = 17;
    auto* root = add<Panel>();
    root->set_theme(theme);
    auto* inside = root->make_child<TextLabel>("木材");
    // A child in the node tree, but a layer of its own: the theme set on the root must stop here.
    auto* other_layer = root->make_child<ScreenLayer>(30);
    auto* outside = other_layer->make_child<TextLabel>("石料");
    EXPECT_EQ(inside->theme_color("font_color"), color_hex("#3d342c"));
    EXPECT_EQ(inside->theme_font_size(), 17);
    EXPECT_NE(outside->theme_color("font_color"), color_hex("#3d342c"));
    inside->set_color_override("font_color", Color(1, 0, 0, 1));
    EXPECT_EQ(inside->theme_color("font_color"), Color(1, 0, 0, 1));
}

TEST_F(UiTest, LabelsDrawTheirThemesLookAfterEditsAndMoves) {
    // Labels keep their colours between draws: an edit of a shared theme and a move under
    // another theme must still show.
    auto has_color = [&](Color c) {
        // Asking for the list rebuilds it if something has changed, so each check sees the latest
        // look. Colours are compared packed and must match exactly.
        for (const auto& v : ui->paint_list().vertices())
            if (v.color == pack_color(c)) return true;
        return false;
    };
    auto first = std::make_shared<Theme>(), second = std::make_shared<Theme>();
    first->set_color("TextLabel", "font_color", Color(1, 0, 0, 1));
    second->set_color("TextLabel", "font_color", Color(0, 0, 1, 1));
    auto* a = add<Panel>();
    auto* b = add<Panel>();
    a->set_theme(first);
    b->set_theme(second);
    auto* label = a->make_child<TextLabel>("木材 12");
    EXPECT_TRUE(has_color(Color(1, 0, 0, 1)));
    // The theme is edited in place, without setting it on the panel again. The repaint asked for
    // next makes the list be built anew.
    first->set_color("TextLabel", "font_color", Color(0, 1, 0, 1));
    label->request_repaint();
    EXPECT_TRUE(has_color(Color(0, 1, 0, 1)));
    EXPECT_FALSE(has_color(Color(1, 0, 0, 1)));
    label->reparent(b);
    label->request_repaint();
    EXPECT_TRUE(has_color(Color(0, 0, 1, 1)));
    EXPECT_FALSE(has_color(Color(0, 1, 0, 1)));
}

TEST_F(UiTest, SharedStateStylesChangeTogether) {
    auto hover = std::make_shared<FlatStyle>();
    auto* b = add<Button>("x");
    b->set_style_override("hover", hover);
    b->set_style_override("focus", hover);
    hover->fill = Color(0, 1, 0, 1);
    // Both names hold the very same object, so an edit through `hover` shows in either state;
    // equal pointers prove that no copy was made.
    EXPECT_EQ(b->theme_style("focus").get(), b->theme_style("hover").get());
}

TEST_F(UiTest, DrawListIsRebuiltOnlyAfterAChange) {
    auto* label = add<TextLabel>("资源");
    label->place(Anchors::at(0, 0), {0, 0}, {0, 0});
    // The first call settles the changes made by the setup, so the count taken next is a steady
    // base.
    ui->paint_list();
    uint64_t builds = ui->paint_builds();
    ui->paint_list();
    EXPECT_EQ(ui->paint_builds(), builds);
    label->set_text("资源 2");
    ui->paint_list();
    // One more build, not two: the text change takes effect when the list is next asked for.
    EXPECT_EQ(ui->paint_builds(), builds + 1);
}

TEST_F(UiTest, TopLevelChildDrawsOnceAtItsLayerPlace) {
    layer->set_offset({5, 7});
    auto* panel = add<Panel>();
    panel->place(Anchors::at(0, 0), {100, 100}, {200, 200});
    auto* badge = panel->make_child<ColorFill>(Color(1, 0, 1, 1));
    badge->set_top_level(true);
    badge->place(Anchors::at(0, 0), {10, 20}, {30, 40});
    const uint32_t magenta = pack_color(Color(1, 0, 1, 1));
    std::vector<glm::vec2> corners;
    for (const PaintVertex& v : ui->paint_list().vertices())
        if (v.color == magenta) corners.push_back(v.position);
    // Drawn once means four corners; a second pass through the panel would give eight.
    ASSERT_EQ(corners.size(), 4u);
    // Layer offset plus own position: 5 + 10 and 7 + 20. The panel's 100, 100 does not count.
    EXPECT_EQ(corners.front(), glm::vec2(15, 27));  // placed by the layer, moved with it
    EXPECT_EQ(ui->widget_at({20, 30}), badge);
}

TEST_F(UiTest, ClippedScrollContentIsCutToTheBox) {
    auto* scroll = add<ScrollBox>();
    scroll->place(Anchors::at(0, 0), {0, 100}, {200, 100});
    auto* tall = scroll->make_child<ColorFill>(Color(1));
    tall->set_min_size({0, 500});
    const PaintList& list = ui->paint_list();
    ASSERT_FALSE(list.commands().empty());
    EXPECT_TRUE(list.commands().front().clipped);
    EXPECT_EQ(list.commands().front().clip, Rect2(0, 100, 200, 100));
}

TEST(ImageFit, PlacesPicturesByMode) {
    struct Case {
        ImageFit fit;
        Rect2 rect, uv;
    };
    // A 100 x 50 picture in a 100 x 100 box.
    for (const Case& c : {Case{ImageFit::Scale, {0, 0, 100, 100}, {0, 0, 1, 1}},
                          Case{ImageFit::KeepAspect, {0, 0, 100, 50}, {0, 0, 1, 1}},
                          Case{ImageFit::KeepAspectCentered, {0, 25, 100, 50}, {0, 0, 1, 1}},
                          Case{ImageFit::KeepAspectCovered, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
                          Case{ImageFit::KeepCentered, {0, 25, 100, 50}, {0, 0, 1, 1}}}) {
        Rect2 r, uv;
        // In the covered case the picture is scaled by 2 to 200 x 100 and the middle half of its
        // width fills the box, hence uv from 0.25 with width 0.5. The rect and uv come back
        // through the last two arguments.
        fit_image(c.fit, {100, 50}, {100, 100}, r, uv);
        EXPECT_EQ(r, c.rect) << int(c.fit);
        EXPECT_EQ(uv, c.uv) << int(c.fit);
    }
}
