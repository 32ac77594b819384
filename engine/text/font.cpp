/*
 * Loads fonts, shapes UTF-8 text into positioned glyphs and draws those glyphs into the shared
 * atlas. A Font holds file bytes that its variations share, and opens one FontFace per size on
 * demand. Shaping tries a direct path for simple counts, then recently kept runs, then HarfBuzz;
 * glyphs the font lacks are shaped again with system fonts. The resulting glyph id says which font
 * it came from, and FontFace::glyph uses that to render it once and keep the image. Without a
 * usable font, faces still exist but shape to nothing.
 */
#include "engine/text/font.h"

#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// One FreeType instance serves the whole process, started on first use. A failed start is
// remembered as null and not tried again, so callers check for it.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log_error("text: FreeType cannot start");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

// Order matters: the first file that exists is the default font, and fallbacks for missing
// characters are tried in this order too.
const char* const SYSTEM_FONTS[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Taking an error code makes an unreadable path count as no file instead of throwing.
bool is_file(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// Characters of counts that may skip shaping when the font leaves them alone.
constexpr std::string_view PLAIN_ASCII = "0123456789.,/%+-KM";
constexpr uint32_t TIMES_SIGN = 0xD7;  // ×, before a count in the compact strip
constexpr size_t PLAIN_SLOTS = 129;    // ASCII, then ×

struct FontData {
    std::string path;
    std::vector<unsigned char> bytes;
    bool variable = false;
    // Per plain character (by code point, × last): the glyph when no substitution or
    // positioning of the font reads it, else 0. Found on first need.
    bool plain_known = false;
    std::array<uint32_t, PLAIN_SLOTS> plain_glyphs{};
};

// A font file opened at one size.
struct FaceSource {
    std::shared_ptr<FontData> data;  // keeps the bytes alive under the face
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;

    bool open(std::shared_ptr<FontData> d, int size64) {
        data = std::move(d);
        if (!data || FT_New_Memory_Face(library(), data->bytes.data(), FT_Long(data->bytes.size()), 0, &face) != 0) {
            face = nullptr;
            return false;
        }
        // Sizes are in 1/64 of a point, and at 72 dpi a point is a pixel, so 1024 means 16 px.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(size64), 72, 72);
        return true;
    }
    // HarfBuzz takes its scale from the face at this moment, so the size and any weight axis must
    // be set before the call.
    void start_shaping() {
        hb = hb_ft_font_create_referenced(face);
        hb_ft_font_set_load_flags(hb, FT_LOAD_NO_HINTING);
    }
    // Called by hand rather than from a destructor: FaceSource is copied into the fallback list
    // and copies share the same handles, so just one copy may close them.
    void close() {
        if (hb) hb_font_destroy(hb);  // drops its reference on the face
        if (face) FT_Done_Face(face);
        hb = nullptr;
        face = nullptr;
    }
};

struct FontFace::Impl {
    FaceSource main;
    std::array<float, PLAIN_SLOTS> plain_advances{};  // pixels, with the emboldening
    bool plain_ready = false;
    // Other system fonts, opened on first need, for characters the font lacks.
    std::vector<FaceSource> fallbacks;
    bool fallbacks_open = false;
    int size64 = 0;
    FT_Stroker stroker = nullptr;
};

namespace {

// Glyphs from a fallback font carry its number (from 1) in the top bits.
constexpr uint32_t FALLBACK_SHIFT = 24;
// The low 24 bits are the glyph index in its own font. Glyph 0x1234 from the second fallback is
// 0x02001234; a top byte of 0 means the main font.
constexpr uint32_t GLYPH_MASK = (1u << FALLBACK_SHIFT) - 1;

}  // namespace

// Tries the path as given, then under the data directory when one is built in, then the system
// fonts. An empty result means that nothing was found.
std::string resolve_font_file(const std::string& path) {
    if (is_file(path)) return path;
#ifdef VH_DATA_DIR
    std::string under_data = std::string(VH_DATA_DIR) + "/" + path;
    if (is_file(under_data)) return under_data;
#endif
    for (const char* p : SYSTEM_FONTS)
        if (is_file(p)) return p;
    return {};
}

namespace {

// The bytes when FreeType can open them as a font, else nullptr.
std::shared_ptr<FontData> font_data(std::vector<unsigned char> bytes, const std::string& name) {
    auto data = std::make_shared<FontData>();
    data->path = name;
    data->bytes = std::move(bytes);
    FT_Face probe = nullptr;
    // The probe face only proves that the bytes open and tells whether the font has variation
    // axes; each FaceSource opens its own face later. The library is checked first because opening
    // a face needs it.
    if (!library() || data->bytes.empty() || data->bytes.size() > MAX_FONT_BYTES ||
        FT_New_Memory_Face(library(), data->bytes.data(), FT_Long(data->bytes.size()), 0, &probe) != 0) {
        log_warning("text: font file cannot be read: " + name);
        return nullptr;
    }
    data->variable = FT_HAS_MULTIPLE_MASTERS(probe);
    FT_Done_Face(probe);
    return data;
}

std::shared_ptr<FontData> read_font(const std::string& file) {
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return font_data(std::move(bytes), file);
}

std::shared_ptr<FontData> cached_font(const std::string& file) {
    static std::map<std::string, std::shared_ptr<FontData>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    auto data = read_font(file);
    // Failures are stored as well, so a broken file is read and logged once rather than on every
    // request.
    cache[file] = data;
    return data;
}

}  // namespace

// Does not return null: with no usable font the result has no data, and its faces use estimated
// metrics. That result is kept for the path too, so a file added later is not picked up.
std::shared_ptr<Font> Font::load(const std::string& path) {
    // One Font per path, so every user shares its faces and atlas glyphs.
    static std::map<std::string, std::shared_ptr<Font>> loaded;
    auto found = loaded.find(path);
    if (found != loaded.end()) return found->second;
    std::string file = resolve_font_file(path);
    auto data = cached_font(file);
    if (!data) {
        // The asked-for file was found but is broken: fall back to a system font.
        for (const char* p : SYSTEM_FONTS) {
            if (p != file && is_file(p) && (data = cached_font(p))) break;
        }
    }
    if (!data) log_error("text: no usable font found for " + path);
    auto font = std::shared_ptr<Font>(new Font());
    font->data_ = data;
    loaded[path] = font;
    return font;
}

// Unlike load, this returns nullptr on unusable bytes and keeps no shared copy, so two calls with
// the same bytes give two fonts.
std::shared_ptr<Font> Font::from_bytes(std::vector<unsigned char> bytes, const std::string& name) {
    auto data = font_data(std::move(bytes), name);
    if (!data) return nullptr;
    auto font = std::shared_ptr<Font>(new Font());
    font->data_ = std::move(data);
    return font;
}

std::shared_ptr<Font> Font::system_font() {
    static std::shared_ptr<Font> font = load(std::string());
    return font;
}

// The values replace this font's own emboldening and weight rather than adding to them. Non-finite
// input is cleared first because NaN equals nothing and would not work as a lookup key. A weight
// of 0 or less leaves the font's default weight.
std::shared_ptr<Font> Font::variation(float embolden, float weight) const {
    embolden = std::clamp(std::isfinite(embolden) ? embolden : 0.0f, 0.0f, 4.0f);
    weight = std::isfinite(weight) ? weight : 0.0f;
    auto key = std::make_pair(embolden, weight);
    auto it = variations_.find(key);
    if (it != variations_.end()) return it->second;
    auto font = std::shared_ptr<Font>(new Font());
    font->data_ = data_;
    font->embolden_ = embolden;
    font->weight_ = weight;
    variations_[key] = font;
    return font;
}

Font::~Font() = default;

const std::string& Font::path() const {
    static const std::string none;
    return data_ ? data_->path : none;
}

bool Font::is_variable() const { return data_ && data_->variable; }

FontFace& Font::face(int pixel_size) const { return face_at(float(std::clamp(pixel_size, 1, 512))); }

FontFace& Font::face_at(float pixel_size) const {
    if (!std::isfinite(pixel_size)) pixel_size = 16;
    // Sizes are rounded to 1/64 px so that nearly equal ones share a face: 12.3 px becomes 787,
    // which is 12.296875 px.
    int key = int(std::lround(std::clamp(pixel_size, 1.0f, 512.0f) * 64.0f));
    auto it = faces_.find(key);
    if (it != faces_.end()) return *it->second;
    const float px = float(key) / 64.0f;

    auto ff = std::unique_ptr<FontFace>(new FontFace());
    ff->impl_ = std::make_unique<FontFace::Impl>();
    ff->size_ = int(std::lround(px));
    // Extra stroke width of emboldened glyphs grows with the size.
    ff->embolden_px_ = embolden_ * px / 12.0f;
    FontFace::Impl& im = *ff->impl_;
    im.size64 = key;
    if (im.main.open(data_, key)) {
        FT_Face face = im.main.face;
        if (weight_ > 0 && data_->variable) {
            FT_MM_Var* mm = nullptr;
            if (FT_Get_MM_Var(face, &mm) == 0) {
                // FreeType takes a value for every axis, so the others get their defaults and only
                // the weight axis changes, held to the font's range. Values are 16.16 fixed point:
                // 700 is passed as 45875200.
                std::vector<FT_Fixed> coords(mm->num_axis);
                for (FT_UInt a = 0; a < mm->num_axis; ++a) {
                    coords[a] = mm->axis[a].def;
                    if (mm->axis[a].tag == FT_MAKE_TAG('w', 'g', 'h', 't'))
                        coords[a] = std::clamp(FT_Fixed(weight_ * 65536.0f), mm->axis[a].minimum, mm->axis[a].maximum);
                }
                FT_Set_Var_Design_Coordinates(face, mm->num_axis, coords.data());
                FT_Done_MM_Var(library(), mm);
            }
        }
        im.main.start_shaping();
        ff->ascent_ = float(face->size->metrics.ascender) / 64.0f;
        // FreeType gives the descender as negative below the baseline; it is kept here as a
        // positive distance.
        ff->descent_ = float(-face->size->metrics.descender) / 64.0f;
        FT_Stroker_New(library(), &im.stroker);
    } else {
        // With no font, text still gets a line height that adds up to the size: 20 px gives 16
        // above the baseline and 4 below.
        ff->ascent_ = px * 0.8f;
        ff->descent_ = px * 0.2f;
    }
    // The map owns the face through a pointer, so this reference stays valid when other sizes are
    // added.
    FontFace& ref = *ff;
    faces_[key] = std::move(ff);
    return ref;
}

// Faces are closed here because FaceSource does not do it itself. A face whose setup never got as
// far as impl_ has nothing to release.
FontFace::~FontFace() {
    if (!impl_) return;
    if (impl_->stroker) FT_Stroker_Done(impl_->stroker);
    impl_->main.close();
    for (FaceSource& f : impl_->fallbacks) f.close();
}

namespace {

// The buffer is reused within a thread, so the next call overwrites the result. Callers must copy
// the glyphs out before shaping anything else, as shape_uncached does before it turns to the
// fallbacks.
hb_buffer_t* shape_with(hb_font_t* font, std::string_view utf8, unsigned& n) {
    thread_local hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf8(buf, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    n = hb_buffer_get_length(buf);
    return buf;
}

}  // namespace

void FontFace::open_fallbacks() const {
    Impl& im = *impl_;
    // Set before trying, so a system with no fallback fonts is searched once per face and not
    // again for each missing character.
    im.fallbacks_open = true;
    const std::string own = im.main.data ? im.main.data->path : std::string();
    for (const char* path : SYSTEM_FONTS) {
        if (path == own || !is_file(path)) continue;
        FaceSource f;
        // A font that does not open takes no number, so fallback numbers count opened fonts, not
        // places in SYSTEM_FONTS.
        if (!f.open(cached_font(path), im.size64)) continue;
        f.start_shaping();
        im.fallbacks.push_back(f);
    }
}

TextMark drawn_mark_at(std::string_view s, size_t at) {
    // The length test comes first, so a string that ends inside the three-byte character is not
    // read past its end.
    if (at + 3 > s.size() || uint8_t(s[at]) != 0xE2 || uint8_t(s[at + 1]) != 0x96) return TextMark::None;
    switch (uint8_t(s[at + 2])) {
        case 0xBE: return TextMark::CaretDown;
        case 0xB4: return TextMark::CaretUp;
        default: return TextMark::None;
    }
}

namespace {

// Returns PLAIN_SLOTS, one past the last slot, for characters that have none, so callers test the
// result before indexing.
size_t plain_slot(uint32_t c) { return c < 128 ? c : c == TIMES_SIGN ? 128 : PLAIN_SLOTS; }

// Which plain characters the font draws as their own glyph with their own advance whatever
// stands around them: no lookup of its substitutions or positioning has them in its input or
// context, and it has no older kerning or layout tables that apply outside those.
void find_plain_glyphs(FontData& data, hb_font_t* font) {
    // Set first because the early return below is also an answer: all slots stay 0 and text in
    // this font takes the full shaping path.
    data.plain_known = true;
    hb_face_t* face = hb_font_get_face(font);
    for (hb_tag_t table : {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('m', 'o', 'r', 'x'),
                           HB_TAG('m', 'o', 'r', 't'), HB_TAG('t', 'r', 'a', 'k')}) {
        hb_blob_t* blob = hb_face_reference_table(face, table);
        const unsigned length = hb_blob_get_length(blob);
        hb_blob_destroy(blob);
        if (length > 0) return;
    }
    // Gathers every glyph that a lookup matches or looks at before or after the match. Glyphs that
    // lookups only produce are left out, since producing one does not change how it is drawn when
    // typed directly.
    hb_set_t* read = hb_set_create();
    hb_set_t* lookups = hb_set_create();
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_set_clear(lookups);
        hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, nullptr, lookups);
        for (hb_codepoint_t l = HB_SET_VALUE_INVALID; hb_set_next(lookups, &l);)
            hb_ot_layout_lookup_collect_glyphs(face, table, l, read, read, read, nullptr);
    }
    auto add = [&](uint32_t c) {
        hb_codepoint_t g = 0;
        // Slots left at 0 rule a character out. If the font kerns the digit 1, any count
        // containing a 1 is shaped in full.
        if (hb_font_get_nominal_glyph(font, c, &g) && g != 0 && !hb_set_has(read, g)) data.plain_glyphs[plain_slot(c)] = g;
    };
    for (char c : PLAIN_ASCII) add(uint32_t(c));
    add(TIMES_SIGN);
    hb_set_destroy(lookups);
    hb_set_destroy(read);
}

}  // namespace

// Needs a main font that opened, which shape checks beforehand. It is all or nothing: the first
// character that does not qualify removes what was added and returns false, so "12K" may pass
// while "1 2" does not.
bool FontFace::shape_plain(std::string_view utf8, std::vector<ShapedGlyph>& out) const {
    Impl& im = *impl_;
    FontData& data = *im.main.data;
    if (!data.plain_known) find_plain_glyphs(data, im.main.hb);
    if (!im.plain_ready) {
        im.plain_ready = true;
        for (size_t i = 0; i < PLAIN_SLOTS; ++i) {
            if (data.plain_glyphs[i] == 0) continue;
            float a = float(hb_font_get_glyph_h_advance(im.main.hb, data.plain_glyphs[i])) / 64.0f;
            // Follows the same rule as shape_uncached, so a count is equally wide by either path;
            // zero-width glyphs get no extra width.
            im.plain_advances[i] = a > 0 ? a + embolden_px_ : a;
        }
    }
    const size_t first = out.size();
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = uint8_t(utf8[i]);
        uint32_t c = b;
        size_t bytes = 1;
        if (b == 0xC3 && i + 1 < utf8.size() && uint8_t(utf8[i + 1]) == 0x97) {
            c = TIMES_SIGN;
            bytes = 2;
        }
        const size_t slot = plain_slot(c);
        if (slot >= PLAIN_SLOTS || (b >= 0x80 && c != TIMES_SIGN) || data.plain_glyphs[slot] == 0) {
            out.resize(first);
            return false;
        }
        ShapedGlyph g;
        g.glyph = data.plain_glyphs[slot];
        // Clusters are byte offsets, as HarfBuzz reports them: "×12" gives 0, 2, 3 because × takes
        // two bytes.
        g.cluster = uint32_t(i);
        g.advance = im.plain_advances[slot];
        out.push_back(g);
        i += bytes;
    }
    return true;
}

