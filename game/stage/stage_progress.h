#pragma once
// The stage's campaign state and its trip through the progress file: the read at start-up, the
// launch request's changes, and the guarded, crash-safe write.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/campaign/resource_bundle.h"
#include "game/campaign/launch_request.h"
#include "game/stage/progress_save.h"

namespace varnhold {

// The campaign fields of the stage, with their initial values.
struct CampaignState {
    int current_stage = 1;
    int highest_unlocked_stage = 1;
    int highest_cleared_stage = 0;
    int level = 1;
    int64_t experience = 0;
    ResourceBundle resources = ProgressSave::initial_stock();
    bool mount_selected = true;
    bool tutorial_done = false;
    int current_region = 0;  // 0: none entered yet
    std::map<int, std::vector<SavedBuilding>> region_buildings;
    std::vector<int> visited_regions;
    bool test_mode_active = false;
    bool test_mode_persists = false;  // only ever true with test_mode_active
};

enum class SaveOutcome {
    Written,       // the file is safely on disk
    NotPersisted,  // a test launch that does not persist: nothing written, nothing to say
    Refused,       // the test-session guard stopped it (logged)
    Failed,        // nothing new on disk; the previous file is intact (logged)
};

// Status-line text for a save that did not reach the disk (Refused or Failed); callers show it in
// place of their success text.
inline constexpr std::string_view SAVE_FAILED_STATUS = "• 进度保存失败，本次更改未写入存档";

// What a launch request changed that the stage must apply to the core and the hero.
struct LaunchApplied {
    bool test_stage = false;  // a test launch with a stage in 1..80 was taken
    int stage = 1;            // the stage now current
    // Only for a test stage: the hero's growth to load (replacing the file's) and its level.
    HeroGrowth hero_growth;
    int hero_level = 1;
};

class StageProgress {
public:
    static constexpr std::string_view FILE_NAME = "varnhold_progress.json";
    static constexpr std::string_view TMP_NAME = "varnhold_progress.tmp.json";
    static constexpr std::string_view BACKUP_NAME = "varnhold_progress.v1_backup.json";

    // folder: where the files live; empty: the per-user data folder.
    explicit StageProgress(std::string folder = {});

    CampaignState& state() { return state_; }
    const CampaignState& state() const { return state_; }

    // Reads the file (or, when it is missing or unusable, a valid temporary file left by a cut-off
    // save) and sets the campaign state from it. Returns the record for what the stage itself
    // applies (hero, core tier and health, buildings); none leaves the state initial.
    std::optional<ProgressSave> load();

    // Steps 10-12 of the start-up: test flags, stage numbers, additions and hero level.
    LaunchApplied apply_launch(const LaunchRequest& request);

    // A record of the campaign state; the stage fills in the hero (growth, loadout, horse), the
    // core health, `buildings` and, with the map manager, `world`.
    ProgressSave snapshot() const;

    // The guards (non-persisting test launch; the session's test flag), then the safe write:
    // carried-forward keys, the one-time backup, an unusable old file kept aside, temporary file,
    // read back, atomic rename. Written only when the file is safely on disk.
    SaveOutcome save(const ProgressSave& record, bool test_session_active);

    std::string file_path() const;
    std::string tmp_path() const;
    std::string backup_path() const;

private:
    std::string path_of(std::string_view name) const;
    // Moves an unusable progress file to a name that says why; false (logged) when it cannot.
    bool keep_aside(ProgressRejection why);
    // Writes the pending copy of the old file once; false (logged) when it fails.
    bool make_backup();
    bool write_in_place(const std::string& text, const std::string& rename_error);

    std::string folder_;
    CampaignState state_;
    std::optional<std::string> pending_backup_;  // old text of a backup that failed; retried
};

}  // namespace varnhold
