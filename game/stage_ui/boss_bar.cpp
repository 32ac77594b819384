/*
 * Builds the boss bar's widgets once, hidden, and fills them from a reading. active_boss picks one
 * reading from the candidates and refresh takes that result: an empty one hides the bar and leaves
 * its old contents in place, a filled one shows the bar and updates title, meter and numbers.
 */
#include "game/stage_ui/boss_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/translate.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

BossBar::BossBar() : eng::PanelBox("BossBar") {
    // Anchored to the middle of the top edge, so the left offset of -540 / 2 = -270 centres the
    // bar at any screen width.
    place(eng::Anchors::at(0.5f, 0.0f), {-WIDTH / 2, TOP}, {WIDTH, 0});
    set_pointer_mode(eng::PointerMode::Ignore);
    set_style_override("panel", make_flat_style({0.16f, 0.06f, 0.04f, 0.9f}, eng::color_hex("#c0392b"), 3, 14, 10, 4));
    auto* column = make_child<eng::ColumnBox>("Rows");
    column->set_constant_override("separation", 4);
    column->set_pointer_mode(eng::PointerMode::Ignore);
    auto* row = column->make_child<eng::RowBox>("Title");
    row->set_pointer_mode(eng::PointerMode::Ignore);
    name_label = row->make_child<eng::TextLabel>("", "BossName");
    name_label->set_h_flags(eng::SIZE_EXPAND_FILL);
    name_label->set_font_override("font", make_bold_font(0.5f));
    set_label_look(*name_label, eng::color_hex("#ffd27a"), 18);
    value_label = row->make_child<eng::TextLabel>("", "BossValue");
    value_label->set_font_override("font", make_bold_font(0.5f));
    set_label_look(*value_label, eng::color_hex("#fff3d6"), 17);
    for (eng::Widget* w : {static_cast<eng::Widget*>(name_label), static_cast<eng::Widget*>(value_label)})
        w->set_pointer_mode(eng::PointerMode::Ignore);
    health_bar = column->make_child<eng::ProgressMeter>("BossHealth");
    health_bar->set_show_percentage(false);
    health_bar->set_min_size({0, 16});
    health_bar->set_pointer_mode(eng::PointerMode::Ignore);
    auto background = make_flat_style({0.08f, 0.03f, 0.02f, 1.0f}, eng::color_hex("#5a1d14"), 1, 8, 0);
    auto fill = make_flat_style(eng::color_hex("#d63a2a"), eng::color_hex("#ff7b5c"), 1, 8, 0);
    health_bar->set_style_override("background", background);
    health_bar->set_style_override("fill", fill);
    health_bar->range().set_step(0);
    set_visible(false);
}

std::optional<BossReading> BossBar::active_boss(const std::vector<BossReading>& candidates) {
    for (const BossReading& c : candidates)
        if (c.is_boss && c.spawn_active && !c.is_dead) return c;
    return std::nullopt;
}

std::string BossBar::phase_suffix(int phase) {
    if (phase <= 1) return "";
    return "  ·  " + eng::tr(phase == 2 ? "狂暴" : "狂暴 · 极");
}

void BossBar::refresh(const std::optional<BossReading>& boss) {
    set_visible(boss.has_value());
    if (!boss) return;
    const std::string name =
        eng::tr_format("首领 · %s", {eng::tr(boss->display_name)}) + phase_suffix(boss->boss_phase);
    // The label is touched only when the text differs, so a refresh with an unchanged boss sets no
    // text.
    if (name_label->text() != name) name_label->set_text(name);
    // The top of the range is at least 1, so a max_health of 0 still gives the meter a range that
    // is not empty.
    health_bar->range().set_range(0.0, std::max(1.0, boss->max_health));
    health_bar->set_value(boss->health);
    // Health is rounded up, so a boss with 0.2 left reads 1 and the number does not show 0 while
    // some health remains. The maximum is rounded to the nearest whole number.
    const std::string value = eng::tr_format("%d / %d", {static_cast<int64_t>(std::ceil(boss->health)),
                                                         static_cast<int64_t>(std::lround(boss->max_health))});
    if (value_label->text() != value) value_label->set_text(value);
}

}  // namespace varnhold
