// Build mode's placing step: the pointer input, the ghost following it, the drawn line of a wall
// or stake building, the plan of every piece and the placement line's text.
#include <cmath>

#include "engine/core/translate.h"
#include "engine/input/input_events.h"
#include "engine/render/camera_node.h"
#include "engine/text/font.h"
#include "game/build/build_mode.h"
#include "game/build/placement_ghost.h"
#include "game/build/placement_ground.h"
#include "game/campaign/resource_costs.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// The hint line's font: 18 px, down to 12 px within the hint's 840 px less its margins.
constexpr int PLACEMENT_LABEL_SIZE = 18, PLACEMENT_LABEL_MIN_SIZE = 12;
constexpr float PLACEMENT_LABEL_ROOM = 800.0f;


}  // namespace

// Index 0 is the candidate and the line's ghosts follow in order. Poses, plan states and markers
// are matched to pieces by this index, so the order must not change.
std::vector<VarnholdStructure*> BuildMode::placement_segments() const {
    std::vector<VarnholdStructure*> out;
    if (!placement_candidate) return out;
    out.push_back(placement_candidate);
    out.insert(out.end(), line_ghosts.begin(), line_ghosts.end());
    return out;
}

bool BuildMode::placement_is_valid(const VarnholdStructure* piece,
                                   const std::vector<const VarnholdStructure*>& pending) const {
    if (!piece) piece = placement_candidate;
    if (!piece) return false;
    std::vector<Footprint> pending_prints;
    pending_prints.reserve(pending.size());
    for (const VarnholdStructure* p : pending) pending_prints.push_back(structure_footprint(*p));
    const std::vector<PlacedFootprint> placed = placed_footprints();
    return varnhold::placement_is_valid(structure_footprint(*piece), pending_prints, placed, ground(),
                                        placement_candidate_id);
}

std::string BuildMode::placement_block_reason(const VarnholdStructure* piece) const {
    if (!piece) return {};
    const std::string reason = varnhold::placement_block_reason(structure_footprint(*piece), ground(), placement_candidate_id);
    return reason.empty() ? reason : eng::tr(reason);
}

// Footprints are read from the nodes' present poses, so the line must be laid out before this
// runs. Accepted indices are turned back into pieces for each check, so a piece is tested against
// earlier accepted pieces but not against refused ones.
PlacementPlan BuildMode::placement_plan() const {
    const BuildingCatalogEntry* row = candidate_row();
    if (!row || !stage_) return {};
    const std::vector<VarnholdStructure*> pieces = placement_segments();
    return make_placement_plan(pieces.size(), row->build_cost, stock(),
                               [&](size_t i, const std::vector<size_t>& accepted) {
                                   std::vector<const VarnholdStructure*> pending;
                                   for (size_t a : accepted) pending.push_back(pieces[a]);
                                   return placement_is_valid(pieces[i], pending);
                               });
}

// ---- pointer ------------------------------------------------------------------------------

bool BuildMode::touch_can_drag_building(glm::vec2 design_point) const {
    if (!placement_candidate) return false;
    // Right of the middle, a touch anywhere grabs the building; elsewhere it must land within
    // TOUCH_DRAG_RADIUS of a piece's projected position.
    if (design_point.x > eng::DESIGN_VIEWPORT.x * 0.5f) return true;
    const eng::CameraNode* cam = camera();
    if (!cam) return false;
    for (const VarnholdStructure* piece : placement_segments()) {
        const glm::vec3 at = piece->global_position();
        if (!cam->is_in_front(at)) continue;
        // Camera pixels become design units by ratio: a point halfway across the camera's viewport
        // lands halfway across the design width, where touches are compared.
        const glm::vec2 screen = cam->project_to_screen(at) * eng::DESIGN_VIEWPORT / cam->viewport_size();
        if (glm::distance(screen, design_point) <= TOUCH_DRAG_RADIUS) return true;
    }
    return false;
}

