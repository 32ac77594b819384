#pragma once
// Widgets that only draw: a themed panel, a colour fill, a divider line.
#include "engine/ui/widget.h"

namespace eng {

// Draws the theme's "panel" style.
class Panel : public Widget {
public:
    explicit Panel(std::string name = "Panel") : Widget(std::move(name)) {}
    const char* theme_type() const override { return "Panel"; }

protected:
    void draw(Canvas& c) override;
};

class ColorFill : public Widget {
public:
    explicit ColorFill(Color color = Color(1.0f), std::string name = "ColorFill");
    const char* theme_type() const override { return "ColorFill"; }
    void set_color(Color c);
    Color color() const { return color_; }

protected:
    void draw(Canvas& c) override;

private:
    Color color_;
};

// A horizontal or vertical separator line.
class Divider : public Widget {
public:
    explicit Divider(bool vertical = false, std::string name = "Divider");
    const char* theme_type() const override { return "Divider"; }

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;

private:
    bool vertical_;
};

}  // namespace eng
