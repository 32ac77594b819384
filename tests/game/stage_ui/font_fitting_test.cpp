// Font fitting: a text that fits keeps its size, one that never fits ends at the smallest size
// cut with an ellipsis, and the widest of several lines decides.
#include <gtest/gtest.h>

#include <memory>

#include "engine/text/font.h"
#include "engine/ui/text_label.h"
#include "engine/ui/theme.h"
#include "game/stage_ui/font_fitting.h"

using namespace varnhold;

namespace {

std::unique_ptr<eng::TextLabel> pinned_label(const std::string& text, float width, int size) {
    auto label = std::make_unique<eng::TextLabel>(text);
    label->place(eng::Anchors::at(0, 0), {0, 0}, {width, 22});
    label->set_font_size_override("font_size", size);
    return label;
}

}  // namespace

TEST(FontFitting, FitLabelKeepsAFittingSizeAndCutsWhatNeverFits) {
    auto fits = pinned_label("修复", 120, 16);
    EXPECT_TRUE(fit_label(*fits, 11));
    EXPECT_EQ(fits->theme_font_size(), 16);
    EXPECT_FALSE(fits->layout().trimmed());

    auto never = pinned_label("一段远远放不进这个小框里的很长的建筑名称", 43, 16);
    EXPECT_FALSE(fit_label(*never, 11));
    EXPECT_EQ(never->theme_font_size(), 11);
    never->place(eng::Anchors::at(0, 0), {0, 0}, {43, 22});  // as the next layout pass would
    EXPECT_TRUE(never->layout().trimmed()) << "the overflow ends in an ellipsis";

    // The side margin is taken off both sides of the room.
    const float word = eng::Theme::fallback_font()->measure("修复", 16);
    auto edge = pinned_label("修复", word + 10, 16);
    EXPECT_TRUE(fit_label(*edge, 16, 5));
    EXPECT_FALSE(fit_label(*edge, 16, 6));
}

TEST(FontFitting, TheWidestLineDecides) {
    const auto& font = eng::Theme::fallback_font();
    const float long_line = font->measure("第一关 · 草原", 18);
    const FontFit one = shrink_font_to_fit(font, "短\n第一关 · 草原", 18, 12, long_line);
    EXPECT_EQ(one.size, 18);
    EXPECT_TRUE(one.fits);
    const FontFit shrunk = shrink_font_to_fit(font, "短\n第一关 · 草原", 18, 12, long_line - 1);
    EXPECT_LT(shrunk.size, 18);
    EXPECT_TRUE(shrunk.fits);
    const FontFit never = shrink_font_to_fit(nullptr, "第一关 · 草原", 18, 12, 10);
    EXPECT_EQ(never.size, 12);
    EXPECT_FALSE(never.fits);
}
