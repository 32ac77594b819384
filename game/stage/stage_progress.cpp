/*
 * Keeps the campaign state in memory and moves it to and from a JSON file in one folder. inspect
 * classifies what lies at a path, and load and save both act on that result, turning to the
 * temporary file when the main one gives nothing usable. load overwrites the campaign fields, so
 * apply_launch has to come after it; snapshot copies them into the record that save takes. save
 * merges that record with the old file's keys before replacing it, and pending_backup_ carries an
 * unwritten backup over to the next save.
 */
#include "game/stage/stage_progress.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/format.h"
#include "engine/io/files.h"
#include "game/hero/hero_growth.h"

namespace varnhold {
namespace {
using nlohmann::json;

constexpr int TEST_STAGE_MIN = 1;
constexpr int TEST_STAGE_MAX = 80;
constexpr int TEST_LEVEL_MIN = 1;
constexpr int TEST_LEVEL_MAX = 99;

// What lies at a file's place.
struct FileState {
    enum class Kind { Missing, NotAFile, Usable, Unusable } kind = Kind::Missing;
    std::string text;                      // Usable: the whole text
    json root;                             // Usable: the parsed object
    std::optional<ProgressSave> save;      // Usable: read defensively
    ProgressRejection why = ProgressRejection::Unreadable;  // Unusable
};

// text, root and save are filled together at the end and only for Usable, so callers must test
// kind before they read them.
FileState inspect(const std::string& path) {
    FileState out;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return out;
    if (!std::filesystem::is_regular_file(status)) {
        out.kind = FileState::Kind::NotAFile;
        return out;
    }
    // A save may outgrow the small-file cap that settings get; it is never set aside for that.
    constexpr size_t MAX_PROGRESS_FILE_BYTES = size_t{16} << 20;
    auto text = eng::files::read_text(path, nullptr, MAX_PROGRESS_FILE_BYTES);
    // Set before the read so that each early return below reports Unusable. A failed read keeps
    // the default reason Unreadable; the later checks put their own in its place.
    out.kind = FileState::Kind::Unusable;
    if (!text) return out;
    auto root = parse_progress_json(*text);
    if (!root) {
        out.why = ProgressRejection::NotJson;
        return out;
    }
    ProgressReadResult read = read_progress(*root);
    if (!read.save) {
        out.why = *read.rejected;
        return out;
    }
    out.kind = FileState::Kind::Usable;
    out.text = std::move(*text);
    out.root = std::move(*root);
    out.save = std::move(read.save);
    return out;
}

// The format has no colon or slash, so the stamp can stand in a file name. It takes 16 characters
// and the terminator, which fits buf.
std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool parses_as_object(const std::string& text) {
    auto j = parse_progress_json(text);
    return j && j->is_object();
}
}  // namespace

StageProgress::StageProgress(std::string folder)
    : folder_(folder.empty() ? eng::files::user_dir() : std::move(folder)) {}

std::string StageProgress::path_of(std::string_view name) const { return folder_ + "/" + std::string(name); }
std::string StageProgress::file_path() const { return path_of(FILE_NAME); }
std::string StageProgress::tmp_path() const { return path_of(TMP_NAME); }
std::string StageProgress::backup_path() const { return path_of(BACKUP_NAME); }

// When neither file gives a record, state_ is left untouched. The two test flags are not part of
// the record and keep their values.
std::optional<ProgressSave> StageProgress::load() {
    FileState main = inspect(file_path());
    std::optional<ProgressSave> save;
    switch (main.kind) {
        case FileState::Kind::Usable: save = std::move(main.save); break;
        case FileState::Kind::Missing: break;
        case FileState::Kind::NotAFile:
            eng::log_warning("Progress file's place holds no file; playing without saving");
            break;
        case FileState::Kind::Unusable:
            eng::log_warning("瓦恩堡存档格式无效，使用初始进度");
            break;
    }
    // Tried after every kind but Usable. The temporary file is only read, not renamed, so the next
    // save can still carry its keys forward.
    if (!save) {
        FileState tmp = inspect(tmp_path());
        if (tmp.kind == FileState::Kind::Usable) {
            eng::log_warning("Progress recovered from the temporary file of an interrupted save");
            save = std::move(tmp.save);
        }
    }
    if (!save) return std::nullopt;

    state_.current_stage = save->current_stage;
    state_.highest_unlocked_stage = save->highest_unlocked_stage;
    state_.highest_cleared_stage = save->highest_cleared_stage;
    state_.level = save->hero_level;
    state_.experience = save->hero_experience;
    state_.resources = save->resources;
    state_.mount_selected = save->mount_selected;
    state_.tutorial_done = save->tutorial_done;
    state_.current_region = save->region;
    state_.region_buildings = save->region_buildings;
    state_.visited_regions = save->visited_regions;
    return save;
}

// A test launch with a stage in range sets the progress directly. Any other launch, including a
// test one asking for stage 81, may only pick a stage that is already unlocked; otherwise
// current_stage stays, and out.stage reports it.
LaunchApplied StageProgress::apply_launch(const LaunchRequest& request) {
    CampaignState& s = state_;
    s.test_mode_active = request.test_mode;
    s.test_mode_persists = request.test_mode && request.test_persist;
    LaunchApplied out;
    const int stage = request.stage;
    if (s.test_mode_active && stage >= TEST_STAGE_MIN && stage <= TEST_STAGE_MAX) {
        s.current_stage = stage;
        // Launching stage 10 without persistence gives unlocked 10 and cleared 9, whatever was
        // loaded. With persistence and 25 already unlocked, 25 stays, because these values can
        // reach the progress file.
        s.highest_unlocked_stage = s.test_mode_persists ? std::max(stage, s.highest_unlocked_stage) : stage;
        s.highest_cleared_stage = s.test_mode_persists ? std::max(stage - 1, s.highest_cleared_stage) : stage - 1;
        for (const ResourceBundle::Entry& e : request.resource_additions.entries()) {
            // A kind the stock does not have is skipped, a negative amount counts as 0, and the
            // sum is cut to MAX_STORED_AMOUNT.
            if (!s.resources.has(e.kind)) continue;
            s.resources.add(e.kind, std::max<int64_t>(0, e.amount));
            s.resources.set(e.kind, std::min(s.resources.get(e.kind), ResourceBundle::MAX_STORED_AMOUNT));
        }
        s.level = std::clamp(request.hero_level, TEST_LEVEL_MIN, TEST_LEVEL_MAX);
        s.experience = 0;
        out.test_stage = true;
        out.hero_growth = normalize_growth(eng::Value(request.hero_growth));
        out.hero_level = s.level;
    } else if (stage >= 1 && stage <= s.highest_unlocked_stage) {
        s.current_stage = stage;
    }
    out.stage = s.current_stage;
    return out;
}

// Mirrors the copying in load: a campaign field added to one must be added to the other, or it is
// lost between sessions.
ProgressSave StageProgress::snapshot() const {
    ProgressSave out;
    out.current_stage = state_.current_stage;
    out.highest_unlocked_stage = state_.highest_unlocked_stage;
    out.highest_cleared_stage = state_.highest_cleared_stage;
    out.hero_level = state_.level;
    out.hero_experience = state_.experience;
    out.resources = state_.resources;
    out.mount_selected = state_.mount_selected;
    out.tutorial_done = state_.tutorial_done;
    out.region = state_.current_region;
    out.region_buildings = state_.region_buildings;
    out.visited_regions = state_.visited_regions;
    return out;
}

SaveOutcome StageProgress::save(const ProgressSave& record, bool test_session_active) {
    if (state_.test_mode_active && !state_.test_mode_persists) return SaveOutcome::NotPersisted;
    // Past the first guard, test_mode_persists is false only for a launch that is not a test. A
    // set session flag then contradicts state_, and the write is stopped.
    if (!state_.test_mode_persists && test_session_active) {
        eng::log_warning("测试会话尝试写入正式存档，已拦截");
        return SaveOutcome::Refused;
    }
    json out = to_json(record);
    FileState old = inspect(file_path());
    if (old.kind == FileState::Kind::NotAFile) {
        eng::log_warning("Progress not saved: the progress file's place holds no file");
        return SaveOutcome::Failed;
    }
    // If the unusable file cannot be moved, the save ends here, because the replace below would
    // destroy its only copy.
    if (old.kind == FileState::Kind::Unusable && !keep_aside(old.why)) return SaveOutcome::Failed;
    // The file the new one replaces; after a cut-off save that is the temporary file.
    if (old.kind != FileState::Kind::Usable) old = inspect(tmp_path());
    if (old.kind == FileState::Kind::Usable) {
        // Top-level keys that the record does not write survive from the old file; for a key in
        // both, the new value wins. Nested objects are not merged.
        for (auto it = old.root.begin(); it != old.root.end(); ++it)
            if (!out.contains(it.key())) out[it.key()] = it.value();
        // The first "world" written over a file without one calls for a backup of the old text. A
        // text already pending is kept, so a retry still writes the earlier one.
        if (out.contains("world") && !old.root.contains("world") && !pending_backup_) pending_backup_ = old.text;
    }
    // Without its backup the save goes ahead minus "world". pending_backup_ stays set, so the next
    // save tries the backup again.
    if (pending_backup_ && !make_backup()) out.erase("world");

    const std::string text = eng::files::to_json_text(out);
    std::string error;
    switch (eng::files::atomic_replace(file_path(), text, tmp_path(), parses_as_object, &error)) {
        case eng::files::ReplaceStep::Done: return SaveOutcome::Written;
        case eng::files::ReplaceStep::Verify:
            eng::log_warning("瓦恩堡进度临时文件校验失败，保留原存档");
            return SaveOutcome::Failed;
        case eng::files::ReplaceStep::Rename:
            return write_in_place(text, error) ? SaveOutcome::Written : SaveOutcome::Failed;
        default:
            eng::log_warning(eng::strformat("无法保存瓦恩堡进度：%s", error.c_str()));
            return SaveOutcome::Failed;
    }
}

bool StageProgress::keep_aside(ProgressRejection why) {
    const std::string base = path_of("varnhold_progress.rejected-" + std::string(rejection_id(why)) + "-" + utc_stamp());
    std::string target = base + ".json";
    // The rename would replace an existing target, so a taken name gets a number: base.json, then
    // base-2.json, then base-3.json.
    for (int n = 2; eng::files::exists(target); ++n) target = base + "-" + std::to_string(n) + ".json";
    std::string error;
    if (!eng::files::rename_replace(file_path(), target, &error)) {
        eng::log_warning(eng::strformat("Progress not saved: the unusable progress file could not be kept aside (%s)",
                                        error.c_str()));
        return false;
    }
    eng::log_warning(eng::strformat("Unusable progress file (%s) kept as %s", std::string(rejection_id(why)).c_str(),
                                    std::filesystem::path(target).filename().c_str()));
    return true;
}

// Needs pending_backup_ to hold a text, which is dropped only once a backup exists on disk.
bool StageProgress::make_backup() {
    // An existing backup is left as it is and counts as success, so later saves do not overwrite
    // the first copy.
    if (eng::files::exists(backup_path())) {
        pending_backup_.reset();
        return true;
    }
    std::string error;
    if (!eng::files::atomic_write_text(backup_path(), *pending_backup_, &error)) {
        eng::log_warning(eng::strformat("Progress backup failed (%s); tried again at the next save", error.c_str()));
        return false;
    }
    pending_backup_.reset();
    return true;
}

// Reached only when the rename step failed. rename_error tells why this path was taken, and error
// tells why the direct write failed too.
bool StageProgress::write_in_place(const std::string& text, const std::string& rename_error) {
    eng::log_warning(eng::strformat("替换瓦恩堡存档失败（%s），改为直接写入", rename_error.c_str()));
    // The verified temporary file stays beside it: a write cut off here is recovered from it.
    std::string error;
    if (!eng::files::write_text(file_path(), text, &error)) {
        eng::log_warning(eng::strformat("无法保存瓦恩堡进度：%s", error.c_str()));
        return false;
    }
    return true;
}

}  // namespace varnhold
