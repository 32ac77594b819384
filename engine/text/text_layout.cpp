/*
 * Turns UTF-8 text into positioned glyphs grouped in lines. build splits the text at newlines and
 * hands each paragraph to add_paragraph, which shapes it, shortens or wraps it, and passes ranges
 * of glyphs to finish_line to be stored. y is carried through all paragraphs as the top of the
 * next line. Stored lines start at x 0; line_start gives the shift that aligns one in a box.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Decodes the character at i and moves i past it; i must be below s.size(). Bad input gives U+FFFD
// and still moves i by at least one byte, so a calling loop always advances.
uint32_t decode_utf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For E2 96 BE, extra is 2 and the mask 0x0F, so
    // cp goes 0x2, 0x96, 0x25BE.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + size_t(k));
        if ((b >> 6) != 2) {
            // Stops at the byte that broke the sequence, so that it is decoded next as a character
            // of its own.
            i += size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

namespace {

bool is_cjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not begin a line.
bool no_break_before(uint32_t c) {
    switch (c) {
        case ',': case '.': case ';': case ':': case '!': case '?': case ')': case ']': case '%':
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF1B: case 0xFF1A: case 0xFF01: case 0xFF1F:
        case 0xFF09: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x2026: case 0xFF05:
            return true;
        default:
            return false;
    }
}

uint32_t char_at(std::string_view s, uint32_t cluster) {
    size_t i = cluster;
    return i < s.size() ? decode_utf8(s, i) : 0;
}

bool is_space(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

// Replaces any earlier layout. Each paragraph yields at least one line, even an empty one, so
// empty text has one line and a final newline adds another.
void TextLayout::build(std::string_view utf8, const TextLayoutOptions& options) {
    glyphs_.clear();
    lines_.clear();
    width_ = height_ = 0;
    trimmed_ = false;
    align_ = options.align;
    font_ = options.font ? options.font : Font::system_font();
    face_ = &font_->face(options.size);
    size_ = face_->size();
    float y = 0;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        add_paragraph(para, options, y);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    for (const TextLine& l : lines_) width_ = std::max(width_, l.width);
    float lh = face_->line_height();
    size_t n = lines_.size();
    // Spacing counts only between lines: three lines take three line heights and two spacings.
    height_ = n ? float(n) * lh + float(n - 1) * options.line_spacing : 0;
}

void TextLayout::finish_line(std::vector<ShapedGlyph>& run, int begin, int end, float y) {
    TextLine line;
    line.first = int(glyphs_.size());
    line.baseline = y + face_->ascent();
    float pen = 0, ink_end = 0;
    for (int i = begin; i < end; ++i) {
        const ShapedGlyph& g = run[size_t(i)];
        glyphs_.push_back({g.glyph, pen + g.x_offset, line.baseline - g.y_offset, g.mark, g.advance});
        pen += g.advance;
        if (g.glyph != 0 || g.advance > 0) ink_end = pen;
    }
    line.count = int(glyphs_.size()) - line.first;
    line.width = ink_end;
    lines_.push_back(line);
}

void TextLayout::add_paragraph(std::string_view text, const TextLayoutOptions& o, float& y) {
    const float line_step = face_->line_height() + o.line_spacing;
    std::vector<ShapedGlyph> run;
    face_->shape(text, run);
    const int n = int(run.size());
    std::vector<uint32_t> chars(static_cast<size_t>(n));
    // Shaping need not give one glyph per character, so each glyph's character is looked up
    // through its cluster; chars runs parallel to run.
    for (int i = 0; i < n; ++i) chars[size_t(i)] = char_at(text, run[size_t(i)].cluster);

    // Trailing spaces do not count toward a line's width.
    auto trimmed_width = [&](int b, int e) {
        while (e > b && is_space(chars[size_t(e - 1)])) --e;
        float w = 0;
        for (int i = b; i < e; ++i) w += run[size_t(i)].advance;
        return w;
    };

    if (!o.wrap || o.max_width <= 0) {
        if (o.ellipsis && o.max_width > 0 && trimmed_width(0, n) > o.max_width) {
            std::vector<ShapedGlyph> dots;
            face_->shape("\xE2\x80\xA6", dots);
            float dots_w = 0;
            for (auto& d : dots) dots_w += d.advance;
            // With a limit of 100 and dots 12 wide, glyphs are dropped until the rest measures at
            // most 88. If none fit, the dots stand alone.
            int keep = n;
            while (keep > 0 && trimmed_width(0, keep) + dots_w > o.max_width) --keep;
            while (keep > 0 && is_space(chars[size_t(keep - 1)])) --keep;
            run.resize(size_t(keep));
            run.insert(run.end(), dots.begin(), dots.end());
            trimmed_ = true;
        }
        finish_line(run, 0, int(run.size()), y);
        y += line_step;
        return;
    }

    int line_begin = 0;
    // Spaces at the start of a wrapped line are skipped, while the paragraph's first line keeps
    // its indent.
    while (true) {
        while (line_begin < n && line_begin > 0 && is_space(chars[size_t(line_begin)])) ++line_begin;
        float w = 0;
        int last_break = -1;
        int i = line_begin;
        for (; i < n; ++i) {
            if (i > line_begin) {
                uint32_t prev = chars[size_t(i - 1)], cur = chars[size_t(i)];
                bool can = is_space(prev) || ((is_cjk(cur) || is_cjk(prev)) && !is_space(cur));
                // A break falls before glyph i: after a space, or next to a CJK character. The
                // latest one is remembered for when the line overflows.
                if (can && !no_break_before(cur)) last_break = i;
            }
            w += run[size_t(i)].advance;
            // Spaces may hang over the limit, and a line's first glyph is always accepted, so each
            // pass consumes something and the loop ends however narrow the width. The 0.01 absorbs
            // rounding in the summed advances.
            if (!is_space(chars[size_t(i)]) && w > o.max_width + 0.01f && i > line_begin) break;
        }
        if (i >= n) {
            finish_line(run, line_begin, n, y);
            y += line_step;
            return;
        }
        // A word with no break point in the line is cut at the glyph that overflowed.
        int cut = last_break > line_begin ? last_break : i;
        finish_line(run, line_begin, cut, y);
        y += line_step;
        line_begin = cut;
    }
}

float TextLayout::line_start(const TextLine& line, float box_width) const {
    switch (align_) {
        case TextAlign::Center: return std::floor((box_width - line.width) * 0.5f);
        case TextAlign::End: return box_width - line.width;
        default: return 0;
    }
}

}  // namespace eng
