// The stage's progress through the file: load and save, carried keys, the one-time backup, the
// test-session guard, launch requests, failed writes and recovery after a cut-off save.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/stage/stage_progress.h"
#include "progress_test_support.h"

using namespace varnhold;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// The remaining fields keep the defaults of LaunchRequest. Tests that need growth, level or extra
// resources set them on the result.
LaunchRequest launch(int stage, bool test_mode, bool persist = false) {
    LaunchRequest r;
    r.stage = stage;
    r.test_mode = test_mode;
    r.test_persist = persist;
    return r;
}

// Each test gets its own folder and log capture. StageProgress objects are built inside the tests,
// often two on one folder, so that the second sees just what reached the disk.
class StageProgressTest : public ::testing::Test {
protected:
    void SetUp() override { dir = vh_test::fresh_progress_dir(); }
    // The fault setting lives outside the fixture, so one left on would make the writes of later
    // tests fail.
    void TearDown() override { eng::files::set_atomic_write_fault(""); }

    fs::path file() const { return dir / "varnhold_progress.json"; }
    json file_json() const { return json::parse(vh_test::file_bytes(file())); }
    // A save of the stage's current state with the parts the stage adds.
    SaveOutcome save(StageProgress& p, bool with_world = false, bool session_flag = false) {
        // The snapshot covers the campaign state, while core health and the world record are
        // filled in here. Leaving out the world stands for a stage with the map manager off.
        ProgressSave r = p.snapshot();
        r.core_health = 321.0;
        if (with_world) r.world = WorldRecord{.active_map_id = "gorge", .terrain_version = 2};
        return p.save(r, session_flag);
    }

    fs::path dir;
    eng::LogCapture log;
};
}  // namespace

TEST_F(StageProgressTest, SavedStateLoadsBackWhole) {
    StageProgress p(dir.string());
    ProgressSave full = vh_test::full_record();
    ASSERT_EQ(p.save(full, false), SaveOutcome::Written);
    // The temporary file belongs to a save in progress, so a finished one must not leave it
    // behind.
    EXPECT_FALSE(fs::exists(dir / "varnhold_progress.tmp.json"));

    StageProgress q(dir.string());
    auto back = q.load();
    ASSERT_TRUE(back);
    // The world record is copied across to keep it out of the comparison. Each other field has to
    // come back from the file.
    back->world = full.world;
    EXPECT_EQ(*back, full);
    const CampaignState& s = q.state();
    EXPECT_EQ(s.current_stage, 27);
    EXPECT_EQ(s.highest_unlocked_stage, 31);
    EXPECT_EQ(s.level, 14);
    EXPECT_EQ(s.experience, 77);
    EXPECT_EQ(s.resources, full.resources);
    EXPECT_FALSE(s.mount_selected);
    EXPECT_TRUE(s.tutorial_done);
    EXPECT_EQ(s.current_region, 3);
    EXPECT_EQ(s.region_buildings, full.region_buildings);
    EXPECT_EQ(s.visited_regions, full.visited_regions);
    EXPECT_EQ(q.snapshot().resources, full.resources);
}

// A missing file is the normal first start: load returns nothing, the state keeps its defaults and
// no warning is logged.
TEST_F(StageProgressTest, NoFileKeepsTheInitialStateSilently) {
    StageProgress p(dir.string());
    EXPECT_FALSE(p.load());
    EXPECT_EQ(p.state().current_stage, 1);
    EXPECT_EQ(p.state().resources.get(ResourceKind::wood), 20);
    EXPECT_TRUE(log.lines().empty());
}

