/*
 * Checks text from font loading to laid-out lines. A Font gives a FontFace per size; the face
 * turns UTF-8 text into ShapedGlyph runs, with fallback fonts and drawn marks for what the font
 * lacks, and an atlas packs glyph images onto pages. TextLayout builds on those runs to wrap, trim
 * and align. Many expectations compare two ways of getting one result, such as measuring a text
 * and summing its advances, because the pixel values depend on the fonts present.
 */
#include "engine/core/log.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

std::shared_ptr<Font> game_font() { return Font::load("assets/fonts/NotoSansSC-VF.ttf"); }

// Gives a width that does not go through `measure`, to check layouts against. `shape` appends to
// its output, so the vector starts empty.
float sum_advances(FontFace& face, std::string_view text) {
    std::vector<ShapedGlyph> g;
    face.shape(text, g);
    float w = 0;
    for (auto& s : g) w += s.advance;
    return w;
}

}  // namespace

TEST(Font, MissingFileFallsBackToACjkSystemFont) {
    auto font = Font::load("assets/fonts/no-such-font.ttf");
    ASSERT_FALSE(font->path().empty());
    FontFace& face = font->face(17);
    for (uint32_t c : {U'木', U'铁', U'元', U'A', U'z', U'0', U'×', U'…'}) EXPECT_TRUE(face.has_char(c)) << c;
    EXPECT_GT(face.ascent(), 10.0f);
    EXPECT_GT(face.measure("木材 Wood"), 40.0f);
}

TEST(Font, CaretsAreMarksWithAnAdvanceWhateverTheFontsHave) {
    // The carets of option lists are drawn as shapes: no font needs to have them.
    FontFace& face = game_font()->face(20);
    const std::string text = "铜▾ ok ▴";
    std::vector<ShapedGlyph> glyphs;
    face.shape(text, glyphs);
    std::vector<TextMark> marks;
    for (const ShapedGlyph& g : glyphs) {
        if (g.mark == TextMark::None) continue;
        marks.push_back(g.mark);
        // A mark carries glyph 0, the same id as a missing glyph, so only the `mark` field tells
        // the two apart.
        EXPECT_EQ(g.glyph, 0u);
        EXPECT_FLOAT_EQ(g.advance, std::round(FontFace::MARK_ADVANCE * 20));
    }
    EXPECT_EQ(marks, (std::vector<TextMark>{TextMark::CaretDown, TextMark::CaretUp}));
    // Other characters of the same block stay font glyphs; a cut-off sequence is no mark.
    for (const char* other : {"\xE2\x96\xB2", "\xE2\x96", "\xE2"})
        EXPECT_EQ(drawn_mark_at(other, 0), TextMark::None) << other;
}

TEST(Font, CharactersTheFontLacksComeFromASystemFont) {
    // The stage's carets and close marks are missing from some CJK fonts.
    for (float embolden : {0.0f, 0.5f}) {
        auto font = game_font()->variation(embolden);
        FontFace& face = font->face(18);
        const std::string text = "铜✕ ★ ok";
        std::vector<ShapedGlyph> glyphs;
        face.shape(text, glyphs);
        float width = 0;
        for (const ShapedGlyph& g : glyphs) {
            EXPECT_NE(g.glyph, 0u) << "cluster " << g.cluster;
            EXPECT_GT(g.advance, 0.0f);
            width += g.advance;
            // `cluster` is a byte offset into the text, here at the first byte of a character. A
            // space has no ink, so no atlas page is asked of it.
            if (text[g.cluster] != ' ') {
                EXPECT_GE(face.glyph(g.glyph).page, 0) << "cluster " << g.cluster;
            }
        }
        EXPECT_FLOAT_EQ(face.measure(text), width);
        // Clusters still point into the text, in order.
        for (size_t i = 1; i < glyphs.size(); ++i) EXPECT_LT(glyphs[i - 1].cluster, glyphs[i].cluster);
    }
    // A character no font has stays the missing-glyph box, without harm.
    std::vector<ShapedGlyph> none;
    game_font()->face(18).shape("a\U0010FFFDb", none);
    // An unknown character still yields one entry; the size must hold before index 1 is read.
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[1].glyph, 0u);
}

