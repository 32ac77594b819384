#pragma once
// A numbered drawing layer for widgets: higher layers draw on top and get
// pointer events first. Themes do not cross into a layer from outside, so a
// layer's top widgets are given their theme themselves.
#include "engine/scene/node.h"

#include <glm/vec2.hpp>

namespace eng {

class ScreenLayer : public Node {
public:
    explicit ScreenLayer(int layer = 1, std::string name = "ScreenLayer");

    void set_layer(int layer);
    int layer() const { return layer_; }
    void set_visible(bool v);
    bool visible() const { return visible_; }
    // Moves everything on the layer, in design pixels.
    void set_offset(glm::vec2 o);
    glm::vec2 offset() const { return offset_; }

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;

private:
    int layer_;
    bool visible_ = true;
    glm::vec2 offset_{0, 0};
};

}  // namespace eng
