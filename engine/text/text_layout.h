#pragma once
// Lays a UTF-8 text out in lines: wrapping at spaces and between CJK
// characters, ellipsis trimming and line spacing. Positions are in pixels
// from the top-left of the text block; x is the pen position on the baseline.
#include "engine/text/font.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class TextAlign { Begin, Center, End };

struct TextLayoutOptions {
    std::shared_ptr<Font> font;  // null: the system font
    int size = 16;
    float max_width = 0;         // 0: no limit
    bool wrap = false;           // needs max_width
    bool ellipsis = false;       // trim a line that is too long, ending it with "…"
    float line_spacing = 0;      // extra pixels between lines
    TextAlign align = TextAlign::Begin;
};

struct PlacedGlyph {
    uint32_t glyph = 0;
    float x = 0, y = 0;  // pen position; y is the line's baseline
    TextMark mark = TextMark::None;  // drawn as a shape in its advance
    float advance = 0;
};

struct TextLine {
    int first = 0, count = 0;  // glyph range
    float width = 0;           // from the pen start to the pen end, trailing spaces left out
    float baseline = 0;
};

class TextLayout {
public:
    void build(std::string_view utf8, const TextLayoutOptions& options);

    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    float width() const { return width_; }    // widest line
    float height() const { return height_; }  // lines and the spacing between them
    FontFace* face() const { return face_; }
    const std::shared_ptr<Font>& font() const { return font_; }
    int size() const { return size_; }
    bool trimmed() const { return trimmed_; }

    // Horizontal start of a line inside a box of the given width.
    float line_start(const TextLine& line, float box_width) const;

private:
    void add_paragraph(std::string_view text, const TextLayoutOptions& o, float& y);
    void finish_line(std::vector<ShapedGlyph>& run, int begin, int end, float y);

    std::vector<PlacedGlyph> glyphs_;
    std::vector<TextLine> lines_;
    float width_ = 0, height_ = 0;
    std::shared_ptr<Font> font_;  // keeps face_ alive
    FontFace* face_ = nullptr;
    int size_ = 16;
    TextAlign align_ = TextAlign::Begin;
    bool trimmed_ = false;
};

// Decodes one code point at `i` (advancing it); bad bytes give U+FFFD.
uint32_t decode_utf8(std::string_view s, size_t& i);

}  // namespace eng
