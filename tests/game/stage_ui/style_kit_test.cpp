// The style kit: shadows only when asked, shared state objects, the toggle and slot looks, and
// the construction textures of a prefix.
#include <gtest/gtest.h>

#include "engine/ui/ui_images.h"
#include "game/assets/ui_standins.h"
#include "game/stage_ui/stage_style_kit.h"

using namespace varnhold;

namespace {

// Checks the kit by applying a look and reading back the style objects, either from the returned
// pointer or from a widget's named states. This helper gives null when a state holds something
// other than a flat style, such as a nine-patch. Many checks compare pointers and not values,
// because the kit lets the focus state share the object or picture of another state, so changing
// one changes both.
std::shared_ptr<eng::FlatStyle> flat_state(const eng::Widget& w, const char* state) {
    return std::dynamic_pointer_cast<eng::FlatStyle>(w.theme_style(state));
}

}  // namespace

TEST(StyleKit, ShadowIsSetOnlyForAPositiveSize) {
    auto none = make_flat_style(StageUiPalette::UI_PARCHMENT, StageUiPalette::UI_WOOD_DARK, 2, 10, 10, 0);
    EXPECT_EQ(none->shadow_size, 0.0f);
    EXPECT_EQ(none->shadow_color.a, 0.0f);
    EXPECT_EQ(none->shadow_offset, glm::vec2(0, 0));
    // The numbers are the border width 3, then 9 for both the corner radius and the content
    // margin, then the shadow size 4.
    auto some = make_flat_style(StageUiPalette::UI_PARCHMENT, StageUiPalette::UI_WOOD_DARK, 3, 9, 9, 4);
    EXPECT_EQ(some->shadow_size, 4.0f);
    EXPECT_EQ(some->shadow_color, KIT_SHADOW_COLOR);
    EXPECT_EQ(some->shadow_offset, glm::vec2(0, 3));
    EXPECT_EQ(some->border[0], 3.0f);
    EXPECT_EQ(some->radius[2], 9.0f);
    EXPECT_EQ(some->content_margin(eng::Side::Bottom), 9.0f);
    // Every call makes a new object.
    EXPECT_NE(make_flat_style({}, {}).get(), make_flat_style({}, {}).get());
}