// Appends to out and leaves what is already there. Texts longer than KEPT_TEXT_BYTES are shaped
// every time and not kept.
void FontFace::shape(std::string_view utf8, std::vector<ShapedGlyph>& out) const {
    if (!impl_->main.hb || utf8.empty()) return;
    if (utf8.size() <= KEPT_TEXT_BYTES && shape_plain(utf8, out)) return;
    if (utf8.size() > KEPT_TEXT_BYTES) return shape_uncached(utf8, out);
    auto found = kept_index_.find(utf8);
    if (found != kept_index_.end()) {
        // Moves the run to the front as most recently used. A splice keeps list iterators valid,
        // so the index needs no update.
        kept_runs_.splice(kept_runs_.begin(), kept_runs_, found->second);
        const std::vector<ShapedGlyph>& kept = found->second->glyphs;
        out.insert(out.end(), kept.begin(), kept.end());
        return;
    }
    if (kept_runs_.size() >= SHAPED_RUNS_KEPT) {
        // The index entry goes first, because its key is read from the run that is about to be
        // removed.
        kept_index_.erase(kept_runs_.back().text);
        kept_runs_.pop_back();
    }
    kept_runs_.push_front({std::string(utf8), {}});
    KeptRun& run = kept_runs_.front();
    shape_uncached(utf8, run.glyphs);
    kept_index_.emplace(run.text, kept_runs_.begin());
    out.insert(out.end(), run.glyphs.begin(), run.glyphs.end());
}

