/*
 * Builds the settings panel entirely in code and applies each change at once through services
 * looked up under the tree's root. on_ready finds the services, may pause the game, then calls
 * build(), which makes the card from header, rows and links. Frame rate and language changes go to
 * their service and then run build() again, so the selected button is recoloured; the audio rows
 * update themselves in place. The services can be missing, and every use allows for that. Static
 * helpers open the panel over a stage and make the gear button.
 */
#include "game/frontend/varnhold_settings_panel.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/core/translate.h"
#include "engine/input/action_bindings.h"
#include "engine/input/input_events.h"
#include "engine/net/desktop_links.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui_images.h"
#include "game/frontend/menu_style.h"
#include "game/services/audio_director.h"
#include "game/services/display_settings.h"
#include "game/services/remote_config.h"
#include "game/services/reward_ad_service.h"
#include "game/services/varnhold_locale.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

using SP = VarnholdSettingsPanel::Palette;

const eng::Color SP::PARCHMENT = eng::color_hex("#f7e9c9");
const eng::Color SP::ROW = eng::color_hex("#fff5dd");
const eng::Color SP::WOOD_DARK = eng::color_hex("#603a22");
const eng::Color SP::WOOD = eng::color_hex("#9f6538");
const eng::Color SP::GOLD = eng::color_hex("#eba929");
const eng::Color SP::GOLD_LIGHT = eng::color_hex("#ffd75c");
const eng::Color SP::TEXT = eng::color_hex("#49301f");
// Fill of the selected choice and of an audio toggle that is on.
const eng::Color SP::GREEN = eng::color_hex("#54a53e");
// Fill of the choices not selected and of a toggle that is off. It doesn't mean disabled: these
// buttons still take presses.
const eng::Color SP::OFF = eng::color_hex("#b1a58c");

namespace {

constexpr glm::vec2 CARD_SIZE{940, 584};
constexpr double VOLUME_STEP = 0.05;

// Gives null when the node is not in a tree yet, or when the root holds no such service, so call
// it from on_ready or later and check the result.
template <class Service>
Service* service_of(const eng::Node& node) {
    return node.tree() ? node.tree()->root()->find_child_of<Service>(Service::NODE_NAME) : nullptr;
}

eng::TextLabel* label(eng::Widget& parent, const std::string& text, int size, eng::Color color, const std::string& name) {
    auto* l = parent.make_child<eng::TextLabel>(text, name);
    set_label_look(*l, color, size);
    return l;
}

// A button takes its text colour from its current state, so all four names are set; with only the
// first, the text would change colour on hover, press or focus.
void set_text_color(eng::Widget& w, eng::Color c) {
    for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        w.set_color_override(name, c);
}

// Rounds rather than truncates: 0.29 * 100 comes out just under 29 in binary floating point, and a
// plain cast would show 28.
std::string volume_text(double volume) {
    return eng::tr_format("音量\u3000%d%%", {static_cast<int>(std::lround(volume * 100.0))});
}

}  // namespace

VarnholdSettingsPanel::VarnholdSettingsPanel() : eng::Widget(NODE_NAME) {}

// Makes a fresh style on each call, so changing one widget's style can't alter another's. The last
// four arguments are plain floats in the order width, radius, shadow, margins, and the compiler
// won't catch a swap. A shadow of 0 also clears the shadow's colour and offset.
std::shared_ptr<eng::FlatStyle> VarnholdSettingsPanel::make_style(eng::Color fill, eng::Color border, float width,
                                                                  float radius, float shadow, float margins) {
    auto s = std::make_shared<eng::FlatStyle>();
    s->fill = fill;
    s->border_color = border;
    s->set_border_width_all(width);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(margins);
    s->shadow_size = shadow;
    s->shadow_color = shadow > 0 ? eng::Color{0.12f, 0.07f, 0.03f, 0.3f} : eng::Color{0, 0, 0, 0};
    s->shadow_offset = shadow > 0 ? glm::vec2{0, 4} : glm::vec2{0, 0};
    return s;
}

