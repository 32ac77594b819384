// The build bar on the layer PlacementUI: hint line, category tabs, page arrows, one card per
// catalogue building, the action bar with its two upgrade buttons, the confirm and start buttons
// and the stage-picker tab.
#include <algorithm>

#include "engine/core/translate.h"
#include "engine/ui/ui_images.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_costs.h"
#include "game/stage_ui/stage_interface.h"
#include "game/stage_ui/stage_ui_parts.h"
#include "game/stage_ui/upgrade_toolbar_button.h"

namespace varnhold {

using P = StageUiPalette;
using namespace stage_ui_parts;

namespace {

// One category tab. The text is source text for eng::tr; category is the key in catalog_tabs, part
// of the node name, and the value compared with building_category_id, so apart from "all" it must
// be spelled as that function spells it.
struct CatalogTab {
    const char* text;
    const char* icon;
    const char* category;
};
// The tabs stand in the row in this order. "all" is not a building category: catalog_cards tests
// for it by name and lets each building through.
constexpr CatalogTab CATALOG_TABS[] = {{"所有", "icon_tab_function.png", "all"},
                                       {"防御", "icon_tab_defense.png", "defense"},
                                       {"攻击", "icon_tab_special.png", "attack"},
                                       {"经济", "icon_tab_function.png", "economy"},
                                       {"辅助", "icon_tab_repair.png", "support"}};

struct ActionRow {
    const char* text;
    const char* icon;
    const char* hint;  // nullptr: set later from the selection
};
// The order is tied to the fields array in build_actions, which assigns button i to field i.
// Moving or adding a row here needs the same change there, or a button ends up in another button's
// member.
constexpr ActionRow ACTIONS[] = {{"左转", "icon_rotate_left.png", "将待摆放建筑向左旋转"},
                                 {"右转", "icon_rotate_right.png", "将待摆放建筑向右旋转"},
                                 {"撤回", "icon_undo.png", "撤回最近一次建设或修复操作"},
                                 {"回收", "icon_recycle.png", nullptr},
                                 {"修复", "icon_repair.png", nullptr}};

// Level badges of the cards; ids not listed carry none.
struct Badge {
    const char* id;
    const char* text;
};
constexpr Badge BADGES[] = {{"crossbow_turret", "Lv1"},
                            {"watchtower", "Lv1"},
                            {"gatehouse", "Lv1"},
                            {"trebuchet", "Lv1"},
                            {"repeater_turret", "Lv1"},
                            {"cannon_turret", "Lv1"},
                            {"heavy_ballista", "Lv1"},
                            {"flagpole", "Lv1"},
                            {"annex_hut", "Lv1"},
                            {"armory", "Lv1"},
                            {"palace_foundation", "Lv1"},
                            {"fortified_banner", "Lv1"},
                            {"wall", "Lv1"},
                            {"wood_stakes", "Lv1"},
                            {"reinforced_wall", "Lv2"},
                            {"reinforced_stakes", "Lv2"},
                            {"stone_wall", "Lv3"},
                            {"iron_stakes", "Lv3"},
                            {"iron_wall", "Lv4"},
                            {"royal_wall", "Lv5"}};

// The two strings are joined as they stand, with no separator added, so file is a bare file name
// and BUILD_UI has to end ready for it.
std::string path_in_build_ui(const char* file) { return std::string(BUILD_UI) + file; }

// Makes a one-line label at a fixed point of the card, centred and with an ellipsis for text that
// is too long. Callers then shrink the font with fit_label or change the alignment, so these
// settings are only the starting point.
eng::TextLabel* card_label(eng::Widget& card, const std::string& text, const char* name, glm::vec2 at, glm::vec2 size,
                           int font_size) {
    auto* l = card.make_child<eng::TextLabel>(text, name);
    l->place(eng::Anchors::at(0, 0), at, size);
    l->set_align(eng::TextAlign::Center);
    l->set_ellipsis(true);
    l->set_font_size_override("font_size", font_size);
    passes(*l);
    return l;
}

}  // namespace

// Compares the id by content and returns the table's own literal, or nullptr for an id that is not
// listed; build_card then makes no badge at all. The text belongs to the id and goes on the card
// untranslated.
const char* card_badge(std::string_view id) {
    for (const Badge& b : BADGES)
        if (id == b.id) return b.text;
    return nullptr;
}

// Lowers the font size one pixel at a time until the text fits the label's width less side_margin
// on both sides, and returns the size reached. When even min_size is too wide it returns 0, but
// the label still keeps min_size, so a caller may ignore the result and rely on the ellipsis. A
// label that starts at or below min_size is not shrunk.
int fit_label(eng::TextLabel& label, int min_size, float side_margin) {
    int size = label.theme_font_size();
    // A label pinned at a point has its width in its offsets before any layout has run.
    const bool pinned = label.anchor(eng::Side::Left) == label.anchor(eng::Side::Right);
    // For equal left and right anchors the offsets differ by exactly the width: a label placed at
    // x 8 with width 120 has offsets 8 and 128. Cards are fitted while they are being built, when
    // size() cannot be relied on yet.
    const float width = pinned ? label.offset(eng::Side::Right) - label.offset(eng::Side::Left) : label.size().x;
    const float room = width - 2.0f * side_margin;
    const auto font = label.theme_font();
    while (size > min_size && font->measure(label.text(), size) > room) --size;
    label.set_font_size_override("font_size", size);
    return font->measure(label.text(), size) <= room ? size : 0;
}

// Makes the bar from the outside in: panel, content widget, hint line, then the three groups of
// controls. The members set here are pointers to widgets owned by the tree, and later steps use
// those of earlier ones, so the order of the calls matters.
void StageInterface::build_placement_bar(eng::ScreenLayer& layer) {
    placement_panel = layer.make_child<eng::PanelBox>("PlacementPanel");
    themed(placement_panel);
    // Anchored to the bottom left corner: 156 px up with a height of 140 leaves 16 px free below,
    // the same as on the left.
    placement_panel->place(eng::Anchors::at(0, 1), {16, -156}, {1000, 140});
    placement_panel->set_style_override("panel", make_texture_style(path_in_build_ui("panel_parchment.png"), 34));
    placement_panel->join_group(PLACEMENT_UI_GROUP);
    // The controls are placed by hand in this widget's coordinates. Its y 0 is the top of the
    // panel's content, so the negative y values of the hint, tabs and action row put them above
    // the parchment.
    placement_content = placement_panel->make_child<eng::Widget>("Content");
    placement_content->set_pointer_mode(eng::PointerMode::Pass);
    eng::Widget& content = *placement_content;

    // The holder has a fixed width and centres the hint in it, so the backing can follow the
    // length of the text while its middle stays at x 220 + 840 / 2 = 640.
    auto* hint_holder = content.make_child<eng::CenterBox>("HintHolder");
    hint_holder->place(eng::Anchors::at(0, 0), {220, -114}, {840, 36});
    passes(*hint_holder);
    placement_hint = hint_holder->make_child<eng::PanelBox>("PlacementHint");
    passes(*placement_hint);
    auto backing = make_flat_style({0.1f, 0.06f, 0.03f, 0.72f}, {0, 0, 0, 0}, 0, 16, 0);
    backing->set_content_margin(eng::Side::Left, 18);
    backing->set_content_margin(eng::Side::Right, 18);
    backing->set_content_margin(eng::Side::Top, 4);
    backing->set_content_margin(eng::Side::Bottom, 5);
    placement_hint->set_style_override("panel", backing);
    placement_label = placement_hint->make_child<eng::TextLabel>("", "PlacementLabel");
    placement_label->set_align(eng::TextAlign::Center);
    placement_label->set_v_align(eng::VAlign::Center);
    placement_label->set_font_override("font", make_bold_font(0.5f));
    set_label_look(*placement_label, {1, 1, 1, 1}, 18);
    passes(*placement_label);
    placement_hint->set_visible(false);

    // The catalogue fills itself completely before the other controls exist. The action row must
    // be there before the upgrade buttons below are made, as they are put into it.
    build_catalog(content);
    build_actions(content);
    build_start_controls(content, layer);
    // Each goes to the front of the row: the upgrade button first, then upgrade-all.
    barrier_upgrade_all_button = make_upgrade_toolbar_button(*this, "BarrierUpgradeAll");
    structure_upgrade_button = make_upgrade_toolbar_button(*this, "StructureUpgrade");
}

// Makes the tabs, the page arrows and one card per catalogue entry, then selects "all" to lay out
// the first page. Cards are made once; changing tab or page only moves, shows and hides them.
void StageInterface::build_catalog(eng::Widget& content) {
    catalog_tab_row = content.make_child<eng::RowBox>("CatalogTabs");
    catalog_tab_row->place(eng::Anchors::at(0, 0), {12, -40}, {440, 44});
    catalog_tab_row->set_constant_override("separation", 2);
    catalog_tab_row->join_group(PLACEMENT_UI_GROUP);
    for (const CatalogTab& tab : CATALOG_TABS) {
        auto* b = catalog_tab_row->make_child<eng::Button>(eng::tr(tab.text), std::string("Tab_") + tab.category);
        b->set_min_size({106, 42});
        b->set_icon(eng::load_ui_image(path_in_build_ui(tab.icon)));
        b->set_icon_max_width(20);
        b->set_font_size_override("font_size", 15);
        // The "all" tab starts with the selected look. From then on select_catalog_category swaps
        // the "normal" style of the tabs, while the other states keep what they get here.
        const bool all = std::string_view(tab.category) == "all";
        b->set_style_override("normal",
                              make_texture_style(path_in_build_ui(all ? "tab_selected.png" : "tab_normal.png"), 18));
        b->set_style_override("hover", make_texture_style(path_in_build_ui("tab_hover.png"), 18));
        b->set_style_override("pressed", make_texture_style(path_in_build_ui("tab_selected.png"), 18));
        b->set_style_override("focus", make_texture_style(path_in_build_ui("tab_hover.png"), 18));
        b->set_style_override("disabled", make_texture_style(path_in_build_ui("tab_normal.png"), 18));
        b->set_color_override("font_disabled_color", eng::color_hex("#8b8171"));
        // The handler outlives this loop, so it captures its own copy of the key by value.
        const std::string category = tab.category;
        b->pressed.connect([this, category] { select_catalog_category(category); });
        catalog_tabs[tab.category] = b;
    }
    // Pairs of the member to fill and the button's position. The loop tells left from right by the
    // member's address, which works although the members are not assigned yet.
    const std::pair<eng::Button**, glm::vec2> arrows[] = {{&catalog_page_left, {4, 22}},
                                                          {&catalog_page_right, {932, 22}}};
    for (const auto& [field, at] : arrows) {
        const bool left = field == &catalog_page_left;
        auto* b = content.make_child<eng::Button>("", left ? "PageLeft" : "PageRight");
        b->place(eng::Anchors::at(0, 0), at, {56, 96});
        b->set_flat(true);
        b->set_icon(eng::load_ui_image(path_in_build_ui(left ? "icon_page_left.png" : "icon_page_right.png")));
        b->set_icon_max_width(40);
        b->set_style_override("disabled", std::make_shared<eng::EmptyStyle>());
        b->pressed.connect([this, left] { change_catalog_page(left ? -1 : 1); });
        *field = b;
    }
    for (size_t k = 0; k < BUILDING_CATALOG.size(); ++k) build_card(content, k);
    // Has to come last: page_cards looks cards up by id and uses both arrows without a null check.
    select_catalog_category("all");
}

// Builds one card from top to bottom: name, optional badge, icon, effect and cost. The name is
// fitted first because its outcome decides where the icon goes. The card is then registered under
// its id, which is how page_cards finds it.
void StageInterface::build_card(eng::Widget& content, size_t index) {
    const BuildingCatalogEntry& row = BUILDING_CATALOG[index];
    const std::string id(row.id);
    auto* card = content.make_child<eng::Button>("", "Card_" + id);
    // A provisional place in one long row. page_cards gives a card its real x, counted from the
    // start of its page, whenever it shows it.
    card->place(eng::Anchors::at(0, 0), {CARD_X0 + CARD_STEP * static_cast<float>(index), 10}, {136, 116});
    card->set_style_override("normal", make_texture_style(path_in_build_ui("card_normal.png"), 22));
    for (const char* state : {"hover", "pressed", "focus"})
        card->set_style_override(state, make_texture_style(path_in_build_ui("card_selected.png"), 22));
    card->set_style_override("disabled", make_texture_style(path_in_build_ui("card_disabled.png"), 22));

    eng::TextLabel* name = card_label(*card, eng::tr(row.display_name), "Name", {8, 10}, {120, 22}, 14);
    // The icon's bottom edge is 70 in both layouts, 26 + 44 here and 33 + 37 for a two-line name,
    // so the effect line at y 70 does not have to move.
    glm::vec2 icon_at{20, 26}, icon_size{96, 44};
    if (fit_label(*name, 12, CARD_TEXT_MARGIN) == 0) {
        // Too long for one line even at 12 px: two lines at 11 px, and a shorter icon.
        name->place(eng::Anchors::at(0, 0), {8, 4}, {120, 30});
        name->set_wrap(true);
        name->set_ellipsis(false);
        name->set_line_spacing(-4);
        name->set_font_size_override("font_size", 11);
        icon_at = {20, 33};
        icon_size = {96, 37};
    }
    set_label_look(*name, P::UI_TEXT, 0);
    if (const char* badge = card_badge(id)) {
        eng::TextLabel* b = card_label(*card, badge, "Badge", {84, 54}, {32, 16}, 11);
        b->set_align(eng::TextAlign::End);
        b->set_ellipsis(false);
        // The badge covers the lower right corner of the icon, both ending at x 116 and y 70. The
        // icon is added after it, so the badge needs the higher draw order to stay on top.
        b->set_draw_order(1);
        set_label_look(*b, P::UI_WOOD_DARK, 0, 3, eng::color_hex("#fff5dd"));
    }
    auto* icon = card->make_child<eng::ImageView>("Icon");
    icon->place(eng::Anchors::at(0, 0), icon_at, icon_size);
    icon->set_image(eng::load_ui_image(std::string(row.icon_path)));
    icon->set_fit(eng::ImageFit::KeepAspectCentered);
    icon->set_ignore_image_size(true);
    passes(*icon);
    eng::TextLabel* effect =
        card_label(*card, row.effect_short.empty() ? "" : eng::tr(row.effect_short), "Effect", {5, 70}, {126, 17}, 11);
    set_label_look(*effect, eng::color_hex("#6b5a48"), 0);
    // The result is not used here or for the cost: text still too wide at the smallest size stays
    // on one line and is cut by the ellipsis.
    fit_label(*effect, 9, CARD_TEXT_MARGIN);
    eng::TextLabel* cost = card_label(*card, format_cost(row.build_cost), "Cost", {8, 88}, {120, 22}, 13);
    set_label_look(*cost, eng::color_hex("#7a3e1c"), 0);
    fit_label(*cost, 10, CARD_TEXT_MARGIN);
    building_buttons[id] = card;
    // Keeps the ids in catalogue order, next to the lookup by id above.
    building_order.push_back(id);
}

// Switches the tab and goes back to the first page, since the old page number may not exist in the
// new category. A key that matches no tab and no building leaves the tabs unselected and the page
// empty.
void StageInterface::select_catalog_category(const std::string& category) {
    catalog_category = category;
    catalog_page = 0;
    for (const auto& [key, tab] : catalog_tabs)
        tab->set_style_override(
            "normal",
            make_texture_style(path_in_build_ui(key == category ? "tab_selected.png" : "tab_normal.png"), 18));
    page_cards();
}

void StageInterface::change_catalog_page(int step) {
    // Rounds up to whole pages: if a page held 6 cards, 13 cards would give (13 + 5) / 6 = 3
    // pages. An empty category counts as one page, so the upper bound of the clamp below does not
    // drop to -1.
    const int pages = std::max(1, (static_cast<int>(catalog_cards().size()) + CARDS_PER_PAGE - 1) / CARDS_PER_PAGE);
    catalog_page = std::clamp(catalog_page + step, 0, pages - 1);
    page_cards();
}

// The ids of the current category in catalogue order, worked out afresh on each call. Paging
// counts positions in this list, not in the whole catalogue.
std::vector<std::string> StageInterface::catalog_cards() const {
    std::vector<std::string> ids;
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG)
        if (catalog_category == "all" || building_category_id(row.category) == catalog_category)
            ids.emplace_back(row.id);
    return ids;
}

