// Build mode's catalogue cards: their enabled state by unlock and stock, their presses, and the tip
// that tells what a building does (on hover with the mouse, on a long press by touch).
#include <algorithm>

#include "engine/core/system.h"
#include "engine/core/translate.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/timer.h"
#include "engine/scene/tree.h"
#include "game/build/build_mode.h"
#include "game/stage/varnhold_stage.h"
#include "game/stage_ui/stage_ui_parts.h"
#include "game/structures/varnhold_crossbow_turret.h"
#include "game/structures/varnhold_static_attack_structure.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

using namespace stage_ui_parts;

namespace {

constexpr float TIP_MIN_WIDTH = 260.0f, TIP_LABEL_MIN_WIDTH = 236.0f;
// The tip keeps at least TIP_EDGE from the left and ends at BAR_WIDTH on the right, with TIP_GAP
// between its bottom and the top of its card.
constexpr float BAR_WIDTH = 1000.0f, TIP_EDGE = 8.0f, TIP_GAP = 6.0f;
const eng::Color TIP_FILL = eng::color_hex("#2a1a0e");

// The parent receives the label as its child. The minimum width gives wrapped text a line to fill,
// while the zero minimum height leaves the height to the text.
eng::TextLabel* make_tip_label(eng::Widget& parent, const std::string& text, eng::Color color, int size) {
    auto* label = parent.make_child<eng::TextLabel>(text);
    label->set_wrap(true);
    label->set_min_size({TIP_LABEL_MIN_WIDTH, 0.0f});
    set_label_look(*label, color, size);
    passes(*label);
    return label;
}

}  // namespace

// The answer follows the last pointer used, so it can change between two events. Without a stage
// the flag alone decides.
bool BuildMode::uses_touch_cards() const { return touchscreen_cards || (stage_ && stage_->last_pointer_was_touch); }

// Makes the panel, its title and the empty column that show_building_tip refills for each
// building. Without a placement_content no tip is made, so the other tip methods test the panel
// pointer first.
void BuildMode::build_building_tip() {
    eng::Widget* parent = stage_->interface().placement_content;
    if (!parent) return;
    building_tip_panel = parent->make_child<eng::PanelBox>("BuildingTip");
    building_tip_panel->set_min_size({TIP_MIN_WIDTH, 0.0f});
    building_tip_panel->set_draw_order(60);
    passes(*building_tip_panel);
    building_tip_panel->set_style_override("panel", make_flat_style(TIP_FILL, StageUiPalette::UI_GOLD, 2, 8, 10));
    auto* column = building_tip_panel->make_child<eng::ColumnBox>("TipColumn");
    passes(*column);
    building_tip_title = make_tip_label(*column, "", StageUiPalette::UI_GOLD, 19);
    building_tip_title->set_font_override("font", make_bold_font(0.6f));
    building_tip_lines = column->make_child<eng::ColumnBox>("TipLines");
    passes(*building_tip_lines);
    building_tip_panel->set_visible(false);
}

// The handlers capture id by value, because the caller's reference may be gone when a signal
// fires.
void BuildMode::connect_card(const BuildingId& id) {
    eng::Button* card = stage_->interface().building_buttons[id];
    if (!card) return;
    card->pointer_entered.connect_to(stage_, [this, id] { on_card_hovered(id); });
    card->pointer_left.connect_to(stage_, [this, id] { hide_building_tip(id); });
    card->pressed.connect_to(stage_, [this, id] { on_card_pressed(id); });
    card->event_received.connect_to(stage_, [this, id](eng::UserInput& e) { on_card_input(e, id); });
}

void BuildMode::update_building_buttons() {
    if (!stage_) return;
    const int unlocked = stage_->campaign().highest_unlocked_stage;
    for (const auto& [id, card] : stage_->interface().building_buttons) {
        const BuildingCatalogEntry* row = find_building(id);
        if (!row || !card) continue;
        const bool enabled = card_enabled(*row, unlocked, stock());
        card->set_disabled(!enabled);
        card->set_tint(card_modulation(enabled));
        card->set_tooltip("");
    }
    // An open tip is rebuilt too, since its lock or shortage line depends on the same stock and
    // unlocked stage as the cards.
    if (!building_tip_id.empty()) show_building_tip(building_tip_id);
}

// Builds a scene the first time an id is asked for and answers later calls from the cache. An id
// without a catalogue row gets empty stats, which are cached as well; the casts below simply yield
// null for a null scene. The numbers are copied out before the scene is destroyed on return.
const BuildingStats& BuildMode::building_base_stats(const BuildingId& id) {
    auto it = building_stats_cache_.find(id);
    if (it != building_stats_cache_.end()) return it->second;
    BuildingStats stats;
    const BuildingCatalogEntry* row = find_building(id);
    // A fresh, unplaced copy of the scene gives the numbers of a new level-1 building.
    std::unique_ptr<eng::Node> scene =
        row ? eng::system<eng::SceneRegistry>().build_scene(std::string(row->scene)) : nullptr;
    if (auto* s = dynamic_cast<VarnholdStructure*>(scene.get())) stats["max_health"] = s->max_health;
    // A building of neither class gets no attack keys, and tip_lines_for then leaves the attack
    // text out.
    if (auto* t = dynamic_cast<VarnholdCrossbowTurret*>(scene.get())) {
        stats["attack_damage"] = t->attack_damage;
        stats["attack_interval"] = t->attack_interval;
    } else if (auto* a = dynamic_cast<VarnholdStaticAttackStructure*>(scene.get())) {
        stats["attack_damage"] = a->attack_damage;
        stats["attack_interval"] = a->attack_interval;
    }
    return building_stats_cache_[id] = std::move(stats);
}