// Border width, radius and margins are the same in all four states, so the button keeps its size
// as the pointer moves over it. Only colour and shadow change: the shadow grows from 3 to 5 on
// hover and shrinks to 1 when pressed, which makes the button seem to sink.
void VarnholdSettingsPanel::style_choice_button(eng::Button& button, bool selected) {
    const eng::Color base = selected ? SP::GREEN : SP::OFF;
    button.set_style_override("normal", make_style(base, SP::WOOD_DARK, 3, 16, 3, 8));
    button.set_style_override("hover", make_style(lightened(base, 0.12f), SP::GOLD, 3, 16, 5, 8));
    button.set_style_override("pressed", make_style(darkened(base, 0.12f), SP::WOOD_DARK, 3, 16, 1, 8));
    button.set_style_override("focus", make_style(base, SP::GOLD, 3, 16, 3, 8));
    set_text_color(button, {1, 1, 1, 1});
}

// ---- life ----------------------------------------------------------------------------------------

void VarnholdSettingsPanel::on_ready() {
    // The lookups come before build(), which reads these pointers to decide which rows exist and
    // which choice is marked. They are not looked up again later.
    audio_ = service_of<AudioDirector>(*this);
    locale_ = service_of<VarnholdLocale>(*this);
    display_ = service_of<DisplaySettings>(*this);
    remote_ = service_of<RemoteConfig>(*this);
    // open_over_stage finds an already open panel by this name, so it is set again here in case
    // the node was renamed after construction.
    set_name(NODE_NAME);
    // The panel may pause the tree just below; without this mode it would stop along with the game
    // and could not be closed.
    set_pause_mode(eng::PauseMode::Always);
    place(eng::Anchors::fill(), {0, 0}, {0, 0});
    set_pointer_mode(eng::PointerMode::Take);
    auto theme = std::make_shared<eng::Theme>();
    theme->default_font = eng::Font::load(MENU_FONT);
    theme->default_font_size = 18;
    theme->set_color("TextLabel", "font_color", SP::TEXT);
    theme->set_color("TextLabel", "font_shadow_color", {0, 0, 0, 0});
    set_theme(theme);
    // Pauses only a tree that is still running, and remembers having done so. If something else
    // had already paused the game, the flag stays false and that pause outlasts the panel.
    if (pause_game && tree() && !tree()->paused()) {
        tree()->set_paused(true);
        paused_by_panel_ = true;
    }
    set_unhandled_input_enabled(true);
    build();
}

// The pause is lifted here and not in close(), so the game also resumes when the panel is removed
// in some other way, for example with its parent.
void VarnholdSettingsPanel::on_exit_tree() {
    if (paused_by_panel_ && tree()) tree()->set_paused(false);
    paused_by_panel_ = false;
    eng::Widget::on_exit_tree();
}

void VarnholdSettingsPanel::on_unhandled_input(eng::UserInput& event) {
    auto* action = dynamic_cast<eng::ActionEvent*>(&event);
    if (!action || !action->pressed || action->action != eng::CANCEL_ACTION) return;
    // Marked before closing, so that the same cancel press doesn't go on to act on whatever lies
    // behind the panel.
    event.mark_handled();
    close();
}

// Shared by the cancel action and the close button. `closed` is emitted while the panel still
// exists, so listeners may still use it; a pause set by the panel ends only when it leaves the
// tree.
void VarnholdSettingsPanel::close() {
    play("ui_cancel");
    closed.emit();
    destroy_later();
}

void VarnholdSettingsPanel::play(const char* sound) const {
    if (audio_) audio_->play_sfx(sound);
}

// ---- build -------------------------------------------------------------------------------------

