// The settings panel: each row keeps its preference through the service that owns it, the pause
// it takes and gives back, the install-id gesture, the version line, the ad-privacy link, and the
// menu reloading in the new language with the panel open again.
#include "engine/core/translate.h"
#include "engine/input/input_events.h"
#include "engine/ui/ui.h"
#include "game/frontend/varnhold_settings_panel.h"
#include "game/services/audio_director.h"
#include "game/services/display_settings.h"
#include "game/services/varnhold_locale.h"
#include "menu_fixture.h"

namespace {

using namespace varnhold;
using nlohmann::json;

// Opens the settings panel in the fixture's node tree, works it by emitting signals straight on
// its controls, and checks the effect in the row texts, the owning service and the saved JSON
// file. Controls are found by their path inside the panel, so the node names are part of what is
// tested. Some changes show at once, while others need frames run first: closing gives the pause
// back after a frame, audio settings reach their file after a delay, and a new language reloads
// the menu.
class SettingsPanel : public vh_test::MenuTest {
protected:
    // The host added to the root owns the panel, and the returned pointer is only borrowed.
    // pause_game is set before add_child, so the panel already has it on entering the tree, and
    // one frame runs before a test looks at it.
    VarnholdSettingsPanel* open_panel(bool pause_game = false) {
        auto* host = tree.root()->make_child<eng::Widget>("Host");
        auto panel = std::make_unique<VarnholdSettingsPanel>();
        panel->pause_game = pause_game;
        auto* p = static_cast<VarnholdSettingsPanel*>(host->add_child(std::move(panel)));
        frames(tree, 1);
        return p;
    }
    // Gives null both for a missing path and for a node of another type, so a test can use it to
    // check that a part is absent. Paths start below Card/Column.
    template <class T = eng::Widget>
    T* part(const eng::Node& panel, const std::string& path) const {
        return dynamic_cast<T*>(panel.find_path("Card/Column/" + path));
    }
    template <class T>
    T* service() const { return tree.root()->find_child_of<T>(T::NODE_NAME); }
    // With exceptions off, broken JSON comes back as a discarded value instead of throwing here.
    // Calling value() on that still throws, so a damaged file cannot pass as one holding defaults.
    json file(const char* name) const { return json::parse(vh_test::read_text(user / name), nullptr, false); }
    // Emits the press on the title itself, so neither layout nor hit testing matters. No time
    // passes in here; callers space the taps with seconds().
    void tap_title(VarnholdSettingsPanel& panel) {
        eng::MouseButtonEvent press;
        press.pressed = true;
        part(panel, "Header/Heading/SettingsTitle")->event_received.emit(press);
    }
};

TEST_F(SettingsPanel, AudioRowsKeepTheirPreferences) {
    auto* audio = service<AudioDirector>();
    VarnholdSettingsPanel* panel = open_panel();
    const std::string row = "Rows/MusicRow/Row/";
    auto* toggle = part<eng::Button>(*panel, row + "Toggle");
    auto* slider = part<eng::Slider>(*panel, row + "Volume/Slider");
    auto* value = part<eng::TextLabel>(*panel, row + "Volume/Value");
    ASSERT_TRUE(toggle && slider && value);
    EXPECT_EQ(toggle->text(), "开启");
    slider->set_value(0.35);
    EXPECT_DOUBLE_EQ(audio->music_volume(), 0.35);
    EXPECT_EQ(value->text(), "音量\u300035%");
    toggle->pressed.emit();
    EXPECT_FALSE(audio->music_enabled());
    EXPECT_EQ(toggle->text(), "关闭");
    // Switching music off locks and fades the slider but leaves its volume alone, which the 0.35
    // read after the second toggle confirms.
    EXPECT_FALSE(slider->editable());
    EXPECT_FLOAT_EQ(slider->tint().a, 0.45f);
    EXPECT_EQ(part<eng::Button>(*panel, row + "Toggle"), toggle) << "a toggle rebuilds nothing";
    toggle->pressed.emit();
    EXPECT_TRUE(audio->music_enabled());
    EXPECT_DOUBLE_EQ(audio->music_volume(), 0.35) << "the volume comes back with the toggle";
    part<eng::Button>(*panel, "Rows/SoundRow/Row/Toggle")->pressed.emit();
    // The audio file is written only after SAVE_DELAY, so the wait must outlast it. The fallbacks
    // below, 0.0 and true, differ from the expected values, so a missing key fails the test too.
    seconds(tree, AudioDirector::SAVE_DELAY + 0.2);
    const json saved = file(AudioDirector::SETTINGS_FILE);
    EXPECT_NEAR(saved.value("music_volume", 0.0), 0.35, 1e-9);
    EXPECT_EQ(saved.value("sound_enabled", true), false);
}

TEST_F(SettingsPanel, FrameRateAndLanguageChoicesSaveAndRebuildOnlyOnAChange) {
    VarnholdSettingsPanel* panel = open_panel();
    int changes = 0;
    panel->language_changed.connect([&] { ++changes; });
    auto* sixty = part<eng::Button>(*panel, "Rows/FrameRateRow/Row/FrameRate60");
    ASSERT_NE(sixty, nullptr);
    sixty->pressed.emit();  // already the rate: nothing
    EXPECT_EQ(part<eng::Button>(*panel, "Rows/FrameRateRow/Row/FrameRate60"), sixty);
    // A real change rebuilds the rows, so buttons must be looked up again afterwards. The old
    // pointer serves only as an address to compare.
    part<eng::Button>(*panel, "Rows/FrameRateRow/Row/FrameRate30")->pressed.emit();
    EXPECT_EQ(service<DisplaySettings>()->frame_rate(), 30);
    EXPECT_EQ(file(DisplaySettings::FILE_NAME).value("frame_rate", 0), 30);
    EXPECT_NE(part<eng::Button>(*panel, "Rows/FrameRateRow/Row/FrameRate60"), sixty) << "rebuilt";

    // The automatic choice is already active, so pressing it must not signal a change; a needless
    // signal would make listeners react to nothing.
    part<eng::Button>(*panel, "Rows/LanguageRow/Row/Language_auto")->pressed.emit();
    EXPECT_EQ(changes, 0);
    part<eng::Button>(*panel, "Rows/LanguageRow/Row/Language_en")->pressed.emit();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(service<VarnholdLocale>()->language(), "en");
    EXPECT_EQ(file(VarnholdLocale::FILE_NAME).value("language", ""), "en");
    EXPECT_EQ(part<eng::TextLabel>(*panel, "Header/Heading/SettingsTitle")->text(), "Settings");
    frames(tree, 1);
}

TEST_F(SettingsPanel, PausesOnlyWhenAskedAndUndoesOnlyItsOwnPause) {
    VarnholdSettingsPanel* over_running = open_panel(true);
    EXPECT_TRUE(tree.paused());
    over_running->close();
    frames(tree, 1);
    EXPECT_FALSE(tree.paused());

    tree.set_paused(true);  // the stage's pause menu is open
    VarnholdSettingsPanel* over_paused = open_panel(true);
    // The tree was paused before this panel opened, so the panel does not count the pause as its
    // own, and closing it must leave the tree paused.
    EXPECT_FALSE(over_paused->paused_the_game());
    over_paused->close();
    frames(tree, 1);
    EXPECT_TRUE(tree.paused());
    tree.set_paused(false);

    open_panel(false);
    EXPECT_FALSE(tree.paused());
}

TEST_F(SettingsPanel, StageOpensOnePanelThatNotesTheLanguageWaitsForTheMenu) {
    auto* modal = tree.root()->make_child<eng::ScreenLayer>(30, "ModalUI");
    VarnholdSettingsPanel* panel = VarnholdSettingsPanel::open_over_stage(*modal);
    ASSERT_NE(panel, nullptr);
    frames(tree, 1);
    EXPECT_TRUE(tree.paused());
    // The second call must report the refusal with null, so a caller has to check the result
    // before using it.
    EXPECT_EQ(VarnholdSettingsPanel::open_over_stage(*modal), nullptr) << "one panel at a time";
    EXPECT_EQ(part<eng::TextLabel>(*panel, "Rows/Note")->text(), "其他画质与操作设置暂未开放。");
    // The texts are Chinese already, yet choosing zh_CN explicitly still counts as a change from
    // the automatic choice and swaps the note.
    part<eng::Button>(*panel, "Rows/LanguageRow/Row/Language_zh_CN")->pressed.emit();
    EXPECT_EQ(part<eng::TextLabel>(*panel, "Rows/Note")->text(), "部分界面文字会在返回主界面后切换为新语言。");
    panel->close();
    frames(tree, 1);
    EXPECT_FALSE(tree.paused());
}

TEST_F(SettingsPanel, FiveQuickTitlePressesShowTheInstallIdOnce) {
    VarnholdSettingsPanel* panel = open_panel();
    // Gaps of 0.5 s keep the count alive at four. The extra 0.2 s below makes the last gap 0.7 s,
    // so the next tap counts as the first; had the count carried over, that tap would have been
    // the fifth and opened the popup too early.
    for (int i = 0; i < 4; ++i) {
        tap_title(*panel);
        seconds(tree, 0.5);
    }
    seconds(tree, 0.2);  // a gap over 600 ms starts the count again
    for (int i = 0; i < 4; ++i) tap_title(*panel);
    EXPECT_EQ(panel->find_child(VarnholdSettingsPanel::POPUP_NAME), nullptr);
    tap_title(*panel);
    auto* popup = panel->find_child(VarnholdSettingsPanel::POPUP_NAME);
    ASSERT_NE(popup, nullptr);
    auto* id = dynamic_cast<eng::TextLabel*>(popup->find_descendant("InstallId"));
    EXPECT_EQ(id->text(), service<RemoteConfig>()->install_id());
    // Asking again while the popup is open must not stack a second one, so the children of that
    // name are counted.
    panel->show_install_id();
    int popups = 0;
    for (eng::Node* c : panel->children()) popups += c->name() == VarnholdSettingsPanel::POPUP_NAME;
    EXPECT_EQ(popups, 1);

    eng::MouseButtonEvent echo;
    echo.pressed = true;
    echo.from_touch = true;
    EXPECT_FALSE(VarnholdSettingsPanel::is_pointer_press(echo)) << "a touch's mouse echo counts once";
    eng::TouchEvent second_finger;
    second_finger.pressed = true;
    second_finger.finger = 1;
    EXPECT_FALSE(VarnholdSettingsPanel::is_pointer_press(second_finger));
}

TEST_F(SettingsPanel, VersionLineAndLinks) {
    auto& config = eng::system<eng::ProjectConfig>();
    // Build number 0 leaves the brackets out, and 7 is appended as (7). Each pass needs a new
    // panel, and the old one is destroyed at once before the number changes.
    for (const auto& [number, text] : {std::pair{0, "v1.0.0"}, std::pair{7, "v1.0.0 (7)"}}) {
        config.set_override("build/number", eng::Value(number));
        VarnholdSettingsPanel* panel = open_panel();
        EXPECT_EQ(part<eng::TextLabel>(*panel, "AppVersion")->text(), text);
        EXPECT_NE(part(*panel, "PrivacyPolicy"), nullptr);
        EXPECT_EQ(part(*panel, "AdPrivacyOptions"), nullptr) << "no consent service asks for it on the desktop";
        panel->destroy_now();
    }
    // The config comes from eng::system and not from this test's tree, so the loop's last number
    // is replaced with an empty value.
    config.set_override("build/number", eng::Value());
    eng::set_current_locale("zh_CN");
    EXPECT_EQ(VarnholdSettingsPanel::privacy_url(), std::string(VarnholdSettingsPanel::DEFAULT_PRIVACY_BASE) + "/privacy-zh");
    eng::set_current_locale("en");
    EXPECT_EQ(VarnholdSettingsPanel::privacy_url(), std::string(VarnholdSettingsPanel::DEFAULT_PRIVACY_BASE) + "/privacy");
}

TEST_F(SettingsPanel, MenuReloadsInTheNewLanguageWithTheSettingsOpen) {
    VarnholdMainMenu* menu = open_menu();
    // The id is kept because the reload replaces the menu; comparing ids later needs no access to
    // the old object.
    const eng::ObjectId first_menu = menu->id();
    auto* gear = dynamic_cast<eng::Button*>(menu->find_child("SettingsButton"));
    ASSERT_NE(gear, nullptr);
    gear->pressed.emit();
    auto* panel = dynamic_cast<VarnholdSettingsPanel*>(menu->open_page());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(tree.paused());
    part<eng::Button>(*panel, "Rows/LanguageRow/Row/Language_en")->pressed.emit();
    frames(tree, 2);
    // The local variable menu hides the fixture's method, hence this->. The new menu must be
    // fetched, since the earlier pointer and its panel belong to the replaced one.
    VarnholdMainMenu* reloaded = this->menu();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->id(), first_menu);
    EXPECT_EQ(reloaded->enter_button()->text(), "Play");
    EXPECT_NE(dynamic_cast<VarnholdSettingsPanel*>(reloaded->open_page()), nullptr);
}

}  // namespace
