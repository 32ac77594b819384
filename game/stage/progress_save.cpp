/*
 * Turns a progress file's JSON text into a ProgressSave and back. read_progress_text refuses
 * overly deep or malformed text, then read_progress checks the version and fills the record field
 * by field; from there a bad value costs only itself, because it is defaulted, clamped or dropped.
 * The stage numbers must be read before the regions, since a missing region is derived from the
 * settled current stage. Writing goes through the two to_json functions, which leave out optional
 * values that are not set, so an absent key means the same thing in both directions.
 */
#include "game/stage/progress_save.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "game/campaign/varnhold_equipment_tier.h"
#include "game/hero/hero_growth.h"

namespace varnhold {
namespace {
using nlohmann::json;

constexpr int REGION_MIN = 1;
// Regions are numbered like chapters, so the chapter of a stage can stand in for a missing region.
constexpr int REGION_MAX = VarnholdMapData::CHAPTER_COUNT;
// Deeper nesting than any real file has; refused before parsing so nothing recurses on it.
constexpr int MAX_JSON_DEPTH = 64;
constexpr int WEAPON_COUNT = 3;
constexpr double CORE_RESTORE_SHARE = 0.2;

// A finite number stored under the key; none for anything else.
std::optional<double> finite_number(const json& object, const char* key) {
    // A missing key, a string, a bool and null all end up as none, so callers need only one
    // fallback path.
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    double d = it->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A finite number cut toward zero and clamped; `fallback` when the key holds no usable number.
int64_t whole_in(const json& object, const char* key, int64_t fallback, int64_t lo, int64_t hi) {
    auto d = finite_number(object, key);
    if (!d) return fallback;
    // The clamp happens while the value is still a double, because casting one outside the int64_t
    // range is undefined. With limits 1..20, 7.9 gives 7, -3 gives 1 and 1e300 gives 20.
    return static_cast<int64_t>(std::clamp(std::trunc(*d), static_cast<double>(lo), static_cast<double>(hi)));
}

// Same cut and clamp as whole_in, but for a bare value such as an array element; none lets the
// caller skip an entry instead of taking a default.
std::optional<int64_t> whole_value(const json& value, int64_t lo, int64_t hi) {
    if (!value.is_number()) return std::nullopt;
    double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<int64_t>(std::clamp(std::trunc(d), static_cast<double>(lo), static_cast<double>(hi)));
}

// Strict on type: a stored 1 or "true" is not a boolean and gives the fallback.
bool bool_or(const json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The seven stock kinds, whole counts within 0..MAX_STORED_AMOUNT; other keys dropped.
ResourceBundle read_bundle(const json& object, const ResourceBundle& absent) {
    ResourceBundle out;
    for (ResourceKind kind : RESOURCE_STOCK_ORDER) {
        const std::string id(resource_kind_id(kind));
        // Each kind falls back on its own, so a partly filled object keeps its good amounts and
        // takes the rest from `absent`. A value that is not an object, including the null passed
        // for a missing key, yields `absent` for every stock kind.
        out.set(kind, object.is_object() ? whole_in(object, id.c_str(), absent.get(kind), 0, ResourceBundle::MAX_STORED_AMOUNT)
                                         : absent.get(kind));
    }
    return out;
}

// Only the stock kinds a file holds, in stock order, for `paid_cost`.
ResourceBundle read_cost(const json& value) {
    ResourceBundle out;
    if (!value.is_object()) return out;
    for (ResourceKind kind : RESOURCE_STOCK_ORDER) {
        auto it = value.find(std::string(resource_kind_id(kind)));
        if (it == value.end()) continue;
        // An amount that is not a number leaves the kind out, whereas a negative one is clamped
        // and stored as 0.
        if (auto amount = whole_value(*it, 0, ResourceBundle::MAX_STORED_AMOUNT)) out.set(kind, *amount);
    }
    return out;
}

// Writes just the entries the bundle holds, so a cost read by read_cost does not gain zero amounts
// for kinds it never had.
json bundle_json(const ResourceBundle& bundle) {
    json out = json::object();
    for (const ResourceBundle::Entry& e : bundle.entries()) out[std::string(resource_kind_id(e.kind))] = e.amount;
    return out;
}

// Only the top-level numbers of the record: that is all the growth reader looks at.
HeroGrowth read_growth_record(const json& value) {
    // A missing or malformed record still passes through normalize_growth, so the result has the
    // same form as one read from a file.
    if (!value.is_object()) return normalize_growth(eng::Value());
    eng::Value::Dict raw;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Integers are tested first because is_number is true for them as well; this keeps them
        // integers rather than doubles.
        if (it->is_number_integer()) raw[it.key()] = eng::Value(static_cast<long long>(it->get<int64_t>()));
        else if (it->is_number()) raw[it.key()] = eng::Value(it->get<double>());
    }
    return normalize_growth(eng::Value(std::move(raw)));
}

json growth_json(const HeroGrowth& growth) {
    json out = json::object();
    // Values go out as whole numbers, and entries that are not numbers are skipped, matching what
    // read_growth_record accepts.
    for (const auto& [key, value] : growth)
        if (value.is_number()) out[key] = value.as_int();
    return out;
}

// The hero's loadout rule: valid distinct indices in order, then the missing ones ascending.
std::vector<int> read_loadout(const json& object) {
    std::vector<int> out;
    auto it = object.find("weapon_loadout");
    if (it != object.end() && it->is_array()) {
        for (const json& v : *it) {
            if (out.size() == WEAPON_COUNT) break;
            if (!v.is_number()) continue;
            double d = v.get<double>();
            // Fractions are refused here, not cut as elsewhere: 1.5 names no weapon. The range
            // test comes before the cast to int.
            if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d >= WEAPON_COUNT) continue;
            int index = static_cast<int>(d);
            if (std::find(out.begin(), out.end(), index) == out.end()) out.push_back(index);
        }
    }
    // Fills the list up to a full permutation, so every weapon stays reachable. [2, 2, 1.5, 0] is
    // read as 2, 0 and completed to 2, 0, 1; a missing list gives 0, 1, 2.
    for (int i = 0; i < WEAPON_COUNT; ++i)
        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    return out;
}

std::vector<SavedBuilding> read_building_list(const json& value) {
    std::vector<SavedBuilding> out;
    if (!value.is_array()) return out;
    for (const json& record : value) {
        // The cap counts accepted buildings, so unusable records before a good one do not use up
        // its place. Order is kept.
        if (out.size() == MAX_STORED_BUILDINGS) break;
        if (auto b = read_saved_building(record)) out.push_back(std::move(*b));
    }
    return out;
}

json building_list_json(const std::vector<SavedBuilding>& list) {
    json out = json::array();
    for (const SavedBuilding& b : list) out.push_back(to_json(b));
    return out;
}

// A region key ("3"): a whole number 1..8, else none.
std::optional<int> region_key(const std::string& key) {
    double d = 0.0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), d);
    // The whole key must be consumed, so "3x" and the empty key fail, while "3.0" counts as 3. NaN
    // is caught here because it never equals its own truncation; infinity fails the range test
    // below.
    if (ec != std::errc() || end != key.data() + key.size() || d != std::trunc(d)) return std::nullopt;
    if (d < REGION_MIN || d > REGION_MAX) return std::nullopt;
    return static_cast<int>(d);
}

