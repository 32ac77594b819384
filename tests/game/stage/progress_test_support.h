/*
 * Gives the progress tests their disk and their sample data: an emptied folder named after the
 * running test, raw byte reads and writes that bypass the save code, and one record to send
 * through it. A test asks for the folder first, then plants or inspects files in it with the two
 * byte helpers. The record sets values that stand out from each other, so a lost or swapped field
 * shows up when a loaded copy is compared with it.
 */
#pragma once
// Fresh folders, raw file access and a full record for the progress file tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/files.h"
#include "game/stage/progress_save.h"

namespace vh_test {

using namespace varnhold;

inline std::filesystem::path fresh_progress_dir() {
    // Null outside a running test, so call this from SetUp or a test body.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have a slash in their names, which would otherwise split the name into
    // nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    const char* base = std::getenv("VH_TEST_TMP");
    auto p = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) / "progress" / name;
    // Files left by an earlier run would be loaded as progress, so the folder is emptied before it
    // is made again.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline void put_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every stored field away from its default, with the map manager's keys.
inline varnhold::ProgressSave full_record() {
    using varnhold::SavedBuilding;
    varnhold::ProgressSave s;
    s.current_stage = 27;
    s.highest_unlocked_stage = 31;
    s.highest_cleared_stage = 30;
    s.hero_level = 14;
    s.hero_experience = 77;
    s.hero_growth = {{"bow_skills_version", 2}, {"power", 6},        {"haste", 5},           {"speed", 2},
                     {"vitality", 3},           {"pierce_arrow", 1}, {"multi_arrow", 3},     {"explosive_arrow", 2},
                     {"sword_sweep", 1},        {"sword_heavy", 0},  {"sword_guard", 3}};
    s.weapon_loadout = {2, 0, 1};
    s.horse_dead = true;
    s.mount_selected = false;
    s.tutorial_done = true;
    s.resources = ResourceBundle::zero_stock();
    int64_t amount = 3;
    // Multiplied before it is stored: the first kind gets 21, the next 147, then 1029, so no two
    // kinds share an amount.
    for (ResourceKind k : RESOURCE_STOCK_ORDER) s.resources.set(k, amount *= 7);
    s.core_health = 812.5;
    SavedBuilding tower{.id = "crossbow_turret",
                        .position = {4.25f, 0.5f, -7.75f},
                        .rotation_y = 1.25f,
                        .health = 340.75,
                        .reinforcement_level = 9,
                        .paid_cost = ResourceBundle{{ResourceKind::wood, 40}, {ResourceKind::iron, 6}}};
    SavedBuilding ruin{.id = "wood_stakes",
                       .position = {-3.0f, 0.0f, 2.0f},
                       .rotation_y = -0.5f,
                       .health = 0.0,
                       .reinforcement_level = 1,
                       .paid_cost = std::nullopt};
    s.buildings = {tower, ruin};
    s.world = varnhold::WorldRecord{.active_map_id = "rift", .terrain_version = 3};
    s.region = 3;
    // Region 3 is the current one, so its buildings are in s.buildings and only regions 1 and 2
    // appear here.
    s.region_buildings = {{1, {ruin}}, {2, {tower, ruin}}};
    s.visited_regions = {1, 2, 3};
    return s;
}

}  // namespace vh_test
