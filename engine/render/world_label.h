#pragma once
#include <memory>
#include <string>

#include "engine/render/sprite_node.h"

namespace eng {

class Font;
class Image;

// Text drawn into a picture of its own and shown like a sprite (facing the camera by default).
class WorldLabel : public SpriteNode {
public:
    explicit WorldLabel(std::string name = "WorldLabel");

    void set_text(std::string text);
    const std::string& text() const { return text_; }
    // nullptr: the system font.
    void set_font(std::shared_ptr<Font> font);
    void set_font_size(int px);
    int font_size() const { return font_size_; }
    void set_outline_size(int px);
    int outline_size() const { return outline_size_; }
    void set_color(glm::vec4 c);
    glm::vec4 color() const { return color_; }
    void set_outline_color(glm::vec4 c);
    glm::vec4 outline_color() const { return outline_color_; }

protected:
    void fill_instance(RenderInstance& inst) override;

private:
    void redraw();
    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 32;
    int outline_size_ = 12;
    glm::vec4 color_{1, 1, 1, 1};
    glm::vec4 outline_color_{0, 0, 0, 1};
    bool stale_ = true;
};

// Text as an RGBA picture (outline under the fill); an empty image for empty text.
Image draw_text_image(const std::string& text, std::shared_ptr<Font> font, int font_size, int outline_size, glm::vec4 color,
                      glm::vec4 outline_color);

}  // namespace eng