TEST(StyleKit, ThemeFocusIsTheHoverObjectAndLabelsAreDarkOnParchment) {
    auto theme = create_varnhold_theme();
    // The same object, not just an equal one, so a focused button looks exactly like a hovered
    // one.
    EXPECT_EQ(theme->style("Button", "focus").get(), theme->style("Button", "hover").get());
    EXPECT_EQ(theme->default_font_size, 17);
    EXPECT_EQ(*theme->color("TextLabel", "font_color"), StageUiPalette::UI_TEXT);
    auto panel = std::dynamic_pointer_cast<eng::FlatStyle>(theme->style("PanelBox", "panel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->border_color, StageUiPalette::UI_WOOD_DARK);
    EXPECT_EQ(panel->shadow_size, 5.0f);
    EXPECT_EQ(*theme->constant("ColumnBox", "separation"), 7.0f);
}

TEST(StyleKit, ToggleFlippedEndsWithOneLookAndFocusIsNormal) {
    eng::Button b;
    // Applied on and then off to show that the second call fully replaces the first. Focus here
    // shares the normal object, unlike the theme's buttons, where it shares hover.
    apply_toggle_button_style(b, true);
    apply_toggle_button_style(b, false);
    auto normal = flat_state(b, "normal");
    ASSERT_TRUE(normal);
    EXPECT_EQ(flat_state(b, "focus").get(), normal.get());
    EXPECT_EQ(normal->fill, eng::color_hex("#786c5b"));
    EXPECT_EQ(normal->border_color, StageUiPalette::UI_WOOD_DARK);
    // Hover and pressed are derived from the normal fill, so a new fill colour carries over to
    // both.
    EXPECT_EQ(flat_state(b, "hover")->fill, lightened(eng::color_hex("#786c5b"), 0.12f));
    EXPECT_EQ(flat_state(b, "pressed")->fill, darkened(eng::color_hex("#786c5b"), 0.18f));
    apply_toggle_button_style(b, true);
    EXPECT_EQ(flat_state(b, "normal")->border_color, eng::color_hex("#9de08e"));
}

TEST(StyleKit, LightenAndDarkenKeepAlpha) {
    const eng::Color c{0.5f, 0.2f, 0.0f, 0.4f};
    // Lightening moves each channel part of the way to 1: 0.2 + (1 - 0.2) * 0.5 = 0.6. Darkening
    // scales it towards 0: 0.2 * (1 - 0.5) = 0.1. Alpha stays at 0.4 in both.
    EXPECT_EQ(lightened(c, 0.5f), eng::Color(0.75f, 0.6f, 0.5f, 0.4f));
    EXPECT_EQ(darkened(c, 0.5f), eng::Color(0.25f, 0.1f, 0.0f, 0.4f));
}

TEST(StyleKit, WeaponSlotTextIsWhiteOnlyWhenSelected) {
    eng::Button b;
    apply_weapon_slot_style(b, true);
    EXPECT_EQ(b.theme_color("font_color"), eng::Color(1, 1, 1, 1));
    EXPECT_EQ(flat_state(b, "normal")->fill, eng::color_hex("#237fb2"));
    // Applied over the selected look, so the white text has to be replaced, not left behind.
    apply_weapon_slot_style(b, false);
    EXPECT_EQ(b.theme_color("font_color"), StageUiPalette::UI_TEXT_LIGHT);
    EXPECT_EQ(flat_state(b, "normal")->radius[0], 34.0f);
}

TEST(StyleKit, TextureButtonUsesThePrefixPicturesWithHoverForFocus) {
    // Has to come before the style is applied, because the looks are pictures loaded by file name.
    register_ui_standins();
    eng::Button b;
    apply_texture_button_styles(b, "primary", 18);
    auto state = [&](const char* s) { return std::dynamic_pointer_cast<eng::NinePatchStyle>(b.theme_style(s)); };
    for (const char* s : {"normal", "hover", "pressed", "disabled"}) {
        ASSERT_TRUE(state(s)) << s;
        // The name is built from prefix and state, as in "primary_hover.png". Comparing pointers
        // relies on the loader returning the same image object for a repeated name.
        EXPECT_EQ(state(s)->texture.get(), eng::load_ui_image(std::string(BUILD_UI) + "primary_" + s + ".png").get());
        EXPECT_EQ(state(s)->texture_margin[0], 18.0f);
    }
    EXPECT_EQ(state("focus")->texture.get(), state("hover")->texture.get());
    EXPECT_NE(state("normal")->texture.get(), state("pressed")->texture.get());
    EXPECT_EQ(state("normal")->content_margin(eng::Side::Left), 10.0f);
    EXPECT_EQ(state("normal")->content_margin(eng::Side::Top), 8.0f);
    EXPECT_EQ(b.theme_color("font_disabled_color"), eng::color_hex("#8b8171"));
}

TEST(StyleKit, TabStyleHangsFromTheTop) {
    auto tab = make_tab_style({0.18f, 0.11f, 0.055f, 0.96f});
    // No border and square corners at the top, where the tab meets the edge it hangs from. The
    // sides keep a border and the bottom corners are rounded.
    EXPECT_EQ(tab->border[size_t(eng::Side::Top)], 0.0f);
    EXPECT_EQ(tab->border[size_t(eng::Side::Left)], 3.0f);
    EXPECT_EQ(tab->radius[size_t(eng::Corner::TopLeft)], 0.0f);
    EXPECT_EQ(tab->radius[size_t(eng::Corner::BottomRight)], 14.0f);
    EXPECT_EQ(tab->content_margin(eng::Side::Left), 14.0f);
    EXPECT_EQ(tab->content_margin(eng::Side::Top), 6.0f);
}
