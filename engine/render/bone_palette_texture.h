#pragma once
// The bone palettes of one frame's skinned instances in a float texture, so instances of one
// mesh in different poses draw in one call (GLES 3.0 has no storage buffers).
#include <cstdint>
#include <vector>

namespace eng {

class BonePaletteTexture {
public:
    BonePaletteTexture() = default;
    ~BonePaletteTexture();
    BonePaletteTexture(const BonePaletteTexture&) = delete;
    BonePaletteTexture& operator=(const BonePaletteTexture&) = delete;

    // Uploads DrawList::palettes into rows of PALETTE_TEXTURE_WIDTH texels; the texture grows as
    // needed and is kept. The GL context must be current. Works on
    // BONE_TEXTURE_UNIT only, so no other unit's binding changes.
    void upload(const std::vector<float>& palettes);
    // Binds it to BONE_TEXTURE_UNIT (made empty first when nothing was uploaded yet).
    void bind();

private:
    std::uint32_t name_ = 0;
    int rows_ = 0;  // allocated
    std::vector<float> padded_;
};

}  // namespace eng
