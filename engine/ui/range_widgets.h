#pragma once
// Widgets that show or edit a number: progress meter, slider, number field.
#include "engine/ui/widget.h"

namespace eng {

// A value between a minimum and a maximum, snapped to a step.
class RangeValue {
public:
    void set_range(double min, double max);
    void set_step(double step) { step_ = step > 0 ? step : 0; }
    // Returns true when the stored value changed.
    bool set(double v);
    double value() const { return value_; }
    double min() const { return min_; }
    double max() const { return max_; }
    double step() const { return step_; }
    double ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }

private:
    double min_ = 0, max_ = 100, step_ = 1, value_ = 0;
};

// Background and fill styles ("background", "fill"), percentage text unless hidden.
class ProgressMeter : public Widget {
public:
    explicit ProgressMeter(std::string name = "ProgressMeter") : Widget(std::move(name)) {}
    const char* theme_type() const override { return "ProgressMeter"; }

    RangeValue& range() { return range_; }
    void set_value(double v);
    double value() const { return range_.value(); }
    void set_show_percentage(bool on);

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;

private:
    RangeValue range_;
    bool show_percentage_ = true;
};

// A horizontal slider: track ("slider"), filled part ("grabber_area",
// "grabber_area_highlight" while hovered) and a round grabber ("grabber" colour).
class Slider : public Widget {
public:
    explicit Slider(std::string name = "Slider");
    const char* theme_type() const override { return "Slider"; }

    RangeValue& range() { return range_; }
    void set_value(double v);  // emits value_changed when it changes
    double value() const { return range_.value(); }
    void set_editable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }

    Signal<double> value_changed;

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;
    void handle_event(UserInput& e, glm::vec2 local) override;
    void on_hover_changed() override { request_repaint(); }

private:
    float grabber_radius() const;
    void set_from_x(float x);
    RangeValue range_;
    bool editable_ = true, dragging_ = false;
};

// A whole number in a range with up/down arrows.
class NumberField : public Widget {
public:
    explicit NumberField(std::string name = "NumberField");
    const char* theme_type() const override { return "NumberField"; }

    void set_range(int min, int max);
    void set_value(int v);  // emits value_changed when it changes
    int value() const { return value_; }
    int min() const { return min_; }
    int max() const { return max_; }
    void set_suffix(std::string s);

    Signal<int> value_changed;

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;
    void handle_event(UserInput& e, glm::vec2 local) override;

private:
    void ensure_layout() const;
    int min_ = 0, max_ = 100, value_ = 0;
    std::string suffix_;
    mutable TextLayout layout_;
    mutable bool dirty_ = true;
};

}  // namespace eng