void StageInterface::page_cards() {
    // Hides the whole set first, so cards left from the previous page or category cannot stay
    // under the new ones.
    for (const auto& [id, card] : building_buttons) card->set_visible(false);
    const std::vector<std::string> ids = catalog_cards();
    const size_t first = static_cast<size_t>(catalog_page) * CARDS_PER_PAGE;
    // The last page may be short, so the loop stops at the end of the list. k - first is the slot
    // on the page: the first card shown takes slot 0 on any page.
    for (size_t k = first; k < std::min(ids.size(), first + CARDS_PER_PAGE); ++k) {
        eng::Button* card = building_buttons[ids[k]];
        card->set_position({CARD_X0 + CARD_STEP * static_cast<float>(k - first), 10});
        card->set_visible(true);
    }
    // May be 0 for an empty category; both arrows are then off, as page 0 is the first and 0 + 1
    // >= 0.
    const int pages = static_cast<int>((ids.size() + CARDS_PER_PAGE - 1) / CARDS_PER_PAGE);
    for (eng::Button* arrow : {catalog_page_left, catalog_page_right}) {
        const bool off = arrow == catalog_page_left ? catalog_page <= 0 : catalog_page + 1 >= pages;
        arrow->set_disabled(off);
        arrow->set_tint({1, 1, 1, off ? 0.35f : 1.0f});
    }
}

