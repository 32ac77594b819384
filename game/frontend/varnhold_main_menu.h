#pragma once
// The home screen, root of the scene "scenes/main_menu": it reads how far the player has come,
// shows the stock, enters the highest unlocked stage by a background load, and opens one page at
// a time over itself: the hero and codex pages, the settings panel and, for testers, the tester's
// page. The whole screen is built in code. The class is split by concern:
//   varnhold_main_menu.cpp  start-up, the screen, pages, settings, the floating test button
//   menu_stage_entry.cpp    launches, the background load and the save reset
//   menu_pages.cpp          the hero and codex pages
//   tester_page.cpp         the tester's page
#include <cstdint>
#include <string>

#include "engine/scene/task.h"
#include "engine/ui/ui.h"
#include "game/frontend/menu_progress.h"

namespace varnhold {

class VarnholdResourceBar;
class VarnholdSettingsPanel;

// The tester's page inputs, as the launch takes them.
struct TestLaunchInputs {
    int stage = 1;
    ResourceBundle additions;  // the seven kinds, 0..999999 each
    int hero_level = 1;
    HeroGrowth hero_growth;    // the ten growth counts
};

class VarnholdMainMenu : public eng::Widget {
public:
    static constexpr const char* SCENE_PATH = "scenes/main_menu";
    static constexpr const char* STAGE_SCENE_PATH = "scenes/gameplay/varnhold_stage";
    static constexpr double CLEAR_SAVE_CONFIRM_SECONDS = 3.0;
    static constexpr int PAGE_DRAW_ORDER = 20;        // pages over everything
    static constexpr int TEST_BUTTON_DRAW_ORDER = 10;  // over the screen, under the pages
    static constexpr float TEST_BUTTON_SIZE = 64.0f;
    static constexpr float TEST_DRAG_THRESHOLD = 10.0f;  // px before a press becomes a drag
    static constexpr const char* ENTER_BUTTON = "EnterButton";
    static constexpr const char* TEST_BUTTON = "TestFloatingButton";
    static constexpr const char* PAGE_NAME = "Page";
    static constexpr const char* RESET_BUTTON = "ResetSave";
    static constexpr const char* RESET_MESSAGE = "ResetMessage";

    // progress_folder: where the progress files live; empty: the per-user data folder.
    explicit VarnholdMainMenu(std::string progress_folder = {});

    // What the progress file gave at start-up.
    const MenuProgress& progress() const { return progress_; }
    int selected_stage() const { return selected_stage_; }

    // Pages. create_page_shell opens a new page (closing the open one) and returns its body.
    eng::Widget* create_page_shell(const std::string& title, const std::string& subtitle);
    void close_page(bool audible = true);
    eng::Widget* open_page() const;
    void show_settings_page();
    void show_hero_page();
    void show_codex_page();
    // Opens only where tester entry is allowed (debug builds, or the remote flag).
    void show_test_page();
    void reload_for_language();
    // Debug builds, or the remote configuration's `test_mode` for this install.
    bool test_entry_allowed() const;
    // Set before a reload for a change of language; the next menu opens the settings again.
    static bool& reopen_settings_after_reload();

    // Stage entry.
    void enter_selected_stage();
    void enter_test_stage(const TestLaunchInputs& inputs);
    bool loading() const { return loading_; }
    // The background load and the scene switch (or the failure: error sound, button restored).
    eng::Task<void> load_varnhold_stage();
    // The reset button's press: the first arms it for 3 s, the second deletes the progress.
    void request_clear_save(eng::Button& button);
    // Deletes the four progress files where present; false (with the names that stayed) when one
    // cannot be deleted.
    bool clear_saved_progress(std::string* failed = nullptr);

    // The tester's page's current inputs (none when it is not open).
    bool read_test_inputs(TestLaunchInputs& out) const;

    eng::Button* enter_button() const { return enter_button_; }
    eng::Button* test_button() const { return test_button_; }
    VarnholdResourceBar* resource_bar() const { return resource_bar_; }

protected:
    void on_ready() override;

private:
    void build_screen();
    void build_title();
    void build_enter_button();
    void build_page_buttons();
    void sync_test_button();
    void add_test_button();
    void on_test_button_input(eng::UserInput& event);
    void play(const char* sound) const;
    void set_enter_text(const std::string& text);
    void fail_load(int error_code);
    void build_test_page(eng::Widget& body);

    std::string folder_;
    MenuProgress progress_;
    int selected_stage_ = 1;
    bool loading_ = false;
    eng::Button* enter_button_ = nullptr;
    eng::Button* test_button_ = nullptr;
    VarnholdResourceBar* resource_bar_ = nullptr;
    eng::ObjectId page_ = 0;
    // The floating test button's drag.
    bool test_pressed_ = false, test_dragging_ = false;
    glm::vec2 test_press_point_{0, 0}, test_grab_offset_{0, 0};
};

// Registers the main menu scene (once).
void register_frontend_scenes();

}  // namespace varnhold
