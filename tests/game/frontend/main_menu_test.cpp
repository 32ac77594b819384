// The main menu: what it reads of the progress file, the stage entry by background load, the
// tester's entry and page, the save reset, and the hero and codex pages.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/ui.h"
#include "game/campaign/game_session.h"
#include "game/frontend/codex_table.h"
#include "game/frontend/hero_stats.h"
#include "game/hero/player.h"
#include "game/stage/stage_progress.h"
#include "../../engine/net/local_http_server.h"
#include "menu_fixture.h"

namespace {

using namespace varnhold;
using nlohmann::json;
namespace fs = std::filesystem;

// Drives the main menu in a headless tree and checks what it shows, launches and deletes. Tests
// that need a saved state write the progress file before open_menu, since the menu takes its
// values from that file when it opens. press emits a button's signal directly, past hit testing
// and the disabled state, while mouse and move_mouse send events through the tree as real input
// would go. Scene changes and page closing take frames, so tests step the tree before looking
// again. The hero and codex tables are also checked by themselves, without a menu.
class MainMenu : public vh_test::MenuTest {
protected:
    void press(const char* name) {
        auto* button = dynamic_cast<eng::Button*>(menu()->find_descendant(name));
        ASSERT_NE(button, nullptr) << name;
        button->pressed.emit();
    }
    // Steps until the stage stands (or `limit` frames pass).
    VarnholdStage* run_until_stage(int limit = 30) {
        for (int i = 0; i < limit && !dynamic_cast<VarnholdStage*>(tree.current_scene()); ++i) frames(tree, 1);
        return dynamic_cast<VarnholdStage*>(tree.current_scene());
    }
    void mouse(glm::vec2 at, bool pressed) {
        eng::MouseButtonEvent e;
        e.position = at;
        e.pressed = pressed;
        tree.dispatch_input(e);
    }
    void move_mouse(glm::vec2 at) {
        eng::MouseMotionEvent e;
        e.position = at;
        e.left_held = true;
        tree.dispatch_input(e);
    }
};

TEST_F(MainMenu, ReadsTheProgressFileAsTheStageDoes) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        int stage;
        int64_t wood;
    };
    // A cleared stage 7 opens stage 8 even where the unlocked field says 3, and the old list [1,2]
    // opens stage 3. A document of the wrong shape or of version 2 counts as no save at all: stage
    // 1 and the starting 20 wood, with none of its own values taken over.
    const Case cases[] = {
        {"fresh install", nullptr, 1, 20},
        {"cleared above unlocked", R"({"version":1,"highest_unlocked_stage":3,"highest_cleared_stage":7})", 8, 20},
        {"legacy completed list", R"({"version":1,"completed_stages":[1,2]})", 3, 20},
        {"legacy completed flag", R"({"version":1,"stage_completed":true})", 4, 20},
        {"stock", R"({"version":1,"current_stage":2,"resources":{"wood":5,"coin":-3}})", 2, 5},
        {"not an object", "[1,2]", 1, 20},
        {"future version", R"({"version":2,"highest_unlocked_stage":40,"resources":{"wood":900}})", 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before would otherwise still be there for a case that wants none.
        fs::remove(user / "varnhold_progress.json");
        if (c.file) vh_test::write_text(user / "varnhold_progress.json", c.file);
        const MenuProgress p = MenuProgress::read(user.string());
        EXPECT_EQ(p.highest_unlocked_stage, c.stage);
        EXPECT_EQ(p.resources.get(ResourceKind::wood), c.wood);
        // Holds for the stock case too, where the file says -3: a negative amount reads as 0.
        EXPECT_EQ(p.resources.get(ResourceKind::coin), 0);
    }
}

