#pragma once
// The level-up choice: the ten upgrades with their names and descriptions, which of them the
// hero is offered (at most three, one fitting the weapon in hand first), and the panel's buttons.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class ColumnBox;
class RandomGenerator;
}  // namespace eng

namespace varnhold {

class Player;

struct UpgradeOption {
    std::string_view id, name, description;  // Chinese source texts
};
extern const std::array<UpgradeOption, 10> UPGRADE_OPTIONS;
inline constexpr size_t UPGRADE_CHOICES = 3;

// The ids to offer, shuffled by `rng`: those the hero can still grow and has in its growth
// record, the first skill matching the weapon in hand moved to the front, the first three kept.
// Empty when nothing can grow.
std::vector<std::string_view> offered_upgrades(const Player& hero, eng::RandomGenerator& rng);
// A button's text: a skill shows its next rank, school and that rank's description.
std::string upgrade_button_text(const Player& hero, std::string_view id);
// Empties the box and fills it with the title and one button per id; a press calls `choose`.
void fill_upgrade_box(eng::ColumnBox& box, const Player& hero, const std::vector<std::string_view>& ids,
                      const std::function<void(std::string_view)>& choose);

}  // namespace varnhold
