#pragma once
// A headless stage in a tree with the global services, over a fresh per-user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"
#include "game/boot.h"
#include "game/campaign/game_session.h"
#include "game/services/varnhold_locale.h"
#include "game/stage/varnhold_stage.h"

namespace vh_test {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        const char* base = std::getenv("VH_TEST_TMP");
        user = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) / "stage" / name;
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(user);
        eng::files::set_user_dir(user.string());
        eng::clock::use_simulated(true);
        eng::clock::set_simulated_usec(1'000'000'000);
        varnhold::install_global_services(tree);
        // The game's own texts, whatever the machine's language.
        tree.root()
            ->find_child_of<varnhold::VarnholdLocale>(varnhold::VarnholdLocale::NODE_NAME)
            ->set_language("zh_CN");
        varnhold::register_stage_scenes();
    }

    varnhold::GameSession& session() {
        return *tree.root()->find_child_of<varnhold::GameSession>(varnhold::GameSession::NODE_NAME);
    }

    void write_progress(const std::string& json) {
        std::ofstream(user / "varnhold_progress.json", std::ios::binary | std::ios::trunc) << json;
    }

    // Adds the stage under the root (its start-up runs at once) and steps one frame, so the
    // deferred build-phase entry has run.
    varnhold::VarnholdStage& start_stage() {
        stage = tree.root()->make_child<varnhold::VarnholdStage>(user.string());
        tree.step(1.0 / 60.0);
        return *stage;
    }

    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.step(dt);
    }

    eng::NodeTree tree;
    std::filesystem::path user;
    varnhold::VarnholdStage* stage = nullptr;
};

}  // namespace vh_test