TEST_F(MainMenu, FutureVersionFileIsShownAsFreshAndKeptAsideNeverOverwritten) {
    const std::string future = R"({"version":2,"highest_unlocked_stage":40})";
    vh_test::write_text(user / "varnhold_progress.json", future);
    VarnholdMainMenu* m = open_menu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->progress().file_unusable);
    EXPECT_EQ(m->selected_stage(), 1);
    EXPECT_EQ(vh_test::read_text(user / "varnhold_progress.json"), future) << "the menu only reads";
    // The stage it enters writes its first save beside the future file, not over it.
    StageProgress stage(user.string());
    stage.load();
    ASSERT_EQ(stage.save(stage.snapshot(), false), SaveOutcome::Written);
    // The name of the kept copy is known only by its "newer-version" part, so the folder is
    // searched. Exactly one match with the text unchanged shows that the save neither lost the
    // record nor set it aside twice.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(user))
        if (entry.path().filename().string().find("newer-version") != std::string::npos) {
            EXPECT_EQ(vh_test::read_text(entry.path()), future);
            ++kept;
        }
    EXPECT_EQ(kept, 1);
}

TEST_F(MainMenu, EnterLoadsTheHighestUnlockedStageOnce) {
    write_progress({{"version", 1}, {"highest_unlocked_stage", 3}, {"highest_cleared_stage", 7}});
    VarnholdMainMenu* m = open_menu();
    // The record names no resources, so the bar falls back to the starting stock.
    EXPECT_EQ(m->resource_bar()->value_label(ResourceKind::wood)->text(), "20");
    press(VarnholdMainMenu::ENTER_BUTTON);
    press(VarnholdMainMenu::ENTER_BUTTON);  // a second press while loading does nothing
    // No frame has run since the press, so the loading state must be set by the press itself.
    // Otherwise a second press in the same frame could start a second load.
    EXPECT_TRUE(m->loading());
    EXPECT_TRUE(m->enter_button()->disabled());
    EXPECT_EQ(m->enter_button()->text(), "正在载入…");
    // The load runs in the background and the scene changes during a later frame. After that the
    // stage is the current scene, so m is not used again.
    VarnholdStage* stage = run_until_stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->campaign().current_stage, 8);
    EXPECT_FALSE(stage->campaign().test_mode_active);
}

TEST_F(MainMenu, FailedLoadRestoresTheEnterButton) {
    VarnholdMainMenu* m = open_menu();
    auto& scenes = eng::system<eng::SceneRegistry>();
    // With the stage scene out of the registry the load has to fail, which is the case wanted
    // here. register_stage_scenes puts it back below, before anything else asks for the stage.
    scenes.unregister_scene(VarnholdMainMenu::STAGE_SCENE_PATH);
    eng::LogCapture logs;
    press(VarnholdMainMenu::ENTER_BUTTON);
    frames(tree, 3);
    register_stage_scenes();
    EXPECT_EQ(menu(), m) << "the menu stays";
    EXPECT_FALSE(m->loading());
    EXPECT_FALSE(m->enter_button()->disabled());
    EXPECT_EQ(m->enter_button()->text(), "开始游戏");
    // The match stops right after the words for "error code", so the number itself is left open.
    EXPECT_TRUE(logs.contains("关卡载入失败（错误码"));
}

TEST_F(MainMenu, TesterEntryOnlyInDebugBuildsOrByTheRemoteFlag) {
    // Overrides the debug build the fixture sets up, so that the remote flag is the one thing left
    // that can bring up the tester's button.
    eng::os::set_debug_build_override(0);
    // Atomic because the reply handler may run on another thread while the test changes the flag.
    // It is declared before the server so that it outlives it.
    std::atomic<bool> on{true};
    vh_test::LocalHttpServer server([&](const std::string&) {
        return vh_test::HttpReply{200, std::string(R"({"schema":1,"config":{"test_mode":)") + (on ? "true" : "false") + "}}"};
    });
    VarnholdMainMenu* m = open_menu();
    EXPECT_EQ(m->test_button(), nullptr);
    m->show_test_page();
    EXPECT_EQ(m->open_page(), nullptr) << "no tester's page on a release build";

    auto* remote = tree.root()->find_child_of<RemoteConfig>(RemoteConfig::NODE_NAME);
    eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value(server.base_url() + "/q"));
    auto settle = [&] {
        remote->refresh();
        // The request finishes in real time, not in tree time, so each round sleeps 2 ms and then
        // steps a frame. 2000 rounds bound the wait to a little over four seconds if no answer
        // comes.
        for (int i = 0; i < 2000 && remote->request_under_way(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frames(tree, 1);
        }
        // One more frame after the answer gives the menu the chance to add or remove its button.
        frames(tree, 1);
    };
    settle();
    ASSERT_NE(m->test_button(), nullptr) << "added when the remote flag turns on";
    on = false;
    settle();
    EXPECT_EQ(m->test_button(), nullptr) << "removed when it turns off";
}

