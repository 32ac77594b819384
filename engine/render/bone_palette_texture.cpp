/*
 * Keeps one float texture that upload() fills with bone matrices and bind() makes current for
 * drawing. The storage only grows, and rows_ remembers its height so that smaller uploads reuse
 * it.
 */
#include "engine/render/bone_palette_texture.h"

#include <algorithm>

#include "engine/render/draw_list.h"
#include "engine/render/gl.h"

namespace eng {
namespace {
// An RGBA texel holds four floats, so one 4x4 bone matrix takes four texels.
constexpr int ROW_FLOATS = PALETTE_TEXTURE_WIDTH * 4;
}

BonePaletteTexture::~BonePaletteTexture() {
    if (name_) {
        GLuint n = name_;
        glDeleteTextures(1, &n);
    }
}

void BonePaletteTexture::upload(const std::vector<float>& palettes) {
    glActiveTexture(GL_TEXTURE0 + BONE_TEXTURE_UNIT);
    if (!name_) {
        GLuint n = 0;
        glGenTextures(1, &n);
        name_ = n;
        glBindTexture(GL_TEXTURE_2D, name_);
        // Float textures are not filterable on GLES 3.0; texelFetch ignores filtering anyway,
        // but the texture must still be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Rounds up to whole rows: ROW_FLOATS + 1 floats need 2 rows. Empty input still counts as one,
    // so the texture always gets storage.
    const int rows = std::max(1, static_cast<int>((palettes.size() + ROW_FLOATS - 1) / ROW_FLOATS));
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > rows_) {
        // Grow to the next power of two of rows so a slowly growing crowd reallocates rarely.
        int grown = 1;
        while (grown < rows) grown *= 2;
        // This drops the old contents, which is fine because the upload below rewrites every row
        // in use. For 5 rows, grown is 8.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, PALETTE_TEXTURE_WIDTH, grown, 0, GL_RGBA, GL_FLOAT, nullptr);
        rows_ = grown;
    }
    if (palettes.empty()) return;
    const float* data = palettes.data();
    // GL reads rows x ROW_FLOATS floats, so a partly filled last row must be padded or the read
    // would run past the end of the vector.
    if (palettes.size() % ROW_FLOATS != 0) {
        padded_.assign(palettes.begin(), palettes.end());
        padded_.resize(static_cast<std::size_t>(rows) * ROW_FLOATS, 0.0f);
        data = padded_.data();
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, PALETTE_TEXTURE_WIDTH, rows, GL_RGBA, GL_FLOAT, data);
}

void BonePaletteTexture::bind() {
    if (!name_) upload({});
    glActiveTexture(GL_TEXTURE0 + BONE_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, name_);
}

}  // namespace eng
