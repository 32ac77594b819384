// Test helper: counts the pixels of FILE.png tinted red (blocked pieces), orange (pieces beyond
// the stock) and cyan (the selection's discs and tint) between rows TOP and BOTTOM (the world
// between the header and the build bar) and prints "red N orange M cyan K".
// Usage: png_tint_count FILE.png TOP BOTTOM
#include <cstdio>
#include <cstdlib>

#include "engine/render/image.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    auto image = eng::Image::load(argv[1]);
    if (!image) return 1;
    const auto& px = image->data();
    const size_t row = static_cast<size_t>(image->width()) * 4;
    const size_t top = static_cast<size_t>(std::atoi(argv[2])), bottom = static_cast<size_t>(std::atoi(argv[3]));
    size_t red = 0, orange = 0, cyan = 0;
    for (size_t i = top * row; i + 3 < px.size() && i < bottom * row; i += 4) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        if (r > 170 && g < 80 && b < 70) ++red;
        else if (r > 190 && g > 110 && g < 190 && b < 60) ++orange;
        else if (b > 150 && g > 150 && b > r + 40) ++cyan;
    }
    std::printf("red %zu orange %zu cyan %zu\n", red, orange, cyan);
    return 0;
}