TEST_F(MainMenu, TestButtonOpensOnAShortPressAndMovesOnADrag) {
    VarnholdMainMenu* m = open_menu();
    ASSERT_NE(m->test_button(), nullptr);
    const glm::vec2 start = m->test_button()->global_rect().center();
    mouse(start, true);
    // 8 pixels of movement still count as a press and 11, below, as a drag, so the limit lies
    // between the two. A finger that slips a little must not lose the press.
    move_mouse(start + glm::vec2(8, 0));
    mouse(start + glm::vec2(8, 0), false);
    ASSERT_NE(page_part<eng::TextLabel>("Title"), nullptr);
    EXPECT_EQ(page_part<eng::TextLabel>("Title")->text(), "测试模式");
    m->close_page(false);
    frames(tree, 1);

    mouse(start, true);
    move_mouse(start + glm::vec2(11, 0));
    mouse(start + glm::vec2(11, 0), false);
    EXPECT_EQ(m->open_page(), nullptr);
    // The centre moved by exactly the 11 pixels of this drag, which also shows that the short
    // press before it left the button where it was.
    EXPECT_FLOAT_EQ(m->test_button()->global_rect().center().x, start.x + 11);
}

TEST_F(MainMenu, TestLaunchCarriesThePageInputsAndPersists) {
    // A legacy growth record: the page shows the migrated counts.
    write_progress({{"version", 1}, {"highest_unlocked_stage", 6}, {"hero_level", 150},
                    {"hero_growth", {{"multi_arrow", 2}, {"split_arrow", 3}, {"power", 1}}}});
    VarnholdMainMenu* m = open_menu();
    m->show_test_page();
    auto field = [&](const char* id) { return page_part<eng::NumberField>((std::string("Input_") + id).c_str()); };
    ASSERT_NE(field("stage"), nullptr);
    EXPECT_EQ(field("stage")->value(), 6);
    // The record says level 150, and the field shows it cut to the highest level it takes.
    EXPECT_EQ(field("hero_level")->value(), 99);
    // The old ranks 2 + 3 make 5, of which multi_arrow keeps 3. The other 2 go to power, which the
    // next line compares with the progress the menu has already migrated.
    EXPECT_EQ(field("multi_arrow")->value(), 3);
    EXPECT_EQ(field("power")->value(), m->progress().hero_growth.at("power").as_int());
    // The field limits what it is given to stages 1 to 80, so a launch can't ask for a stage
    // outside that range.
    field("stage")->set_value(0);
    EXPECT_EQ(field("stage")->value(), 1);
    field("stage")->set_value(120);
    EXPECT_EQ(field("stage")->value(), 80);
    press("FillResources");
    EXPECT_EQ(field("coin")->value(), 9999);
    field("stage")->set_value(12);
    press("LaunchTest");
    EXPECT_EQ(m->open_page(), nullptr);
    auto* session = tree.root()->find_child_of<GameSession>(GameSession::NODE_NAME);
    // Taken from the session straight after the press with no frame in between, so the checks see
    // just what the page wrote. Iron shows that the fill button reached more than the coin field
    // looked at above.
    const LaunchRequest request = session->consume_launch_request();
    EXPECT_EQ(request.stage, 12);
    EXPECT_TRUE(request.test_mode);
    EXPECT_TRUE(request.test_persist);
    EXPECT_EQ(request.resource_additions.get(ResourceKind::iron), 9999);
    EXPECT_EQ(request.hero_level, 99);
    EXPECT_EQ(request.hero_growth.at("multi_arrow").as_int(), 3);
}