// Steps 3 to 9 of the read: the stage numbers, older keys folded in, made consistent.
void read_stage_numbers(const json& root, ProgressSave& out) {
    const int64_t top = MAX_STORED_STAGE;
    // Each default leans on the number read before it, so the order matters. A file with only
    // current_stage 5 gets unlocked 5 and cleared 4.
    int64_t current = whole_in(root, "current_stage", 1, 1, top);
    int64_t unlocked = whole_in(root, "highest_unlocked_stage", current, 1, top);
    // Cleared stops one short of the top so that cleared + 1, used below, is still a storable
    // stage.
    int64_t cleared = whole_in(root, "highest_cleared_stage", unlocked - 1, 0, top - 1);
    auto done = root.find("completed_stages");
    if (done != root.end() && done->is_array()) {
        size_t looked = 0;
        for (const json& v : *done) {
            // This cap counts entries looked at, usable or not, which bounds the work on a long
            // list.
            if (looked++ == MAX_STORED_STAGE_LIST) break;
            if (auto stage = whole_value(v, 0, top - 1)) cleared = std::max(cleared, *stage);
        }
    }
    // The flag stands for stage 3 cleared: it raises the three numbers to at least 3, 4 and 4 and
    // never lowers them.
    if (bool_or(root, "stage_completed", false)) {
        cleared = std::max<int64_t>(cleared, 3);
        unlocked = std::max<int64_t>(unlocked, 4);
        current = std::max<int64_t>(current, 4);
    }
    // Unlocked is settled before current because it is current's upper limit. With current 5,
    // unlocked 5 and a completed stage 7, cleared becomes 7, unlocked 8, and current stays 5.
    unlocked = std::max(unlocked, cleared + 1);
    current = std::clamp<int64_t>(current, 1, unlocked);
    out.current_stage = static_cast<int>(current);
    out.highest_unlocked_stage = static_cast<int>(unlocked);
    out.highest_cleared_stage = static_cast<int>(cleared);
}

