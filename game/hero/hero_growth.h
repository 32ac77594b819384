#pragma once
// The hero's growth record as stored: its ten counts, their caps and the migration of older
// records that still hold the retired bow skills.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/value.h"
#include "game/campaign/launch_request.h"

namespace varnhold {

inline constexpr int BOW_SKILLS_VERSION = 2;
inline constexpr int GROWTH_KEY_COUNT = 10;
// In the order the record is written.
inline constexpr std::array<std::string_view, GROWTH_KEY_COUNT> GROWTH_KEYS = {
    "power",       "haste",           "speed",       "vitality",    "pierce_arrow",
    "multi_arrow", "explosive_arrow", "sword_sweep", "sword_heavy", "sword_guard"};
// `power` and `vitality` have no cap in play; a stored count stops here so sums stay small.
inline constexpr int MAX_STORED_GROWTH = 100000;

// A count of a record: a whole number gives max(0, value), clamped to cap when cap >= 0; a real
// number is cut toward zero (and capped); anything else, non-finite or negative gives 0.
int64_t read_growth_count(const HeroGrowth& record, std::string_view id, int64_t cap = -1);
// A record below `bow_skills_version` 2 with the retired skills folded in (the input is unchanged).
HeroGrowth migrate_bow_growth(const HeroGrowth& record);

// Cap of a count (haste 5, speed 4, each skill 3, the rest MAX_STORED_GROWTH); none for other ids.
std::optional<int> growth_cap(std::string_view id);

// A record with `bow_skills_version` 2 and all ten counts, read defensively: an older record is
// migrated (any `split_arrow` rank makes `multi_arrow` 3, any `arrow_rain` rank makes
// `explosive_arrow` 3, ranks beyond those go to `power`), negative, non-finite or non-numeric
// counts give 0, fractions are dropped, each count is capped. Anything but a dict gives all zeros.
HeroGrowth normalize_growth(const eng::Value& raw);

}  // namespace varnhold