void VarnholdSettingsPanel::build() {
    // build() can run inside the press handler of one of these very children, as when a frame rate
    // is chosen. They are taken out of the tree now but kept in retired_ until the deferred call,
    // so the button isn't destroyed while its handler is still running.
    for (eng::Node* child : children()) retired_.push_back(take_child(child));
    defer([this] { retired_.clear(); });

    auto* dim = make_child<eng::ColorFill>(eng::Color{0.06f, 0.08f, 0.04f, 0.72f}, "Dim");
    dim->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    auto* card = make_child<eng::PanelBox>("Card");
    card->set_style_override("panel", make_style(SP::PARCHMENT, SP::WOOD_DARK, 4, 24, 10, 24));
    // Anchored to the centre and shifted back by half its size, here (-470, -292), so the card's
    // middle sits on the panel's middle.
    card->place(eng::Anchors::at(0.5f, 0.5f), -CARD_SIZE / 2.0f, CARD_SIZE);
    auto* column = card->make_child<eng::ColumnBox>("Column");
    column->set_constant_override("separation", 12);
    build_header(*column);
    build_rows(*column);
    build_links(*column);
}

void VarnholdSettingsPanel::build_header(eng::Widget& column) {
    auto* header = column.make_child<eng::RowBox>("Header");
    auto* heading = header->make_child<eng::ColumnBox>("Heading");
    // Takes all the spare width, which pushes the close button to the right edge.
    heading->set_h_flags(eng::SIZE_EXPAND_FILL);
    heading->set_constant_override("separation", 0);
    auto* title = label(*heading, eng::tr("设置"), 32, SP::WOOD_DARK, "SettingsTitle");
    title->set_font_override("font", make_bold_font(0.5f));
    // The title counts taps for the install id, so it has to receive pointer events itself.
    title->set_pointer_mode(eng::PointerMode::Take);
    // Keeps the label as wide as its text; stretched over the heading, it would count taps on the
    // empty space beside the words too.
    title->set_h_flags(eng::SIZE_ALIGN_START);
    title->event_received.connect_to(this, [this](eng::UserInput& e) { on_title_input(e); });
    label(*heading, eng::tr("设置会即时生效并自动保存"), 15, SP::WOOD, "Subtitle");

    auto* close_button = header->make_child<eng::Button>("✕", "CloseSettings");
    close_button->set_tooltip(eng::tr("关闭"));
    close_button->set_min_size({54, 54});
    close_button->set_v_flags(eng::SIZE_ALIGN_CENTER);
    close_button->set_font_size_override("font_size", 26);
    set_text_color(*close_button, SP::WOOD_DARK);
    // Radius 27 is half of the 54 px side, so the button is drawn as a circle.
    close_button->set_style_override("normal", make_style(SP::ROW, SP::WOOD, 2, 27, 2, 4));
    close_button->set_style_override("hover", make_style(eng::color_hex("#fffaf0"), SP::GOLD, 3, 27, 3, 4));
    close_button->set_style_override("pressed", make_style(eng::color_hex("#ead6a8"), SP::WOOD_DARK, 3, 27, 0, 4));
    close_button->pressed.connect_to(this, [this] { close(); });
}

void VarnholdSettingsPanel::build_rows(eng::Widget& column) {
    auto* rows = column.make_child<eng::ColumnBox>("Rows");
    rows->set_constant_override("separation", 12);
    // Without an audio service both audio rows are left out; the frame rate and language rows are
    // still built.
    if (audio_) {
        // The setters capture this pointer by value because they are called long after build_rows
        // has returned. The audio service must therefore outlive the row's handlers.
        AudioDirector* a = audio_;
        make_audio_row(*rows, eng::tr("音乐"), eng::tr("主界面、草屋准备、怪潮与 Boss 战斗 BGM"), a->music_enabled(),
                       a->music_volume(), [a](bool on) { a->set_music_enabled(on); },
                       [a](double v) { a->set_music_volume(v); }, "MusicRow");
        make_audio_row(*rows, eng::tr("音效"), eng::tr("Boss 登场提示与结算胜利音效"), a->sound_enabled(),
                       a->sound_volume(), [a](bool on) { a->set_sound_enabled(on); },
                       [a](double v) { a->set_sound_volume(v); }, "SoundRow");
    }
    make_frame_rate_row(*rows);
    make_language_row(*rows);
    // Needs both: a panel opened where texts can't all change at once, and a language change made
    // in this panel. Otherwise the general note is shown.
    const bool restart_note = language_needs_restart && language_changed_here_;
    label(*rows, restart_note ? eng::tr("部分界面文字会在返回主界面后切换为新语言。") : eng::tr("其他画质与操作设置暂未开放。"),
          15, SP::WOOD, "Note");
}

