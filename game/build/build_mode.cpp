/*
 * Runs the build phase: choosing a building puts up a ghost that can be turned, confirmed or
 * cancelled, while built and loaded buildings sit in three parallel lists of structures, ids and
 * positions. Index 0 of those lists is the core, so the code that counts, saves or removes
 * buildings leaves it out. Selection changes end in one refresh of the label and the upgrade
 * button. attach has to run first to set the stage, and enter_build_phase lists the core before
 * other buildings are added.
 */
#include "game/build/build_mode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/system.h"
#include "engine/core/translate.h"
#include "engine/input/input_state.h"
#include "engine/render/camera_node.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "game/build/placement_ghost.h"
#include "game/build/placement_ground.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "game/services/audio_director.h"
#include "game/stage/progress_save.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr float TWO_PI = 6.28318530718f;

}  // namespace

void BuildMode::attach(VarnholdStage& stage) {
    // Set before the calls below, since connect_build_bar reads the stage's interface straight
    // away.
    stage_ = &stage;
    touchscreen_cards = eng::input().has_touchscreen();
    build_building_tip();
    connect_build_bar();
}

const PlacementGround& BuildMode::ground() const { return ground_ ? *ground_ : flat_placement_ground(); }

// Refers to the campaign's own resources, so a payment or refund made through it counts at once.
// It reads stage_ without a check, so callers must make sure there is a stage.
ResourceBundle& BuildMode::stock() const { return stage_->campaign().resources; }

eng::CameraNode* BuildMode::camera() const { return stage_ ? stage_->interface().stage_camera : nullptr; }

glm::vec2 BuildMode::to_viewport(glm::vec2 design_point) const {
    const eng::CameraNode* cam = camera();
    // Scales each axis by itself: on a viewport twice the design size in both directions, the
    // point (100, 50) becomes (200, 100).
    return cam ? design_point * cam->viewport_size() / eng::DESIGN_VIEWPORT : design_point;
}

void BuildMode::play_sound(const char* id) const {
    if (!stage_ || !stage_->tree()) return;
    if (auto* audio = stage_->tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME))
        audio->play_sfx(id, stage_);
}

const BuildingCatalogEntry* BuildMode::candidate_row() const {
    return placement_candidate ? find_building(placement_candidate_id) : nullptr;
}

// ---- phases -------------------------------------------------------------------------------

void BuildMode::enter_build_phase(VarnholdStructure* core) {
    // The list outlives a build phase, so the core is added only when it is empty; otherwise later
    // phases would list it twice.
    if (placed_structures.empty() && core) {
        placed_structures.push_back(core);
        placed_building_ids.emplace_back(CORE_ID);
        placed_positions.push_back(core->position());
    }
    // Actions from an earlier build phase can no longer be undone once a new one starts.
    undo_.clear();
    placement_candidate = nullptr;
    placement_candidate_id.clear();
    if (stage_ && stage_->tree())
        placement_joystick =
            dynamic_cast<VarnholdVirtualJoystick*>(stage_->tree()->first_in_group(VarnholdVirtualJoystick::GROUP));
    if (stage_) show_building_selection();
}

void BuildMode::leave_build_phase() {
    clear_structure_selections();
    close_building_tip();
    cancel_placement_candidate();
}

// ---- choosing a building ------------------------------------------------------------------

bool BuildMode::select_building(const BuildingId& id) {
    // The checks run from catalogue to unlock stage to price before anything is changed, so a
    // refused choice leaves the current candidate and selection as they were.
    const BuildingCatalogEntry* row = find_building(id);
    if (!stage_ || stage_->battle_state().battle_started || !row) return false;
    if (!building_is_unlocked(*row, stage_->campaign().highest_unlocked_stage)) {
        play_sound("ui_error");
        stage_->set_status(eng::tr_format("%s需推进到第%d关", {eng::tr(row->display_name), row->unlock_stage}));
        return false;
    }
    // Covers the price of a single piece only; the total for a line is judged by the plan in
    // confirm_placement.
    if (!can_afford(stock(), row->build_cost)) {
        play_sound("ui_error");
        stage_->set_status(eng::tr_format("材料不足：缺少%s", {format_shortage(stock(), row->build_cost)}));
        return false;
    }
    clear_structure_selections();
    // Frees any earlier ghost, so there is one candidate at a time. It also clears
    // placement_candidate_id, which is why the new id is set after this call.
    cancel_placement_candidate();
    placement_candidate_id = id;
    placement_candidate = make_placement_ghost(*stage_, *row, initial_placement_position());
    if (!placement_candidate) {
        // Keeps the id and the candidate in step: without a ghost there must be no id either.
        placement_candidate_id.clear();
        return false;
    }
    placement_pointer_dirty = false;
    update_placement_cost_label();
    if (!uses_touch_cards()) show_building_tip(id);
    StageInterface& ui = stage_->interface();
    if (ui.place_button) {
        ui.place_button->set_visible(true);
        ui.place_button->set_disabled(true);
    }
    for (eng::Button* b : ui.rotate_buttons)
        if (b) b->set_visible(true);
    refresh_structure_upgrade_button();
    refresh_undo_control();
    return true;
}

