// The record reader and writer: round trip, older forms, and stored values out of range.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hero/hero_growth.h"
#include "game/stage/progress_save.h"
#include "progress_test_support.h"

using namespace varnhold;
using nlohmann::json;

// Declared with C linkage, as libFuzzer expects of its entry point, so that a test below can call
// it like an ordinary function.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// A rejected text fails the expectation but still returns a default record, so the caller's
// remaining checks run instead of reading an empty optional.
ProgressSave read_ok(const std::string& text) {
    ProgressReadResult r = read_progress_text(text);
    EXPECT_TRUE(r.save.has_value()) << text;
    return r.save.value_or(ProgressSave{});
}
}  // namespace

// Compares whole records, so a field that full_record() sets away from its default and that either
// the writer or the reader forgets makes the test fail.
TEST(ProgressRecord, EveryStoredFieldSurvivesARoundTrip) {
    const ProgressSave original = vh_test::full_record();
    const std::string text = eng::files::to_json_text(to_json(original));
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact text";
    ProgressSave back = read_ok(text);
    EXPECT_FALSE(back.world.has_value()) << "world is never read back";
    // The world is written but not read, so it is put back by hand; without this the comparison
    // below would fail on that field alone.
    back.world = original.world;
    EXPECT_EQ(back, original);
    EXPECT_EQ(json::parse(text)["world"]["active_map_id"], "rift");
    // The scale stored beside the level tells the reader that the level needs no conversion.
    // Without it, a saved level 3 would come back as 4, as the migration test shows.
    EXPECT_EQ(json::parse(text)["buildings"][0]["equipment_scale"], EQUIPMENT_LEVEL_SCALE);
}

TEST(ProgressRecord, WithoutTheMapManagerTheRegionKeysAreNotWritten) {
    ProgressSave s = vh_test::full_record();
    // Clearing the world drops all four keys, even though the record still has its own region and
    // visited_regions values.
    s.world.reset();
    json j = to_json(s);
    for (const char* key : {"world", "region", "region_buildings", "visited_regions"}) EXPECT_FALSE(j.contains(key)) << key;
}

TEST(ProgressRecord, OlderFormsAreMigrated) {
    struct Case {
        const char* text;
        int current, unlocked, cleared;
    };
    // In each row the unlocked stage ends one above the cleared stage, and the current stage does
    // not pass the unlocked one. Clearing 10 lifts a stored unlocked 5 to 11, a current stage of
    // 50 is cut to the unlocked 20, and 7.9 loses its fraction and, with no unlocked stage stored,
    // raises that to 7.
    const Case cases[] = {
        {R"({"version":1,"completed_stages":[1,2,3]})", 1, 4, 3},
        {R"({"version":1,"stage_completed":true,"current_stage":1})", 4, 4, 3},
        {R"({"version":1,"highest_cleared_stage":10,"highest_unlocked_stage":5})", 1, 11, 10},
        {R"({"version":1,"current_stage":50,"highest_unlocked_stage":20})", 20, 20, 19},
        {R"({"version":1,"current_stage":7.9})", 7, 7, 6},
    };
    for (const Case& c : cases) {
        ProgressSave s = read_ok(c.text);
        EXPECT_EQ(s.current_stage, c.current) << c.text;
        EXPECT_EQ(s.highest_unlocked_stage, c.unlocked) << c.text;
        EXPECT_EQ(s.highest_cleared_stage, c.cleared) << c.text;
    }

    // The retired skills are added to their successors, which stop at 3. Split 3 plus multi 3
    // makes 6, so 3 ranks are left over for power; arrow_rain 1 plus explosive 2 makes exactly 3
    // and leaves none.
    ProgressSave s = read_ok(R"({"version":1,
        "hero_growth":{"split_arrow":3,"multi_arrow":3,"power":4,"arrow_rain":1,"explosive_arrow":2,"haste":9.0},
        "buildings":[{"id":"wall","position":[1,0,2],"reinforcement_level":3},
                     {"id":"wall","position":[1,0,4],"reinforcement_level":3,"equipment_scale":2}]})");
    EXPECT_EQ(s.hero_growth.at("multi_arrow").as_int(), 3);
    EXPECT_EQ(s.hero_growth.at("explosive_arrow").as_int(), 3);
    EXPECT_EQ(s.hero_growth.at("power").as_int(), 4 + 3) << "surplus bow ranks go to power";
    EXPECT_EQ(s.hero_growth.at("haste").as_int(), 5);
    // The marker records that the merge is done, so a later read does not add the retired ranks
    // again.
    EXPECT_EQ(s.hero_growth.at("bow_skills_version").as_int(), 2);
    EXPECT_FALSE(s.hero_growth.contains("split_arrow"));
    ASSERT_EQ(s.buildings.size(), 2u);
    // The two walls differ in whether equipment_scale is stored: the level without it is converted
    // from 3 to 4, the level with scale 2 stays 3.
    EXPECT_EQ(s.buildings[0].reinforcement_level, 4) << "old five-step scale";
    EXPECT_EQ(s.buildings[1].reinforcement_level, 3);
}