void VarnholdSettingsPanel::build_links(eng::Widget& column) {
    // Returns the link so that each caller connects its own action.
    auto add_link = [&](const std::string& text, const char* name) {
        auto* link = column.make_child<eng::LinkText>(text, name);
        link->set_min_size({0, 32});
        link->set_h_flags(eng::SIZE_ALIGN_CENTER);
        link->set_color_override("font_color", SP::WOOD_DARK);
        link->set_color_override("font_hover_color", SP::WOOD);
        return link;
    };
    // The address is worked out at the press, not at build time, so it follows the locale in force
    // at that moment.
    add_link(eng::tr("隐私政策"), "PrivacyPolicy")->pressed.connect_to(this, [] { eng::open_web_page(privacy_url()); });
    RewardAdService* ads = VarnholdRewardAds::get_service(*this);
    // Asked anew at each build(), so the link can appear or vanish when the panel is rebuilt, but
    // not in between.
    if (ads && ads->privacy_options_required())
        add_link(eng::tr("广告隐私设置"), "AdPrivacyOptions")->pressed.connect_to(this, [ads] { ads->show_privacy_options(); });

    const auto& config = eng::system<eng::ProjectConfig>();
    std::string version = "v" + config.get_string("application/config/version", "1.0.0");
    const int64_t build_number = config.get_int("build/number", 0);
    // A build number of 0 or a missing one is left out: with version 1.0.0 the label reads
    // "v1.0.0", and with build number 42 "v1.0.0 (42)".
    if (build_number > 0) version += eng::strformat(" (%d)", static_cast<int>(build_number));
    auto* version_label = label(column, version, 14, SP::WOOD, "AppVersion");
    version_label->set_align(eng::TextAlign::Center);
    version_label->set_pointer_mode(eng::PointerMode::Pass);
}

// ---- rows --------------------------------------------------------------------------------------

eng::Widget* VarnholdSettingsPanel::make_row_shell(eng::Widget& parent, const std::string& title,
                                                   const std::string& subtitle, const std::string& name) {
    // Returns the inner row, not the outer box, so controls the caller adds land to the right of
    // the texts, which take up the spare width.
    auto* shell = parent.make_child<eng::PanelBox>(name);
    shell->set_style_override("panel", make_style(SP::ROW, SP::WOOD, 2, 18, 2, 16));
    auto* row = shell->make_child<eng::RowBox>("Row");
    row->set_constant_override("separation", 16);
    auto* texts = row->make_child<eng::ColumnBox>("Texts");
    texts->set_h_flags(eng::SIZE_EXPAND_FILL);
    texts->set_v_flags(eng::SIZE_ALIGN_CENTER);
    texts->set_constant_override("separation", 0);
    label(*texts, title, 25, SP::WOOD_DARK, "Title");
    label(*texts, subtitle, 15, SP::WOOD, "Subtitle")->set_wrap(true);
    return row;
}