TEST(Font, EmboldeningWidensAdvancesAndInk) {
    auto regular = game_font();
    auto bold = regular->variation(0.5f);
    FontFace& r = regular->face(24);
    FontFace& b = bold->face(24);
    const char* text = "开始战斗 Start";
    std::vector<ShapedGlyph> glyphs;
    r.shape(text, glyphs);
    ASSERT_FALSE(glyphs.empty());
    // Every glyph with an advance gains the same extra width.
    float extra = b.measure(text) - r.measure(text);
    // Each glyph gains strength x size / 12, here 0.5 x 24 / 12 = 1 pixel, so ten glyphs gain ten.
    EXPECT_NEAR(extra, float(glyphs.size()) * 0.5f * 24.0f / 12.0f, 0.05f);
    uint32_t id = glyphs[0].glyph;
    EXPECT_GT(b.glyph(id).width, r.glyph(id).width);
    // An outlined glyph is larger than the plain one on every side.
    const GlyphImage& plain = r.glyph(id);
    const GlyphImage& outlined = r.glyph(id, 2);
    EXPECT_GE(outlined.width, plain.width + 3);
    EXPECT_GE(outlined.top, plain.top + 1);
}

TEST(Font, QuickPathsMatchTheShaper) {
    // Counts take the plain-character path, other short texts the kept runs, long ones the
    // shaper; each must give what the shaper gives, also after other texts pushed a run out.
    const std::vector<std::string> texts = {"0", "1234567890", "12.3K", "1.5M", "×57", "3/10", "+5 -2", "45%",
                                            "木材 12", "12铁", "铜✕", "▾ ok", "Kx", "1\n2",
                                            std::string(FontFace::KEPT_TEXT_BYTES + 1, '7') + "木"};
    // Floats are compared exactly: the quick paths must give the shaper's numbers, not numbers
    // close to them.
    auto same = [](const std::vector<ShapedGlyph>& a, const std::vector<ShapedGlyph>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].glyph != b[i].glyph || a[i].cluster != b[i].cluster || a[i].advance != b[i].advance ||
                a[i].x_offset != b[i].x_offset || a[i].y_offset != b[i].y_offset || a[i].mark != b[i].mark)
                return false;
        return true;
    };
    std::vector<std::shared_ptr<Font>> fonts = {game_font(), game_font()->variation(0.5f), Font::system_font()};
    // Where one of these is not installed, Font::load falls back to a system font, as an earlier
    // test expects, and the loop runs all the same.
    for (const char* other : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"})
        fonts.push_back(Font::load(other));
    for (const auto& font : fonts) {
        FontFace& face = font->face(19);
        // Pass 0 fills the store of kept runs, pass 1 reads from it and then floods it, and pass 2
        // meets texts whose runs were pushed out.
        for (int pass = 0; pass < 3; ++pass) {
            for (const std::string& t : texts) {
                std::vector<ShapedGlyph> quick(1), shaped(1);  // runs are appended after what is there
                face.shape(t, quick);
                face.shape_uncached(t, shaped);
                EXPECT_TRUE(same(quick, shaped)) << font->path() << " " << t << " pass " << pass;
            }
            // Each number makes a new text, ten more than the store can keep.
            if (pass == 1)
                for (size_t n = 0; n < FontFace::SHAPED_RUNS_KEPT + 10; ++n) face.measure("木" + std::to_string(n));
        }
    }
}

TEST(Font, BrokenUtf8ShapesWithoutCrashing) {
    auto font = game_font();
    FontFace& face = font->face(16);
    // Broken in four places: a three-byte sequence cut after two bytes, two bytes that never occur
    // in UTF-8, and a lead byte with nothing after it.
    std::string bad = "ok\xE6\x9C\xff\xC0 end\xF0";
    std::vector<ShapedGlyph> g;
    face.shape(bad, g);
    EXPECT_GE(g.size(), 5u);
    size_t i = 0;
    // The loop below ends only if decode_utf8 moves `i` forward on broken bytes too, and it must
    // not carry `i` past the end.
    std::vector<uint32_t> cps;
    while (i < bad.size()) cps.push_back(decode_utf8(bad, i));
    EXPECT_EQ(i, bad.size());
    EXPECT_EQ(cps[0], U'o');
    EXPECT_EQ(cps[2], 0xFFFDu);
    EXPECT_EQ(cps.back(), 0xFFFDu);
}

TEST(GlyphAtlas, PlacedImagesNeverOverlapAndSpillToNewPages) {
    GlyphAtlas atlas;
    std::vector<uint8_t> src(64 * 64, 200);
    std::vector<GlyphImage> placed;
    for (int i = 0; i < 1200; ++i) {
        // Widths run from 10 to 63 and heights from 12 to 61, so each image lies within the 64 x
        // 64 source.
        int w = 10 + (i * 7) % 54, h = 12 + (i * 13) % 50;
        placed.push_back(atlas.place(w, h, src.data(), 64));
        ASSERT_GE(placed.back().page, 0);
    }
    EXPECT_GE(atlas.pages().size(), 2u);
    for (size_t a = 0; a < placed.size(); ++a)
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const GlyphImage &p = placed[a], &q = placed[b];
            if (p.page != q.page) continue;
            // Two boxes are apart if they are separated along at least one axis; touching edges
            // are allowed.
            bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
            ASSERT_TRUE(apart) << a << " overlaps " << b;
        }
    // Page -1 reports an image that fits no page.
    EXPECT_EQ(atlas.place(GlyphAtlas::PAGE_SIZE + 1, 4, src.data(), 64).page, -1);
}