TEST(ProgressRecord, AbsentKeysTakeTheirDefaults) {
    ProgressSave s = read_ok(R"({"version":1,"resources":{"stone":5}})");
    // Defaults apply per kind: storing only stone leaves wood at its starting 20, and the bundle
    // still holds all seven kinds.
    EXPECT_EQ(s.resources.get(ResourceKind::wood), 20);
    EXPECT_EQ(s.resources.get(ResourceKind::stone), 5);
    EXPECT_EQ(s.resources.size(), 7u);
    EXPECT_EQ(s.weapon_loadout, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(s.mount_selected);
    EXPECT_EQ(s.region, 1);
    EXPECT_EQ(s.visited_regions, (std::vector<int>{1}));
    // With no stored core health, the maximum passed in is returned.
    EXPECT_DOUBLE_EQ(s.core_health_for(500.0), 500.0);
    // With no visited list stored, the regions are derived from progress: stage 35 gives regions 1
    // to 4.
    EXPECT_EQ(read_ok(R"({"version":1,"current_stage":35})").visited_regions, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ProgressRecord, CoreHealthIsClampedAndZeroRestoresAFifth) {
    // The maximum is 500. Zero and negative values give a fifth of it, 100, so a loaded core is
    // not already destroyed; 9000 is cut to 500, and 250.5 is kept with its fraction.
    const std::pair<const char*, double> cases[] = {{"0", 100.0}, {"-40", 100.0}, {"9000", 500.0}, {"250.5", 250.5}};
    for (auto [stored, expected] : cases) {
        ProgressSave s = read_ok(std::string(R"({"version":1,"core_health":)") + stored + "}");
        EXPECT_DOUBLE_EQ(s.core_health_for(500.0), expected) << stored;
    }
}

// Values a damaged or edited file may hold: each is defaulted, clamped or dropped, never kept.
TEST(ProgressRecord, HostileValuesAreDefaultedClampedOrDropped) {
    // One record mixes three kinds of damage: values of the wrong type take a default, numbers out
    // of range are clamped, and list entries that cannot be used are dropped without losing their
    // neighbours.
    ProgressSave s = read_ok(R"({"version":1,
        "current_stage":"ten","highest_unlocked_stage":true,"highest_cleared_stage":-4,
        "hero_level":1e12,"hero_experience":-50,"horse_dead":"yes","mount_selected":0,
        "hero_growth":{"power":-3,"vitality":1e300,"speed":"fast","sword_guard":[1]},
        "weapon_loadout":[2,2,7,-1,0.5,"1",0],
        "resources":{"wood":-10,"iron":1e30,"coin":"many","mana":99,"crystal":4.7},
        "core_health":"full",
        "completed_stages":[-1,"x",1e300,8],
        "region":99,
        "region_buildings":{"8":[{"id":"wall","position":[0,0,0]}],"x":[],"2.5":[],"0":[],"3":"no",
                            "4":[{"id":"wall","position":[0,0,0]}]},
        "visited_regions":[3,3,0,9,2,"4",1.5],
        "buildings":[
            {"id":"dragon_gate","position":[0,0,0]},
            {"id":"wall","position":[0,0]},
            {"id":"wall","position":[0,0,"z"]},
            {"id":"wall","position":[null,0,0]},
            {"id":7,"position":[0,0,0]},
            "wall",
            {"id":"wall","position":[1e20,-5,3],"rotation_y":1e300,"health":-7,"reinforcement_level":99,
             "equipment_scale":2,"paid_cost":{"wood":-5,"gold":8,"stone":2.9,"iron":1e99}},
            {"id":"wall","position":[1,2,3],"health":"x","reinforcement_level":-2,"paid_cost":[1,2]}]})");
    EXPECT_EQ(s.current_stage, 1);
    // The completed stage 1e300 outweighs both the 8 beside it and the stored cleared stage of -4.
    // The cleared stage stops one below the cap, so that cleared plus one still fits in
    // MAX_STORED_STAGE.
    EXPECT_EQ(s.highest_unlocked_stage, MAX_STORED_STAGE) << "raised to the completed stage + 1";
    EXPECT_EQ(s.highest_cleared_stage, MAX_STORED_STAGE - 1);
    EXPECT_EQ(s.hero_level, MAX_STORED_HERO_LEVEL);
    EXPECT_EQ(s.hero_experience, 0);
    EXPECT_FALSE(s.horse_dead);
    // The stored 0 is a number, not a boolean, so it does not count as false and the default of
    // true applies.
    EXPECT_TRUE(s.mount_selected);
    EXPECT_EQ(s.hero_growth.at("power").as_int(), 0);
    EXPECT_EQ(s.hero_growth.at("vitality").as_int(), 100000);
    EXPECT_EQ(s.hero_growth.at("speed").as_int(), 0);
    EXPECT_EQ(s.hero_growth.at("sword_guard").as_int(), 0);
    // The repeated 2 counts once, and 7 and -1 are no valid slots. The result holds 0, 1 and 2
    // once each, with the stored first choice still in front.
    EXPECT_EQ(s.weapon_loadout, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(s.resources.get(ResourceKind::wood), 0);
    EXPECT_EQ(s.resources.get(ResourceKind::iron), ResourceBundle::MAX_STORED_AMOUNT);
    EXPECT_EQ(s.resources.get(ResourceKind::coin), 0);
    EXPECT_EQ(s.resources.get(ResourceKind::crystal), 4);
    // The unknown kind mana is ignored, so the bundle keeps its seven kinds.
    EXPECT_EQ(s.resources.size(), 7u);
    // Text leaves the health unset, not zero. The difference matters: unset means full health,
    // while zero would give only a fifth.
    EXPECT_FALSE(s.core_health.has_value());
    EXPECT_EQ(s.region, 8);
    // Region 99 is clamped to 8 first, which makes 8 the live region, and so the list under key
    // "8" is dropped. Key "3" goes because it holds text, and only "4" remains.
    ASSERT_EQ(s.region_buildings.size(), 1u) << "only whole keys 1..8 other than the live region, holding lists";
    EXPECT_EQ(s.region_buildings.count(4), 1u);
    // The stored order is kept, with 3 before 2, and repeats and numbers outside 1 to 8 are
    // dropped. The live region 8 is not added to the list.
    EXPECT_EQ(s.visited_regions, (std::vector<int>{3, 2, 1}));

    // Six of the eight entries go: an unknown id, a position with two coordinates, one with text,
    // one with null, a numeric id and a bare string. The two survivors keep their order, and the
    // indexing below relies on that.
    ASSERT_EQ(s.buildings.size(), 2u);
    const SavedBuilding& a = s.buildings[0];
    EXPECT_EQ(a.position, glm::vec3(MAX_STORED_COORDINATE, -5.0f, 3.0f));
    // 1e300 fits a double but not a float, so merely narrowing it could not give the finite angle
    // expected here. The bound below is slightly above pi to leave room for float rounding.
    EXPECT_TRUE(std::isfinite(a.rotation_y));
    EXPECT_LE(std::abs(a.rotation_y), 3.1416f);
    // Unlike the core, a building with negative health is not raised to a share of its maximum; -7
    // reads as 0.
    EXPECT_EQ(a.health, 0.0);
    EXPECT_EQ(a.reinforcement_level, 20);
    // A stored cost is not filled up with defaults as the player's resources are: the unknown gold
    // is dropped, -5 becomes 0 and 2.9 becomes 2.
    EXPECT_EQ(a.paid_cost, (ResourceBundle{{ResourceKind::wood, 0}, {ResourceKind::stone, 2},
                                           {ResourceKind::iron, ResourceBundle::MAX_STORED_AMOUNT}}));
    const SavedBuilding& b = s.buildings[1];
    EXPECT_FALSE(b.health.has_value());
    EXPECT_EQ(b.reinforcement_level, 1);
    EXPECT_EQ(b.paid_cost, ResourceBundle{}) << "a cost that is no object is an empty bundle";
    // Unreadable health is unset, and health_for() then returns the maximum it is given.
    EXPECT_DOUBLE_EQ(b.health_for(1300.0), 1300.0);
}

// The parser refuses NaN and overflowing literals; a value made some other way is still refused.
TEST(ProgressRecord, NonFiniteNumbersAreRejected) {
    const double nan = std::nan(""), inf = INFINITY;
    json root = {{"version", 1},
                 {"current_stage", nan},
                 {"hero_level", inf},
                 {"core_health", -inf},
                 {"resources", {{"wood", nan}, {"coin", inf}}},
                 {"buildings", json::array({json{{"id", "wall"}, {"position", {nan, 0, 0}}},
                                            json{{"id", "wall"}, {"position", {0, 0, 0}}, {"rotation_y", inf},
                                                 {"health", nan}, {"reinforcement_level", nan}}})}};
    // Takes the built value directly, bypassing the text parser, which would refuse these numbers
    // before the field checks ran.
    ProgressReadResult r = read_progress(root);
    ASSERT_TRUE(r.save);
    EXPECT_EQ(r.save->current_stage, 1);
    // Infinity counts as no number and takes the default 1, whereas the finite 1e12 in the test
    // above is clamped to the highest level.
    EXPECT_EQ(r.save->hero_level, 1);
    EXPECT_FALSE(r.save->core_health);
    EXPECT_EQ(r.save->resources.get(ResourceKind::wood), 20);
    EXPECT_EQ(r.save->resources.get(ResourceKind::coin), 0);
    // A NaN coordinate costs the whole building, since it has no usable place. In the second
    // building only optional fields are bad, so it stays and those fields take their defaults.
    ASSERT_EQ(r.save->buildings.size(), 1u);
    EXPECT_EQ(r.save->buildings[0].rotation_y, 0.0f);
    EXPECT_FALSE(r.save->buildings[0].health);
    EXPECT_EQ(r.save->buildings[0].reinforcement_level, 1);
    json nan_version = {{"version", nan}};
    // NaN is neither equal to nor greater than the known version, so it must be reported as
    // another version and not as a newer one.
    EXPECT_EQ(read_progress(nan_version).rejected, ProgressRejection::OtherVersion);
}

TEST(ProgressRecord, RecordCountsAreCapped) {
    json root = {{"version", 1}, {"buildings", json::array()}};
    // Each wall has its own z coordinate, so no two share a place and only the cap can account for
    // the 50 missing ones.
    for (size_t i = 0; i < MAX_STORED_BUILDINGS + 50; ++i)
        root["buildings"].push_back({{"id", "wall"}, {"position", {0, 0, double(i)}}});
    ProgressReadResult r = read_progress(root);
    ASSERT_TRUE(r.save);
    EXPECT_EQ(r.save->buildings.size(), MAX_STORED_BUILDINGS);
}

TEST(ProgressRecord, WholeFileRejections) {
    // The reasons depend on how far reading gets: text must parse, then be an object, then carry a
    // numeric version of 1. An overflowing core_health fails in the parser, so it rejects the
    // whole file and is not repaired like other bad fields.
    const std::pair<const char*, ProgressRejection> cases[] = {
        {"hello", ProgressRejection::NotJson},
        {R"({"version":1,"current_stage":)", ProgressRejection::NotJson},
        {R"({"version":NaN})", ProgressRejection::NotJson},
        {"[1,2,3]", ProgressRejection::NotObject},
        {"42", ProgressRejection::NotObject},
        {R"({"version":2,"current_stage":9})", ProgressRejection::NewerVersion},
        {R"({"current_stage":9})", ProgressRejection::OtherVersion},
        {R"({"version":"1"})", ProgressRejection::OtherVersion},
        {R"({"version":1,"core_health":1e309})", ProgressRejection::NotJson},
    };
    for (auto [text, why] : cases) {
        ProgressReadResult r = read_progress_text(text);
        EXPECT_FALSE(r.save) << text;
        EXPECT_EQ(r.rejected, why) << text;
    }
    // Extreme nesting must be refused with an ordinary result and must not exhaust the stack. The
    // check after it makes sure that brackets in a text value are not taken for nesting.
    std::string deep(100000, '[');
    EXPECT_EQ(read_progress_text(R"({"version":1,"x":)" + deep).rejected, ProgressRejection::NotJson);
    EXPECT_TRUE(read_progress_text(R"({"version":1,"note":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})").save)
        << "brackets inside strings do not count";
}

// The fuzz entry's own check (what is read writes out and reads back the same) over a few seeds.
TEST(ProgressRecord, TheFuzzEntryAcceptsItsSeeds) {
    // The seeds sit on edges of the format: a live region that also has its own stored list,
    // angles next to pi and minus three pi where wrapping could change the value on a second read,
    // health near the largest double, and bytes that are no JSON or no valid UTF-8.
    const std::string seeds[] = {
        eng::files::to_json_text(to_json(vh_test::full_record())),
        R"({"version":1,"region":4,"region_buildings":{"4":[],"2":[{"id":"wall","position":[0,0,0]}]}})",
        R"({"version":1,"buildings":[{"id":"wall","position":[1,2,3],"rotation_y":3.14159265358979,"health":1e308}]})",
        R"({"version":1,"buildings":[{"id":"wall","position":[1,2,3],"rotation_y":-9.42477796076938}]})",
        "[[[[", "\xff\xfe",
    };
    for (const std::string& s : seeds)
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0) << s;
}

TEST(HeroGrowthRecord, RetiredBowSkillsMigrateOnce) {
    struct Case {
        HeroGrowth record;
        int64_t multi, explosive, power;
    };
    // The fourth row already has version 2, so its split_arrow is removed without being added and
    // multi_arrow stays 1. The last row holds its ranks as doubles: 2 plus 3 makes 5, capped at 3,
    // and the surplus 2 joins power 1 to make 3.
    const Case cases[] = {
        {{{"split_arrow", 2}, {"multi_arrow", 1}}, 3, 0, 0},
        {{{"split_arrow", 3}, {"multi_arrow", 3}, {"power", 4}}, 3, 0, 7},
        {{{"arrow_rain", 1}, {"explosive_arrow", 2}}, 0, 3, 0},
        {{{"bow_skills_version", 2}, {"split_arrow", 3}, {"multi_arrow", 1}}, 1, 0, 0},
        {{{"multi_arrow", 2.0}, {"split_arrow", 3.0}, {"power", 1.0}}, 3, 0, 3},
    };
    for (const Case& c : cases) {
        HeroGrowth g = normalize_growth(eng::Value(c.record));
        EXPECT_EQ(g.at("multi_arrow").as_int(), c.multi);
        EXPECT_EQ(g.at("explosive_arrow").as_int(), c.explosive);
        EXPECT_EQ(g.at("power").as_int(), c.power);
        EXPECT_FALSE(g.contains("split_arrow"));
        // The result has the same 11 entries however few the row stored.
        EXPECT_EQ(g.size(), 11u);
    }
    // A value that is no record at all still gives a complete set of zero ranks, so callers can
    // use at() without checking first.
    EXPECT_EQ(normalize_growth(eng::Value("nonsense")).at("haste").as_int(), 0);
    EXPECT_EQ(read_growth_count({{"power", 2.7}}, "power"), 2);
    // A number too large for a 64-bit integer reads as 0 here, while 2.7 just loses its fraction.
    EXPECT_EQ(read_growth_count({{"power", 1e30}}, "power"), 0) << "beyond a whole count";
}
