/*
 * Creates pixel buffers, blank, from a PNG or filled with one colour. The constructor fixes the
 * size and layout, and both factories then write straight into the zeroed pixels it allocated.
 */
#include "engine/text/bitmap.h"

#include "engine/core/log.h"
#include "engine/text/image_guard.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
// PNG only: the game ships no JPEG, and the system decoder's JPEG path mishandles hostile
// entropy data (an over-long shift found by fuzzing), so JPEG bytes are refused as undecodable.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

namespace eng {

namespace {
std::atomic<uint64_t> g_next_serial{1};
}

// Sizes below 1 become 1 and any channel count other than 1 becomes 4, so the buffer is never
// empty.
Bitmap::Bitmap(int width, int height, int channels)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), channels_(channels == 1 ? 1 : 4),
      serial_(g_next_serial++) {
    pixels_.assign(static_cast<size_t>(width_) * height_ * channels_, 0);
}

std::shared_ptr<Bitmap> Bitmap::load_image(const std::string& path) {
    int w = 0, h = 0, n = 0;
    auto bytes = read_image_file(path);
    // The decoder takes its length as an int, hence the INT_MAX limit. The final 4 asks for RGBA
    // whatever the file holds, which the copy below relies on.
    unsigned char* data = bytes && image_bytes_safe(bytes->data(), bytes->size()) && bytes->size() <= INT_MAX
                              ? stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4)
                              : nullptr;
    if (!data || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        if (data) stbi_image_free(data);
        log_warning("text: image cannot be read: " + path);
        return nullptr;
    }
    auto bmp = std::make_shared<Bitmap>(w, h, 4);
    std::memcpy(bmp->pixels().data(), data, static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return bmp;
}

std::shared_ptr<Bitmap> Bitmap::solid(int width, int height, uint32_t rgba) {
    auto bmp = std::make_shared<Bitmap>(width, height, 4);
    auto& px = bmp->pixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        // The top byte is red: 0xFF8000FF gives 255, 128, 0, 255.
        px[i] = uint8_t(rgba >> 24);
        px[i + 1] = uint8_t(rgba >> 16);
        px[i + 2] = uint8_t(rgba >> 8);
        px[i + 3] = uint8_t(rgba);
    }
    return bmp;
}

}  // namespace eng