TEST(TextLayout, SingleLineWidthMatchesMeasurementAndPenEnd) {
    auto font = game_font()->variation(0.4f);
    for (int size : {12, 17, 24, 40}) {
        TextLayout layout;
        TextLayoutOptions o;
        o.font = font;
        o.size = size;
        const char* text = "资源 Wood ×12.3K";
        layout.build(text, o);
        ASSERT_EQ(layout.lines().size(), 1u);
        float measured = font->measure(text, size);
        EXPECT_FLOAT_EQ(layout.width(), measured);
        EXPECT_FLOAT_EQ(layout.width(), sum_advances(font->face(size), text));
    }
}

// `min_lines` is a lower bound, since the exact count depends on the font. The case without spaces
// has to break inside its word.
struct WrapCase {
    const char* text;
    float max_width;
    size_t min_lines;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, LinesFitAndKeepEveryGlyph) {
    const WrapCase& c = GetParam();
    TextLayoutOptions o;
    o.font = game_font();
    o.size = 18;
    o.wrap = true;
    o.max_width = c.max_width;
    o.line_spacing = 4;
    TextLayout layout;
    layout.build(c.text, o);
    ASSERT_GE(layout.lines().size(), c.min_lines);
    std::vector<ShapedGlyph> all;
    o.font->face(18).shape(c.text, all);
    for (const TextLine& l : layout.lines()) EXPECT_LE(l.width, c.max_width + 0.01f);
    // Only the spaces at line breaks may be dropped.
    EXPECT_LE(all.size() - layout.glyphs().size(), layout.lines().size());
    float lh = o.font->face(18).line_height();
    size_t n = layout.lines().size();
    // Spacing lies between lines only: three lines are 3 line heights plus 2 x 4.
    EXPECT_FLOAT_EQ(layout.height(), float(n) * lh + float(n - 1) * 4.0f);
    for (size_t i = 1; i < n; ++i)
        EXPECT_FLOAT_EQ(layout.lines()[i].baseline - layout.lines()[i - 1].baseline, lh + 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextWrap,
                         ::testing::Values(WrapCase{"敌人正在进攻城墙，请尽快修建防御塔并准备战斗。", 120, 3},
                                           WrapCase{"Build towers before the first wave arrives at the wall", 150, 3},
                                           WrapCase{"混合 mixed 文本 text 在一起 together", 90, 3},
                                           WrapCase{"Unbreakablelongwordwithoutanyspaces", 60, 3}));

TEST(TextLayout, CjkPunctuationNeverStartsALine) {
    TextLayoutOptions o;
    o.font = game_font();
    o.size = 20;
    o.wrap = true;
    FontFace& face = o.font->face(20);
    // Make the comma fall exactly where the line would end.
    o.max_width = face.measure("一二三四") + 1;
    TextLayout layout;
    // The width holds the first four characters with one pixel to spare, so a break by width alone
    // would put the comma first on line two.
    std::string text = "一二三四，五六七八";
    layout.build(text, o);
    ASSERT_GE(layout.lines().size(), 2u);
    std::vector<ShapedGlyph> comma;
    face.shape("，", comma);
    const TextLine& second = layout.lines()[1];
    EXPECT_NE(layout.glyphs()[size_t(second.first)].glyph, comma[0].glyph);
}

TEST(TextLayout, EllipsisTrimsToTheWidth) {
    TextLayoutOptions o;
    o.font = game_font();
    o.size = 16;
    o.ellipsis = true;
    o.max_width = 80;
    TextLayout layout;
    layout.build("这是一段很长很长的建筑说明文字", o);
    EXPECT_TRUE(layout.trimmed());
    EXPECT_LE(layout.width(), 80.0f);
    std::vector<ShapedGlyph> dots;
    o.font->face(16).shape("…", dots);
    EXPECT_EQ(layout.glyphs().back().glyph, dots[0].glyph);

    // Reuses the layout, so the trimmed flag of the long text must not survive into this build.
    layout.build("短", o);
    EXPECT_FALSE(layout.trimmed());
}

TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
    TextLayoutOptions o;
    o.font = game_font();
    o.size = 16;
    TextLayout layout;
    for (auto [align, expect] : {std::pair{TextAlign::Begin, 0.0f}, {TextAlign::Center, 0.5f}, {TextAlign::End, 1.0f}}) {
        o.align = align;
        layout.build("Hi 你好", o);
        const TextLine& l = layout.lines()[0];
        EXPECT_NEAR(layout.line_start(l, 200), (200 - l.width) * expect, 1.0f);
    }
}