void FontFace::shape_uncached(std::string_view utf8, std::vector<ShapedGlyph>& out) const {
    unsigned n = 0;
    hb_buffer_t* buf = shape_with(impl_->main.hb, utf8, n);
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    size_t first = out.size();
    out.reserve(out.size() + n);
    bool missing = false;
    for (unsigned i = 0; i < n; ++i) {
        ShapedGlyph g;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.advance = float(pos[i].x_advance) / 64.0f;
        if (g.advance > 0) g.advance += embolden_px_;
        g.x_offset = float(pos[i].x_offset) / 64.0f;
        g.y_offset = float(pos[i].y_offset) / 64.0f;
        g.mark = drawn_mark_at(utf8, g.cluster);
        // Carets get no font glyph but a width based on the pixel size. Their mark keeps glyph 0
        // from counting as missing, so no fallback is asked for them.
        if (g.mark != TextMark::None) {
            g.glyph = 0;
            g.advance = std::round(MARK_ADVANCE * float(size_)) + embolden_px_;
            g.x_offset = g.y_offset = 0;
        }
        missing = missing || (g.glyph == 0 && g.mark == TextMark::None);
        out.push_back(g);
    }
    if (missing) shape_missing(utf8, out, first);
}

void FontFace::shape_missing(std::string_view utf8, std::vector<ShapedGlyph>& out, size_t first) const {
    if (!impl_->fallbacks_open) open_fallbacks();
    if (impl_->fallbacks.empty()) return;
    // Glyphs before first belong to earlier text in the same vector, so they are carried over
    // untouched.
    std::vector<ShapedGlyph> result(out.begin(), out.begin() + long(first));
    size_t i = first;
    auto is_missing = [](const ShapedGlyph& g) { return g.glyph == 0 && g.mark == TextMark::None; };
    while (i < out.size()) {
        if (!is_missing(out[i])) {
            result.push_back(out[i++]);
            continue;
        }
        // A run of missing glyphs: the text from its cluster to the next found glyph's.
        size_t j = i;
        while (j < out.size() && is_missing(out[j])) ++j;
        uint32_t from = out[i].cluster;
        // In "a漢b" with 漢 missing, the clusters are 0, 1 and 4, so the piece is bytes 1 to 3 and
        // only that character is shaped again.
        uint32_t to = j < out.size() ? out[j].cluster : uint32_t(utf8.size());
        if (to <= from) to = uint32_t(utf8.size());
        std::string_view piece = utf8.substr(from, to - from);
        std::vector<ShapedGlyph> best(out.begin() + long(i), out.begin() + long(j));
        // Starts from the missing glyphs themselves, so they stay when no fallback does better. A
        // fallback wins only with strictly fewer gaps, which leaves ties to the earlier font, and
        // the search stops at none missing.
        size_t best_missing = best.size();
        for (size_t k = 0; k < impl_->fallbacks.size() && best_missing > 0; ++k) {
            unsigned n = 0;
            hb_buffer_t* buf = shape_with(impl_->fallbacks[k].hb, piece, n);
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            std::vector<ShapedGlyph> run;
            size_t still = 0;
            for (unsigned g = 0; g < n; ++g) {
                ShapedGlyph sg;
                still += info[g].codepoint == 0;
                sg.glyph = info[g].codepoint == 0 ? 0 : (info[g].codepoint | uint32_t(k + 1) << FALLBACK_SHIFT);
                // HarfBuzz counts clusters from the start of the piece; adding from turns them
                // back into offsets in the whole text.
                sg.cluster = info[g].cluster + from;
                sg.advance = float(pos[g].x_advance) / 64.0f;
                if (sg.advance > 0) sg.advance += embolden_px_;
                sg.x_offset = float(pos[g].x_offset) / 64.0f;
                sg.y_offset = float(pos[g].y_offset) / 64.0f;
                run.push_back(sg);
            }
            if (still < best_missing) {
                best = std::move(run);
                best_missing = still;
            }
        }
        result.insert(result.end(), best.begin(), best.end());
        i = j;
    }
    out = std::move(result);
}

