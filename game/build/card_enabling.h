#pragma once
// The catalogue cards' rules: which cards may be pressed (unlocked and affordable), what a
// building's tip says, and the long press that shows a tip on a touchscreen.
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/ui_types.h"
#include "game/campaign/building_catalog.h"

namespace varnhold {

inline constexpr double CARD_LONG_PRESS = 0.4;      // seconds a finger holds for a tip
inline constexpr float CARD_LONG_PRESS_SLOP = 20.0f;  // pixels that cancel a long press
inline constexpr float RECYCLE_SHARE = 0.5f;          // of the build cost, per kind, rounded down

// Whether a card may be pressed: its row is unlocked and its build cost affordable.
bool card_enabled(const BuildingCatalogEntry& row, int highest_unlocked_stage, const ResourceBundle& stock);
// The tint of a card: white when enabled, dimmed when not.
eng::Color card_modulation(bool enabled);

// Base strength of a new level-1 building; keys max_health, attack_damage, attack_interval, each
// only where the building has it.
using BuildingStats = std::map<std::string, double>;

struct TipLine {
    std::string text;  // translated
    eng::Color color;
    int size = 15;
};

// The tip's lines under its title: effect, numbers, recycle refund, then the lock or shortage.
std::vector<TipLine> tip_lines_for(const BuildingCatalogEntry& row, const BuildingStats& stats,
                                        int highest_unlocked_stage, const ResourceBundle& stock);

// A finger on a card: a hold of CARD_LONG_PRESS shows the tip, and the press that follows is swallowed.
class CardLongPress {
public:
    // Finger down: the serial a timer started now must still find.
    int down(const std::string& id, glm::vec2 at);
    // The timer ran out: true when this press became a long press (show the tip).
    bool timer_fired(int serial, const std::string& id);
    // Finger up: true when the tip came from a long press and should close.
    bool up();
    // Finger moved: beyond the slop the long press is cancelled (the press still counts).
    void drag(glm::vec2 at);
    // The card's press signal: true when it chooses the building, false when swallowed.
    bool pressed();

    const std::string& press_id() const { return press_id_; }
    bool long_pressed() const { return long_pressed_; }

private:
    std::string press_id_;
    glm::vec2 press_position_{0.0f};
    int serial_ = 0;
    bool long_pressed_ = false;
    bool tip_from_long_press_ = false;
};

}  // namespace varnhold
