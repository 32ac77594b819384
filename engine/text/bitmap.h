#pragma once
// Pixel buffers shared by the glyph atlas and interface images; the GL side
// uploads a buffer again whenever its revision changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Bitmap {
public:
    // channels: 1 (coverage, drawn as white with that alpha) or 4 (RGBA8).
    Bitmap(int width, int height, int channels);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    uint64_t serial() const { return serial_; }      // unique per bitmap, for GL caches
    uint64_t revision() const { return revision_; }  // bumped by touch()
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void touch() { ++revision_; }

    // RGBA8 from a PNG file; nullptr and a log line when it cannot be read (JPEG is not decoded).
    static std::shared_ptr<Bitmap> load_image(const std::string& path);
    // A picture of one colour, e.g. a stand-in for a missing file.
    static std::shared_ptr<Bitmap> solid(int width, int height, uint32_t rgba);

private:
    int width_, height_, channels_;
    uint64_t serial_;
    uint64_t revision_ = 1;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
