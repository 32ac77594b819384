// The stage's glue between the hero, the stock and the interface: weapon slots, the auto-attack
// and mount buttons, the horse's revival and the resource display.
#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui_images.h"
#include "game/campaign/resource_costs.h"
#include "game/hero/player.h"
#include "game/map/varnhold_map_data.h"
#include "game/services/audio_director.h"
#include "game/services/varnhold_locale.h"
#include "game/stage/varnhold_stage.h"

namespace varnhold {

namespace {

// Null while the stage is outside a tree or has no such node, so callers test it and simply stay
// silent.
AudioDirector* audio_of(const eng::Node& stage) {
    return stage.tree() ? stage.tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME) : nullptr;
}

// An index out of range gives the nearest row instead of reading past the table: -1 gives the
// first, a too large one the last.
const WeaponEntry& weapon_row(int index) {
    return Player::WEAPONS[static_cast<size_t>(std::clamp(index, 0, Player::WEAPON_SLOTS - 1))];
}

// The weapon of a slot: the hero's loadout entry, or the slot number itself.
int slot_weapon(const Player* hero, size_t slot) {
    if (hero && slot < hero->weapon_loadout.size()) return hero->weapon_loadout[slot];
    return static_cast<int>(slot);
}

}  // namespace

void VarnholdStage::update_core_health(double current, double maximum) {
    if (auto* audio = audio_of(*this)) audio->update_castle_health(current, maximum);
}

void VarnholdStage::update_weapon_text(int index, const WeaponEntry& data) {
    for (size_t slot = 0; slot < ui_.weapon_buttons.size(); ++slot)
        if (ui_.weapon_buttons[slot])
            ui_.apply_weapon_slot_style(*ui_.weapon_buttons[slot], slot_weapon(player_, slot) == index);
    set_status(eng::tr_format("当前武器：%s", {VarnholdLocale::text(data.name)}));
}

void VarnholdStage::update_auto_attack_button(bool enabled) {
    if (!ui_.auto_attack_button) return;
    ui_.auto_attack_button->set_text(eng::tr_format("自动\n%s", {eng::tr(enabled ? "开" : "关")}));
    ui_.apply_toggle_button_style(*ui_.auto_attack_button, enabled);
}

// Copies the campaign's mount state onto the hero. Losing the unlock dismounts at once, while with
// the mount unlocked a running battle keeps its present riding state.
void VarnholdStage::refresh_mount_unlock() {
    if (!player_) return;
    player_->mount_unlocked = campaign().highest_unlocked_stage >= Player::MOUNT_UNLOCK_STAGE;
    player_->start_mounted = campaign().mount_selected;
    if (!player_->mount_unlocked)
        player_->set_mounted(false);
    else if (!battle_.state().battle_started)
        apply_build_phase_mount();
    update_mount_button();
}

void VarnholdStage::apply_build_phase_mount() {
    if (!player_ || battle_.state().battle_started || !player_->mount_unlocked) return;
    // A dead horse is not restored here; bringing it back goes through revive_horse and its cost.
    if (!player_->horse_dead) player_->restore_horse();
    // Only ever mounts: when the mount is not selected, the hero is left as is.
    if (campaign().mount_selected) player_->set_mounted(true);
}

// The price follows the chapter of the current stage; charging and the button both ask here, so
// they show and take the same amount.
ResourceBundle VarnholdStage::horse_revive_cost() const {
    return Player::horse_revive_cost(VarnholdMapData::chapter_of(progress_.state().current_stage));
}

