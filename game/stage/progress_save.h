#pragma once
// The progress file's record (ProgressSave with its SavedBuilding entries), its defensive reader
// and its JSON form. No file access here: StageProgress does that.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_bundle.h"
#include "game/campaign/launch_request.h"
#include "game/map/varnhold_map_data.h"

namespace varnhold {

inline constexpr int PROGRESS_VERSION = 1;
// Scale of the reinforcement levels written with every building (older files used 1..5).
inline constexpr int EQUIPMENT_LEVEL_SCALE = 2;

// Ranges of stored values; anything outside is clamped on reading so later sums cannot overflow.
inline constexpr int MAX_STORED_STAGE = 100000;
inline constexpr int MAX_STORED_HERO_LEVEL = 10000;
inline constexpr int64_t MAX_STORED_EXPERIENCE = 1'000'000'000;
inline constexpr double MAX_STORED_HEALTH = 1.0e9;
inline constexpr float MAX_STORED_COORDINATE = 10000.0f;  // metres from the origin, each axis
// Record counts read from one file; the rest are dropped.
inline constexpr size_t MAX_STORED_BUILDINGS = 1024;      // per list
inline constexpr size_t MAX_STORED_STAGE_LIST = 1024;     // `completed_stages` entries looked at

// One placed building as stored (in `buildings` and in each region's list).
struct SavedBuilding {
    BuildingId id;                 // always a catalogue key after reading
    glm::vec3 position{0.0f};      // global position, metres, finite
    float rotation_y = 0.0f;       // yaw, radians, within -pi..pi after reading
    std::optional<double> health;  // 0 marks a ruin; none: full health. Finite, 0..MAX_STORED_HEALTH
    int reinforcement_level = 1;   // 1..20 on the current scale (older scales converted on reading)
    std::optional<ResourceBundle> paid_cost;  // stock kinds only, whole counts >= 0; none: no metadata

    // Health to restore once the level's maximum is set: clamped to 0..max_health, max when absent.
    double health_for(double max_health) const;

    bool operator==(const SavedBuilding&) const = default;
};

// What the map manager stores about the loaded map; written, never read back.
struct WorldRecord {
    MapId active_map_id;
    int terrain_version = 1;

    bool operator==(const WorldRecord&) const = default;
};

// The whole progress file. After `read_progress` every field is in range and the stage numbers are
// consistent (unlocked >= cleared + 1, current within 1..unlocked).
struct ProgressSave {
    int current_stage = 1;
    int highest_unlocked_stage = 1;
    int highest_cleared_stage = 0;
    int hero_level = 1;          // 1..MAX_STORED_HERO_LEVEL
    int64_t hero_experience = 0; // 0..MAX_STORED_EXPERIENCE
    HeroGrowth hero_growth;      // migrated and capped (game/hero/hero_growth.h)
    std::vector<int> weapon_loadout{0, 1, 2};  // three distinct indices 0..2
    bool horse_dead = false;
    bool mount_selected = true;
    bool tutorial_done = false;
    ResourceBundle resources = initial_stock();  // all seven kinds, 0..MAX_STORED_AMOUNT
    std::optional<double> core_health;           // none: the core's maximum
    std::vector<SavedBuilding> buildings;        // the live region's, placing order

    // With the map manager: present on writing when it is on. Reading never fills `world`.
    std::optional<WorldRecord> world;
    int region = 1;  // 1..8: the stored region, else the chapter of current_stage; picks the core tier
    std::map<int, std::vector<SavedBuilding>> region_buildings;  // keys 1..8, never `region`
    std::vector<int> visited_regions;  // 1..8, no repeats, file order; default 1..region

    // Wood 20, every other kind 0, in stock order.
    static ResourceBundle initial_stock();
    // Core health to restore once the tier's maximum is set: clamped to 0..max_health (max when
    // absent); 0 gives 20 % of the maximum.
    double core_health_for(double max_health) const;

    bool operator==(const ProgressSave&) const = default;
};

// Why a file cannot be used; its text goes into the kept-aside file name.
enum class ProgressRejection { Unreadable, NotJson, NotObject, NewerVersion, OtherVersion };
std::string_view rejection_id(ProgressRejection why);  // "unreadable", "not-json", ...

struct ProgressReadResult {
    std::optional<ProgressSave> save;           // set when usable
    std::optional<ProgressRejection> rejected;  // set otherwise
};

// JSON text parsed without exceptions; none for malformed text or nesting too deep to handle safely.
std::optional<nlohmann::json> parse_progress_json(std::string_view text);
// Parses and reads a file's text defensively: unknown kinds, bad records and non-finite numbers
// are dropped or defaulted, counts capped; only the whole-file rejections above refuse it.
ProgressReadResult read_progress_text(std::string_view text);
ProgressReadResult read_progress(const nlohmann::json& root);
// Whether `root` is a usable file (a version-1 object); the reason when not.
std::optional<ProgressRejection> check_progress(const nlohmann::json& root);

// One record from a stored value; none when it is unusable (not an object, no catalogue id, a
// position without exactly three finite numbers).
std::optional<SavedBuilding> read_saved_building(const nlohmann::json& record);
nlohmann::json to_json(const SavedBuilding& building);

// The record as written: `version` to `buildings`, and with `world` the four map-manager keys.
nlohmann::json to_json(const ProgressSave& save);

}  // namespace varnhold
