// Test helper: exits 0 when FILE.png is WIDTHxHEIGHT and not blank (some pixel differs from the
// first, or the first is not black). Usage: png_has_pixels FILE.png WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/render/image.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    auto image = eng::Image::load(argv[1]);
    if (!image) return 1;
    if (image->width() != std::atoi(argv[2]) || image->height() != std::atoi(argv[3])) {
        std::fprintf(stderr, "png_has_pixels: %s is %dx%d\n", argv[1], image->width(), image->height());
        return 1;
    }
    const auto& px = image->data();
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        if (std::memcmp(&px[i], &px[0], 4) != 0) ++differing;
        if (px[i] || px[i + 1] || px[i + 2]) ++lit;
    }
    std::printf("png_has_pixels: %zu lit pixels, %zu unlike the first\n", lit, differing);
    return lit > 0 ? 0 : 1;
}