// Makes the row of action buttons and the hint bubble above it. The row is aligned to its end, and
// the five buttons take 5 * 80 + 4 * 4 = 416 of its 418 px, so a wider button or gap no longer
// fits.
void StageInterface::build_actions(eng::Widget& content) {
    action_bar = content.make_child<eng::RowBox>("ActionBar");
    action_bar->place(eng::Anchors::at(0, 0), {572, -50}, {418, 46});
    action_bar->set_alignment(eng::BoxAlign::End);
    action_bar->set_constant_override("separation", 4);
    action_bar->set_pointer_mode(eng::PointerMode::Pass);

    action_tooltip_panel = content.make_child<eng::PanelBox>("ActionHint");
    action_tooltip_panel->place(eng::Anchors::at(0, 0), {715, -455}, {397, 38});
    // Draws the bubble above its neighbours in the content, some of which are added after it.
    action_tooltip_panel->set_draw_order(50);
    passes(*action_tooltip_panel);
    action_tooltip_panel->set_style_override("panel",
                                             make_flat_style({0.12f, 0.10f, 0.08f, 0.9f}, P::UI_GOLD, 2, 8, 8, 3));
    action_tooltip_label = action_tooltip_panel->make_child<eng::TextLabel>("", "HintText");
    action_tooltip_label->set_align(eng::TextAlign::Center);
    action_tooltip_label->set_v_align(eng::VAlign::Center);
    set_label_look(*action_tooltip_label, {1, 1, 1, 1}, 14, 3, DARK_OUTLINE);
    passes(*action_tooltip_label);
    action_tooltip_panel->set_visible(false);

    // Entry i receives the button made from ACTIONS[i], so both lists must keep the same order and
    // length.
    eng::Button** fields[] = {&rotate_buttons[0], &rotate_buttons[1], &undo_button, &recycle_button,
                              &repair_all_button};
    for (size_t i = 0; i < std::size(ACTIONS); ++i) {
        const ActionRow& a = ACTIONS[i];
        auto* b = action_bar->make_child<eng::Button>("", std::string("Action_") + a.icon);
        b->set_min_size({80, 46});
        b->join_group(PLACEMENT_UI_GROUP);
        apply_toolbar_button_style(*b);
        auto* icon = b->make_child<eng::ImageView>("Icon");
        icon->place(eng::Anchors::at(0, 0), {5, 9}, {28, 28});
        icon->set_image(eng::load_ui_image(path_in_build_ui(a.icon)));
        icon->set_fit(eng::ImageFit::KeepAspectCentered);
        icon->set_ignore_image_size(true);
        passes(*icon);
        auto* label = b->make_child<eng::TextLabel>(eng::tr(a.text), "Label");
        label->place(eng::Anchors::at(0, 0), {34, 12}, {43, 22});
        label->set_ellipsis(true);
        label->set_font_size_override("font_size", 16);
        passes(*label);
        // Icon and label share the 80 px button: the icon ends at x 33 and the label runs from 34
        // to 77. A translation wider than 43 px shrinks from 16 to 11 px at most before the
        // ellipsis cuts it.
        fit_label(*label, 11, 0);
        // The key is the value of ActionHints::META, and action_hint reads the text from there.
        // Rows without a hint get no meta, which reads as an empty hint, so no bubble appears for
        // them until one is set.
        if (a.hint) b->set_meta("action_hint", eng::Value(eng::tr(a.hint)));
        *fields[i] = b;
        // True only for the button whose member was assigned just above, so the test must come
        // after that assignment. The label is kept so that the button's text can be reached later.
        if (b == repair_all_button) repair_action_label = label;
    }
}