// Nothing here reads the service: the starting state comes in as values and changes go out through
// the two callbacks, which lets music and sound share the code. The row won't notice a volume or
// switch changed elsewhere until the next build().
void VarnholdSettingsPanel::make_audio_row(eng::Widget& parent, const std::string& title, const std::string& subtitle,
                                           bool enabled, double volume, std::function<void(bool)> set_enabled,
                                           std::function<void(double)> set_volume, const std::string& name) {
    eng::Widget* row = make_row_shell(parent, title, subtitle, name);
    auto* column = row->make_child<eng::ColumnBox>("Volume");
    column->set_min_size({300, 0});
    column->set_v_flags(eng::SIZE_ALIGN_CENTER);
    column->set_constant_override("separation", 2);
    auto* value = label(*column, "", 15, SP::TEXT, "Value");
    value->set_align(eng::TextAlign::Center);
    auto* slider = column->make_child<eng::Slider>("Slider");
    slider->range().set_range(0.0, 1.0);
    // Steps of 0.05 over 0..1 give 21 positions, shown as 0%, 5%, up to 100%.
    slider->range().set_step(VOLUME_STEP);
    slider->set_value(volume);  // before any handler: building calls no setter
    slider->set_min_size({300, 28});
    slider->set_style_override("slider", make_style(eng::color_hex("#d5bb89"), SP::WOOD, 1, 6, 0, 5));
    slider->set_style_override("grabber_area", make_style(SP::GOLD, SP::WOOD_DARK, 1, 6, 0, 5));
    slider->set_style_override("grabber_area_highlight", make_style(SP::GOLD_LIGHT, SP::WOOD_DARK, 1, 6, 0, 5));
    auto* toggle = row->make_child<eng::Button>("", "Toggle");
    toggle->set_min_size({112, 56});
    toggle->set_v_flags(eng::SIZE_ALIGN_CENTER);
    toggle->set_font_size_override("font_size", 21);

    // The row keeps its own copy of the state; the panel is not rebuilt on a toggle.
    auto state = std::make_shared<bool>(enabled);
    // Brings toggle, slider and text in line with the state, for both the first build and each
    // toggle. The lambdas hold copies of the shared pointer, so the state lives as long as the
    // handlers do. Switching off locks and fades the slider but keeps its value, so switching on
    // again shows the old volume.
    auto refresh = [toggle, slider, value, state] {
        toggle->set_text(eng::tr(*state ? "开启" : "关闭"));
        style_choice_button(*toggle, *state);
        slider->set_editable(*state);
        slider->set_tint({1, 1, 1, *state ? 1.0f : 0.45f});
        value->set_text(volume_text(slider->value()));
    };
    toggle->pressed.connect_to(this, [this, state, set_enabled, refresh] {
        *state = !*state;
        // The setter runs before the sound is requested, so the audio service already has the new
        // state when play() reaches it.
        set_enabled(*state);
        play("ui_confirm");
        refresh();
    });
    // Connected after the starting value was set, so only later changes reach the service. The
    // text is updated directly, as a full refresh would rebuild the toggle's styles at every step
    // of a drag.
    slider->value_changed.connect_to(this, [set_volume, value](double v) {
        set_volume(v);
        value->set_text(volume_text(v));
    });
    refresh();
}

// Only makes and styles the button; the caller connects the press. The selected look is fixed
// here, which is why a new choice needs another build().
eng::Button* VarnholdSettingsPanel::make_choice(eng::Widget& row, const std::string& text, bool selected,
                                                const std::string& name) {
    auto* button = row.make_child<eng::Button>(text, name);
    button->set_min_size({124, 56});
    button->set_v_flags(eng::SIZE_ALIGN_CENTER);
    button->set_font_size_override("font_size", 20);
    style_choice_button(*button, selected);
    return button;
}

void VarnholdSettingsPanel::make_frame_rate_row(eng::Widget& parent) {
    eng::Widget* row = make_row_shell(parent, eng::tr("帧率"), eng::tr("30 帧更省电、手机不易发烫；60 帧画面更流畅"),
                                      "FrameRateRow");
    // Without a display service the default rate is marked, and presses do nothing because
    // change_frame_rate returns early.
    const int current = display_ ? display_->frame_rate() : DisplaySettings::DEFAULT_FRAME_RATE;
    for (int fps : DisplaySettings::FRAME_RATES) {
        make_choice(*row, eng::tr_format("%d 帧", {fps}), fps == current, eng::strformat("FrameRate%d", fps))
            ->pressed.connect_to(this, [this, fps] { change_frame_rate(fps); });
    }
}

void VarnholdSettingsPanel::make_language_row(eng::Widget& parent) {
    // This title and the two language names below bypass translation, so a player stuck in a
    // language they can't read can still find their own.
    eng::Widget* row = make_row_shell(parent, "语言 · Language", eng::tr("跟随系统时，中文系统显示简体中文，其他系统显示英文"),
                                      "LanguageRow");
    const std::string current = locale_ ? locale_->language() : std::string(VarnholdLocale::AUTO);
    const std::pair<const char*, std::string> choices[] = {
        {VarnholdLocale::AUTO, eng::tr("跟随系统")}, {VarnholdLocale::CHINESE, "简体中文"}, {VarnholdLocale::ENGLISH, "English"}};
    for (const auto& [id, text] : choices) {
        // An owned copy for the handler, which outlives both the loop variable and the local
        // array.
        const std::string language = id;
        make_choice(*row, text, language == current, "Language_" + language)
            ->pressed.connect_to(this, [this, language] { change_language(language); });
    }
}

