/*
 * Stores pixels as tightly packed RGBA bytes and moves them between memory, PNG files and encoded
 * image data. Construction and decoding share one side limit, and pixel access is clipped to the
 * image bounds. Loading reads the file and passes its bytes to decode, which checks them in stages
 * before the full decode and copies the result into an Image.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/text/image_guard.h"

namespace eng {
namespace {
constexpr int MAX_SIDE = 16384;

// Clamps first because converting an out-of-range float to a byte is undefined, then adds 0.5 to
// round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Image::Image(int width, int height, glm::vec4 fill_colour) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        // A 0 by 0 request is a silent way to get an empty image; 0 by 5 or a negative side is
        // logged.
        if (width != 0 || height != 0) log_warning("render: image size out of range, using an empty image");
        return;
    }
    width_ = width;
    height_ = height;
    data_.resize(static_cast<std::size_t>(width) * height * 4);
    // Must follow the size assignments and the resize, since filling clips to width_ and height_
    // and writes into data_.
    fill(fill_colour);
}

// The source must hold width * height * 4 bytes with no row padding. A null source leaves the
// image transparent black.
Image Image::from_rgba(int width, int height, const std::uint8_t* pixels) {
    Image image(width, height);
    if (!image.empty() && pixels) std::memcpy(image.data_.data(), pixels, image.data_.size());
    return image;
}

void Image::set_pixel(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Byte offset of the pixel: in an image 10 wide, (3, 2) is pixel 23 and starts at byte 92.
    std::uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
}

glm::vec4 Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Image::fill(glm::vec4 c) { fill_rect(0, 0, width_, height_, c); }

void Image::fill_rect(int x0, int y0, int w, int h, glm::vec4 c) {
    const std::uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    // Clips the rectangle to the image: x0 = -2 with w = 5 ends at column 3 and fills columns 0 to
    // 2. A zero or negative size fills nothing.
    const int x1 = std::min(width_, x0 + w), y1 = std::min(height_, y0 + h);
    for (int y = std::max(0, y0); y < y1; ++y)
        for (int x = std::max(0, x0); x < x1; ++x)
            std::memcpy(&data_[(static_cast<std::size_t>(y) * width_ + x) * 4], px, 4);
}

bool Image::save_png(const std::string& path) const {
    if (empty()) {
        log_warning("render: refusing to save an empty image to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, data_.data(), width_ * 4)) {
        log_error("render: could not write PNG " + path);
        return false;
    }
    return true;
}

std::optional<Image> Image::load(const std::string& path) {
    auto bytes = read_image_file(path);
    if (!bytes) {
        log_warning("render: could not load image " + path);
        return std::nullopt;
    }
    auto image = decode(bytes->data(), bytes->size());
    if (!image) log_warning("render: image " + path + " cannot be used");
    return image;
}

std::optional<Image> Image::decode(const std::uint8_t* bytes, std::size_t size) {
    // The upper bound keeps the later casts to int exact, as stb_image takes lengths as int.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    if (!image_bytes_safe(bytes, size)) {
        log_warning("render: image bytes refused: a form the decoder cannot read safely");
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    // Reads only the header, so an oversized image is turned away before its pixels are allocated.
    // If the header cannot be read, the full decode below reports the failure.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n) && (w > MAX_SIDE || h > MAX_SIDE)) {
        log_warning("render: image bytes have an unusable size");
        return std::nullopt;
    }
    // The final 4 forces RGBA output whatever the source holds; n receives the source's own
    // channel count.
    std::uint8_t* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!pixels) {
        log_warning("render: could not decode image bytes");
        return std::nullopt;
    }
    std::optional<Image> out;
    // from_rgba copies the pixels, so the stb buffer can be freed straight after.
    if (w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE) out = from_rgba(w, h, pixels);
    stbi_image_free(pixels);
    return out;
}

}  // namespace eng
