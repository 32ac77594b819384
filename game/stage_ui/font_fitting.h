#pragma once
// Shrinking a text's font size until it fits a fixed box: the build bar's cards and action
// labels, the placement line and the stage-picker tab.
#include <memory>
#include <string_view>

namespace eng {
class Font;
class TextLabel;
class Widget;
}  // namespace eng

namespace varnhold {

struct FontFit {
    int size = 0;       // pixels; never below the smallest size asked for (unless started below)
    bool fits = false;  // the widest line is no wider than the room at that size
};

// Lowers `size` one pixel at a time, down to `smallest`, while the widest line of `text` (split
// at line breaks) measured in `font` is wider than `room` pixels. A null font measures in the
// game's fallback font.
FontFit shrink_font_to_fit(const std::shared_ptr<eng::Font>& font, std::string_view text, int size, int smallest,
                           float room);

// The widget's width in pixels, read from its offsets while it is pinned at a point (before any
// layout has run), else its laid-out width.
float pinned_width(const eng::Widget& widget);

// Shrinks the label's font from its current size toward `smallest` until its text fits the
// label's width less `margin` px on each side; text that still overflows is cut with an
// ellipsis. True when it fits.
bool fit_label(eng::TextLabel& label, int smallest, float margin = 0.0f);

}  // namespace varnhold