// Sums the advances, which is where the next text would start and not the width of the visible
// ink. The scratch vector is kept per thread to avoid allocating on each call.
float FontFace::measure(std::string_view utf8) const {
    thread_local std::vector<ShapedGlyph> glyphs;
    glyphs.clear();
    shape(utf8, glyphs);
    float w = 0;
    for (const ShapedGlyph& g : glyphs) w += g.advance;
    return w;
}

// Asks the main font alone, so false does not mean the character cannot be drawn: shaping may
// still find it in a fallback.
bool FontFace::has_char(uint32_t codepoint) const {
    return impl_->main.face && FT_Get_Char_Index(impl_->main.face, codepoint) != 0;
}

const GlyphImage& FontFace::glyph(uint32_t glyph_id, float outline) {
    // Outline widths are kept in 1/8 px steps.
    int eighths = std::isfinite(outline) ? int(std::lround(std::clamp(outline, 0.0f, 64.0f) * 8.0f)) : 0;
    // The width is at most 64 * 8 = 512 steps, so it fits in the low 16 bits without touching the
    // glyph id.
    uint64_t key = (uint64_t(glyph_id) << 16) | uint64_t(eighths);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // The entry exists before rendering, so a glyph that fails or has no ink keeps an empty image
    // and is not rendered again.
    GlyphImage& img = glyphs_[key];
    uint32_t source = glyph_id >> FALLBACK_SHIFT;
    // Glyphs shaped at another size may name a fallback this face has not opened.
    if (source > 0 && !impl_->fallbacks_open) open_fallbacks();
    FT_Face face = impl_->main.face;
    if (source > 0) face = source <= impl_->fallbacks.size() ? impl_->fallbacks[source - 1].face : nullptr;
    // Embedded bitmaps are skipped so that there is an outline to thicken and stroke.
    if (!face || FT_Load_Glyph(face, glyph_id & GLYPH_MASK, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return img;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && embolden_px_ > 0) {
        FT_Pos e = FT_Pos(embolden_px_ * 64.0f);
        // Thickening across the dense horizontal strokes of CJK characters
        // closes their gaps first: grow them less in height than in width.
        FT_Outline_EmboldenXY(&slot->outline, e, e / 2);
        FT_Outline_Translate(&slot->outline, e / 2, 0);
    }
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(slot, &g) != 0) return img;
    if (eighths > 0 && impl_->stroker && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The stroker takes a radius in 1/64 px, hence the factor of 8: an outline of 1.5 px is 12
        // eighths, passed as 96.
        FT_Stroker_Set(impl_->stroker, FT_Fixed(eighths * 8), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_Stroke(&g, impl_->stroker, 1);
    }
    // Here and in the stroke call, the last argument frees the old glyph when the new one replaces
    // it. On failure g is still the old one, so the single release at the end fits both cases.
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
        const FT_Bitmap& bm = bg->bitmap;
        // Blank glyphs such as the space have no pixels and take no room in the atlas.
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0 && bm.pitch > 0) {
            img = glyph_atlas().place(int(bm.width), int(bm.rows), bm.buffer, bm.pitch);
            // place returns a whole new image, so the bearings must be filled in after it.
            img.left = float(bg->left);
            img.top = float(bg->top);
        }
    }
    FT_Done_Glyph(g);
    return img;
}

}  // namespace eng
