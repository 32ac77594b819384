/*
 * Builds the main menu screen and controls its pages, its floating test button and its reload
 * after a language change. on_ready reads the progress once and selects the highest unlocked
 * stage; the screen, the pages and the launch then work from those stored values. Only one page is
 * open at a time: page_ holds its object id, and each opening closes the page before it. The test
 * button follows the test gate, checked at start and whenever the remote settings change. A static
 * flag carries the wish to reopen the settings across a scene reload.
 */
#include "game/frontend/varnhold_main_menu.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/os.h"
#include "engine/core/translate.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui_images.h"
#include "game/assets/frontend_standins.h"
#include "game/assets/ui_standins.h"
#include "game/campaign/game_session.h"
#include "game/frontend/menu_style.h"
#include "game/frontend/varnhold_settings_panel.h"
#include "game/services/audio_director.h"
#include "game/services/remote_config.h"
#include "game/services/reward_ad_service.h"
#include "game/services/varnhold_locale.h"
#include "game/stage_ui/stage_style_kit.h"
#include "game/stage_ui/varnhold_resource_bar.h"

namespace varnhold {

namespace {

using P = MenuPalette;

constexpr const char* BACKGROUND = "assets/ui/ui_background_varnhold_courtyard.png";
constexpr const char* LOGO = "assets/ui/ui_logo_chensha_wuyuan.png";
constexpr const char* BATTLE_ICON = "assets/ui/construction/icon_battle.png";
constexpr const char* HERO_ICON = "assets/ui/ui_icon_hero.png";
constexpr const char* CODEX_ICON = "assets/ui/ui_icon_codex.png";
constexpr glm::vec2 PAGE_PANEL_SIZE{1060, 610};
constexpr glm::vec2 PAGE_BUTTON_SIZE{116, 120};
constexpr float PAGE_BUTTON_GAP = 14;

// Looks for the service under the tree's root by its type and NODE_NAME. The result is null when
// the node is in no tree, so callers test it before use.
template <class Service>
Service* service_of(const eng::Node& node) {
    return node.tree() ? node.tree()->root()->find_child_of<Service>(Service::NODE_NAME) : nullptr;
}

// The floating test button: it reads the pointer itself, so a press that turns into a drag moves
// it instead of opening the page.
class TestFloatingButton : public eng::Button {
public:
    explicit TestFloatingButton(std::function<void(eng::UserInput&)> on_input)
        : eng::Button(eng::tr("测试"), VarnholdMainMenu::TEST_BUTTON), on_input_(std::move(on_input)) {}

protected:
    // The base class's handler is not called, so a click here does not go through the usual button
    // handling: the callback alone decides what a press, a move or a release means.
    void handle_event(eng::UserInput& event, glm::vec2) override { on_input_(event); }

private:
    std::function<void(eng::UserInput&)> on_input_;
};

}  // namespace

VarnholdMainMenu::VarnholdMainMenu(std::string progress_folder)
    : eng::Widget("VarnholdMainMenu"), folder_(std::move(progress_folder)) {}

// A function static outlives the menu object, which a scene reload replaces. Returned by
// reference, so the old menu can set it and the new one can read and clear it.
bool& VarnholdMainMenu::reopen_settings_after_reload() {
    static bool reopen = false;
    return reopen;
}

// Order matters: the progress must be read before build_screen, which shows its resources, and the
// settings page can only be opened once the screen stands.
void VarnholdMainMenu::on_ready() {
    place(eng::Anchors::fill(), {0, 0}, {0, 0});
    if (auto* audio = service_of<AudioDirector>(*this)) audio->reset_battle_audio();
    if (auto* session = service_of<GameSession>(*this)) session->finish_test_session();
    progress_ = MenuProgress::read(folder_);
    selected_stage_ = progress_.highest_unlocked_stage;
    build_screen();
    if (auto* audio = service_of<AudioDirector>(*this)) audio->play_bgm("main_menu");
    defer([this] { VarnholdRewardAds::prepare(*this); });
    if (reopen_settings_after_reload()) {
        // Cleared before the page opens, so the next ordinary return to the menu does not open the
        // settings again.
        reopen_settings_after_reload() = false;
        show_settings_page();
    }
    eng::log_info(eng::strformat("menu: ready, stage %d selected", selected_stage_));
}

// Does nothing when the audio service is not there, so callers need no check of their own.
void VarnholdMainMenu::play(const char* sound) const {
    if (auto* audio = service_of<AudioDirector>(*this)) audio->play_sfx(sound);
}

// ---- the screen ------------------------------------------------------------------------------

void VarnholdMainMenu::build_screen() {
    // Set before the children are made, since the enter button reads its styles back through
    // theme_style while it is being built.
    set_theme(make_menu_theme());
    auto* background = make_child<eng::ImageView>("Background");
    background->set_image(eng::load_ui_image(BACKGROUND));
    background->set_fit(eng::ImageFit::KeepAspectCovered);
    background->set_ignore_image_size(true);
    // The picture covers the whole menu, so it must not take pointer input for itself.
    background->set_pointer_mode(eng::PointerMode::Ignore);
    background->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    build_title();

    resource_bar_ = make_child<VarnholdResourceBar>();
    // From the right edge the bar runs from -800 to -80 and the gear from -70 to -12, which leaves
    // 10 px between them. Widening one means moving the other.
    resource_bar_->place(eng::Anchors::at(1, 0), {-800, 14}, {720, 60});
    resource_bar_->set_resources(progress_.resources, false);

    eng::Button* gear = VarnholdSettingsPanel::make_gear_button(*this);
    gear->place(eng::Anchors::at(1, 0), {-70, 15}, {58, 58});
    gear->pressed.connect_to(this, [this] { show_settings_page(); });

    build_enter_button();
    build_page_buttons();
    sync_test_button();
    // The gate can change while the menu is open, so the button is checked again at each change of
    // the remote settings.
    if (auto* remote = service_of<RemoteConfig>(*this)) remote->changed.connect_to(this, [this] { sync_test_button(); });
}

void VarnholdMainMenu::build_title() {
    auto* plaque = make_child<eng::ImageView>("TitlePlaque");
    plaque->set_image(eng::load_ui_image(LOGO));
    plaque->set_fit(eng::ImageFit::Scale);
    plaque->set_ignore_image_size(true);
    plaque->place(eng::Anchors::at(0, 0), {24, 16}, {330, 138});
    std::string title = eng::tr("沉沙雾原");
    // A translated title with spaces is stacked one word per line to fit the plaque; a title
    // without spaces stays on one line. The smaller size of 26 for other languages leaves room for
    // those lines.
    std::replace(title.begin(), title.end(), ' ', '\n');
    auto* label = plaque->make_child<eng::TextLabel>(title, "GameTitle");
    label->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    label->set_align(eng::TextAlign::Center);
    label->set_v_align(eng::VAlign::Center);
    label->set_line_spacing(-6);
    label->set_font_override("font", make_bold_font(0.6f));
    const bool chinese = eng::locale_is_chinese();
    set_label_look(*label, eng::color_hex("#ffe7a3"), chinese ? 42 : 26, 4, eng::color_hex("#3a2012"));
    label->set_color_override("font_shadow_color", {0.1f, 0.05f, 0.02f, 0.7f});
    label->set_constant_override("shadow_offset_x", 0);
    label->set_constant_override("shadow_offset_y", 2);
}

// Makes the launch button and keeps a pointer to it, because loading a stage later disables it and
// shows the progress in its text.
void VarnholdMainMenu::build_enter_button() {
    enter_button_ = make_child<eng::Button>(eng::tr("开始游戏"), ENTER_BUTTON);
    enter_button_->place(eng::Anchors::at(0.5f, 1), {-190, -256}, {430, 104});
    apply_construction_textures(*enter_button_, "primary", 30);
    // Must come after apply_construction_textures, which sets overrides for these same five states
    // and would undo the margins. Each style is copied before it is changed, so the object that
    // theme_style returned stays as it was. The wide left margin keeps the caption clear of most
    // of the icon.
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"}) {
        auto style = enter_button_->theme_style(state)->copy();
        style->set_content_margin(eng::Side::Left, 86);
        style->set_content_margin(eng::Side::Right, 30);
        enter_button_->set_style_override(state, style);
    }
    enter_button_->set_font_override("font", make_bold_font(0.5f));
    enter_button_->set_font_size_override("font_size", 38);
    // Replaces the dark text colour that apply_construction_textures set a few lines earlier, so
    // this too must follow it.
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        enter_button_->set_color_override(c, {1, 1, 1, 1});
    enter_button_->set_constant_override("outline_size", 8);
    enter_button_->set_color_override("font_outline_color", eng::color_hex("#5a1c14"));
    auto* icon = enter_button_->make_child<eng::ImageView>("BattleIcon");
    icon->set_image(eng::load_ui_image(BATTLE_ICON));
    icon->set_fit(eng::ImageFit::KeepAspectCentered);
    icon->set_ignore_image_size(true);
    icon->set_pointer_mode(eng::PointerMode::Ignore);
    // Moved up by half of its 92 px, the icon is centred on the button's height.
    icon->place(eng::Anchors::at(0, 0.5f), {4, -46}, {92, 92});
    enter_button_->pressed.connect_to(this, [this] { enter_selected_stage(); });
}