void VarnholdStage::revive_horse() {
    if (!player_ || !player_->horse_dead || !player_->mount_unlocked) return;
    const ResourceBundle cost = horse_revive_cost();
    // Payment comes before any change to the horse or the selection, so a failed one leaves both
    // as they were.
    if (!spend_cost(campaign().resources, cost)) {
        if (auto* audio = audio_of(*this)) audio->play_sfx("ui_error");
        set_status(eng::tr_format("• 复活坐骑需要 %s，材料不足", {format_cost(cost)}));
        return;
    }
    update_resource_ui();
    // The selection is stored in the campaign as well as on the hero, because refresh_mount_unlock
    // copies it back over start_mounted.
    campaign().mount_selected = true;
    player_->start_mounted = true;
    player_->revive_horse();
    set_status(eng::tr_format("• 坐骑已复活，消耗 %s", {format_cost(cost)}));
    // In a battle the stock is saved with the result.
    if (!battle_.state().battle_started) save_varnhold_progress();
}

void VarnholdStage::update_mount_button() {
    eng::Button* button = ui_.mount_button;
    if (!button || !player_) return;
    // Set before the dead-horse branch returns, so both forms of the button follow the unlock.
    button->set_visible(player_->mount_unlocked);
    if (player_->horse_dead) {
        const ResourceBundle cost = horse_revive_cost();
        // The label has room for coin and iron only; the tooltip carries the full cost.
        button->set_text(
            eng::tr_format("复活马\n铜%d 铁%d", {cost.get(ResourceKind::coin), cost.get(ResourceKind::iron)}));
        button->set_tooltip(eng::tr_format("复活坐骑：%s", {format_cost(cost)}));
        // For a dead horse the toggle style shows whether the stock covers the price, not whether
        // the hero is riding.
        ui_.apply_toggle_button_style(*button, can_afford(campaign().resources, cost));
        return;
    }
    button->set_tooltip(eng::tr("上马 / 下马（F）；马倒下后花材料复活"));
    button->set_text(eng::tr(player_->mounted ? "下马" : "上马"));
    ui_.apply_toggle_button_style(*button, player_->mounted);
}

// Rebuilds tooltip, icon and highlight from the loadout, so it fits after a change of slot order;
// update_weapon_text restyles the highlight alone.
void VarnholdStage::refresh_weapon_slot_buttons() {
    if (!player_) return;
    for (size_t slot = 0; slot < ui_.weapon_buttons.size(); ++slot) {
        eng::Button* button = ui_.weapon_buttons[slot];
        if (!button) continue;
        const int weapon = slot_weapon(player_, slot);
        button->set_tooltip(
            eng::tr_format("%s（%d）", {VarnholdLocale::text(weapon_row(weapon).name), static_cast<int>(slot + 1)}));
        if (auto* icon = button->find_child_of<eng::ImageView>("Icon"))
            icon->set_image(eng::load_ui_image(std::string(StageInterface::HERO_WEAPON_ICONS[static_cast<size_t>(
                std::clamp(weapon, 0, Player::WEAPON_SLOTS - 1))])));
        ui_.apply_weapon_slot_style(*button, weapon == player_->weapon_index);
    }
}

// In battle the bar shows the loot gathered so far, otherwise the campaign stock. Bar and label
// are each optional, and a missing one does not stop the other.
void VarnholdStage::update_resource_ui() {
    const BattleState& b = battle_.state();
    const CampaignState& c = campaign();
    if (ui_.resource_bar)
        ui_.resource_bar->set_resources(b.battle_started ? b.battle_loot : c.resources, b.battle_started);
    if (!ui_.resource_label) return;
    if (b.battle_started) {
        // The experience goal shown is ten times the level, so level 7 reads as x/70; the product
        // is made in 64 bits.
        ui_.resource_label->set_text(eng::tr_format(
            "等级：%d　经验：%d/%d\n击杀：%d", {c.level, c.experience, static_cast<int64_t>(c.level) * 10, b.kills}));
        return;
    }
    ui_.resource_label->set_text(eng::tr_format(
        "已建 墙 %d　塔 %d　功能 %d",
        {build_.used_building_slots(BuildingSlotKind::wall), build_.used_building_slots(BuildingSlotKind::tower),
         build_.used_building_slots(BuildingSlotKind::function)}));
}

}  // namespace varnhold
