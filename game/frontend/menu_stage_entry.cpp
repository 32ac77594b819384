// The main menu's way into a stage (the ordinary launch, the test launch and the background load
// with its progress on the enter button) and the tester's two-press reset of the save.
#include <array>
#include <cmath>
#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/translate.h"
#include "engine/io/files.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "game/campaign/game_session.h"
#include "game/frontend/varnhold_main_menu.h"
#include "game/services/audio_director.h"
#include "game/stage/stage_progress.h"

namespace varnhold {

namespace {

// Error numbers of a failed stage load, as the log line gives them.
constexpr int LOAD_REFUSED = 1;          // the load request itself was refused
constexpr int LOAD_NOT_A_SCENE = 2;      // loaded, but no scene could be switched to
constexpr int LOAD_FAILED = 3;           // the load ended without a scene
constexpr const char* CONFIRM_META = "confirm_pending";

constexpr std::array<std::string_view, 4> PROGRESS_FILES{StageProgress::FILE_NAME, "varnhold_progress.pre_test.json",
                                                         StageProgress::TMP_NAME, StageProgress::BACKUP_NAME};

GameSession* session_of(const eng::Node& node) {
    return node.tree() ? node.tree()->root()->find_child_of<GameSession>(GameSession::NODE_NAME) : nullptr;
}

}  // namespace

void VarnholdMainMenu::enter_selected_stage() {
    if (loading_) return;
    play("ui_confirm");
    if (auto* session = session_of(*this)) session->choose_stage(selected_stage_);
    run(load_varnhold_stage());
}

void VarnholdMainMenu::enter_test_stage(const TestLaunchInputs& in) {
    if (loading_) return;
    if (auto* session = session_of(*this))
        session->choose_test_stage(in.stage, in.additions, in.hero_level, in.hero_growth, {}, true);
    close_page();
    run(load_varnhold_stage());
}

eng::Task<void> VarnholdMainMenu::load_varnhold_stage() {
    loading_ = true;
    if (enter_button_) enter_button_->set_disabled(true);
    set_enter_text(eng::tr("正在载入…"));
    co_await tree()->next_frame();  // the new text shows before the load starts

    auto& scenes = eng::system<eng::SceneRegistry>();
    if (!scenes.request_load(STAGE_SCENE_PATH)) {
        fail_load(LOAD_REFUSED);
        co_return;
    }
    for (;;) {
        // A fixed-step run replays frame for frame, so it waits for the loader instead of racing it.
        if (eng::clock::is_simulated()) scenes.wait_all();
        const eng::LoadStatus status = scenes.load_status(STAGE_SCENE_PATH);
        if (status == eng::LoadStatus::InProgress) {
            const int percent = static_cast<int>(std::lround(scenes.load_progress(STAGE_SCENE_PATH) * 100.0));
            set_enter_text(eng::tr_format("正在载入… %d%%", {percent}));
            co_await tree()->next_frame();
            continue;
        }
        scenes.finish_load(STAGE_SCENE_PATH);
        if (status != eng::LoadStatus::Loaded) {
            fail_load(LOAD_FAILED);
            co_return;
        }
        if (!tree()->switch_scene(STAGE_SCENE_PATH)) fail_load(LOAD_NOT_A_SCENE);
        co_return;
    }
}

void VarnholdMainMenu::fail_load(int error_code) {
    play("ui_error");
    loading_ = false;
    if (enter_button_) enter_button_->set_disabled(false);
    set_enter_text(eng::tr("开始游戏"));
    eng::log_error(eng::strformat("关卡载入失败（错误码 %d）", error_code));
}

// ---- reset --------------------------------------------------------------------------------------

bool VarnholdMainMenu::clear_saved_progress(std::string* failed) {
    const std::string folder = folder_.empty() ? eng::files::user_dir() : folder_;
    std::string stayed;
    for (std::string_view name : PROGRESS_FILES) {
        const std::string path = folder + "/" + std::string(name);
        if (!eng::files::exists(path)) continue;
        std::string error;
        if (eng::files::remove(path, &error)) continue;
        eng::log_error(eng::strformat("menu: could not delete %s: %s", std::string(name).c_str(), error.c_str()));
        stayed += (stayed.empty() ? "" : ", ") + std::string(name);
    }
    if (failed) *failed = stayed;
    return stayed.empty();
}

void VarnholdMainMenu::request_clear_save(eng::Button& button) {
    if (!button.get_meta(CONFIRM_META).as_bool(false)) {
        button.set_meta(CONFIRM_META, eng::Value(true));
        button.set_text(eng::tr("再点一次确认重置"));
        eng::Button* armed = &button;
        tree()->start_timer(CLEAR_SAVE_CONFIRM_SECONDS, true)->timed_out.connect_to(armed, [armed] {
            if (!armed->get_meta(CONFIRM_META).as_bool(false)) return;
            armed->set_meta(CONFIRM_META, eng::Value(false));
            armed->set_text(eng::tr("重置"));
        });
        return;
    }
    button.set_meta(CONFIRM_META, eng::Value(false));
    std::string stayed;
    if (!clear_saved_progress(&stayed)) {
        // Part of the save is still there: say so and keep the page open, never reload as if done.
        play("ui_error");
        button.set_text(eng::tr("重置"));
        if (eng::Widget* page = open_page())
            if (auto* message = page->find_descendant(RESET_MESSAGE); auto* label = dynamic_cast<eng::TextLabel*>(message))
                label->set_text(eng::tr_format("重置失败：有存档文件无法删除（%s）", {stayed}));
        return;
    }
    close_page();
    if (tree()) tree()->reload_scene();
}

}  // namespace varnhold