TEST_F(MainMenu, ResetNeedsTwoPressesWithinThreeSeconds) {
    write_progress({{"version", 1}, {"highest_unlocked_stage", 9}, {"resources", {{"wood", 300}}}});
    vh_test::write_text(user / "varnhold_progress.v1_backup.json", "{}");
    vh_test::write_text(user / "varnhold_settings.json", R"({"music_volume":0.5})");
    open_menu()->show_test_page();
    auto* reset = page_part<eng::Button>(VarnholdMainMenu::RESET_BUTTON);
    ASSERT_NE(reset, nullptr);
    reset->pressed.emit();
    EXPECT_EQ(reset->text(), "再点一次确认重置");
    // Half a second past the three-second window, so the first press has lapsed and the button
    // shows its plain text again.
    seconds(tree, 3.5);
    EXPECT_EQ(reset->text(), "重置");
    reset->pressed.emit();  // pending again, not confirmed
    EXPECT_TRUE(fs::exists(user / "varnhold_progress.json"));
    // Still inside the window opened by the press before, so the next press confirms.
    seconds(tree, 1.0);
    reset->pressed.emit();
    frames(tree, 2);
    EXPECT_FALSE(fs::exists(user / "varnhold_progress.json"));
    EXPECT_FALSE(fs::exists(user / "varnhold_progress.v1_backup.json"));
    EXPECT_TRUE(fs::exists(user / "varnhold_settings.json")) << "preferences stay";
    // The reset reloads the menu scene, so the menu is looked up afresh here. The pointers to the
    // old page and its button must not be used from here on.
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->open_page(), nullptr);
    EXPECT_EQ(menu()->selected_stage(), 1) << "the reloaded menu reads the defaults";
    EXPECT_EQ(menu()->resource_bar()->value_label(ResourceKind::wood)->text(), "20");
}

TEST_F(MainMenu, ResetThatCannotDeleteAFileSaysSoAndStaysOpen) {
    write_progress({{"version", 1}, {"highest_unlocked_stage", 9}});
    // A folder where the temporary file should be cannot be deleted as a file.
    fs::create_directories(user / "varnhold_progress.tmp.json" / "inside");
    VarnholdMainMenu* m = open_menu();
    m->show_test_page();
    auto* reset = page_part<eng::Button>(VarnholdMainMenu::RESET_BUTTON);
    eng::LogCapture logs;
    reset->pressed.emit();
    // No time passes between the two presses, so this one confirms and the deletion is really
    // tried.
    reset->pressed.emit();
    frames(tree, 2);
    EXPECT_EQ(menu(), m) << "no reload as if done";
    ASSERT_NE(m->open_page(), nullptr);
    EXPECT_NE(page_part<eng::TextLabel>(VarnholdMainMenu::RESET_MESSAGE)->text().find("varnhold_progress.tmp.json"),
              std::string::npos);
    EXPECT_TRUE(logs.contains("menu: could not delete varnhold_progress.tmp.json"));
    // The button is back at its first text, so another try again needs two presses.
    EXPECT_EQ(reset->text(), "重置");
}

TEST(HeroPage, StatsFollowLevelAndMigratedGrowth) {
    const HeroPageStats fresh = hero_page_stats(1, {});
    EXPECT_EQ(fresh.health, 130);
    EXPECT_EQ(fresh.attack, 8);
    EXPECT_EQ(fresh.defence, 10);
    EXPECT_DOUBLE_EQ(fresh.attack_speed, 1.0);
    // Two surplus legacy bow ranks move to power: the attack of power 3.
    const HeroGrowth legacy = {{"multi_arrow", eng::Value(2)}, {"split_arrow", eng::Value(3)}, {"power", eng::Value(1)}};
    // The 5 old bow ranks are 2 over the limit of 3, so power goes from 1 to 3 and each rank adds
    // 3 attack: 8 + 9 = 17.
    EXPECT_EQ(hero_page_stats(1, legacy).attack, 8 + 3 * 3);
    const HeroGrowth fast = {{"bow_skills_version", eng::Value(2)}, {"haste", eng::Value(9)}, {"speed", eng::Value(7)},
                             {"vitality", eng::Value(2)}};
    const HeroPageStats s = hero_page_stats(21, fast);
    EXPECT_NEAR(s.attack_speed, 1.61, 0.005);
    EXPECT_DOUBLE_EQ(s.move_bonus, 1.2);
    EXPECT_EQ(s.defence, 14);
    // The level's share is taken from Player itself, so the page and the hero in battle can't
    // drift apart without this failing.
    EXPECT_EQ(s.health, static_cast<int>(std::lround(130 + 40 + Player::level_health_bonus(21))));
}