// Needs out.current_stage already settled by read_stage_numbers, as the default region comes from
// it.
void read_regions(const json& root, ProgressSave& out) {
    out.region = static_cast<int>(
        whole_in(root, "region", VarnholdMapData::chapter_of(out.current_stage), REGION_MIN, REGION_MAX));
    auto stored = root.find("region_buildings");
    if (stored != root.end() && stored->is_object()) {
        for (auto it = stored->begin(); it != stored->end(); ++it) {
            auto region = region_key(it.key());
            // The live region's list is skipped because its buildings are in `buildings`; keeping
            // both would give that region two lists.
            if (!region || *region == out.region || !it->is_array()) continue;
            out.region_buildings[*region] = read_building_list(it.value());
        }
    }
    auto visited = root.find("visited_regions");
    if (visited != root.end() && visited->is_array()) {
        for (const json& v : *visited) {
            if (!v.is_number()) continue;
            double d = v.get<double>();
            // The upper test is against 9, not 8, because the value is cut afterwards: 8.9 counts
            // as region 8, while 0.5 is dropped instead of being raised to 1.
            if (!std::isfinite(d) || d < REGION_MIN || d >= REGION_MAX + 1) continue;
            int region = static_cast<int>(d);
            if (std::find(out.visited_regions.begin(), out.visited_regions.end(), region) == out.visited_regions.end())
                out.visited_regions.push_back(region);
        }
    } else {
        // Only a missing or mistyped list gets this default; an empty array stays empty.
        for (int r = REGION_MIN; r <= out.region; ++r) out.visited_regions.push_back(r);
    }
}

// The same turn within -pi..pi; as a float it stays inside, so reading it again changes nothing.
float wrapped_yaw(double yaw) {
    // remainder gives the nearest equivalent angle, so 4.0 becomes about -2.283. Rounding to float
    // can land just past pi (3.1415927 against 3.14159265), and the loop then steps toward zero
    // until it is back inside.
    float f = static_cast<float>(std::remainder(yaw, 2.0 * std::numbers::pi));
    while (std::abs(static_cast<double>(f)) > std::numbers::pi) f = std::nextafter(f, 0.0f);
    return f;
}

// Nesting deeper than the limit, counted outside strings.
bool too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character, so \" does not end the string and brackets after it are
            // still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

