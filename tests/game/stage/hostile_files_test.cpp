// Damaged and hostile progress files: the stage starts, plays and saves, and no stored bytes are
// lost: an unusable file is kept aside under a name that says why before the new one is written.
#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

#include "engine/core/log.h"
#include "game/stage/stage_progress.h"
#include "progress_test_support.h"

using namespace varnhold;
namespace fs = std::filesystem;

namespace {
// Each row drives one test run. A null kept_as means load() must return a record with its values
// repaired. Otherwise load() must return nothing, and the next save must leave one file whose name
// contains kept_as and whose bytes are the original ones.
struct HostileFile {
    const char* name;
    std::string bytes;
    const char* kept_as;  // rejected-<why>; nullptr: readable, values repaired on reading
    int current_stage;    // as loaded
};

// The fixed seed gives the same bytes on every run, so a failing row can be repeated. Each char
// takes the low eight bits of one draw, so zero bytes and invalid UTF-8 can occur.
std::string random_bytes(size_t n) {
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

std::vector<HostileFile> hostile_files() {
    // Valid on its own and used only for the truncated row: half of its 138 characters is 69,
    // which cuts the text right after the "buildings" key, before its colon.
    const std::string good = R"({"version":1,"current_stage":4,"highest_unlocked_stage":6,"buildings":[)"
                             R"({"id":"wall","position":[1,0,2]},{"id":"wall","position":[3,0,2]}]})";
    // Size decides between repair and rejection: 1e300 still fits a double, so the stage is
    // clamped to MAX_STORED_STAGE, while 1e309 does not fit, so the parser refuses the whole file.
    // A stage of the wrong type, such as "4", falls back to 1 instead of being converted.
    return {
        {"not_json", "this is no save", "rejected-not-json", 1},
        {"empty", "", "rejected-not-json", 1},
        {"json_array", "[1,2,3]", "rejected-not-object", 1},
        {"higher_version", R"({"version":2,"current_stage":40,"new_feature":{}})", "rejected-newer-version", 1},
        {"no_version", R"({"current_stage":40})", "rejected-other-version", 1},
        {"nan_literal", R"({"version":1,"current_stage":NaN})", "rejected-not-json", 1},
        {"truncated", good.substr(0, good.size() / 2), "rejected-not-json", 1},
        {"random_bytes", random_bytes(4096), "rejected-not-json", 1},
        {"wrong_types", R"({"version":1,"current_stage":"4","resources":[1],"buildings":{"a":1},)"
                        R"("hero_growth":"x","weapon_loadout":7,"region_buildings":[],"visited_regions":{}})",
         nullptr, 1},
        {"number_overflow", R"({"version":1,"current_stage":1e309})", "rejected-not-json", 1},
        {"huge_and_negative", R"({"version":1,"current_stage":1e300,"hero_level":-3,"hero_experience":-1,)"
                              R"("resources":{"wood":-5,"coin":1e300},"completed_stages":[-2],"buildings":[)"
                              R"({"id":"wall","position":[0,0,0],"health":-1,"reinforcement_level":-9}]})",
         nullptr, MAX_STORED_STAGE},
        {"unknown_buildings", R"({"version":1,"current_stage":3,"highest_unlocked_stage":3,"buildings":[)"
                              R"({"id":"moon_cannon","position":[0,0,0]},{"id":"wall","position":[1,0,1]}]})",
         nullptr, 3},
    };
}
}  // namespace

class HostileProgressFile : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileProgressFile, TheStagePlaysOnAndTheBytesAreKept) {
    const HostileFile& c = GetParam();
    fs::path dir = vh_test::fresh_progress_dir();
    fs::path file = dir / "varnhold_progress.json";
    vh_test::put_file(file, c.bytes);
    // Created before the first load so that the messages of both load() and save() are captured.
    eng::LogCapture log;