TEST(Codex, CardsAppearWithTheirFirstStage) {
    std::vector<const CodexEntry*> first = codex_visible_enemies(1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->id, EnemyTypeId::wolf);
    EXPECT_EQ(first[1]->id, EnemyTypeId::bandit);
    const CodexStrength wolf = codex_strength(*first[0], 1);
    // Health and attack are compared as whole numbers, so small fractions in the strength formula
    // don't matter here.
    EXPECT_EQ(std::lround(wolf.health), 47);
    EXPECT_EQ(std::lround(wolf.attack), 1);
    EXPECT_NEAR(wolf.attacks_per_second, 1.11, 0.005);
    EXPECT_DOUBLE_EQ(wolf.speed, 4.6);

    std::vector<EnemyTypeId> five;
    for (const CodexEntry* row : codex_visible_enemies(5)) five.push_back(row->id);
    // Compares the order as well as the members, since the cards follow the order of the list.
    EXPECT_EQ(five, (std::vector<EnemyTypeId>{EnemyTypeId::wolf, EnemyTypeId::bandit, EnemyTypeId::fire_demon,
                                              EnemyTypeId::frost_wraith, EnemyTypeId::bandit_archer}));
    EXPECT_EQ(codex_visible_enemies(80).size(), static_cast<size_t>(CODEX_SIZE));
}

TEST_F(MainMenu, HeroAndCodexPagesShowTheSavedHeroAndTheSelectedStage) {
    write_progress({{"version", 1}, {"highest_unlocked_stage", 5}, {"hero_level", 3}});
    VarnholdMainMenu* m = open_menu();
    press("HeroButton");
    ASSERT_NE(page_part<eng::TextLabel>("Stats"), nullptr);
    // rfind from position 0 can match only at the very start, so this asks that the text begins
    // with level 3 and leaves the rest of the line open.
    EXPECT_EQ(page_part<eng::TextLabel>("Stats")->text().rfind("等级　3", 0), 0u);
    // Pressed while the hero page is still open: the codex has to take its place, as page_part
    // looks only inside the open page.
    press("CodexButton");
    EXPECT_EQ(page_part<eng::TextLabel>("Subtitle")->text(), "第 5 关已出现的敌人 · 属性按当前关卡强度显示");
    auto* grid = page_part("CodexGrid");
    ASSERT_NE(grid, nullptr);
    // One card for each of the five enemies that have appeared by stage 5, the same five the codex
    // list gives for that stage.
    EXPECT_EQ(grid->child_count(), 5u);
    m->close_page();
    frames(tree, 1);
    EXPECT_EQ(m->open_page(), nullptr);
}

TEST(Codex, EveryNameAndIntroductionHasAnEnglishText) {
    json english = json::object();
    // The source text itself is the key in the English files. They are merged into one object
    // because a text may stand in any of them, and a file that is not valid JSON throws and fails
    // the test.
    for (const auto& entry : fs::directory_iterator(std::string(VH_DATA_DIR) + "/locale/en"))
        english.update(json::parse(vh_test::read_text(entry.path())));
    for (const CodexEntry& row : CODEX_ENEMIES) {
        EXPECT_TRUE(english.contains(std::string(row.name))) << row.name;
        EXPECT_TRUE(english.contains(std::string(row.intro))) << row.intro;
    }
}

}  // namespace