// Makes the confirm button in its own row, the start button, the stage-picker tab above it and the
// battlefield choice. The confirm button and the choice start hidden; the other two are visible
// from the start.
void StageInterface::build_start_controls(eng::Widget& content, eng::ScreenLayer& layer) {
    context_row = content.make_child<eng::RowBox>("ContextRow");
    context_row->place(eng::Anchors::at(0, 0), {200, -100}, {788, 52});
    // Aligned to the end, so the confirm button stands at the right of the 788 px row and further
    // children would push it to the left.
    context_row->set_alignment(eng::BoxAlign::End);
    context_row->set_constant_override("separation", 10);
    context_row->set_pointer_mode(eng::PointerMode::Pass);
    place_button = context_row->make_child<eng::Button>("", "PlaceButton");
    place_button->set_min_size({176, 52});
    place_button->join_group(PLACEMENT_UI_GROUP);
    apply_texture_button_styles(*place_button, "primary", 18);
    auto* place_label = place_button->make_child<eng::TextLabel>(eng::tr("确认摆放"), "Label");
    place_label->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    place_label->set_align(eng::TextAlign::Center);
    place_label->set_v_align(eng::VAlign::Center);
    place_label->set_font_override("font", make_bold_font(0.6f));
    set_label_look(*place_label, eng::color_hex("#46180f"), 22);
    passes(*place_label);
    place_button->set_visible(false);

    start_button = content.make_child<eng::Button>("", "StartButton");
    // Runs from x 985 to 1249 and so reaches well past the 1000 px panel, although it is a child
    // of the panel's content.
    start_button->place(eng::Anchors::at(0, 0), {985, 14}, {264, 88});
    start_button->join_group(PLACEMENT_UI_GROUP);
    apply_texture_button_styles(*start_button, "primary", 28);
    auto* start_icon = start_button->make_child<eng::ImageView>("Icon");
    start_icon->place(eng::Anchors::at(0, 0), {16, 16}, {56, 56});
    start_icon->set_image(eng::load_ui_image(path_in_build_ui("icon_battle.png")));
    start_icon->set_fit(eng::ImageFit::KeepAspectCentered);
    start_icon->set_ignore_image_size(true);
    passes(*start_icon);
    start_button_label = start_button->make_child<eng::TextLabel>(eng::tr("开始战斗"), "Label");
    start_button_label->set_anchors(eng::Anchors::fill());
    // The left inset clears the icon, which ends at 16 + 56 = 72. With 44 px kept free on the
    // right, the text has 264 - 74 - 44 = 146 px to be centred in.
    start_button_label->set_offsets(74, 0, -44, 0);
    start_button_label->set_align(eng::TextAlign::Center);
    start_button_label->set_v_align(eng::VAlign::Center);
    set_label_look(*start_button_label, {1, 1, 1, 1}, 26, 3, eng::color_hex("#6b241d"));
    passes(*start_button_label);

    stage_picker_tab = content.make_child<eng::Button>("", "StagePickerTab");
    // Centred over the start button, as 1001 + 232 / 2 and 985 + 264 / 2 are both 1117. It ends at
    // y 8, 6 px above that button.
    stage_picker_tab->place(eng::Anchors::at(0, 0), {1001, -38}, {232, 46});
    join(*stage_picker_tab, {PLACEMENT_UI_GROUP, JOYSTICK_EXCLUSION_GROUP});
    dark_tab_look(*stage_picker_tab, 18);
    const std::pair<const char*, eng::Color> states[] = {
        {"normal", TAB_FILL_NORMAL}, {"hover", TAB_FILL_HOVER}, {"pressed", TAB_FILL_PRESSED}};
    // Set after dark_tab_look, so for these states the styles given here are the ones that hold.
    for (const auto& [state, fill] : states)
        stage_picker_tab->set_style_override(state, make_flat_style(fill, eng::color_hex("#9a6a35"), 3, 16, 8, 4));
    stage_picker_tab->set_style_override("focus", std::make_shared<eng::EmptyStyle>());

    // A child of the layer and not of the panel, so its position counts from the layer's top left
    // corner and it needs its own call to themed, as placement_panel did.
    battlefield_button = layer.make_child<eng::ChoiceButton>("BattlefieldSelect");
    themed(battlefield_button);
    battlefield_button->place(eng::Anchors::at(0, 0), {398, 90}, {124, 44});
    join(*battlefield_button, {PLACEMENT_UI_GROUP, JOYSTICK_EXCLUSION_GROUP});
    battlefield_button->set_popup_font_size(18);
    apply_texture_button_styles(*battlefield_button, "secondary", 12);
    battlefield_button->set_font_size_override("font_size", 15);
    battlefield_button->set_visible(false);
}

}  // namespace varnhold
