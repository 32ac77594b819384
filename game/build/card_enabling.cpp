/*
 * Decides whether a card is enabled, composes the coloured lines of its tip, and tells a tap from
 * a long hold. The tip's warning uses the same unlock and cost tests as card_enabled, so a
 * disabled card has a reason to show and an enabled one has none. CardLongPress expects down, then
 * timer_fired or drag, then up, with the press signal read last through pressed.
 */
#include "game/build/card_enabling.h"

#include <cmath>

#include "engine/core/translate.h"
#include "game/campaign/resource_costs.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

namespace {

const eng::Color REFUND_COLOR = eng::color_hex("cfe8b8");
const eng::Color WARNING_COLOR = eng::color_hex("ff8a7a");
constexpr eng::Color DISABLED_CARD{0.48f, 0.48f, 0.48f, 0.72f};

// Reads without inserting, so a stat the building lacks yields the fallback.
double stat(const BuildingStats& stats, const char* key, double fallback) {
    auto it = stats.find(key);
    return it == stats.end() ? fallback : it->second;
}

}  // namespace

bool card_enabled(const BuildingCatalogEntry& row, int highest_unlocked_stage, const ResourceBundle& stock) {
    return building_is_unlocked(row, highest_unlocked_stage) && can_afford(stock, row.build_cost);
}

eng::Color card_modulation(bool enabled) { return enabled ? eng::Color(1.0f) : DISABLED_CARD; }

std::vector<TipLine> tip_lines_for(const BuildingCatalogEntry& row, const BuildingStats& stats,
                                        int highest_unlocked_stage, const ResourceBundle& stock) {
    std::vector<TipLine> lines;
    if (!row.effect_short.empty()) lines.push_back({eng::tr(row.effect_short), StageUiPalette::UI_TEXT_LIGHT, 15});
    std::string numbers =
        eng::tr_format("生命 %d", {static_cast<int64_t>(std::llround(stat(stats, "max_health", 0.0)))});
    // Zero or missing damage leaves the line with health alone.
    const double damage = stat(stats, "attack_damage", 0.0);
    if (damage > 0.0)
        numbers += "    " + eng::tr_format("攻击 %d（每 %.1f 秒）", {static_cast<int64_t>(std::llround(damage)),
                                                                   stat(stats, "attack_interval", 1.0)});
    lines.push_back({numbers, eng::Color(1.0f), 16});
    ResourceBundle refund;
    for (const ResourceBundle::Entry& e : row.build_cost.entries()) {
        // Each kind is rounded down by itself: 5 gives back 2, and 1 gives 0 and is left out of
        // the refund.
        const auto back = static_cast<int64_t>(std::floor(static_cast<double>(e.amount) * RECYCLE_SHARE));
        if (back > 0) refund.set(e.kind, back);
    }
    lines.push_back(
        {eng::tr_format("回收返还：%s", {refund.empty() ? eng::tr("无") : format_cost(refund)}), REFUND_COLOR, 15});
    // The lock outranks the shortage, so a locked building never lists missing materials.
    if (!building_is_unlocked(row, highest_unlocked_stage))
        lines.push_back({eng::tr_format("第%d关后解锁", {row.unlock_stage}), WARNING_COLOR, 15});
    else if (!can_afford(stock, row.build_cost))
        lines.push_back(
            {eng::tr_format("材料不足：缺少%s", {format_shortage(stock, row.build_cost)}), WARNING_COLOR, 15});
    return lines;
}

// The new serial makes timers of earlier touches stale, and the reset drops a hold whose press
// signal never came.
int CardLongPress::down(const std::string& id, glm::vec2 at) {
    press_id_ = id;
    press_position_ = at;
    long_pressed_ = false;
    return ++serial_;
}

bool CardLongPress::timer_fired(int serial, const std::string& id) {
    if (serial != serial_ || press_id_ != id || id.empty()) return false;
    long_pressed_ = true;
    tip_from_long_press_ = true;
    return true;
}

// long_pressed_ stays set here, because pressed still has to swallow the press that follows the
// release.
bool CardLongPress::up() {
    ++serial_;
    press_id_.clear();
    if (!tip_from_long_press_) return false;
    tip_from_long_press_ = false;
    return true;
}

// Movement after the timer has fired changes neither flag, so the tip stays until the finger
// lifts.
void CardLongPress::drag(glm::vec2 at) {
    if (press_id_.empty() || glm::distance(at, press_position_) <= CARD_LONG_PRESS_SLOP) return;
    ++serial_;
    press_id_.clear();
}

// Swallows one press per long hold; a mouse click, which has no hold before it, passes.
bool CardLongPress::pressed() {
    if (!long_pressed_) return true;
    long_pressed_ = false;
    return false;
}

}  // namespace varnhold
