/*
 * Finds a font size at which text fits a width by measuring it again at each smaller size. The
 * label helper gets its width from the offsets or the layout, runs that search and writes the size
 * back as an override.
 */
#include "game/stage_ui/font_fitting.h"

#include <algorithm>

#include "engine/text/font.h"
#include "engine/ui/text_label.h"
#include "engine/ui/theme.h"

namespace varnhold {

namespace {

float widest_line(const eng::Font& font, std::string_view text, int size) {
    float widest = 0.0f;
    size_t start = 0;
    // The <= lets empty text be measured once and makes the loop end after the last line: "ab\ncd"
    // gives 0-2 and 3-5, then start is 6, past the length of 5.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, font.measure(text.substr(start, end - start), size));
        start = end + 1;
    }
    return widest;
}

}  // namespace

FontFit shrink_font_to_fit(const std::shared_ptr<eng::Font>& font, std::string_view text, int size, int smallest,
                           float room) {
    const eng::Font& measure = font ? *font : *eng::Theme::fallback_font();
    float width = widest_line(measure, text, size);
    while (width > room && size > smallest) {
        --size;
        width = widest_line(measure, text, size);
    }
    return {size, width <= room};
}

// Equal left and right anchors make the width a plain difference of offsets: -205 and -30 give
// 175.
float pinned_width(const eng::Widget& widget) {
    const bool pinned = widget.anchor(eng::Side::Left) == widget.anchor(eng::Side::Right);
    return pinned ? widget.offset(eng::Side::Right) - widget.offset(eng::Side::Left) : widget.size().x;
}

bool fit_label(eng::TextLabel& label, int smallest, float margin) {
    const float width = pinned_width(label);
    const FontFit fit =
        shrink_font_to_fit(label.theme_font(), label.text(), label.theme_font_size(), smallest, width - 2.0f * margin);
    label.set_font_size_override("font_size", fit.size);
    label.set_ellipsis(true);
    return fit.fits;
}

}  // namespace varnhold
