/*
 * Drives single widgets with pointer events or setters and checks their values, signals and drawn
 * vertices. Input tests place a widget at known coordinates, press or move there and read what the
 * signals reported; work that runs deferred needs a tree.step() first. Drawing tests read the
 * interface's paint list and tell glyphs from flat shapes by the vertex mode. That list covers the
 * whole interface, so tests that loop over several labels destroy each one before adding the next.
 */
#include "ui_fixture.h"

#include <cmath>

using namespace eng;
using eng::test::UiTest;

TEST(RangeValue, SnapsToTheStepAndClamps) {
    RangeValue r;
    r.set_range(0, 1);
    r.set_step(0.05);
    struct Case {
        double in, out;
    };
    // 0.52 / 0.05 = 10.4 rounds to 10 steps, or 0.5, while 0.53 gives 10.6 and so 11 steps, or
    // 0.55. NaN comes straight after 7 has left the value at 1, and the value must still read 1
    // rather than become NaN.
    for (Case c : {Case{0.52, 0.5}, Case{0.53, 0.55}, Case{-3, 0}, Case{7, 1}, Case{NAN, 1}}) {
        r.set(c.in);
        EXPECT_NEAR(r.value(), c.out, 1e-9) << c.in;
    }
    r.set_range(10, 0);  // reversed bounds are put in order
    EXPECT_EQ(r.min(), 0);
    EXPECT_EQ(r.max(), 10);
}

TEST_F(UiTest, SliderFollowsThePointerOnlyWhenEditable) {
    auto* s = add<Slider>();
    s->place(Anchors::at(0, 0), {100, 100}, {220, 24});
    s->range().set_step(0.05);
    std::vector<double> values;
    s->value_changed.connect([&](double v) { values.push_back(v); });
    // The handle's centre travels from 100 + 11 = 111 to 320 - 11 = 309, which is 198 units. The
    // press at x = 210 is 99 along it, exactly half.
    press({100 + 12 + 98, 110}, true);  // radius 11: the middle of the travel
    move({400, 110});                    // dragged past the end
    // The release sends no value of its own, so the press and the drag account for both entries.
    press({400, 110}, false);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.5, 1e-9);
    EXPECT_NEAR(values[1], 1.0, 1e-9);
    s->set_editable(false);
    click({110, 110});
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(UiTest, ChoiceButtonPicksFromItsListAndKeepsItemValues) {
    auto* c = add<ChoiceButton>();
    c->place(Anchors::at(0, 0), {100, 100}, {160, 40});
    c->add_item("简体中文", 7);
    c->add_item("English");
    c->set_item_value(1, Value(std::string("en")));
    c->set_popup_font_size(18);
    EXPECT_EQ(c->selected(), 0);
    EXPECT_EQ(c->text(), "简体中文");
    std::vector<int> picked;
    c->item_selected.connect([&](int i) { picked.push_back(i); });
    click({150, 120});
    ASSERT_TRUE(c->list_open());
    // The list has just opened and needs its rectangle before widget_at() can find it.
    ui->layout_now();
    // Rows start under the button; the second row is one row lower.
    Widget* list = ui->widget_at({150, 160});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->theme_font_size(), 18);
    // The row height is computed from the list's own font size, which the popup setting made 18,
    // so the click below stays on target whatever the font's line height is.
    float row = std::ceil(list->theme_font()->face(list->theme_font_size()).line_height()) + 12;
    // Rows are counted from 142 + 4 = 146, and one and a half rows further is the middle of the
    // second one, index 1.
    click({150, 142 + 4 + row * 1.5f});
    tree.step(1.0 / 60);  // the pick runs deferred
    EXPECT_FALSE(c->list_open());
    EXPECT_EQ(picked, std::vector<int>{1});
    EXPECT_EQ(c->item_value(1).as_string(""), "en");
    EXPECT_EQ(c->item_id(0), 7);
    // The second item was added without an id and got its index, 1, as one.
    EXPECT_EQ(c->index_of_id(1), 1);
    // A press outside the list closes it without a pick.
    click({150, 120});
    click({900, 600});
    tree.step(1.0 / 60);
    EXPECT_FALSE(c->list_open());
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(UiTest, CheckToggleFlipsAndNumberFieldClamps) {
    auto* check = add<CheckToggle>("声音", CheckToggle::Look::Switch);
    check->place(Anchors::at(0, 0), {0, 0}, {160, 40});
    click({20, 20});
    EXPECT_TRUE(check->is_pressed());
    auto* n = add<NumberField>();
    n->set_range(30, 120);
    n->set_value(500);
    EXPECT_EQ(n->value(), 120);
    // Narrowing the range must also clamp the value already held: 120 becomes 60.
    n->set_range(0, 60);
    EXPECT_EQ(n->value(), 60);
}

