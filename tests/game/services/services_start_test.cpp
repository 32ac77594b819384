/*
 * Tests the global services side by side: the packaged sound manifest, a short run on an empty
 * user folder, and the installer that puts the nodes under the root. Each test swaps the fixture's
 * empty data folder for the packaged one in VH_DATA_DIR. The tests that create RemoteConfig also
 * blank its base address first, so no request starts.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "game/services/audio_director.h"
#include "game/boot.h"
#include "game/campaign/game_session.h"
#include "game/services/remote_config.h"
#include "game/services/display_settings.h"
#include "game/services/varnhold_locale.h"
#include "tests/game/services/service_fixture.h"

using namespace varnhold;

namespace {

class ServicesStartTest : public vh_test::ServiceTest {};

// The packaged manifest names every sound the game plays, each with files the rules accept.
TEST_F(ServicesStartTest, PackagedManifestNamesEverySound) {
    eng::files::set_data_dir(VH_DATA_DIR);
    SoundManifest manifest;
    ASSERT_TRUE(manifest.load_packaged());
    const std::pair<const char*, const char*> sounds[] = {
        {"ui_confirm", "UI"},          {"ui_cancel", "UI"},
        {"ui_error", "UI"},            {"build_place", "UI"},
        {"repair_complete", "UI"},     {"core_upgrade", "UI"},
        {"victory", "Stingers"},       {"defeat", "Stingers"},
        {"hero_death", "Stingers"},    {"wave_start", "Combat"},
        {"boss_warning", "Combat"},    {"castle_critical", "Combat"},
        {"hero_bow_release", "Combat"}, {"hero_sword_swing", "Combat"},
        {"hero_sword_hit", "Combat"},  {"enhanced_piercing_hit", "Combat"},
        {"arrow_hit", "Combat"},       {"enhanced_explosive_arrow", "Combat"},
        {"tower_crossbow_fire", "Combat"}, {"cannon_fire", "Combat"},
        {"catapult_launch", "Combat"}, {"cannon_explosion", "Combat"},
        {"catapult_impact", "Combat"}, {"building_destroy", "Combat"},
    };
    // The ids in the table are distinct, so an equal count together with a successful find for
    // each id means that the manifest holds no further sound. A new sound needs a row here.
    EXPECT_EQ(manifest.ids().size(), std::size(sounds));
    for (const auto& [id, bus] : sounds) {
        SCOPED_TRACE(id);
        const SoundEvent* ev = manifest.find(id);
        ASSERT_NE(ev, nullptr);
        EXPECT_GE(ev->max_voices, 1);
        // The bus comes from AudioDirector's own mapping, not from the manifest entry, so the two
        // have to be kept in step.
        EXPECT_STREQ(AudioDirector::bus_for(id), bus);
    }
    // The alarm repeats only once the previous one has ended.
    EXPECT_EQ(manifest.find("castle_critical")->max_voices, 1);
    // Its stamp is forgotten under the plain id when the hero is reset.
    EXPECT_FALSE(manifest.find("hero_death")->emitter_scope);
}

// No sound device, no network, no user files: all four start, run and leave quietly.
TEST_F(ServicesStartTest, AllFourStartOnAnEmptyUserFolder) {
    eng::files::set_data_dir(VH_DATA_DIR);
    eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value(""));
    // Declared outside the inner block so that it also catches what is logged while the tree and
    // the mixer are being destroyed.
    eng::LogCapture logs;
    {
        // Declared before the tree and therefore destroyed after it, because the AudioDirector in
        // the tree is built on this mixer.
        eng::AudioMixer mixer;
        ASSERT_FALSE(mixer.open_device(true));
        eng::NodeTree tree;
        auto* audio = tree.root()->make_child<AudioDirector>(mixer);
        tree.root()->make_child<VarnholdLocale>();
        auto* display = tree.root()->make_child<DisplaySettings>();
        auto* remote = tree.root()->make_child<RemoteConfig>();
        EXPECT_EQ(tree.root()->find_child("Localization")->name(), "Localization");
        EXPECT_NE(tree.root()->find_child("AudioDirector"), nullptr);
        audio->play_bgm("main_menu");
        EXPECT_FALSE(audio->play_sfx("ui_confirm"));  // no sound files come with the game
        frames(tree, 30);
        EXPECT_EQ(display->frame_rate(), 60);
        EXPECT_FALSE(remote->request_under_way());
        // The fallback is true on purpose of the check: a false result must come from a stored
        // default and not from a missing key.
        EXPECT_FALSE(remote->get_value("test_mode").as_bool(true));
    }
    // Checked after the nodes are gone, so files written on leaving count too. Not even an install
    // id may appear, as no request needed one.
    EXPECT_TRUE(std::filesystem::is_empty(user));
    for (const auto& line : logs.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

// Start-up puts the five global nodes under the root once, whatever screen comes next.
TEST_F(ServicesStartTest, StartUpInstallsTheGlobalNodesOnce) {
    eng::files::set_data_dir(VH_DATA_DIR);
    eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value(""));
    eng::NodeTree tree;
    varnhold::install_global_services(tree);
    // The repeated call must find the nodes in place; a second set would make the list below
    // longer than five.
    varnhold::install_global_services(tree);
    std::vector<std::string> names;
    for (eng::Node* child : tree.root()->children()) names.push_back(child->name());
    const std::vector<std::string> expected = {AudioDirector::NODE_NAME, VarnholdLocale::NODE_NAME,
                                               DisplaySettings::NODE_NAME, RemoteConfig::NODE_NAME,
                                               GameSession::NODE_NAME};
    // The comparison covers the order of the children as well as their names.
    EXPECT_EQ(names, expected);
    // find_child may return null, and dynamic_cast passes null through, so a missing node and one
    // of the wrong type both fail here without a crash.
    EXPECT_NE(dynamic_cast<AudioDirector*>(tree.root()->find_child(AudioDirector::NODE_NAME)), nullptr);
    EXPECT_NE(dynamic_cast<VarnholdLocale*>(tree.root()->find_child(VarnholdLocale::NODE_NAME)), nullptr);
}

}  // namespace
