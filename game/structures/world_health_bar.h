#pragma once
// The small health bar over buildings, enemies and the hero: three camera-facing layers drawn
// over everything (missing part, fill cropped from the left, frame), shrunk so it never looks
// wider on screen than a set number of pixels. Pictures are painted once per process.
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/world_node.h"

namespace eng {
class SpriteNode;
class Texture;
}  // namespace eng

namespace varnhold {

class WorldHealthBar : public eng::WorldNode {
public:
    static constexpr int TEXTURE_WIDTH = 320;   // px
    static constexpr int TEXTURE_HEIGHT = 40;   // px
    static constexpr int BORDER = 4;            // px
    static constexpr int CORNER_RADIUS = 14;    // px
    static constexpr double FULL_RATIO = 0.999;

    explicit WorldHealthBar(std::string name = "HealthBar");

    // Read when the bar enters the tree.
    float width = 1.6f;  // metres
    glm::vec4 fill_color{0.04f, 0.62f, 0.1f, 1.0f};
    bool hide_when_full = false;
    float max_screen_width = 120.0f;  // px

    // ratio = clamp(current / maximum, 0, 1); 0 when maximum ≤ 0 or either is not finite.
    void set_health(double current, double maximum);
    double current_ratio() const { return ratio_; }
    // Picture pixels of fill shown (0..320).
    int fill_pixels() const;
    eng::SpriteNode* fill_layer() const { return fill_; }

    // Painting rules, public for tests.
    static bool inside_rounded_rect(int x, int y, int left, int top, int w, int h, int radius);
    static std::shared_ptr<eng::Texture> create_bar_texture(glm::vec4 colour, bool frame_only);
    // Uniform scale that caps a bar of `pixels` unscaled screen width.
    static float screen_cap_scale(float pixels, float max_screen_width);

protected:
    void on_ready() override;
    void on_frame(double dt) override;

private:
    void apply_fill();

    double ratio_ = 1.0;
    eng::SpriteNode* fill_ = nullptr;
};

}  // namespace varnhold
