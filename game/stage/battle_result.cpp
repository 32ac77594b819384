/*
 * Settles what a battle earned and shows the outcome. UtilityTotals::read gathers the utility
 * buildings' incomes and bonuses, and settle_battle_loot combines them with the collected loot and
 * any first-clear reward before paying the stock. ResultPanel works in two steps: build creates
 * the widgets once and keeps pointers to those that change, then refresh fills them from a
 * ResultView. The panel only displays the amounts it is given, so settling has to come before the
 * view is filled for the final loot to appear.
 */
#include "game/stage/battle_result.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_images.h"
#include "game/campaign/resource_costs.h"
#include "game/stage/stage_battle.h"
#include "game/stage_ui/stage_style_kit.h"
#include "game/stage_ui/varnhold_resource_bar.h"
#include "game/structures/varnhold_utility_structure.h"

namespace varnhold {

namespace {

using P = StageUiPalette;

// The order of the cells in the loot grid. A kind left out of this list is not shown, even when
// the loot holds some.
constexpr ResourceKind RESULT_LOOT_ORDER[] = {ResourceKind::wood,    ResourceKind::stone,   ResourceKind::iron,
                                              ResourceKind::gunpowder, ResourceKind::xuantie, ResourceKind::crystal,
                                              ResourceKind::coin};
const eng::Color VICTORY_GREEN = eng::color_hex("#5f9e52");
const eng::Color DEFEAT_RED = eng::color_hex("#b8463a");
constexpr float LOOT_ITEM_WIDTH = 118.0f;

// Rounds the gain, not the total, with halves going away from zero: 10 grown by 0.25 gains 2.5,
// which becomes 3, giving 13.
int64_t grown(int64_t amount, double factor) { return amount + std::llround(double(amount) * factor); }

eng::TextLabel* label(eng::Widget& parent, const std::string& text, eng::Color color, int size,
                      const char* name = "Label") {
    auto* l = parent.make_child<eng::TextLabel>(text, name);
    set_label_look(*l, color, size);
    return l;
}

// The position in KEYS also serves as the index into ICONS. A kind absent from KEYS gives
// KEYS.size(), one past the end, so each kind in RESULT_LOOT_ORDER has to be in KEYS.
int resource_bar_index(ResourceKind kind) {
    const auto& keys = VarnholdResourceBar::KEYS;
    return int(std::find(keys.begin(), keys.end(), kind) - keys.begin());
}

}  // namespace

// Each field is a total that stacked_total works out over the tree, so the result is a snapshot:
// buildings that change afterwards do not alter it.
UtilityTotals UtilityTotals::read(const eng::NodeTree& tree) {
    auto total = [&tree](const char* field) { return VarnholdUtilityStructure::stacked_total(tree, field); };
    UtilityTotals t;
    // Incomes are resource amounts and are rounded to whole units. The bonuses below stay
    // fractions, where 0.25 means a quarter more.
    t.wood_income = double(std::llround(total("wood_income")));
    t.gunpowder_income = double(std::llround(total("gunpowder_income")));
    t.material_bonus = total("material_bonus");
    t.wood_bonus = total("wood_bonus");
    t.coin_bonus = total("coin_bonus");
    t.core_repair = total("core_repair");
    return t;
}

void apply_material_bonus(ResourceBundle& loot, double material_bonus, double wood_bonus) {
    const double m = std::min(material_bonus, MATERIAL_BONUS_CAP);
    loot.set(ResourceKind::wood, grown(loot.get(ResourceKind::wood), std::min(m + wood_bonus, MATERIAL_BONUS_CAP)));
    loot.set(ResourceKind::stone, grown(loot.get(ResourceKind::stone), m));
    loot.set(ResourceKind::iron, grown(loot.get(ResourceKind::iron), m));
}

// Income goes in before the bonus, so the bonus grows it too: 90 wood with an income of 10 and a
// bonus of 0.2 ends at 120, not 118. Coins have their own bonus and cap.
void add_utility_rewards(ResourceBundle& loot, const UtilityTotals& t) {
    loot.add(ResourceKind::wood, std::llround(t.wood_income));
    loot.add(ResourceKind::gunpowder, std::llround(t.gunpowder_income));
    apply_material_bonus(loot, t.material_bonus, t.wood_bonus);
    loot.set(ResourceKind::coin, grown(loot.get(ResourceKind::coin), std::min(t.coin_bonus, COIN_BONUS_CAP)));
}

// Changes both the battle state and the stock, so it is meant for one call per battle; a second
// would add the reward and pay the stock again. A null reward or null utility skips that step.
void settle_battle_loot(BattleState& b, ResourceBundle& stock, const ResourceBundle* first_clear_reward,
                        const UtilityTotals* utility) {
    if (first_clear_reward) b.battle_loot.add(*first_clear_reward);
    // The copy is taken after the reward but before the utility buildings, which fixes what gets
    // doubled. With 50 wood collected, a reward of 10 and a utility income of 20 without bonuses,
    // the copy holds 60, the loot reaches 80, and doubling adds 60 for 140 in all.
    b.doublable_loot = b.battle_loot;
    b.loot_doubled = false;
    if (utility) add_utility_rewards(b.battle_loot, *utility);
    // Without a positive amount in the copy there is nothing to double, and loot_doubled stays
    // false even if the utility buildings added something.
    const bool doublable = std::any_of(b.doublable_loot.entries().begin(), b.doublable_loot.entries().end(),
                                       [](const ResourceBundle::Entry& e) { return e.amount > 0; });
    if (doublable) {
        for (const ResourceBundle::Entry& e : b.doublable_loot.entries())
            if (e.amount > 0) b.battle_loot.add(e.kind, e.amount);
        b.loot_doubled = true;
    }
    stock.add(b.battle_loot);
}

// Text that never changes is set here; labels created with an empty string wait for refresh. The
// containers stack their children, so the order of the make_child calls is the order on screen.
void ResultPanel::build(eng::PanelBox& f) {
    frame = &f;
    auto* column = f.make_child<eng::ColumnBox>("Content");
    column->set_constant_override("separation", 12);

    banner = column->make_child<eng::PanelBox>("Banner");
    auto* banner_row = banner->make_child<eng::RowBox>("Row");
    banner_row->set_constant_override("separation", 14);
    icon = banner_row->make_child<eng::ImageView>("Icon");
    icon->set_image(eng::load_ui_image(BANNER_ICON));
    // With the picture's own size ignored, the minimum size below decides how large the icon is
    // drawn.
    icon->set_ignore_image_size(true);
    icon->set_min_size({56, 56});
    auto* banner_text = banner_row->make_child<eng::ColumnBox>("Text");
    title = banner_text->make_child<eng::TextLabel>("", "Title");
    title->set_font_override("font", make_bold_font(0.6f));
    set_label_look(*title, {1, 1, 1, 1}, 30, 3, {0.12f, 0.07f, 0.03f, 1});
    reason = label(*banner_text, "", {1, 1, 1, 0.92f}, 18, "Reason");

    auto* stats = column->make_child<eng::RowBox>("Stats");
    stats->set_constant_override("separation", 10);
    // Each caption is paired with the address of the member that will hold its value label, so the
    // loop can fill in stage_value, wave_value and kills_value for refresh to use.
    const std::pair<const char*, eng::TextLabel**> tiles[] = {
        {"关卡", &stage_value}, {"完成波次", &wave_value}, {"击杀", &kills_value}};
    for (const auto& [caption, value] : tiles) {
        auto* tile = stats->make_child<eng::PanelBox>("StatTile");
        tile->set_h_flags(eng::SIZE_EXPAND_FILL);
        tile->set_style_override("panel", make_flat_style(P::UI_PARCHMENT_LIGHT, P::UI_WOOD, 2, 8, 8));
        auto* tile_column = tile->make_child<eng::ColumnBox>();
        label(*tile_column, eng::tr(caption), P::UI_WOOD, 15, "Caption")->set_align(eng::TextAlign::Center);
        *value = label(*tile_column, "", P::UI_TEXT, 24, "Value");
        (*value)->set_font_override("font", make_bold_font(0.5f));
        (*value)->set_align(eng::TextAlign::Center);
    }

    label(*column, eng::tr("本场所得"), P::UI_TEXT, 19, "LootHeading");
    auto* loot_box = column->make_child<eng::PanelBox>("LootBox");
    loot_box->set_style_override("panel", make_flat_style(P::UI_PARCHMENT_LIGHT, P::UI_WOOD, 2, 8, 10));
    auto* loot_column = loot_box->make_child<eng::ColumnBox>();
    loot_grid = loot_column->make_child<eng::GridBox>(LOOT_COLUMNS, "LootGrid");
    loot_empty = label(*loot_column, eng::tr("本场没有收获"), P::UI_WOOD, 17, "LootEmpty");
    doubled_note = label(*loot_column, eng::tr("捡到的材料与通关奖励已翻倍"), P::UI_GROWTH, 16, "DoubledNote");

    auto* core_row = column->make_child<eng::RowBox>("CoreRow");
    core_row->set_constant_override("separation", 10);
    auto* core_icon = core_row->make_child<eng::ImageView>("CoreIcon");
    core_icon->set_image(eng::load_ui_image(CORE_ICON));
    core_icon->set_ignore_image_size(true);
    core_icon->set_min_size({36, 36});
    auto* core_column = core_row->make_child<eng::ColumnBox>("Core");
    // The core's column takes the width left between its icon and the count of destroyed
    // buildings, and the health bar stretches with it.
    core_column->set_h_flags(eng::SIZE_EXPAND_FILL);
    core_label = label(*core_column, "", P::UI_TEXT, 16, "CoreLabel");
    core_bar = core_column->make_child<eng::ProgressMeter>("CoreBar");
    core_bar->set_show_percentage(false);
    core_bar->set_min_size({0, 14});
    core_bar->set_style_override("background", make_flat_style({0.2f, 0.17f, 0.14f, 1}, P::UI_WOOD_DARK, 2, 7, 0));
    core_bar->set_style_override("fill", make_flat_style(VICTORY_GREEN, P::UI_WOOD_DARK, 2, 7, 0));
    destroyed_label = label(*core_row, "", P::UI_WOOD, 16, "Destroyed");

    auto* buttons = column->make_child<eng::RowBox>("Buttons");
    buttons->set_constant_override("separation", 12);
    action_button = buttons->make_child<eng::Button>(eng::tr("返回主城"), "ActionButton");
    action_button->set_h_flags(eng::SIZE_EXPAND_FILL);
    action_button->set_min_size({0, 58});
    apply_primary_button_style(*action_button);
    action_button->set_font_size_override("font_size", 20);
    double_button = buttons->make_child<eng::Button>("", "DoubleLootButton");
    double_button->set_min_size({0, 58});
    // refresh leaves this button's text and visibility alone.
    double_button->set_visible(false);
}

// Does nothing before build has set `frame`, since the other widget pointers are set in the same
// call. It may run again with a new view, as each value is written afresh.
void ResultPanel::refresh(const ResultView& v) {
    if (!frame) return;
    const eng::Color tone = v.victory ? VICTORY_GREEN : DEFEAT_RED;
    banner->set_style_override("panel", make_flat_style(tone, darkened(tone, 0.35f), 2, 10, 12));
    icon->set_self_tint(v.victory ? eng::Color{1, 1, 1, 1} : eng::Color{1, 0.85f, 0.8f, 1});
    title->set_text(eng::tr(v.victory ? "守城成功" : "守城失败"));
    reason->set_text(v.reason);
    stage_value->set_text(eng::tr_format("第%d关", {v.stage}));
    wave_value->set_text(eng::strformat("%d / %d", v.wave, v.waves_total));
    kills_value->set_text(std::to_string(v.kills));

    for (eng::Node* item : loot_grid->children()) loot_grid->take_child(item);
    // Counts the cells made below, so that either the grid or the line for an empty result is
    // shown, never both.
    int items = 0;
    for (ResourceKind kind : RESULT_LOOT_ORDER) {
        const int64_t amount = v.loot.get(kind);
        if (amount <= 0) continue;
        auto* item = loot_grid->make_child<eng::RowBox>("LootItem");
        item->set_min_size({LOOT_ITEM_WIDTH, 0});
        item->set_constant_override("separation", 6);
        auto* kind_icon = item->make_child<eng::ImageView>("Icon");
        // ICONS is read at the kind's position in KEYS, so the two tables must keep the same
        // order.
        kind_icon->set_image(eng::load_ui_image(VarnholdResourceBar::ICONS[size_t(resource_bar_index(kind))]));
        kind_icon->set_ignore_image_size(true);
        kind_icon->set_min_size({34, 34});
        // The cast matches %lld on platforms where int64_t is not long long.
        auto* text = label(*item, eng::strformat("×%lld", static_cast<long long>(amount)), P::UI_TEXT, 20, "Amount");
        text->set_tooltip(resource_display_name(kind));
        ++items;
    }
    loot_grid->set_visible(items > 0);
    loot_empty->set_visible(items == 0);
    doubled_note->set_visible(v.loot_doubled);

    core_label->set_text(eng::tr_format("主城（%s）生命 %.0f / %.0f", {v.core_name, v.core_health, v.core_max_health}));
    // A maximum health of 0 would give an empty range, so the upper end is at least 1. The range
    // is set before the value so that the value is placed within the new bounds.
    core_bar->range().set_range(0.0, std::max(1.0, v.core_max_health));
    core_bar->set_value(v.core_health);
    destroyed_label->set_text(eng::tr_format("损毁建筑 %d", {v.destroyed}));
    // The colour is chosen on each refresh, so a later view with no losses turns the text back
    // from red.
    set_label_look(*destroyed_label, v.destroyed > 0 ? DEFEAT_RED : P::UI_WOOD, 16);

    // Shrink the frame round its new content, centred.
    const glm::vec2 size = glm::max(frame->effective_min_size(), glm::vec2(600.0f, 0.0f));
    // The anchor is the parent's centre and the offset is half the size: a 600 by 400 frame starts
    // 300 to the left of it and 200 above. The width does not go below 600, while the height
    // follows the content.
    frame->place(eng::Anchors::at(0.5f, 0.5f), -size * 0.5f, size);
}

}  // namespace varnhold