    StageProgress p(dir.string());
    auto loaded = p.load();
    EXPECT_EQ(loaded.has_value(), c.kept_as == nullptr);
    // Holds for rejected files too: when load() returns nothing, state() still holds a playable
    // start at stage 1.
    EXPECT_EQ(p.state().current_stage, c.current_stage);
    if (c.kept_as) {
        EXPECT_TRUE(log.contains("瓦恩堡存档格式无效，使用初始进度"));
    }
    // Checked before any save, because setting the file aside belongs to save(); a load alone must
    // leave it in place.
    EXPECT_EQ(vh_test::file_bytes(file), c.bytes) << "reading never changes the file";
    if (loaded) {  // repaired on reading
        // Ids without a definition, such as moon_cannon, must be gone by now, so code that looks
        // up a loaded building finds one.
        for (const SavedBuilding& b : loaded->buildings) EXPECT_NE(find_building(b.id), nullptr);
        EXPECT_GE(loaded->hero_level, 1);
        EXPECT_GE(loaded->resources.get(ResourceKind::wood), 0);
    }

    p.state().current_stage = 1;
    ASSERT_EQ(p.save(p.snapshot(), false), SaveOutcome::Written);
    EXPECT_TRUE(read_progress_text(vh_test::file_bytes(file)).save) << "the new file is usable";
    if (c.kept_as) {
        std::vector<fs::path> kept;
        // Matches by substring because the rest of the name is not fixed here. Exactly one match
        // is required, which also makes kept[0] below valid.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(c.kept_as) != std::string::npos) kept.push_back(e.path());
        ASSERT_EQ(kept.size(), 1u) << c.kept_as;
        EXPECT_EQ(vh_test::file_bytes(kept[0]), c.bytes);
        EXPECT_EQ(kept[0].extension(), ".json");
        EXPECT_TRUE(log.contains("kept as varnhold_progress.rejected-"));
    }
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, HostileProgressFile, ::testing::ValuesIn(hostile_files()),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory or an unwritable place where the file should be: the stage loads nothing, logs, and
// every save reports its failure without touching what is there.
TEST(UnusableProgressPlace, TheStageKeepsPlayingWithoutSaving) {
    fs::path dir = vh_test::fresh_progress_dir();
    // The directory takes the name of the progress file and is not empty, so replacing or clearing
    // it would lose the note that is compared at the end.
    fs::create_directories(dir / "varnhold_progress.json" / "inside");
    vh_test::put_file(dir / "varnhold_progress.json" / "inside" / "note", "mine");
    fs::path not_a_folder = dir / "plain_file";
    vh_test::put_file(not_a_folder, "x");
    // The second folder is itself a regular file, so no path below it can be opened or created.
    for (const fs::path& folder : {dir, not_a_folder}) {
        eng::LogCapture log;
        StageProgress p(folder.string());
        EXPECT_FALSE(p.load());
        EXPECT_EQ(p.state().current_stage, 1);
        for (int i = 0; i < 2; ++i) {
            // The stage is 1 and then 2, so the second save carries a changed state and must
            // report its failure again.
            p.state().current_stage = 1 + i;
            EXPECT_EQ(p.save(p.snapshot(), false), SaveOutcome::Failed);
        }
        EXPECT_GE(log.count(eng::LogLevel::Warning), 2u) << folder;
    }
    EXPECT_EQ(vh_test::file_bytes(dir / "varnhold_progress.json" / "inside" / "note"), "mine");
    EXPECT_EQ(vh_test::file_bytes(not_a_folder), "x");
}

TEST(UnusableProgressPlace, AFileThatCannotBeReadIsKeptAside) {
    // Root can read the file whatever its mode, so load() would succeed and the case would not
    // arise.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::path dir = vh_test::fresh_progress_dir();
    fs::path file = dir / "varnhold_progress.json";
    vh_test::put_file(file, R"({"version":1,"current_stage":9,"highest_unlocked_stage":9})");
    // The content is valid, so only the missing permission makes load() fail. Renaming depends on
    // the rights of the directory, not of the file, so the file can still be moved aside.
    fs::permissions(file, fs::perms::none);
    StageProgress p(dir.string());
    EXPECT_FALSE(p.load());
    EXPECT_EQ(p.save(p.snapshot(), false), SaveOutcome::Written);
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir))
        kept |= e.path().filename().string().starts_with("varnhold_progress.rejected-unreadable-");
    EXPECT_TRUE(kept);
}
