#pragma once
// Fonts: a font file plus its variation (emboldening, weight axis), and the
// faces of that font at each pixel size, which shape text and rasterise glyphs.
#include "engine/text/glyph_atlas.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// Marks that text draws as shapes instead of font glyphs, so they show
// whatever fonts the system has: the carets of option lists and tabs.
enum class TextMark : uint8_t {
    None,
    CaretDown,  // ▾ U+25BE
    CaretUp,    // ▴ U+25B4
};

// The mark the character at byte `at` of a UTF-8 text is drawn as; None for other characters.
TextMark drawn_mark_at(std::string_view utf8, size_t at);

struct ShapedGlyph {
    uint32_t glyph = 0;    // 0 with a mark: drawn as that mark
    uint32_t cluster = 0;  // byte offset of the glyph's text in the UTF-8 input
    float advance = 0;     // pixels
    float x_offset = 0, y_offset = 0;
    TextMark mark = TextMark::None;
};

struct FontData;

// Larger font files are refused (the game's CJK fonts are under 30 MB).
constexpr size_t MAX_FONT_BYTES = size_t{64} << 20;

// One font at one pixel size.
class FontFace {
public:
    static constexpr float MARK_ADVANCE = 0.5f;
    static constexpr size_t SHAPED_RUNS_KEPT = 256;
    static constexpr size_t KEPT_TEXT_BYTES = 64;  // longer texts are shaped every time

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int size() const { return size_; }
    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, positive
    float line_height() const { return ascent_ + descent_; }

    // Appends the glyphs of a UTF-8 text; invalid bytes become replacement
    // glyphs. Characters the font lacks are taken from the system fonts;
    // drawn marks get an advance of MARK_ADVANCE em and no glyph.
    // Texts made only of plain characters (digits and the marks of counts,
    // where the font substitutes and positions nothing) are laid out from
    // their advances; runs of other short texts are kept (the
    // SHAPED_RUNS_KEPT last used), so a text seen lately is not shaped again.
    // Both give exactly what shaping gives.
    void shape(std::string_view utf8, std::vector<ShapedGlyph>& out) const;
    // Always through the shaper, for checking the quicker paths against it.
    void shape_uncached(std::string_view utf8, std::vector<ShapedGlyph>& out) const;
    float measure(std::string_view utf8) const;
    // Whether the font itself has the character (not counting fallbacks).
    bool has_char(uint32_t codepoint) const;

    // The glyph's image in the shared atlas; outline > 0 gives the glyph
    // stroked by that many pixels (drawn under the fill for outlined text).
    const GlyphImage& glyph(uint32_t glyph_id, float outline = 0);

private:
    friend class Font;
    FontFace() = default;
    void open_fallbacks() const;
    void shape_missing(std::string_view utf8, std::vector<ShapedGlyph>& out, size_t first) const;
    bool shape_plain(std::string_view utf8, std::vector<ShapedGlyph>& out) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int size_ = 0;
    float ascent_ = 0, descent_ = 0;
    float embolden_px_ = 0;
    std::unordered_map<uint64_t, GlyphImage> glyphs_;
    // Kept runs, most recently used first; the index's keys view the texts in the list's nodes.
    struct KeptRun {
        std::string text;
        std::vector<ShapedGlyph> glyphs;
    };
    mutable std::list<KeptRun> kept_runs_;
    mutable std::unordered_map<std::string_view, std::list<KeptRun>::iterator> kept_index_;
};

class Font {
public:
    // The font at `path` (as given, then under the data folder); when it is
    // missing or unreadable, the system CJK font. Never null.
    static std::shared_ptr<Font> load(const std::string& path);
    // A font from bytes already in memory, not shared with other loads; nullptr when they are
    // not a font FreeType opens or are over MAX_FONT_BYTES.
    static std::shared_ptr<Font> from_bytes(std::vector<unsigned char> bytes, const std::string& name);
    // The system CJK font (also the game's fallback font).
    static std::shared_ptr<Font> system_font();

    // The font on the same file with emboldening of that strength (0 = none)
    // and, for variable fonts, the weight axis (0 = the font's default).
    std::shared_ptr<Font> variation(float embolden, float weight = 0) const;

    float embolden() const { return embolden_; }
    float weight() const { return weight_; }
    const std::string& path() const;
    bool is_variable() const;

    // Sizes are clamped to 1..512 px. The face lives as long as this font.
    FontFace& face(int pixel_size) const;
    // A face at a fractional size (1/64 px steps), for drawing text of a
    // given size on a screen with more pixels than design pixels.
    FontFace& face_at(float pixel_size) const;
    float measure(std::string_view utf8, int pixel_size) const { return face(pixel_size).measure(utf8); }

    ~Font();

private:
    Font() = default;
    std::shared_ptr<FontData> data_;
    float embolden_ = 0, weight_ = 0;
    mutable std::map<int, std::unique_ptr<FontFace>> faces_;  // by size in 1/64 px
    mutable std::map<std::pair<float, float>, std::shared_ptr<Font>> variations_;
};

// Where the game's font and the system fonts are looked up.
std::string resolve_font_file(const std::string& path);

}  // namespace eng