namespace {

struct GlyphQuad {
    Rect2 rect, uv;
};

// The text quads of a paint list, in drawing order.
std::vector<GlyphQuad> glyph_quads(const PaintList& list) {
    std::vector<GlyphQuad> out;
    const auto& v = list.vertices();
    // A glyph is four vertices in a row, with opposite corners at i and i + 2; i += 3 plus the
    // loop's own step moves to the next glyph. Other vertices are passed one at a time, since flat
    // shapes need not come in fours. The i + 3 bound keeps the corner reads inside the list.
    for (size_t i = 0; i + 3 < v.size(); ++i) {
        if (v[i].mode != float(FillMode::Coverage)) continue;
        out.push_back({Rect2(v[i].position, v[i + 2].position - v[i].position), Rect2(v[i].uv, v[i + 2].uv - v[i].uv)});
        i += 3;
    }
    return out;
}

}  // namespace

TEST_F(UiTest, LabelMeasuredWidthMatchesItsDrawnGlyphs) {
    auto bold = Theme::fallback_font()->variation(0.5f);
    for (int size : {14, 17, 24, 40}) {
        auto* label = add<TextLabel>("开始战斗 Start 12");
        label->set_font_override("font", bold);
        label->set_font_size_override("font_size", size);
        label->place(Anchors::at(0, 0), {0, 0}, {0, 0});
        ui->layout_now();
        float measured = bold->measure(label->text(), size);
        EXPECT_FLOAT_EQ(label->text_width(), measured);
        EXPECT_EQ(label->size().x, std::ceil(measured));
        // Every glyph is drawn at the pen the measurement advanced to, so the
        // pen ends exactly at the measured width.
        FontFace& face = bold->face(size);
        std::vector<ShapedGlyph> shaped;
        face.shape(label->text(), shaped);
        std::vector<GlyphQuad> quads = glyph_quads(ui->paint_list());
        // q counts drawn quads and not shaped glyphs: a glyph without a page draws nothing but
        // still advances the pen.
        size_t q = 0;
        float pen = 0;
        for (const ShapedGlyph& g : shaped) {
            const GlyphImage& img = face.glyph(g.glyph);
            if (img.page >= 0) {
                ASSERT_LT(q, quads.size());
                // The pen itself stays unrounded and only the drawn position is rounded. With
                // advances of 7.4 the glyphs stand at 0, 7 and 15; adding up rounded advances
                // would put the third at 14 and drift from the measured width. The label lies at x
                // = 0, so no origin is added.
                EXPECT_FLOAT_EQ(quads[q].rect.position.x, std::round(pen) + img.left) << size << " glyph " << q;
                EXPECT_FLOAT_EQ(quads[q].rect.size.x, float(img.width));
                ++q;
            }
            pen += g.advance;
        }
        EXPECT_EQ(q, quads.size());
        EXPECT_FLOAT_EQ(pen, measured);
        // glyph_quads() reads the whole list, so a label left over would add its quads to the next
        // size's count.
        label->destroy_now();
    }
}

TEST_F(UiTest, TextOnALargerScreenIsRasterisedForItsPixels) {
    auto* label = add<TextLabel>("木材 Wood ×12 ▾");  // the caret is drawn, the rest are glyphs
    label->place(Anchors::at(0, 0), {13, 7}, {0, 0});
    ui->layout_now();
    const float width = label->text_width();
    // glyph_quads() returns its own copies, so these stay valid when the list is drawn again at
    // the larger scale.
    const std::vector<GlyphQuad> small = glyph_quads(ui->paint_list());
    ui->set_window_size({1920, 1080});  // 1.5 screen pixels per design pixel
    const std::vector<GlyphQuad> large = glyph_quads(ui->paint_list());
    EXPECT_FLOAT_EQ(label->text_width(), width);  // layout stays in design pixels
    ASSERT_EQ(large.size(), small.size());
    for (size_t i = 0; i < large.size(); ++i) {
        const GlyphQuad& g = large[i];
        // One texel per screen pixel: not a small glyph stretched.
        EXPECT_NEAR(g.uv.size.x * GlyphAtlas::PAGE_SIZE, g.rect.size.x * 1.5f, 1e-3f);
        EXPECT_NEAR(g.uv.size.y * GlyphAtlas::PAGE_SIZE, g.rect.size.y * 1.5f, 1e-3f);
        // Whole screen pixels, and in the same place as on the small screen.
        float sx = g.rect.position.x * 1.5f, sy = g.rect.position.y * 1.5f;
        EXPECT_NEAR(sx, std::round(sx), 1e-3f);
        EXPECT_NEAR(sy, std::round(sy), 1e-3f);
        EXPECT_NEAR(g.rect.position.x, small[i].rect.position.x, 2.0f);  // pen and bearing rounding at each scale
        EXPECT_NEAR(g.rect.end().x, small[i].rect.end().x, 2.0f);
    }
}

