#pragma once
// The end of a battle in numbers and on screen: the settlement of the loot (first-clear reward,
// the doublable part granted twice, the utility buildings' victory rewards, the stock) and the
// result panel's content.
#include <string>

#include "game/campaign/resource_bundle.h"

namespace eng {
class Button;
class ColumnBox;
class GridBox;
class ImageView;
class NodeTree;
class PanelBox;
class ProgressMeter;
class TextLabel;
}  // namespace eng

namespace varnhold {

struct BattleState;

inline constexpr double MATERIAL_BONUS_CAP = 0.6;
inline constexpr double COIN_BONUS_CAP = 1.0;

// The active utility buildings' stacked totals (VarnholdUtilityStructure::stacked_total).
struct UtilityTotals {
    double wood_income = 0, gunpowder_income = 0, material_bonus = 0, wood_bonus = 0, coin_bonus = 0,
           core_repair = 0;
    static UtilityTotals read(const eng::NodeTree& tree);
};

// Wood, stone and iron grow by their factor (wood: material + wood bonus, all capped at 0.6),
// rounded half away from zero. In place.
void apply_material_bonus(ResourceBundle& loot, double material_bonus, double wood_bonus);
// Incomes, the material bonus over the loot (incomes included) and the coin bonus (capped at 1).
void add_utility_rewards(ResourceBundle& loot, const UtilityTotals& totals);

// The finish's settlement, in order: the first-clear reward joins the loot (when given), the loot
// so far becomes the doublable part, the utility rewards join (a victory only: pass them), the
// doublable part is granted once more when it holds anything, and the whole loot goes into the stock.
void settle_battle_loot(BattleState& battle, ResourceBundle& stock, const ResourceBundle* first_clear_reward,
                        const UtilityTotals* utility);

// What the result panel shows.
struct ResultView {
    bool victory = false;
    std::string reason;
    int stage = 1, wave = 0, waves_total = 0, kills = 0;
    ResourceBundle loot;
    bool loot_doubled = false;
    std::string core_name;
    double core_health = 0, core_max_health = 0;
    int destroyed = 0;
};

// The content of the result frame: banner, stats, loot grid, core row and the action button.
class ResultPanel {
public:
    static constexpr const char* BANNER_ICON = "assets/ui/construction/icon_battle.png";
    static constexpr const char* CORE_ICON = "assets/ui/ui_icon_build.png";
    static constexpr int LOOT_COLUMNS = 4;

    // Builds the content once into the frame; the button is the one that returns to the build phase.
    void build(eng::PanelBox& frame);
    // Fills every widget and fits the frame to its content.
    void refresh(const ResultView& view);

    eng::PanelBox* frame = nullptr;
    eng::PanelBox* banner = nullptr;
    eng::ImageView* icon = nullptr;
    eng::TextLabel* title = nullptr;
    eng::TextLabel* reason = nullptr;
    eng::TextLabel* stage_value = nullptr;
    eng::TextLabel* wave_value = nullptr;
    eng::TextLabel* kills_value = nullptr;
    eng::GridBox* loot_grid = nullptr;
    eng::TextLabel* loot_empty = nullptr;
    eng::TextLabel* doubled_note = nullptr;
    eng::TextLabel* core_label = nullptr;
    eng::ProgressMeter* core_bar = nullptr;
    eng::TextLabel* destroyed_label = nullptr;
    eng::Button* action_button = nullptr;
    // For the rewarded-ad doubling: hidden until the ad service answers for it.
    eng::Button* double_button = nullptr;
};

}  // namespace varnhold
