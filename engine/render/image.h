#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace eng {

// RGBA8 pixels on the CPU, row 0 at the top.
class Image {
public:
    Image() = default;
    Image(int width, int height, glm::vec4 fill = {0, 0, 0, 0});
    static Image from_rgba(int width, int height, const std::uint8_t* pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Colours are 0..1 floats; writes outside the image are ignored, reads give transparent black.
    void set_pixel(int x, int y, glm::vec4 colour);
    glm::vec4 get_pixel(int x, int y) const;
    void fill(glm::vec4 colour);
    void fill_rect(int x, int y, int w, int h, glm::vec4 colour);

    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t>& data() { return data_; }

    bool save_png(const std::string& path) const;
    // Decodes a PNG (or any format stb_image reads) to RGBA8; nullopt and a log line on failure.
    static std::optional<Image> load(const std::string& path);
    static std::optional<Image> decode(const std::uint8_t* bytes, std::size_t size);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> data_;
};

}  // namespace eng
