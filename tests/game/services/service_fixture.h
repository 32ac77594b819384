/*
 * Gives each test an emptied folder named after its suite and name, points the engine's user and
 * data folders into it and switches the engine to a simulated clock. A derived fixture that
 * overrides SetUp or TearDown must call the base version, or the folders are not set and a write
 * fault stays on.
 */
#pragma once
// A headless tree with fresh per-user and packaged folders for the global services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/clock.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"

namespace vh_test {

inline std::filesystem::path fresh_dir(const std::string& name) {
    const char* base = std::getenv("VH_TEST_TMP");
    std::filesystem::path p = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                              "services" / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise turn into nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        root = fresh_dir(name);
        user = root / "user";
        data = root / "data";
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(data);
        eng::files::set_user_dir(user.string());
        eng::files::set_data_dir(data.string());
        eng::clock::use_simulated(true);
        eng::clock::set_simulated_usec(1'000'000'000);
    }
    void TearDown() override { eng::files::set_atomic_write_fault(""); }

    void frames(eng::NodeTree& tree, int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.step(dt);
    }
    // Adding 0.5 rounds to the nearest frame: a quotient of 59.9999 gives 60 steps, where plain
    // truncation would give 59.
    void seconds(eng::NodeTree& tree, double s, double dt = 1.0 / 60.0) { frames(tree, static_cast<int>(s / dt + 0.5), dt); }

    std::filesystem::path root, user, data;
};

}  // namespace vh_test
