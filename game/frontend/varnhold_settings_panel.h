#pragma once
// The player's settings: a full-screen modal with rows for music, sound, frame rate and language,
// the privacy links and the version. Every change takes effect at once and is saved by the
// service that owns it; the panel stores nothing. Five quick presses on the title show the install
// id for support. Opened by the main menu (as a page) and by the stage; the static gear button is
// the one both screens put at their top-right corner.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/ui.h"

namespace varnhold {

class AudioDirector;
class DisplaySettings;
class RemoteConfig;
class VarnholdLocale;

class VarnholdSettingsPanel : public eng::Widget {
public:
    static constexpr const char* NODE_NAME = "SettingsPanel";
    static constexpr int TITLE_TAPS = 5;
    static constexpr int64_t TITLE_TAP_GAP_MSEC = 600;
    static constexpr const char* GEAR_ICON = "assets/ui/ui_icon_settings.png";
    static constexpr const char* PRIVACY_BASE_SETTING = "varnhold/privacy/base_url";
    static constexpr const char* DEFAULT_PRIVACY_BASE = "https://www.varnhold.example";
    static constexpr const char* POPUP_NAME = "InstallIdPopup";

    struct Palette {
        static const eng::Color PARCHMENT, ROW, WOOD_DARK, WOOD, GOLD, GOLD_LIGHT, TEXT, GREEN, OFF;
    };

    VarnholdSettingsPanel();

    // Set by the opener before the panel enters the tree.
    bool pause_game = false;              // pause while open, unless already paused
    bool language_needs_restart = false;  // after a language change, say some texts wait for the menu

    // Plays the cancel sound, emits `closed` and frees the panel at the end of the frame.
    void close();
    // The stage's way in: a panel over `modal_layer` that pauses the game (unless it is paused
    // already) and notes that some texts change on the way back to the menu. Nothing (null) while
    // the layer already holds one.
    static VarnholdSettingsPanel* open_over_stage(eng::Node& modal_layer);
    // A new gear button under `parent` (the caller places it and connects its press).
    static eng::Button* make_gear_button(eng::Widget& parent);
    // A flat box: fill, border width, corner radius, margins; a shadow of `shadow` px (0: none).
    static std::shared_ptr<eng::FlatStyle> make_style(eng::Color fill, eng::Color border, float width = 3,
                                                      float radius = 18, float shadow = 4, float margins = 12);
    // Green when selected, grey when not; white text.
    static void style_choice_button(eng::Button& button, bool selected);
    // A left press of the mouse or a first-finger touch press that was not cancelled; events the
    // platform made from the other kind of pointer never count.
    static bool is_pointer_press(const eng::UserInput& event);
    // The privacy page for the current translation locale.
    static std::string privacy_url();

    void change_frame_rate(int fps);
    void change_language(const std::string& language);
    void show_install_id();
    bool paused_the_game() const { return paused_by_panel_; }

    eng::Signal<> closed;
    eng::Signal<> language_changed;

protected:
    void on_ready() override;
    void on_exit_tree() override;
    void on_unhandled_input(eng::UserInput& event) override;

private:
    void build();
    void build_header(eng::Widget& column);
    void build_rows(eng::Widget& column);
    void build_links(eng::Widget& column);
    eng::Widget* make_row_shell(eng::Widget& parent, const std::string& title, const std::string& subtitle,
                                const std::string& name);
    void make_audio_row(eng::Widget& parent, const std::string& title, const std::string& subtitle, bool enabled,
                        double volume, std::function<void(bool)> set_enabled, std::function<void(double)> set_volume,
                        const std::string& name);
    void make_frame_rate_row(eng::Widget& parent);
    void make_language_row(eng::Widget& parent);
    eng::Button* make_choice(eng::Widget& row, const std::string& text, bool selected, const std::string& name);
    void on_title_input(eng::UserInput& event);
    void play(const char* sound) const;

    AudioDirector* audio_ = nullptr;
    VarnholdLocale* locale_ = nullptr;
    DisplaySettings* display_ = nullptr;
    RemoteConfig* remote_ = nullptr;
    bool paused_by_panel_ = false;
    bool language_changed_here_ = false;
    int title_taps_ = 0;
    int64_t last_title_tap_ = -10000;
    // Children of the last build, kept until the end of the frame: a rebuild may come from one of
    // their own presses.
    std::vector<std::unique_ptr<eng::Node>> retired_;
};

}  // namespace varnhold