TEST_F(UiTest, CaretsDrawAsTrianglesNotGlyphs) {
    struct Case {
        const char* text;
        bool points_down;
    };
    for (Case c : {Case{"\xE2\x96\xBE", true}, Case{"\xE2\x96\xB4", false}}) {
        auto* label = add<TextLabel>(c.text);
        label->place(Anchors::at(0, 0), {40, 30}, {0, 0});
        const PaintList& list = ui->paint_list();
        ASSERT_GE(list.vertices().size(), 3u) << c.text;
        for (const PaintVertex& v : list.vertices()) EXPECT_EQ(v.mode, float(FillMode::Flat)) << c.text;
        // The triangle's first three points: two at the base, the tip below or above them.
        const PaintVertex* t = list.vertices().data();
        EXPECT_FLOAT_EQ(t[0].position.y, t[1].position.y);
        // y grows downwards, so a tip with the larger y lies below the base.
        EXPECT_EQ(t[2].position.y > t[0].position.y, c.points_down) << c.text;
        EXPECT_NEAR(t[2].position.x, (t[0].position.x + t[1].position.x) * 0.5f, 1e-3f);
        // Inside the label's box.
        const Rect2 box = label->global_rect();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(box.has_point(t[i].position)) << c.text << " point " << i;
        label->destroy_now();
    }
}

TEST_F(UiTest, LabelEllipsisAndAlignmentStayInsideTheBox) {
    auto* label = add<TextLabel>("一段很长很长很长的建筑说明文字");
    label->set_ellipsis(true);
    // Aligning to the end puts the text against the right edge at 50 + 100 = 150, and the limits
    // below allow one unit beyond the box on either side.
    label->set_align(TextAlign::End);
    label->place(Anchors::at(0, 0), {50, 0}, {100, 30});
    ui->layout_now();
    // Confirms that the text really was shortened, since a text that fits would pass the bounds
    // without testing the ellipsis.
    EXPECT_TRUE(label->layout().trimmed());
    const PaintList& list = ui->paint_list();
    for (const PaintVertex& v : list.vertices()) {
        EXPECT_GE(v.position.x, 49.0f);
        EXPECT_LE(v.position.x, 151.0f);
    }
}

TEST_F(UiTest, ProgressMeterFillFollowsTheValue) {
    auto* p = add<ProgressMeter>();
    p->range().set_range(0, 1);
    p->range().set_step(0.001);
    // Leaves the percentage text out of the drawing, so the list holds the two styles' shapes.
    p->set_show_percentage(false);
    auto bg = std::make_shared<FlatStyle>();
    auto fill = std::make_shared<FlatStyle>();
    fill->fill = Color(1, 0, 0, 1);
    // Without anti-aliasing the fill gets no soft fringe, so its outermost red vertex is the edge
    // itself.
    fill->anti_aliased = false;
    bg->anti_aliased = false;
    p->set_style_override("background", bg);
    p->set_style_override("fill", fill);
    p->place(Anchors::at(0, 0), {0, 0}, {400, 20});
    p->set_value(0.25);
    ui->layout_now();
    const PaintList& list = ui->paint_list();
    // Ends at 0.25 * 400 = 100. If no red vertex were drawn it would stay 0 and the check would
    // fail.
    float red_right = 0;
    for (const PaintVertex& v : list.vertices())
        if (v.color == pack_color(Color(1, 0, 0, 1))) red_right = std::max(red_right, v.position.x);
    EXPECT_FLOAT_EQ(red_right, 100.0f);
}
