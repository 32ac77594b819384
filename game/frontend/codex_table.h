#pragma once
// The codex: the 21 enemy kinds the campaign sends (bosses have no card), with the numbers shown
// on their cards, their introductions, the first stage each kind appears in, and a card's
// strength at a given stage. Display only: battle never reads these numbers.
#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "game/campaign/enemy_type_id.h"

namespace varnhold {

struct CodexEntry {
    EnemyTypeId id;
    std::string_view name;   // Chinese source text
    double health = 0;
    double damage = 0;
    double interval = 1;     // seconds between attacks
    double speed = 0;        // m/s
    double range = 0;        // m
    std::string_view intro;  // Chinese source text
};

inline constexpr int CODEX_SIZE = 21;
extern const std::array<CodexEntry, CODEX_SIZE> CODEX_ENEMIES;
inline constexpr const char* CODEX_PORTRAIT_FORMAT = "assets/ui/portraits/enemy_%s.png";

// First stage (1..80) whose waves hold each kind; worked out on first use and kept for the run.
const std::map<EnemyTypeId, int>& codex_first_stages();
// The codex rows to show at `stage`, by first stage, ties in table order.
std::vector<const CodexEntry*> codex_visible_enemies(int stage);

// A card's numbers at a stage: health and the damage such an enemy deals to the hero.
struct CodexStrength {
    double health = 0, attack = 0, attacks_per_second = 0, speed = 0;
};
CodexStrength codex_strength(const CodexEntry& row, int stage);

}  // namespace varnhold