double SavedBuilding::health_for(double max_health) const {
    // Floored at zero because std::clamp needs its low bound not above its high one. With a
    // maximum of 100, a stored 250 gives 100, a stored 0 stays a ruin, and no value gives 100.
    const double top = std::max(0.0, max_health);
    return health ? std::clamp(*health, 0.0, top) : top;
}

ResourceBundle ProgressSave::initial_stock() {
    // Starts from zero_stock so that the other kinds are present with amount 0, not missing.
    ResourceBundle b = ResourceBundle::zero_stock();
    b.set(ResourceKind::wood, 20);
    return b;
}

double ProgressSave::core_health_for(double max_health) const {
    const double top = std::max(0.0, max_health);
    const double h = core_health ? std::clamp(*core_health, 0.0, top) : top;
    // Unlike a building, the core never comes back as a ruin: with a maximum of 500, a stored 0
    // restores 100. A maximum of zero or less still gives 0.
    return h > 0.0 ? h : top * CORE_RESTORE_SHARE;
}

std::string_view rejection_id(ProgressRejection why) {
    switch (why) {
        case ProgressRejection::Unreadable: return "unreadable";
        case ProgressRejection::NotJson: return "not-json";
        case ProgressRejection::NotObject: return "not-object";
        case ProgressRejection::NewerVersion: return "newer-version";
        case ProgressRejection::OtherVersion: return "other-version";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "unusable";
}

std::optional<ProgressRejection> check_progress(const json& root) {
    if (!root.is_object()) return ProgressRejection::NotObject;
    // A missing or non-numeric version reads as 0 and so ends as OtherVersion. Newer is tested
    // first so that it gets its own reason.
    const int64_t version = whole_in(root, "version", 0, INT32_MIN, INT32_MAX);
    if (version > PROGRESS_VERSION) return ProgressRejection::NewerVersion;
    if (version != PROGRESS_VERSION) return ProgressRejection::OtherVersion;
    return std::nullopt;
}

std::optional<SavedBuilding> read_saved_building(const json& record) {
    if (!record.is_object()) return std::nullopt;
    auto id = record.find("id");
    // An id the catalogue does not know drops the whole record, so later code can look up any
    // building it gets from here.
    if (id == record.end() || !id->is_string() || !find_building(id->get<std::string>())) return std::nullopt;
    auto pos = record.find("position");
    if (pos == record.end() || !pos->is_array() || pos->size() != 3) return std::nullopt;
    SavedBuilding b;
    b.id = id->get<std::string>();
    for (int axis = 0; axis < 3; ++axis) {
        const json& v = (*pos)[axis];
        // One bad coordinate rejects the record, because no default place would be right; a finite
        // one that is too large is only clamped.
        if (!v.is_number() || !std::isfinite(v.get<double>())) return std::nullopt;
        b.position[axis] = static_cast<float>(
            std::clamp(v.get<double>(), -double(MAX_STORED_COORDINATE), double(MAX_STORED_COORDINATE)));
    }
    if (auto yaw = finite_number(record, "rotation_y")) b.rotation_y = wrapped_yaw(*yaw);
    if (auto health = finite_number(record, "health")) b.health = std::clamp(*health, 0.0, MAX_STORED_HEALTH);
    const int max_level = VarnholdEquipmentTier::MAX_LEVEL;
    int level = static_cast<int>(whole_in(record, "reinforcement_level", 1, 1, max_level));
    // A record without equipment_scale counts as scale 1, so its level is converted. The writer
    // always stores the current scale, which keeps a level from being converted a second time.
    if (whole_in(record, "equipment_scale", 1, 0, EQUIPMENT_LEVEL_SCALE) < EQUIPMENT_LEVEL_SCALE)
        level = VarnholdEquipmentTier::level_from_legacy(level);
    b.reinforcement_level = VarnholdEquipmentTier::clamp_level(level);
    auto cost = record.find("paid_cost");
    // A paid_cost that is present but malformed becomes an empty bundle, which differs from none.
    if (cost != record.end()) b.paid_cost = read_cost(*cost);
    return b;
}

json to_json(const SavedBuilding& b) {
    // The pairs starting with a string make this an object; the three bare numbers under
    // "position" become an array, the form read_saved_building requires.
    json out = {{"id", b.id},
                {"position", {b.position.x, b.position.y, b.position.z}},
                {"rotation_y", b.rotation_y},
                {"reinforcement_level", b.reinforcement_level},
                {"equipment_scale", EQUIPMENT_LEVEL_SCALE}};
    if (b.health) out["health"] = *b.health;
    if (b.paid_cost) out["paid_cost"] = bundle_json(*b.paid_cost);
    return out;
}

ProgressReadResult read_progress(const json& root) {
    if (auto why = check_progress(root)) return {std::nullopt, why};
    ProgressSave out;
    read_stage_numbers(root, out);
    out.hero_level = static_cast<int>(whole_in(root, "hero_level", 1, 1, MAX_STORED_HERO_LEVEL));
    out.hero_experience = whole_in(root, "hero_experience", 0, 0, MAX_STORED_EXPERIENCE);
    auto growth = root.find("hero_growth");
    // A missing key is passed on as null, which read_growth_record handles like any other value
    // that is not an object.
    out.hero_growth = read_growth_record(growth != root.end() ? *growth : json());
    out.weapon_loadout = read_loadout(root);
    out.horse_dead = bool_or(root, "horse_dead", false);
    out.mount_selected = bool_or(root, "mount_selected", true);
    out.tutorial_done = bool_or(root, "tutorial_done", false);
    auto stock = root.find("resources");
    out.resources = read_bundle(stock != root.end() ? *stock : json(), ProgressSave::initial_stock());
    if (auto health = finite_number(root, "core_health")) out.core_health = std::clamp(*health, 0.0, MAX_STORED_HEALTH);
    auto buildings = root.find("buildings");
    if (buildings != root.end()) out.buildings = read_building_list(*buildings);
    read_regions(root, out);
    return {std::move(out), std::nullopt};
}

std::optional<json> parse_progress_json(std::string_view text) {
    if (too_deep(text)) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, so the check below must come
    // before any use of root.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return std::nullopt;
    return root;
}

ProgressReadResult read_progress_text(std::string_view text) {
    auto root = parse_progress_json(text);
    if (!root) return {std::nullopt, ProgressRejection::NotJson};
    return read_progress(*root);
}

json to_json(const ProgressSave& s) {
    json out = {{"version", PROGRESS_VERSION},
                {"current_stage", s.current_stage},
                {"highest_unlocked_stage", s.highest_unlocked_stage},
                {"highest_cleared_stage", s.highest_cleared_stage},
                {"hero_level", s.hero_level},
                {"hero_experience", s.hero_experience},
                {"hero_growth", growth_json(s.hero_growth)},
                {"weapon_loadout", s.weapon_loadout},
                {"horse_dead", s.horse_dead},
                {"mount_selected", s.mount_selected},
                {"tutorial_done", s.tutorial_done},
                {"resources", bundle_json(s.resources)},
                {"buildings", building_list_json(s.buildings)}};
    if (s.core_health) out["core_health"] = *s.core_health;
    // The region keys are written only when the caller has set `world`. Without them, the next
    // read takes the region from the current stage and has no lists for other regions.
    if (s.world) {
        out["world"] = {{"active_map_id", s.world->active_map_id}, {"terrain_version", s.world->terrain_version}};
        out["region"] = s.region;
        json regions = json::object();
        // JSON object keys are strings, so region 3 is written as "3"; region_key turns it back
        // into a number.
        for (const auto& [region, list] : s.region_buildings) regions[std::to_string(region)] = building_list_json(list);
        out["region_buildings"] = std::move(regions);
        out["visited_regions"] = s.visited_regions;
    }
    return out;
}

}  // namespace varnhold