void VarnholdSettingsPanel::change_frame_rate(int fps) {
    // Pressing the rate already in use does nothing: no sound and no rebuild.
    if (!display_ || fps == display_->frame_rate()) return;
    display_->set_frame_rate(fps);
    play("ui_confirm");
    build();
}

// The reference points at the string held by the pressed button's own handler. It stays valid
// through build() because that button is only retired there, not destroyed.
void VarnholdSettingsPanel::change_language(const std::string& language) {
    if (!locale_ || language == locale_->language()) return;
    // Set before build(), so that the texts fetched there are looked up after the change of
    // language.
    locale_->set_language(language);
    play("ui_confirm");
    // Must come before build(), which reads it to choose the note under the rows.
    language_changed_here_ = true;
    language_changed.emit();
    build();
}

// ---- links and the install id ------------------------------------------------------------------

std::string VarnholdSettingsPanel::privacy_url() {
    const std::string base = eng::system<eng::ProjectConfig>().get_string(PRIVACY_BASE_SETTING, DEFAULT_PRIVACY_BASE);
    // True when the locale starts with "zh", so "zh" and "zh_CN" both lead to the Chinese page,
    // while "en" or any other locale gets "/privacy".
    const bool chinese = eng::current_locale().rfind("zh", 0) == 0;
    return base + "/" + (chinese ? "privacy-zh" : "privacy");
}

// One physical tap can arrive both as a touch and as a mouse event derived from it, or the other
// way round. Derived events are refused on both sides, so a tap counts once. Other mouse buttons,
// further fingers, releases and cancelled touches don't count.
bool VarnholdSettingsPanel::is_pointer_press(const eng::UserInput& event) {
    if (auto* mouse = dynamic_cast<const eng::MouseButtonEvent*>(&event))
        return mouse->pressed && mouse->button == eng::MouseButton::Left && !mouse->from_touch;
    if (auto* touch = dynamic_cast<const eng::TouchEvent*>(&event))
        return touch->pressed && touch->finger == 0 && !touch->canceled && !touch->from_mouse;
    return false;
}

void VarnholdSettingsPanel::on_title_input(eng::UserInput& event) {
    if (!is_pointer_press(event)) return;
    const int64_t now = static_cast<int64_t>(eng::clock::ticks_msec());
    // A tap that comes too late starts again at 1, not 0, since it is itself the first of a new
    // run. The gap is measured from the previous tap, so the whole run may take longer than one
    // gap.
    title_taps_ = now - last_title_tap_ <= TITLE_TAP_GAP_MSEC ? title_taps_ + 1 : 1;
    last_title_tap_ = now;
    if (title_taps_ < TITLE_TAPS) return;
    // Cleared so that the next tap begins a new run instead of asking for the popup again at once.
    title_taps_ = 0;
    show_install_id();
}