// Prefers a point GHOST_AHEAD from the hero towards negative z, or from HERO_START without a hero,
// and keeps it if the camera shows it well inside the screen.
glm::vec3 BuildMode::initial_placement_position() const {
    const Player* hero = stage_ ? stage_->player() : nullptr;
    const glm::vec3 preferred = (hero ? hero->global_position() : HERO_START) + glm::vec3(0.0f, 0.0f, -GHOST_AHEAD);
    const eng::CameraNode* cam = camera();
    if (!cam) return preferred;
    const glm::vec2 size = cam->viewport_size();
    // Tested before projecting, because a point behind the camera has no meaningful screen
    // position.
    if (cam->is_in_front(preferred)) {
        const glm::vec2 s = cam->project_to_screen(preferred) / size;
        // On a 1000 by 500 viewport this accepts x from 120 to 880 and y from 50 to 360.
        if (s.x >= 0.12f && s.x <= 0.88f && s.y >= 0.10f && s.y <= 0.72f) return preferred;
    }
    // The fallback is the ground under a point halfway across and 40% down the screen. If that
    // finds no ground, the preferred point is used even though it is out of view.
    const auto centre = ground_point_at_screen(eng::DESIGN_VIEWPORT * glm::vec2(0.5f, 0.4f));
    return centre ? *centre : preferred;
}

std::optional<glm::vec3> BuildMode::ground_point_at_screen(glm::vec2 design_point) const {
    const eng::CameraNode* cam = camera();
    if (!cam) return std::nullopt;
    // The camera rig's own picking distance takes the place of PICK_DISTANCE when there is a rig.
    const float reach = stage_->interface().camera_rig ? stage_->interface().camera_rig->picking_distance() : PICK_DISTANCE;
    // The namespace is spelled out because this method hides the free function of the same name.
    return varnhold::ground_point_at_screen(cam, to_viewport(design_point), ground(), reach);
}

void BuildMode::free_piece(VarnholdStructure* piece) {
    if (!piece) return;
    // Hidden at once because destroy_later puts off the removal, and the piece would otherwise
    // stay in view until then.
    piece->set_visible(false);
    piece->destroy_later();
}

// Nothing is refunded, since a candidate costs nothing until confirm_placement. It can be called
// with no candidate up, as leave_build_phase may do, because free_piece ignores null.
void BuildMode::cancel_placement_candidate() {
    free_piece(placement_candidate);
    for (VarnholdStructure* g : line_ghosts) free_piece(g);
    line_ghosts.clear();
    line.reset();
    placement_candidate = nullptr;
    placement_candidate_id.clear();
    refresh_undo_control();
}

void BuildMode::show_building_selection() {
    // Only forgets the pointer and frees nothing, so callers must have built or cancelled the
    // candidate first; otherwise its ghost would stay in the scene with no owner here.
    placement_candidate = nullptr;
    placement_candidate_id.clear();
    if (!stage_) return;
    StageInterface& ui = stage_->interface();
    set_placement_line(eng::tr("点下方建筑开始摆放 · 点场上建筑可升级、修复或回收"));
    if (ui.placement_label && ui.placement_hint) ui.placement_hint->set_visible(true);
    close_building_tip();
    if (ui.place_button) ui.place_button->set_visible(false);
    for (eng::Button* b : ui.rotate_buttons)
        if (b) b->set_visible(false);
    if (ui.start_button) ui.start_button->set_visible(true);
    update_building_buttons();
    refresh_structure_upgrade_button();
    refresh_undo_control();
}

void BuildMode::rotate_placement(float direction) {
    if (!placement_candidate) return;
    // A started line is collapsed and laid out again before the turn, so the rotation acts on the
    // candidate after the line is gone.
    if (line.started()) {
        line.collapse();
        layout_placement_line();
    }
    placement_candidate->set_yaw(node_yaw(*placement_candidate) + direction * ROTATE_STEP);
}

// ---- the placed list -----------------------------------------------------------------------