void VarnholdMainMenu::build_page_buttons() {
    auto* row = make_child<eng::RowBox>("PageButtons");
    row->set_constant_override("separation", PAGE_BUTTON_GAP);
    // Two buttons of 116 and a gap of 14 make 246, so the row runs from 98 px left of the screen's
    // middle to 148 px right of it. It starts 132 px above the bottom edge, 20 px below the enter
    // button's end at 152.
    const float width = PAGE_BUTTON_SIZE.x * 2 + PAGE_BUTTON_GAP;
    // Centred under the enter button, whose middle is 25 px right of the screen's.
    row->place(eng::Anchors::at(0.5f, 1), {25 - width / 2, -132}, {width, PAGE_BUTTON_SIZE.y});
    make_icon_button(*row, eng::tr("英雄"), HERO_ICON, PAGE_BUTTON_SIZE, "HeroButton")
        ->pressed.connect_to(this, [this] { show_hero_page(); });
    make_icon_button(*row, eng::tr("图鉴"), CODEX_ICON, PAGE_BUTTON_SIZE, "CodexButton")
        ->pressed.connect_to(this, [this] { show_codex_page(); });
}

void VarnholdMainMenu::set_enter_text(const std::string& text) {
    if (enter_button_) enter_button_->set_text(text);
}