// Pointer input only records positions and flags; update_placement_preview acts on them in its
// next step, so several moves between two steps are answered once, with the last position. The
// turning keys are the exception and call rotate_placement directly.
void BuildMode::handle_placement_input(eng::UserInput& event) {
    if (!stage_ || stage_->battle_state().battle_started || !placement_candidate) return;
    if (auto* key = dynamic_cast<eng::KeyEvent*>(&event)) {
        if (!key->pressed || key->echo) return;
        if (key->key == eng::Key::Q) rotate_placement(-1.0f);
        else if (key->key == eng::Key::R) rotate_placement(1.0f);
        return;
    }
    // The press point is kept apart from the moving pointer, so a line still begins where the
    // press fell when moves arrive before the next step.
    auto press_at = [this](glm::vec2 at) {
        placement_pointer = placement_press_pointer = at;
        placement_pointer_restart = placement_pointer_dirty = true;
    };
    if (auto* mouse = dynamic_cast<eng::MouseButtonEvent*>(&event)) {
        // A mouse press that merely echoes a touch would otherwise restart the line through
        // press_at.
        if (mouse->button != eng::MouseButton::Left || stage_->pointer_echoes_touch(mouse->position)) return;
        placement_mouse_drag = mouse->pressed;
        if (mouse->pressed) press_at(mouse->position);
    } else if (auto* motion = dynamic_cast<eng::MouseMotionEvent*>(&event)) {
        if (!placement_mouse_drag) return;
        placement_pointer = motion->position;
        placement_pointer_dirty = true;
    } else if (auto* touch = dynamic_cast<eng::TouchEvent*>(&event)) {
        if (!touch->pressed) {
            // -1 means no finger is dragging. Lifting another finger changes nothing.
            if (touch->finger == placement_drag_touch) placement_drag_touch = -1;
            return;
        }
        if (!touch_can_drag_building(touch->position)) return;
        placement_drag_touch = touch->finger;
        if (placement_joystick) placement_joystick->end_input();
        press_at(touch->position);
    } else if (auto* drag = dynamic_cast<eng::TouchDragEvent*>(&event)) {
        if (drag->finger != placement_drag_touch) return;
        placement_pointer = drag->position;
        placement_pointer_dirty = true;
    }
}

void BuildMode::move_placement_to_pointer() {
    if (!placement_candidate) return;
    if (!is_line_building(placement_candidate_id)) {
        if (const auto point = ground_point_at_screen(placement_pointer)) placement_candidate->set_position(*point);
        return;
    }
    if (placement_pointer_restart || !line.started()) {
        const auto start = ground_point_at_screen(placement_press_pointer);
        // When the press ray misses the ground the restart flag stays set, so the next pointer
        // event tries the press point again.
        if (!start) return;
        line.begin(*start);
        placement_pointer_restart = false;
    }
    if (const auto end = ground_point_at_screen(placement_pointer)) line.extend(*end);
}

// `pieces` counts the candidate too, hence the + 1: 4 pieces need 3 ghosts. With 0 pieces the
// ghosts go but the candidate remains, and the empty test ends the loop.
void BuildMode::trim_line_ghosts(size_t pieces) {
    const BuildingCatalogEntry* row = candidate_row();
    while (line_ghosts.size() + 1 > pieces && !line_ghosts.empty()) {
        free_piece(line_ghosts.back());
        line_ghosts.pop_back();
    }
    while (row && line_ghosts.size() + 1 < pieces) {
        VarnholdStructure* ghost = make_placement_ghost(*stage_, *row, line.start.value_or(glm::vec3(0.0f)));
        // Without this exit a scene that cannot be made would keep the loop running forever.
        if (!ghost) break;
        line_ghosts.push_back(ghost);
    }
}

void BuildMode::layout_placement_line() {
    const BuildingCatalogEntry* row = candidate_row();
    if (!row || !is_line_building(row->id) || !line.started()) return;
    // The candidate's present yaw serves a line too short to give a direction, such as a press
    // without a drag, whose single piece keeps it.
    const std::vector<LinePose> poses = lay_out_line(line, line_metrics(row->half_extents.x), node_yaw(*placement_candidate));
    trim_line_ghosts(poses.size());
    const std::vector<VarnholdStructure*> pieces = placement_segments();
    // Both bounds are needed: a ghost that could not be made leaves fewer pieces than poses, and
    // zero poses still leave the candidate.
    for (size_t i = 0; i < pieces.size() && i < poses.size(); ++i) {
        const glm::vec3 centre{poses[i].centre.x, 0.0f, poses[i].centre.y};
        const float y = ground().footing_height(row->id, centre, poses[i].yaw);
        pieces[i]->set_position({centre.x, y, centre.z});
        pieces[i]->set_yaw(poses[i].yaw);
    }
}

// ---- the per-frame step -------------------------------------------------------------------