int BuildMode::listed_index(const VarnholdStructure* s) const {
    for (size_t i = 0; i < placed_structures.size(); ++i)
        if (placed_structures[i] == s) return static_cast<int>(i);
    return -1;
}

// Erases the same index from all three lists so that they stay parallel. The building itself is
// not destroyed; that is left to the caller.
void BuildMode::remove_listed(size_t index) {
    placed_structures.erase(placed_structures.begin() + static_cast<std::ptrdiff_t>(index));
    placed_building_ids.erase(placed_building_ids.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < placed_positions.size())
        placed_positions.erase(placed_positions.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<PlacedFootprint> BuildMode::placed_footprints() const {
    std::vector<PlacedFootprint> out;
    out.reserve(placed_structures.size());
    // Inactive buildings are included with their flag, so each caller decides whether they block.
    for (const VarnholdStructure* s : placed_structures)
        if (s) out.push_back({structure_footprint(*s), s->active});
    return out;
}

int BuildMode::used_building_slots(BuildingSlotKind kind) const {
    int count = 0;
    // Counted afresh from the ids on each call, so no counter has to follow building and removal.
    // It starts at 1 to leave out the core.
    for (size_t i = 1; i < placed_building_ids.size(); ++i)
        if (find_building(placed_building_ids[i]) && building_slot_kind(placed_building_ids[i]) == kind) ++count;
    return count;
}

// What a refund returns: the price stored on the building, or the catalogue price when none is
// stored.
ResourceBundle BuildMode::structure_paid_cost(const VarnholdStructure* s, const BuildingId& id) const {
    const BuildingCatalogEntry* row = find_building(id);
    const ResourceBundle catalogue = row ? row->build_cost : ResourceBundle{};
    if (!s || !s->has_meta("paid_cost")) return catalogue;
    ResourceBundle paid = normalized_cost(s->get_meta("paid_cost"));
    if (!is_line_building(id)) return paid;
    // A line building gets back at most the catalogue price per kind: 5 wood paid against 3 listed
    // gives 3. A kind the catalogue does not list stays as paid.
    for (const ResourceBundle::Entry& e : paid.entries())
        if (catalogue.has(e.kind)) paid.set(e.kind, std::min(e.amount, catalogue.get(e.kind)));
    return paid;
}

void BuildMode::spawn_saved_buildings(const std::vector<SavedBuilding>& records) {
    if (!stage_) return;
    // The core must take index 0 before any record is added. Otherwise the first saved building
    // would stand in its place, and serialize_buildings and undo would pass it over.
    if (placed_structures.empty() && stage_->varnhold_core()) enter_build_phase(stage_->varnhold_core());
    for (const SavedBuilding& record : records) {
        const BuildingCatalogEntry* row = find_building(record.id);
        if (!row) continue;
        std::unique_ptr<eng::Node> node = eng::system<eng::SceneRegistry>().build_scene(std::string(row->scene));
        // The cast is checked before release, so a scene of another type is still freed by node.
        // After that, ownership moves to owned and then to the stage.
        auto* building = dynamic_cast<VarnholdStructure*>(node.get());
        if (!building) continue;
        node.release();
        std::unique_ptr<eng::Node> owned(building);
        building->set_position(record.position);
        building->set_yaw(record.rotation_y);
        building->set_meta(VarnholdStructure::META_HALF_EXTENTS, row->half_extents);
        if (row->placement_radius) building->set_meta(VarnholdStructure::META_RADIUS, *row->placement_radius);
        // A hostile file cannot make a refund negative: whole counts from 0.
        if (record.paid_cost) building->set_meta("paid_cost", normalized_cost(record.paid_cost->to_value()).to_value());
        stage_->add_child(std::move(owned));
        // A corrupt level would run the stat loops for ever: 1..20 before anything uses it.
        building->apply_reinforcement_level(VarnholdEquipmentTier::clamp_level(record.reinforcement_level), false);
        // Comes after the level, so health_for is given the max_health that the level leaves.
        building->restore_health_value(record.health_for(building->max_health));
        placed_structures.push_back(building);
        placed_building_ids.push_back(record.id);
        placed_positions.push_back(building->global_position());
    }
}

void BuildMode::remove_placed_buildings() {
    // Takes buildings from the back and stops at one entry, which keeps the core and means no
    // other entry has to shift.
    while (placed_structures.size() > 1) {
        VarnholdStructure* s = placed_structures.back();
        deselect_structure(s);
        remove_listed(placed_structures.size() - 1);
        if (s) s->destroy_later();
    }
}

std::vector<SavedBuilding> BuildMode::serialize_buildings() const {
    std::vector<SavedBuilding> out;
    for (size_t i = 1; i < placed_structures.size(); ++i) {
        const VarnholdStructure* s = placed_structures[i];
        // Entries without a structure or with an id outside the catalogue are left out;
        // spawn_saved_buildings would skip such an id anyway.
        if (!s || !find_building(placed_building_ids[i])) continue;
        SavedBuilding b;
        b.id = placed_building_ids[i];
        b.position = s->global_position();
        b.rotation_y = node_yaw(*s);
        b.health = s->health;
        b.reinforcement_level = s->reinforcement_level;
        b.paid_cost = structure_paid_cost(s, b.id);
        out.push_back(std::move(b));
    }
    return out;
}

// ---- the hero's spot ----------------------------------------------------------------------

glm::vec3 BuildMode::safe_player_spawn_position() const {
    const VarnholdStructure* core = stage_ ? stage_->varnhold_core() : nullptr;
    const glm::vec3 centre = core ? core->global_position() : CORE_POSITION;
    const std::vector<PlacedFootprint> placed = placed_footprints();
    Footprint core_print;
    if (core) core_print = structure_footprint(*core);
    else core_print.centre = {centre.x, centre.z}, core_print.half = CORE_HALF_EXTENTS;
    auto free_at = [&](glm::vec3 p) {
        if (spawn_point_unusable(p, core_print, ground())) return false;
        // The core at index 0 is left out because it was already tested through core_print.
        // Inactive buildings do not block the spot.
        for (size_t i = 1; i < placed.size(); ++i)
            if (placed[i].active && structure_contains_spawn(placed[i].footprint, p)) return false;
        return true;
    };
    for (const glm::vec3& offset : PLAYER_SPAWN_OFFSETS)
        if (free_at(centre + offset)) return centre + offset;
    for (int radius = SAFE_RING_FIRST; radius <= SAFE_RING_LAST; ++radius) {
        for (int k = 0; k < SAFE_RING_DIRECTIONS; ++k) {
            // Splits the full circle evenly: if there were 8 directions, k = 2 would be a quarter
            // turn, straight along positive z.
            const float a = TWO_PI * static_cast<float>(k) / SAFE_RING_DIRECTIONS;
            const glm::vec3 p = centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * static_cast<float>(radius);
            if (free_at(p)) return p;
        }
    }
    // Used when all the spots above are taken, and returned without being tested itself.
    return centre + glm::vec3(0.0f, 0.0f, SAFE_FALLBACK_SOUTH);
}

// ---- selection ----------------------------------------------------------------------------

void BuildMode::toggle_structure_selection_at(const eng::CameraNode* cam, glm::vec2 screen_point) {
    if (!cam) return;
    VarnholdStructure* picked = pick_structure(*cam, screen_point);
    if (picked && selection.contains(picked)) {
        deselect_structure(picked);
    } else if (picked) {
        // The first tap on a run takes it whole, the tapped piece first; later taps add or drop one.
        const std::vector<VarnholdStructure*> run = connected_barrier_line(picked);
        // Worked out before the tapped piece is selected; afterwards that piece could make its own
        // run look touched, and the rest would not be added.
        const bool run_touched = std::any_of(run.begin(), run.end(), [&](auto* p) { return selection.contains(p); });
        select_structure(picked);
        if (!run_touched)
            for (VarnholdStructure* piece : run) select_structure(piece);
    } else {
        // A tap that hits no building clears the whole selection.
        clear_structure_selections();
    }
    refresh_structure_upgrade_button();
}

void BuildMode::select_structure(VarnholdStructure* s) {
    if (!selection.add(s)) return;
    selection_look.mark(*s);
    on_selection_changed();
}

void BuildMode::deselect_structure(VarnholdStructure* s) {
    if (!selection.remove(s)) {
        // Even a piece that was not selected has its highlight taken off, so a caller need not
        // check first.
        selection_look.set_highlight(s, false);
        return;
    }
    selection_look.unmark(s);
    on_selection_changed();
}

void BuildMode::clear_structure_selections() {
    // Unmarks in place and clears afterwards, because deselect_structure would change the
    // selection while it is being walked and refresh the controls for every piece.
    for (VarnholdStructure* s : selection.selected()) selection_look.unmark(s);
    selection.clear();
    on_selection_changed();
}

void BuildMode::on_selection_changed() {
    update_selection_label();
    refresh_structure_upgrade_button();
}

void BuildMode::update_selection_pulse(double dt) { selection_look.advance(dt, !selection.empty()); }

}  // namespace varnhold