// ---- the floating test button -------------------------------------------------------------------

bool VarnholdMainMenu::test_entry_allowed() const {
    // A debug build has the test entry without asking the service. Other builds need "test_mode"
    // to be true in the remote settings; with no service the answer is no.
    if (eng::os::is_debug_build()) return true;
    const auto* remote = service_of<RemoteConfig>(*this);
    return remote && remote->get_value("test_mode").as_bool(false);
}

// Brings the button in line with the gate and can be called at any time: if the button already
// matches, nothing happens.
void VarnholdMainMenu::sync_test_button() {
    const bool allowed = test_entry_allowed();
    if (allowed && !test_button_) add_test_button();
    if (!allowed && test_button_) {
        test_button_->destroy_now();
        // The pointer must be cleared with the button, as it is also the sign that one exists;
        // otherwise it would dangle and no new button would be added.
        test_button_ = nullptr;
    }
}

// Creates the button at its starting place, to the right of the title plaque, which ends at x 354.
// The position is not stored, so a new button starts here again.
void VarnholdMainMenu::add_test_button() {
    auto* button = make_child<TestFloatingButton>([this](eng::UserInput& e) { on_test_button_input(e); });
    button->place(eng::Anchors::at(0, 0), {392, 12}, {TEST_BUTTON_SIZE, TEST_BUTTON_SIZE});
    button->set_draw_order(TEST_BUTTON_DRAW_ORDER);
    button->set_tooltip(eng::tr("测试模式（可拖动）"));
    button->set_tint({1, 1, 1, 0.85f});
    button->set_font_size_override("font_size", 19);
    const eng::Color red = P::RED, light = lightened(P::RED, 0.15f);
    button->set_style_override("normal", menu_flat_box(red, P::GOLD, 3, 32, 6, 4));
    for (const char* state : {"hover", "pressed", "focus"}) button->set_style_override(state, menu_flat_box(light, P::GOLD, 3, 32, 6, 4));
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        button->set_color_override(c, eng::color_hex("#fff3d6"));
    test_button_ = button;
}

// Tells a click from a drag. A left press records where it began, movement beyond the threshold
// turns it into a drag, and the release opens the tester's page only if no drag took place. Other
// mouse buttons are left unhandled.
void VarnholdMainMenu::on_test_button_input(eng::UserInput& event) {
    if (auto* mouse = dynamic_cast<eng::MouseButtonEvent*>(&event)) {
        if (mouse->button != eng::MouseButton::Left) return;
        event.mark_handled();
        if (mouse->pressed) {
            test_pressed_ = true;
            test_dragging_ = false;
            test_press_point_ = mouse->position;
            // The distance from the button's corner to the pointer. Keeping it during the drag
            // stops the button from jumping: held 20 px in from its left edge, it stays 20 px left
            // of the pointer.
            test_grab_offset_ = mouse->position - test_button_->global_position();
            return;
        }
        // A release without a press recorded here must not open the page.
        if (!test_pressed_) return;
        test_pressed_ = false;
        if (!test_dragging_) show_test_page();
        return;
    }
    auto* motion = dynamic_cast<eng::MouseMotionEvent*>(&event);
    if (!motion || !test_pressed_) return;
    event.mark_handled();
    // Once set, this stays until the next press, so dragging back to the start does not count as a
    // click.
    if (!test_dragging_ && glm::distance(motion->position, test_press_point_) > TEST_DRAG_THRESHOLD) test_dragging_ = true;
    if (!test_dragging_) return;
    // The furthest position that keeps the button inside the menu: 1216 for a 64 px button in a
    // 1280 px width. The floor of zero keeps the upper limit from falling below the lower one if
    // the menu is smaller than the button.
    const glm::vec2 room = glm::max(size() - test_button_->size(), glm::vec2(0));
    // Pointer positions are global, so the menu's own global position is taken off to get one
    // relative to the menu.
    test_button_->set_position(glm::clamp(motion->position - test_grab_offset_ - global_position(), glm::vec2(0), room));
}