// The file holds keys that a save without a world record does not write itself. They must survive
// a load and save unchanged, including later_key, which the record does not know at all.
TEST_F(StageProgressTest, KeysTheNewRecordLacksAreCarriedForward) {
    vh_test::put_file(file(), R"({"version":1,"completed_stages":[1,2,3],"region":5,"world":{"active_map_id":"basin"},)"
                              R"("region_buildings":{"2":[]},"visited_regions":[1,5],"later_key":{"a":[1,2]}})");
    StageProgress p(dir.string());
    ASSERT_TRUE(p.load());
    // The file has no highest_unlocked_stage. It is derived from the completed list: stages 1 to 3
    // done opens stage 4.
    EXPECT_EQ(p.state().highest_unlocked_stage, 4);
    ASSERT_EQ(save(p), SaveOutcome::Written);  // map manager off
    json j = file_json();
    EXPECT_EQ(j["completed_stages"], json::parse("[1,2,3]"));
    EXPECT_EQ(j["region"], 5);
    EXPECT_EQ(j["world"]["active_map_id"], "basin");
    EXPECT_EQ(j["visited_regions"], json::parse("[1,5]"));
    EXPECT_EQ(j["later_key"], json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(j["highest_unlocked_stage"], 4);

    StageProgress q(dir.string());
    EXPECT_EQ(q.load()->region, 5) << "the stored region still picks the core tier";
}

// The backup is due when a record with a world is about to replace a file without one. It keeps
// the old text byte for byte.
TEST_F(StageProgressTest, TheV1BackupIsMadeOnceWithTheOldText) {
    const std::string old_text = R"({"version":1,"current_stage":3,"highest_unlocked_stage":3})";
    vh_test::put_file(file(), old_text);
    StageProgress p(dir.string());
    p.load();
    ASSERT_EQ(save(p, true), SaveOutcome::Written);
    EXPECT_EQ(vh_test::file_bytes(dir / "varnhold_progress.v1_backup.json"), old_text);
    EXPECT_EQ(file_json()["world"]["active_map_id"], "gorge");

    // Changing the stage makes this record differ from the last, so a backup taken from the newer
    // file could not match the old text.
    p.state().current_stage = 2;
    ASSERT_EQ(save(p, true), SaveOutcome::Written);
    vh_test::put_file(file(), R"({"version":1})");  // no world again: still no second backup
    ASSERT_EQ(save(p, true), SaveOutcome::Written);
    // The last file again lacked a world, but an existing backup is kept: overwriting it would
    // lose the oldest progress.
    EXPECT_EQ(vh_test::file_bytes(dir / "varnhold_progress.v1_backup.json"), old_text);
}

TEST_F(StageProgressTest, AFailedBackupIsLoggedAndTriedAgainAtTheNextSave) {
    const std::string old_text = R"({"version":1,"current_stage":2,"highest_unlocked_stage":2})";
    vh_test::put_file(file(), old_text);
    // A folder sitting on the backup's temporary name makes that write fail while the main file
    // can still be written.
    fs::create_directories(dir / "varnhold_progress.v1_backup.json.tmp");  // the backup cannot be written
    StageProgress p(dir.string());
    p.load();
    // A failed backup does not block the save, so progress is still stored.
    ASSERT_EQ(save(p, true), SaveOutcome::Written);
    EXPECT_TRUE(log.contains("backup failed"));
    EXPECT_FALSE(fs::exists(dir / "varnhold_progress.v1_backup.json"));
    EXPECT_FALSE(file_json().contains("world")) << "held back so the next save meets the same condition";

    fs::remove_all(dir / "varnhold_progress.v1_backup.json.tmp");
    p.state().current_stage = 1;
    ASSERT_EQ(save(p, true), SaveOutcome::Written);
    // The save before has already rewritten the main file, so the old text cannot come from there.
    // It has to be kept from the load until a backup succeeds.
    EXPECT_EQ(vh_test::file_bytes(dir / "varnhold_progress.v1_backup.json"), old_text);
    EXPECT_TRUE(file_json().contains("world"));
}

TEST_F(StageProgressTest, TestLaunchesAndTheTestSessionGuard) {
    struct Case {
        bool test_mode, persist, session_flag;
        SaveOutcome expected;
        bool warns;
    };
    // The columns are test mode, persistence, session flag, result and warning. A test launch
    // without persistence is skipped silently whatever the flag says. A normal launch under the
    // flag is refused with a warning. With persistence on, the flag no longer stops the write.
    const Case cases[] = {
        {true, false, true, SaveOutcome::NotPersisted, false},
        {true, false, false, SaveOutcome::NotPersisted, false},
        {false, false, true, SaveOutcome::Refused, true},
        {true, true, true, SaveOutcome::Written, false},
        {false, false, false, SaveOutcome::Written, false},
    };
    for (const Case& c : cases) {
        const std::string old_text = R"({"version":1,"current_stage":1})";
        // Put back for each case, because a case that is written replaces the text the next one
        // compares with.
        vh_test::put_file(file(), old_text);
        log.clear();
        StageProgress p(dir.string());
        p.load();
        p.apply_launch(launch(5, c.test_mode, c.persist));
        SaveOutcome got = save(p, false, c.session_flag);
        EXPECT_EQ(got, c.expected) << c.test_mode << c.persist << c.session_flag;
        EXPECT_EQ(log.contains("测试会话尝试写入正式存档，已拦截"), c.warns);
        // Ties the returned outcome to the disk: the text may differ from the old one exactly when
        // the outcome is Written.
        EXPECT_EQ(vh_test::file_bytes(file()) == old_text, got != SaveOutcome::Written);
    }
}

TEST_F(StageProgressTest, LaunchRequestsSetTheStageNumbers) {
    vh_test::put_file(file(), R"({"version":1,"current_stage":12,"highest_unlocked_stage":50,"highest_cleared_stage":49,)"
                              R"("hero_level":40,"hero_experience":9})");
    // Each call loads the same file into a new object and does not save, so no launch affects the
    // next. It also checks that the returned stage agrees with the state.
    auto launched = [&](const LaunchRequest& r) {
        auto p = std::make_unique<StageProgress>(dir.string());
        p->load();
        LaunchApplied a = p->apply_launch(r);
        EXPECT_EQ(a.stage, p->state().current_stage);
        return p;
    };
    LaunchRequest test30 = launch(30, true);
    // Additions only add: stone goes from 0 to 7, while the negative wood entry is ignored and
    // leaves the starting 20.
    test30.resource_additions = {{ResourceKind::stone, 7}, {ResourceKind::wood, -5}};
    test30.hero_level = 120;
    test30.hero_growth = {{"haste", 9}};
    auto plain = launched(test30);
    // Without persistence the file's 50 and 49 give way to the tested stage: 30 unlocked and 29
    // cleared.
    EXPECT_EQ(plain->state().highest_unlocked_stage, 30);
    EXPECT_EQ(plain->state().highest_cleared_stage, 29);
    EXPECT_EQ(plain->state().resources.get(ResourceKind::stone), 7);
    EXPECT_EQ(plain->state().resources.get(ResourceKind::wood), 20);
    // The requested level 120 is capped at 99, and setting a level discards the 9 experience from
    // the file.
    EXPECT_EQ(plain->state().level, 99);
    EXPECT_EQ(plain->state().experience, 0);
    EXPECT_FALSE(plain->state().test_mode_persists);

    auto kept = launched(launch(30, true, true));
    // A persisting test launch at stage 30 must not lower the real progress, since this state can
    // reach the file.
    EXPECT_EQ(kept->state().highest_unlocked_stage, 50);
    EXPECT_EQ(kept->state().highest_cleared_stage, 49);
    EXPECT_TRUE(kept->state().test_mode_persists);
    EXPECT_EQ(kept->apply_launch(test30).hero_growth.at("haste"), eng::Value(5)) << "the request's growth is capped";

    EXPECT_EQ(launched(launch(51, false))->state().current_stage, 12) << "above the highest unlocked: ignored";
    // A normal launch may pick up to the highest unlocked stage, with 50 itself included. Zero
    // counts as no choice and keeps the saved stage 12.
    EXPECT_EQ(launched(launch(50, false))->state().current_stage, 50);
    EXPECT_EQ(launched(launch(0, false))->state().current_stage, 12);
    EXPECT_EQ(launched(launch(0, false))->state().level, 40);
}

TEST_F(StageProgressTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    StageProgress p(dir.string());
    ASSERT_EQ(save(p), SaveOutcome::Written);
    const std::string before = vh_test::file_bytes(file());
    p.state().current_stage = 1;
    // The new coin amount makes the next record differ from the stored one, so a write that
    // slipped through would change the bytes compared below.
    p.state().resources.set(ResourceKind::coin, 99);
    // Each fault breaks a different step before the old file is replaced. The verify step has its
    // own message, the other two share one.
    const std::pair<const char*, const char*> faults[] = {
        {"write", "无法保存瓦恩堡进度："}, {"sync", "无法保存瓦恩堡进度："}, {"verify", "瓦恩堡进度临时文件校验失败，保留原存档"}};
    for (auto [fault, warning] : faults) {
        log.clear();
        eng::files::set_atomic_write_fault(fault);
        EXPECT_EQ(save(p), SaveOutcome::Failed) << fault;
        EXPECT_TRUE(log.contains(warning)) << fault;
        EXPECT_EQ(vh_test::file_bytes(file()), before) << fault;
        EXPECT_FALSE(fs::exists(dir / "varnhold_progress.tmp.json")) << fault;
    }
    // A failed rename falls back on writing in place and keeps the checked temporary file.
    eng::files::set_atomic_write_fault("rename");
    EXPECT_EQ(save(p), SaveOutcome::Written);
    EXPECT_TRUE(log.contains("替换瓦恩堡存档失败"));
    EXPECT_EQ(file_json()["resources"]["coin"], 99);
    // After the fallback both files hold the same text, so a complete copy would remain if the
    // write in place were cut off.
    EXPECT_EQ(vh_test::file_bytes(dir / "varnhold_progress.tmp.json"), vh_test::file_bytes(file()));
}

TEST_F(StageProgressTest, TheTemporaryFileOfACutOffSaveRecoversAMissingOrBrokenFile) {
    const std::string tmp_text = R"({"version":1,"current_stage":6,"highest_unlocked_stage":6,"old_key":true})";
    // The empty entry stands for a missing main file, the other for one cut off in the middle of a
    // key.
    for (const char* main_text : {"", R"({"version":1,"current_st)"}) {
        // The round before has saved a valid main file, which would be preferred to the temporary
        // one.
        fs::remove(file());
        if (*main_text) vh_test::put_file(file(), main_text);
        vh_test::put_file(dir / "varnhold_progress.tmp.json", tmp_text);
        log.clear();
        StageProgress p(dir.string());
        ASSERT_TRUE(p.load()) << main_text;
        EXPECT_EQ(p.state().current_stage, 6);
        EXPECT_TRUE(log.contains("recovered"));
        ASSERT_EQ(save(p), SaveOutcome::Written);
        // The save after the recovery puts the recovered progress back under the main name, so the
        // next start no longer depends on the temporary file.
        EXPECT_EQ(file_json()["current_stage"], 6);
        EXPECT_EQ(file_json()["old_key"], true) << "carried forward from the recovered file";
    }
    // A valid file wins over a leftover temporary file.
    vh_test::put_file(dir / "varnhold_progress.tmp.json", tmp_text);
    vh_test::put_file(file(), R"({"version":1,"current_stage":2,"highest_unlocked_stage":2})");
    StageProgress p(dir.string());
    // The leftover says stage 6 and the main file stage 2, so the number shows which one was read.
    // The fallback is not chosen by comparing progress.
    EXPECT_EQ(p.load()->current_stage, 2);
}
