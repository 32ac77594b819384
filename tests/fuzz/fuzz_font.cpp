// Fuzz target: font file bytes through FreeType as the text module opens, measures and
// rasterises them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto font = eng::Font::from_bytes(std::vector<unsigned char>(data, data + size), "fuzz.ttf");
    if (!font) return 0;
    eng::FontFace& face = font->face(16);
    for (uint32_t c : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{0x4E2D}}) face.has_char(c);
    // Glyphs by id, not by text: shaping text the font lacks would open the system fonts.
    for (uint32_t glyph = 0; glyph < 6; ++glyph) {
        face.glyph(glyph);
        face.glyph(glyph, 1.5f);
    }
    eng::glyph_atlas().clear();  // keeps the shared atlas from filling across inputs
    return 0;
}