// ---- pages ------------------------------------------------------------------------------------

eng::Widget* VarnholdMainMenu::open_page() const {
    // Going through the id avoids keeping a pointer to a page that may be gone. A page already
    // queued for destruction counts as closed, so it is neither read nor closed twice.
    auto* page = dynamic_cast<eng::Widget*>(eng::object_from_id(page_));
    return page && !page->is_destroy_queued() ? page : nullptr;
}

void VarnholdMainMenu::close_page(bool audible) {
    eng::Widget* page = open_page();
    // Cleared even when no page is found, so a stale id does not remain.
    page_ = 0;
    if (!page) return;
    if (audible) play("ui_cancel");
    // Destroyed later, not at once: the call often comes from a button on this very page, whose
    // handler is still running.
    page->destroy_later();
}

// Makes the frame shared by the hero, codex and tester's pages and returns the empty body for the
// caller to fill. The page before it is closed without the cancel sound, as the confirm sound has
// just been played.
eng::Widget* VarnholdMainMenu::create_page_shell(const std::string& title, const std::string& subtitle) {
    play("ui_confirm");
    close_page(false);
    auto* page = make_child<eng::ColorFill>(P::DIM, PAGE_NAME);
    page->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    page->set_draw_order(PAGE_DRAW_ORDER);
    // From here on open_page and close_page can find the page.
    page_ = page->id();
    auto* panel = page->make_child<eng::PanelBox>("PagePanel");
    // Minus half the size from the middle: the 1060 by 610 panel starts at -530, -305 and so is
    // centred.
    panel->place(eng::Anchors::at(0.5f, 0.5f), -PAGE_PANEL_SIZE / 2.0f, PAGE_PANEL_SIZE);
    auto* column = panel->make_child<eng::ColumnBox>("Column");
    column->set_constant_override("separation", 10);
    auto* header = column->make_child<eng::RowBox>("Header");
    auto* heading = header->make_child<eng::ColumnBox>("Heading");
    heading->set_h_flags(eng::SIZE_EXPAND_FILL);
    heading->set_constant_override("separation", 2);
    auto* title_label = heading->make_child<eng::TextLabel>(title, "Title");
    title_label->set_font_override("font", make_bold_font(0.5f));
    set_label_look(*title_label, P::WOOD_DARK, 34);
    auto* subtitle_label = heading->make_child<eng::TextLabel>(subtitle, "Subtitle");
    set_label_look(*subtitle_label, P::WOOD, 16);
    auto* back = header->make_child<eng::Button>(eng::tr("返回主界面"), "BackButton");
    back->set_min_size({150, 48});
    back->set_v_flags(eng::SIZE_ALIGN_CENTER);
    back->pressed.connect_to(this, [this] { close_page(); });
    column->make_child<eng::Divider>(false, "Divider");
    auto* body = column->make_child<eng::ColumnBox>("Body");
    body->set_v_flags(eng::SIZE_EXPAND_FILL);
    return body;
}

// The settings panel brings its own layout, so it does not use create_page_shell. Its id still
// goes into page_, so opening another page closes it like the others.
void VarnholdMainMenu::show_settings_page() {
    close_page(false);
    play("ui_confirm");
    auto* panel = make_child<VarnholdSettingsPanel>();
    panel->set_draw_order(PAGE_DRAW_ORDER);
    panel->language_changed.connect_to(this, [this] { reload_for_language(); });
    page_ = panel->id();
}

void VarnholdMainMenu::reload_for_language() {
    // Must be set before the reload, because the new menu looks at it in on_ready. The reload
    // builds all the texts again in the new language.
    reopen_settings_after_reload() = true;
    if (tree()) tree()->reload_scene();
}

// ---- the scene ----------------------------------------------------------------------------------

void register_frontend_scenes() {
    register_ui_standins();
    register_frontend_standins();
    auto& scenes = eng::system<eng::SceneRegistry>();
    // The check keeps a repeated call from registering the scene twice. The factory makes a new
    // menu for each use.
    if (!scenes.has(VarnholdMainMenu::SCENE_PATH))
        scenes.register_scene(VarnholdMainMenu::SCENE_PATH, [] { return std::make_unique<VarnholdMainMenu>(); });
}

}  // namespace varnhold
