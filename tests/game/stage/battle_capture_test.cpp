// Offscreen pictures of a battle's panels over the real stage: the result of a won battle with
// loot, and the level-up choice. Saved as battle_result.png and battle_level_up.png in the
// working folder (or VH_CAPTURE_DIR); skipped where offscreen drawing is not available.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/clock.h"
#include "engine/io/files.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/tree.h"
#include "engine/ui/gl_painter.h"
#include "engine/ui/interface.h"
#include "game/boot.h"
#include "game/services/varnhold_locale.h"
#include "game/stage/battle_run.h"
#include "game/stage/varnhold_stage.h"

using namespace varnhold;

namespace {

std::string capture_path(const char* name) {
    const char* dir = std::getenv("VH_CAPTURE_DIR");
    return (std::filesystem::path(dir ? dir : ".") / name).string();
}

TEST(BattleCapture, ResultWithLootAndTheLevelUpChoice) {
    // The folder has a fixed name and is emptied first, so progress saved by an earlier run cannot
    // change this battle.
    const auto user = std::filesystem::temp_directory_path() / "vh_battle_capture";
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    eng::files::set_user_dir(user.string());
    eng::clock::use_simulated(true);
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, {1280, 720}, 4, false});
    // Leaves the test before any service or stage is created.
    if (r->is_headless()) GTEST_SKIP() << "no offscreen GL";
    install_global_services(tree);
    // Needs the services installed just above, and comes before the stage so that its panels are
    // created with this language in force.
    tree.root()->find_child_of<VarnholdLocale>(VarnholdLocale::NODE_NAME)->set_language("zh_CN");
    eng::attach_interface(*r, *eng::Interface::install(tree));
    register_stage_scenes();
    auto* stage = tree.root()->make_child<VarnholdStage>(user.string());
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) tree.step(1.0 / 60.0);
    };
    auto shoot = [&](const char* name) {
        r->draw_frame();
        // Drawing must have finished before the picture is read back.
        r->wait_idle();
        return r->capture_png(capture_path(name));
    };
    step(2);
    stage->start_battle();
    // At most 400 frames, a little under seven seconds of game time, so a battle that sends out no
    // enemy fails at the assertion below instead of hanging.
    for (int i = 0; i < 400 && stage->battle_state().alive_enemies == 0; ++i) step(1);
    ASSERT_GT(stage->battle_state().alive_enemies, 0);
    BattleRun& run = *stage->battle().run();

    // Twelve points are enough for the first level, which opens the choice of upgrades.
    run.on_drop_collected(DropKind::experience, 12);
    step(2);
    ASSERT_TRUE(stage->interface().upgrade_panel->visible());
    ASSERT_TRUE(shoot("battle_level_up.png"));

    const ResourceBundle picked = {{ResourceKind::wood, 14}, {ResourceKind::stone, 3}, {ResourceKind::coin, 9},
                                   {ResourceKind::gunpowder, 2}, {ResourceKind::crystal, 1}};
    // The loot goes straight into the battle state and has to be there before finish_level, which
    // settles it.
    for (const ResourceBundle::Entry& e : picked.entries()) stage->battle_state().battle_loot.add(e.kind, e.amount);
    stage->battle_state().kills = 57;
    // The upgrade choice is still unanswered at this point; finishing the battle hides its panel
    // and the result takes the screen.
    stage->finish_level(true, "3波敌人已全部击退");
    step(2);
    ASSERT_TRUE(stage->interface().result_panel->visible());
    ASSERT_TRUE(shoot("battle_result.png"));
}

}  // namespace