void BuildMode::update_placement_preview(double /*dt*/) {
    // The order matters: the pointer moves the line, the layout poses the pieces, and the plan
    // reads those poses. Only the pointer step waits for the dirty flag; the rest runs on each
    // call, so a changed stock shows without new input.
    if (!placement_candidate || !stage_) return;
    if (placement_pointer_dirty) {
        move_placement_to_pointer();
        placement_pointer_dirty = false;
    }
    layout_placement_line();
    const PlacementPlan plan = placement_plan();
    if (eng::Button* place = stage_->interface().place_button) {
        const bool any = !plan.accepted.empty();
        place->set_disabled(!any);
        place->set_tint(any ? glm::vec4(1.0f) : PLACE_BUTTON_DIMMED);
    }
    const std::vector<VarnholdStructure*> pieces = placement_segments();
    for (size_t i = 0; i < pieces.size() && i < plan.states.size(); ++i) update_placement_marker(pieces[i], plan.states[i]);
    update_placement_cost_label(&plan);
}

void BuildMode::update_placement_cost_label(const PlacementPlan* given) {
    const BuildingCatalogEntry* row = candidate_row();
    if (!row || !stage_) return;
    // A caller that already has a plan passes it, which saves repeating the footprint checks.
    const PlacementPlan computed = given ? PlacementPlan{} : placement_plan();
    const PlacementPlan& plan = given ? *given : computed;
    const std::string name = eng::tr(row->display_name);
    const std::string cost = format_cost(row->build_cost);
    std::string text = is_line_building(row->id)
                           ? eng::tr_format("拉线建造%s（每段%s）· 按住拖动画出整段，摇杆/WASD移动视角", {name, cost})
                           : eng::tr_format("摆放%s（%s）· 手指拖建筑，摇杆/WASD移动视角", {name, cost});
    // A line of one piece takes the branches below, like a single building. For 5 pieces with 3
    // accepted, 1 blocked and 1 unaffordable, the text gives 3 and their summed cost, then 1 in
    // red and 1 in orange.
    if (plan.states.size() > 1) {
        const std::string total = plan.accepted.empty() ? eng::tr("无") : format_cost(plan.cost);
        text = eng::tr_format("拉线建造%s：%d段可建（%s）", {name, static_cast<int64_t>(plan.accepted.size()), total});
        const size_t blocked = count_states(plan, PlacementState::Blocked);
        const std::vector<VarnholdStructure*> pieces = placement_segments();
        if (blocked > 0) {
            const std::string hint = line_block_hint(plan.states, pieces.size(), [&](size_t i) {
                // The free function gives the untranslated reason, which line_block_hint
                // translates itself; the member of the same name would hand over translated text.
                return varnhold::placement_block_reason(structure_footprint(*pieces[i]), ground(), row->id);
            });
            text += eng::tr_format(" · %d段受阻（红%s）", {static_cast<int64_t>(blocked), hint});
        }
        const size_t short_of = count_states(plan, PlacementState::Unaffordable);
        if (short_of > 0) text += eng::tr_format(" · %d段材料不足（橙）", {static_cast<int64_t>(short_of)});
    } else if (placement_blocked_by_ruin(placement_candidate)) {
        // A ruin is reported ahead of the ground's refusal, since this text tells the player what
        // can be done about it.
        text = eng::tr_format("此处有废墟，无法摆放%s：点选废墟可修复或回收", {name});
    } else if (const std::string reason = placement_block_reason(placement_candidate); !reason.empty()) {
        text = eng::tr_format("此处%s，无法摆放%s", {reason, name});
    }
    set_placement_line(text);
}

void BuildMode::set_placement_line(const std::string& text) {
    eng::TextLabel* label = stage_ ? stage_->interface().placement_label : nullptr;
    if (!label || label->text() == text) return;
    label->set_text(text);
    // A long line plan shrinks to the hint's width instead of running off the screen.
    const auto font = label->theme_font();
    // Starting from 18 each time lets a shorter text grow back. If a text measures 880 at 18 and
    // its width scales with size, 17 gives about 831 and 16 about 782, so 16 is used. At 12 the
    // loop stops even if the text is still too wide.
    int size = PLACEMENT_LABEL_SIZE;
    while (font && size > PLACEMENT_LABEL_MIN_SIZE && font->measure(text, size) > PLACEMENT_LABEL_ROOM) --size;
    label->set_font_size_override("font_size", size);
}

}  // namespace varnhold
