/*
 * Reads the progress file through StageProgress and copies out the fields the menu uses.
 */
#include "game/frontend/menu_progress.h"

#include "engine/io/files.h"
#include "game/hero/hero_growth.h"
#include "game/stage/stage_progress.h"

namespace varnhold {

MenuProgress MenuProgress::read(const std::string& folder) {
    MenuProgress out;
    // Set before loading, so that the early return below hands back a complete fresh start.
    out.resources = ProgressSave::initial_stock();
    out.hero_growth = normalize_growth(eng::Value());
    StageProgress progress(folder);
    const std::optional<ProgressSave> save = progress.load();
    if (!save) {
        // Tells a file that could not be used from no file.
        out.file_unusable = eng::files::exists(progress.file_path());
        return out;
    }
    out.highest_unlocked_stage = save->highest_unlocked_stage;
    out.highest_cleared_stage = save->highest_cleared_stage;
    out.resources = save->resources;
    out.hero_level = save->hero_level;
    out.hero_growth = save->hero_growth;
    return out;
}

}  // namespace varnhold
