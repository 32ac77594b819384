/*
 * Turns a stored growth record of unknown age and quality into one with fixed keys and bounded
 * counts. normalize_growth first runs migrate_bow_growth, then copies each key through
 * read_growth_count with its growth_cap, so the retired ranks must be folded in before the copy
 * drops keys outside GROWTH_KEYS.
 */
#include "game/hero/hero_growth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnhold {
namespace {
constexpr int RETIRED_SKILL_CAP = 3;
constexpr int64_t BOW_VERSION_CAP = BOW_SKILLS_VERSION;
// 2^63: reals at or above it do not fit a whole count.
constexpr double INT64_LIMIT = 9223372036854775808.0;
}  // namespace

std::optional<int> growth_cap(std::string_view id) {
    if (id == "haste") return 5;
    if (id == "speed") return 4;
    if (id == "power" || id == "vitality") return MAX_STORED_GROWTH;
    for (std::string_view key : GROWTH_KEYS)
        if (key == id) return 3;
    return std::nullopt;
}

int64_t read_growth_count(const HeroGrowth& record, std::string_view id, int64_t cap) {
    auto it = record.find(std::string(id));
    if (it == record.end()) return 0;
    const eng::Value& v = it->second;
    if (v.is_int()) {
        int64_t n = std::max<int64_t>(0, v.as_int());
        return cap >= 0 ? std::min(n, cap) : n;
    }
    if (!v.is_float()) return 0;
    double d = v.as_float();
    if (!std::isfinite(d) || d < 0.0) return 0;
    // The cap is applied while the value is still a real, so a huge number such as 1e300 becomes
    // the cap and never reaches the integer cast out of range.
    if (cap >= 0) return static_cast<int64_t>(std::min(d, static_cast<double>(cap)));
    // Without a cap, a real of 2^63 or more counts as 0, since casting it would be undefined.
    return d < INT64_LIMIT ? static_cast<int64_t>(d) : 0;
}

HeroGrowth migrate_bow_growth(const HeroGrowth& record) {
    HeroGrowth out = record;
    // The version is read with a cap of 2, so a record marked 3 also counts as current and is
    // returned unchanged.
    if (read_growth_count(record, "bow_skills_version", BOW_VERSION_CAP) == BOW_SKILLS_VERSION) return out;
    const int64_t split = read_growth_count(record, "split_arrow", RETIRED_SKILL_CAP);
    const int64_t rain = read_growth_count(record, "arrow_rain", RETIRED_SKILL_CAP);
    const int64_t multi = read_growth_count(record, "multi_arrow", RETIRED_SKILL_CAP);
    const int64_t explosive = read_growth_count(record, "explosive_arrow", RETIRED_SKILL_CAP);
    const int64_t new_multi = split > 0 ? RETIRED_SKILL_CAP : multi;
    const int64_t new_explosive = rain > 0 ? RETIRED_SKILL_CAP : explosive;
    // Multi 2 with split 3 and no other ranks gives 5 - 3 = 2 surplus; multi 0 with split 1 gives
    // 1 - 3, held at 0 so that power never shrinks.
    const int64_t surplus = std::max<int64_t>(0, multi + split + explosive + rain - new_multi - new_explosive);
    const int64_t power = read_growth_count(record, "power");
    out["multi_arrow"] = eng::Value(static_cast<long long>(new_multi));
    out["explosive_arrow"] = eng::Value(static_cast<long long>(new_explosive));
    // Comparing against the maximum less the surplus avoids overflowing in the test itself; a
    // power too large for the sum stays as it is.
    const bool fits = power <= std::numeric_limits<int64_t>::max() - surplus;
    out["power"] = eng::Value(static_cast<long long>(fits ? power + surplus : power));
    out["bow_skills_version"] = eng::Value(BOW_SKILLS_VERSION);
    out.erase("split_arrow");
    out.erase("arrow_rain");
    return out;
}

HeroGrowth normalize_growth(const eng::Value& raw) {
    const HeroGrowth migrated = raw.is_dict() ? migrate_bow_growth(raw.as_dict()) : HeroGrowth{};
    HeroGrowth out;
    out["bow_skills_version"] = eng::Value(BOW_SKILLS_VERSION);
    // The dereference relies on growth_cap having an answer for each entry of GROWTH_KEYS, which
    // its loop over the same array ensures.
    for (std::string_view id : GROWTH_KEYS)
        out[std::string(id)] = eng::Value(static_cast<long long>(read_growth_count(migrated, id, *growth_cap(id))));
    return out;
}

}  // namespace varnhold