// A refused call leaves the current tip and building_tip_id untouched, because the id is stored
// after all the checks have passed.
void BuildMode::show_building_tip(const BuildingId& id) {
    if (!building_tip_panel || !stage_ || stage_->battle_state().battle_started) return;
    const BuildingCatalogEntry* row = find_building(id);
    auto& cards = stage_->interface().building_buttons;
    auto card = cards.find(id);
    if (!row || card == cards.end() || !card->second || !card->second->visible()) return;
    building_tip_id = id;
    building_tip_title->set_text(eng::tr(row->display_name));
    // The previous lines must go first, or they would stay in the column above the new ones.
    for (eng::Node* old : building_tip_lines->children()) old->destroy_now();
    for (const TipLine& line :
         tip_lines_for(*row, building_base_stats(id), stage_->campaign().highest_unlocked_stage, stock()))
        make_tip_label(*building_tip_lines, line.text, line.color, line.size);
    building_tip_panel->set_visible(true);
    // Placement waits until the new lines are in the panel, as it needs their total size. The tip
    // may be closed or switched before the deferred call runs, so that call looks up the current
    // id again.
    stage_->defer([this] { place_building_tip(); });
}

// Centres the tip over its card and clamps it to the bar. With a tip 260 wide, a card at x 400 and
// 100 wide gives 400 + 50 - 130 = 320; a card at x 0 gives -80, raised to 8; one at x 900 gives
// 820, lowered to 740. The clamp needs a tip no wider than 992, or its lower bound would exceed
// the upper.
void BuildMode::place_building_tip() {
    if (!building_tip_panel || !building_tip_panel->visible()) return;
    auto& cards = stage_->interface().building_buttons;
    auto card = cards.find(building_tip_id);
    if (card == cards.end() || !card->second) return;
    const glm::vec2 size = building_tip_panel->effective_min_size();
    building_tip_panel->set_size(size);
    const eng::Button& c = *card->second;
    const float x = std::clamp(c.position().x + c.size().x * 0.5f - size.x * 0.5f, TIP_EDGE, BAR_WIDTH - size.x);
    building_tip_panel->set_position({x, c.position().y - size.y - TIP_GAP});
}

// Clearing the id also keeps update_building_buttons from opening the tip again.
void BuildMode::close_building_tip() {
    building_tip_id.clear();
    if (building_tip_panel) building_tip_panel->set_visible(false);
}

// With touch cards the tip comes from the long press in on_card_input, so hovering must not open
// it.
void BuildMode::on_card_hovered(const BuildingId& id) {
    if (!uses_touch_cards()) show_building_tip(id);
}

void BuildMode::hide_building_tip(const BuildingId& id) {
    // When the pointer moves straight to another card, the new card's enter may come before the
    // old card's leave; the late leave must not close the new tip.
    if (building_tip_id != id) return;
    // With the mouse, leaving a card returns to the tip of the building being placed, if there is
    // one.
    if (placement_candidate && !placement_candidate_id.empty() && !uses_touch_cards())
        show_building_tip(placement_candidate_id);
    else
        close_building_tip();
}

// A press that ends a long hold asked for the tip, so it must not also select the building.
void BuildMode::on_card_pressed(const BuildingId& id) {
    if (card_press.pressed()) select_building(id);
}

void BuildMode::on_card_input(eng::UserInput& event, const BuildingId& id) {
    if (auto* touch = dynamic_cast<eng::TouchEvent*>(&event)) {
        if (touch->pressed) {
            const int serial = card_press.down(id, touch->position);
            // The timer is not stopped on release or drag. Its serial goes stale instead, and
            // timer_fired then refuses it.
            if (eng::NodeTree* tree = stage_->tree()) {
                // The timer can outlast the stage, so the lambda keeps the stage's id and checks
                // it before it touches any member.
                const eng::ObjectId stage_id = stage_->id();
                tree->start_timer(CARD_LONG_PRESS)->timed_out.connect([this, serial, id, stage_id] {
                    if (eng::is_alive(stage_id) && card_press.timer_fired(serial, id)) show_building_tip(id);
                });
            }
        } else if (card_press.up()) {
            // A tip that was not opened by a long press stays open when the finger lifts.
            close_building_tip();
        }
    } else if (auto* drag = dynamic_cast<eng::TouchDragEvent*>(&event)) {
        card_press.drag(drag->position);
    }
}

}  // namespace varnhold
