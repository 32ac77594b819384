// What follows the phase of the stage: the build header's buttons and tabs, the battle status
// box's visibility, the toast of the status line, the boss bar, and the mount reward modal.
#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui_images.h"
#include "game/map/varnhold_map_data.h"
#include "game/stage_ui/font_fitting.h"
#include "game/stage_ui/stage_interface.h"

namespace varnhold {

namespace {

// Outer blanks off, then one leading "•", then outer blanks again.
std::string toast_text_of(const std::string& status) {
    // The npos test comes first because an all-blank string has no first character to cut from; it
    // yields an empty string, which the toast code treats as nothing to show.
    auto trim = [](std::string s) {
        const char* blanks = " \t\r\n";
        const size_t a = s.find_first_not_of(blanks);
        if (a == std::string::npos) return std::string();
        return s.substr(a, s.find_last_not_of(blanks) - a + 1);
    };
    std::string t = trim(status);
    const std::string bullet = "•";
    // bullet.size() counts bytes, and in UTF-8 the bullet takes more than one, so the cut has to
    // use it and not 1. " • Saved " trims to "• Saved", loses the bullet to become " Saved", and
    // the last trim gives "Saved".
    if (t.compare(0, bullet.size(), bullet) == 0) t = t.substr(bullet.size());
    return trim(t);
}

}  // namespace

// The phase is read partly from the placement panel's visibility, which show_build_phase sets.
// Without a placement panel the answer is false even before the battle.
bool StageInterface::building(const StageView& view) const {
    return !view.battle_started && placement_panel && placement_panel->visible();
}

std::string StageInterface::battlefield_name(const std::string& map_id) {
    return eng::tr(VarnholdMapData::map_name(map_id));
}

// Goes from stage to chapter to map, so stages of one chapter share a battlefield name and differ
// here by their number.
std::string StageInterface::stage_caption(int stage) {
    const MapId map = VarnholdMapData::map_for_chapter(VarnholdMapData::chapter_of(stage));
    return eng::tr_format("第%d关 · %s", {stage, battlefield_name(map)});
}

// Built to be called repeatedly: captions are compared before they are written. The status box and
// the toast are handled before the stage tab is tested, so a missing tab does not hold them up.
void StageInterface::sync_build_header_extras(const StageView& view) {
    const bool is_building = building(view);
    if (trade_tab) {
        trade_tab->set_visible(false);  // shown with the trade panel's arrival
        const std::string caption = eng::tr("交易") + "  ▾";
        if (trade_tab->text() != caption) trade_tab->set_text(caption);
    }
    if (combat_status_panel) combat_status_panel->set_visible(view.battle_started);
    update_build_toast(is_building);
    if (!stage_picker_tab) return;
    const std::string caption = stage_caption(view.current_stage) + "  ▴";
    // An unchanged caption ends the call here, before the text has to be measured again for its
    // font size.
    if (stage_picker_tab->text() == caption) return;
    stage_picker_tab->set_text(caption);
    // Tries sizes from 18 down to 12 against the tab's width less 30 px, so a 200 px tab leaves
    // 170 px for the caption. The size found is applied even when the caption is still too wide at
    // 12.
    const FontFit fit = shrink_font_to_fit(stage_picker_tab->theme_font(), caption, 18, 12, stage_picker_tab->size().x - 30);
    stage_picker_tab->set_font_size_override("font_size", fit.size);
}

// Works by comparing the status label's raw text with build_toast_text, the last raw text seen.
// Nobody has to announce a new message: set_status changes the label and the next sync notices it.
void StageInterface::update_build_toast(bool is_building) {
    if (!build_toast || !status_label) return;
    const std::string& status = status_label->text();
    if (!is_building) {
        // The tween is stopped and the toast hidden at once. The status is still recorded as seen,
        // so a message written during battle does not pop up when building resumes.
        if (build_toast_tween) build_toast_tween->kill();
        build_toast->set_visible(false);
        build_toast_text = status;
        return;
    }
    if (status == build_toast_text) return;
    // Recorded before the filter below, so a blank status or the standing hint counts as seen too.
    // A message that returns after the hint is therefore new again and gets its toast.
    build_toast_text = status;
    const std::string shown = toast_text_of(status);
    // Both sides go through the same trimming, so the hint is recognised with or without its
    // bullet. A toast already on screen is left to finish its own fade.
    if (shown.empty() || shown == toast_text_of(eng::tr(BUILD_HINT))) return;
    build_toast_label->set_text(shown);
    // An earlier fade may have left the alpha anywhere down to 0, so full tint is restored before
    // showing.
    build_toast->set_tint({1, 1, 1, 1});
    build_toast->set_visible(true);
    // The previous tween must stop first, or its fade and its final hide would act on the new
    // message.
    if (build_toast_tween) build_toast_tween->kill();
    if (!owner_ || !owner_->tree()) return;
    build_toast_tween = owner_->tree()->make_tween(owner_);
    eng::PanelBox* toast = build_toast;
    // The steps are queued in this order: hold at full tint, fade the alpha from 1 to 0, then hide
    // the panel.
    build_toast_tween->interval(TOAST_SECONDS);
    build_toast_tween->animate_from<float>(
        [toast](float a) {
            toast->set_tint({1, 1, 1, a});
        },
        1.0f, 0.0f, TOAST_FADE_SECONDS);
    build_toast_tween->callback([toast] { toast->set_visible(false); });
}

// Outside a running battle the candidates are not looked at and the bar is refreshed with no boss,
// which covers both the build phase and a finished level.
void StageInterface::update_boss_bar(const StageView& view, const std::vector<BossReading>& candidates) {
    if (!boss_bar) return;
    const bool fighting = view.battle_started && !view.level_finished;
    boss_bar->refresh(fighting ? BossBar::active_boss(candidates) : std::nullopt);
}

void StageInterface::hide_boss_bar() {
    if (boss_bar) boss_bar->set_visible(false);
}

// Builds the panel once and leaves it hidden for show_mount_reward. As a member of
// PLACEMENT_UI_GROUP it counts in placement_ui_contains while it is shown.
void StageInterface::build_mount_reward_panel(eng::ScreenLayer& modal) {
    mount_reward_panel = modal.make_child<eng::PanelBox>("MountReward");
    themed(mount_reward_panel);
    mount_reward_panel->place(eng::Anchors::at(0.5f, 0.5f), {-280, -260}, {560, 520});
    mount_reward_panel->join_group(PLACEMENT_UI_GROUP);
    auto* column = mount_reward_panel->make_child<eng::ColumnBox>("Column");
    auto* title = column->make_child<eng::TextLabel>(eng::tr("获得战马"), "Title");
    title->set_align(eng::TextAlign::Center);
    title->set_font_override("font", make_bold_font(0.5f));
    title->set_font_size_override("font_size", 26);
    auto* portrait = column->make_child<eng::ImageView>("Portrait");
    portrait->set_image(eng::load_ui_image(MOUNT_PORTRAIT_PATH));
    portrait->set_fit(eng::ImageFit::KeepAspectCentered);
    portrait->set_ignore_image_size(true);
    portrait->set_min_size({500, 270});
    // The adjacent literals join into one string, and that whole string is what eng::tr receives;
    // changing any piece changes the text being looked up.
    auto* body = column->make_child<eng::TextLabel>(eng::tr("守住了雾原第一道关口，zu得到一匹战马。\n\n骑马跑得更快，敌"
                                                            "人先打到马身上；马血扣光会落马，之后要花铜钱和铁矿复活。\n"
                                                            "战斗中点“上马/下马”或按 F 切换。"),
                                                    "Body");
    body->set_wrap(true);
    body->set_min_size({500, 0});
    auto* accept = column->make_child<eng::Button>(eng::tr("收下战马"), "AcceptButton");
    accept->set_min_size({0, 52});
    apply_texture_button_styles(*accept, "secondary", 18);
    // The callback is read from the member at press time, so one connection serves whatever the
    // latest show_mount_reward stored. The panel is hidden before the callback runs, so the
    // callback may open another panel or this one again.
    accept->pressed.connect([this] {
        mount_reward_panel->set_visible(false);
        if (after_mount_reward_) after_mount_reward_();
    });
    mount_reward_panel->set_visible(false);
}

// Without a panel the continuation runs at once, so a caller waiting on it still moves on.
void StageInterface::show_mount_reward(const std::function<void()>& after) {
    if (!mount_reward_panel) {
        if (after) after();
        return;
    }
    after_mount_reward_ = after;
    mount_reward_panel->set_visible(true);
    // Replaces the built height of 520 with what the content needs, centred on the anchor: a
    // height of 600 gives offsets of -300 and 300, while the width stays 560.
    const float height = mount_reward_panel->effective_min_size().y;
    mount_reward_panel->set_offsets(-280, -height / 2, 280, height / 2);
}

}  // namespace varnhold