void VarnholdSettingsPanel::show_install_id() {
    // Allows one popup at a time; a second would lie over the first and need its own press to
    // close.
    if (find_child(POPUP_NAME)) return;
    const std::string id = remote_ ? remote_->install_id() : std::string();
    auto* popup = make_child<eng::ColorFill>(eng::Color{0.05f, 0.06f, 0.04f, 0.55f}, POPUP_NAME);
    popup->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    popup->set_draw_order(100);
    // The handler belongs to the popup and goes with it. Removal is deferred because the popup is
    // still delivering this event.
    popup->event_received.connect_to(popup, [popup](eng::UserInput& e) {
        if (is_pointer_press(e)) popup->destroy_later();
    });
    auto* centre = popup->make_child<eng::CenterBox>("Centre");
    centre->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    // Fills the popup but lets presses through, so a press beside the card reaches the popup and
    // closes it.
    centre->set_pointer_mode(eng::PointerMode::Ignore);
    auto* card = centre->make_child<eng::PanelBox>("Card");
    card->set_style_override("panel", make_style(SP::PARCHMENT, SP::WOOD_DARK, 4, 20, 8, 22));
    auto* column = card->make_child<eng::ColumnBox>("Column");
    column->set_constant_override("separation", 12);
    label(*column, eng::tr("本机安装 ID"), 18, SP::WOOD, "Caption")->set_align(eng::TextAlign::Center);
    label(*column, id, 34, SP::WOOD_DARK, "InstallId")->set_align(eng::TextAlign::Center);
    auto* copy = column->make_child<eng::Button>(eng::tr("复制"), "CopyInstallId");
    copy->set_min_size({220, 52});
    copy->set_h_flags(eng::SIZE_ALIGN_CENTER);
    copy->set_font_size_override("font_size", 20);
    set_text_color(*copy, SP::WOOD_DARK);
    copy->set_style_override("normal", make_style(SP::ROW, SP::WOOD, 2, 16, 2, 8));
    copy->set_style_override("hover", make_style(eng::color_hex("#fffaf0"), SP::GOLD, 3, 16, 3, 8));
    copy->set_style_override("pressed", make_style(eng::color_hex("#ead6a8"), SP::WOOD_DARK, 3, 16, 0, 8));
    // Holds its own copy of the id, so the copy button doesn't depend on the remote service after
    // the popup is built.
    copy->pressed.connect_to(copy, [copy, id] {
        eng::set_clipboard_text(id);
        copy->set_text(eng::tr("已复制"));
    });
}

// Returns null when the layer already has a panel, so callers must check before connecting to its
// signals. The layer owns the new panel; the returned pointer is valid only until the panel is
// destroyed.
VarnholdSettingsPanel* VarnholdSettingsPanel::open_over_stage(eng::Node& modal_layer) {
    if (modal_layer.find_child(NODE_NAME)) return nullptr;
    if (auto* audio = service_of<AudioDirector>(modal_layer)) audio->play_sfx("ui_confirm");
    auto panel = std::make_unique<VarnholdSettingsPanel>();
    // Both flags are set before add_child, because on_ready and the build it starts read them; set
    // later, the game would not be paused.
    panel->pause_game = true;
    panel->language_needs_restart = true;
    return static_cast<VarnholdSettingsPanel*>(modal_layer.add_child(std::move(panel)));
}

// ---- the gear button ---------------------------------------------------------------------------

eng::Button* VarnholdSettingsPanel::make_gear_button(eng::Widget& parent) {
    auto* button = parent.make_child<eng::Button>("", "SettingsButton");
    button->set_tooltip(eng::tr("设置"));
    button->set_min_size({58, 58});
    button->set_size({58, 58});
    // Keeps the button working while the tree is paused.
    button->set_pause_mode(eng::PauseMode::Always);
    // Radius 29 is half of the 58 px side, which makes the button round.
    button->set_style_override("normal", make_style(eng::color_hex("#fff2d2"), SP::WOOD_DARK, 3, 29, 4, 4));
    button->set_style_override("hover", make_style(eng::color_hex("#fffaf0"), SP::GOLD, 3, 29, 5, 4));
    button->set_style_override("pressed", make_style(eng::color_hex("#ead6a8"), SP::WOOD_DARK, 3, 29, 1, 4));
    button->set_style_override("focus", make_style(eng::color_hex("#fff2d2"), SP::GOLD, 3, 29, 4, 4));
    auto* icon = button->make_child<eng::ImageView>("Icon");
    icon->set_image(eng::load_ui_image(GEAR_ICON));
    icon->set_fit(eng::ImageFit::KeepAspectCentered);
    icon->set_ignore_image_size(true);
    // Lets presses on the picture fall to the button beneath it.
    icon->set_pointer_mode(eng::PointerMode::Ignore);
    // Centres the icon: 7 + 44 + 7 = 58, the button's side.
    icon->place(eng::Anchors::at(0, 0), {7, 7}, {44, 44});
    return button;
}

}  // namespace varnhold
