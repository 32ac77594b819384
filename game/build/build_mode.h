#pragma once
// Build mode: the placed buildings (the core first), the building being placed with its ghost and
// line, the catalogue cards and tips, confirming, the undo stack, selecting placed buildings and
// barrier runs, reinforcement and barrier upgrades, recycling and repair (parts of their own), the
// hand-over to the battle, the buildings' trip through the progress file and the hero's safe spot
// beside the core. One part of the stage; it reaches the stage's stock, interface and hero through
// the stage it is attached to.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/build/base_upgrades.h"
#include "game/build/base_recycling.h"
#include "game/build/base_repair.h"
#include "game/build/card_enabling.h"
#include "game/build/line_layout.h"
#include "game/build/milestone_scenery.h"
#include "game/build/placement_plan.h"
#include "game/build/placement_validity.h"
#include "game/build/selection_look.h"
#include "game/build/structure_selection.h"
#include "game/build/undo_stack.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/building_slot_kind.h"

namespace eng {
class CameraNode;
class ColumnBox;
class Object;
class PanelBox;
class TextLabel;
class UserInput;
}  // namespace eng

namespace varnhold {

class PlacementGround;
class VarnholdStage;
class VarnholdStructure;
class VarnholdVirtualJoystick;
struct SavedBuilding;

class BuildMode {
public:
    static constexpr const char* CORE_ID = "core";
    static constexpr glm::vec3 CORE_POSITION{0.0f, 0.0f, -2.0f};
    static constexpr glm::vec2 CORE_HALF_EXTENTS{3.0f, 2.65f};
    static constexpr glm::vec3 HERO_START{0.0f, 0.0f, 3.2f};
    static constexpr float PICK_DISTANCE = 200.0f;       // metres along the camera ray
    static constexpr float GHOST_AHEAD = 3.5f;           // metres north of the hero a ghost starts
    static constexpr float TOUCH_DRAG_RADIUS = 120.0f;   // design pixels from a piece
    static constexpr int SAFE_RING_FIRST = 5, SAFE_RING_LAST = 12, SAFE_RING_DIRECTIONS = 16;
    static constexpr float SAFE_FALLBACK_SOUTH = 13.0f;  // metres south of the core
    static constexpr glm::vec4 PLACE_BUTTON_DIMMED{0.72f, 0.72f, 0.72f, 1.0f};

    // Connects the build bar's cards, action, place and start buttons, and makes the tip.
    void attach(VarnholdStage& stage);
    // The ground's answers for placing; nullptr (the default) is the flat world. The map manager
    // sets its own while a terrain map is loaded and must outlive its use.
    void set_placement_ground(const PlacementGround* ground) { ground_ = ground; }
    const PlacementGround& ground() const;

    // ---- phases ----
    // The build phase begins: the core is entry 0 of the placed list when the list is empty; the
    // undo stack empties; nothing is placed or selected; the catalogue shows.
    void enter_build_phase(VarnholdStructure* core);
    // Before the battle: selection cleared, tip closed, ghost dropped.
    void leave_build_phase();

    // ---- placing ----
    // A card's choice; false (with the error sound and a status) for a locked or unaffordable
    // building, or during a battle.
    bool select_building(const BuildingId& id);
    void cancel_placement_candidate();
    void show_building_selection();
    // direction -1 or +1: 45 degrees; a drawn line first collapses to its start.
    void rotate_placement(float direction);
    // Per-frame upkeep of the build phase: the ghost and the selection pulse.
    void update_placement_preview(double dt);
    void update_selection_pulse(double dt);
    void move_placement_to_pointer();
    void layout_placement_line();
    PlacementPlan placement_plan() const;
    // The ghost followed by the line ghosts; empty without a ghost.
    std::vector<VarnholdStructure*> placement_segments() const;
    glm::vec3 initial_placement_position() const;
    // The ground point under a design-pixel screen point; none without camera or ground.
    std::optional<glm::vec3> ground_point_at_screen(glm::vec2 design_point) const;
    bool touch_can_drag_building(glm::vec2 design_point) const;
    // The placement input: events no control took (Q and R, mouse and touch drags of the ghost).
    void handle_placement_input(eng::UserInput& event);
    void update_placement_cost_label(const PlacementPlan* plan = nullptr);
    // The placement line's text, its font shrunk (18 down to 12 px) to fit the hint.
    void set_placement_line(const std::string& text);
    // The rules of one piece against the listed buildings and the pending pieces.
    bool placement_is_valid(const VarnholdStructure* piece, const std::vector<const VarnholdStructure*>& pending) const;
    // The ground's refusal of a piece, translated; empty when allowed.
    std::string placement_block_reason(const VarnholdStructure* piece) const;

    // ---- confirm, undo ----
    // Pays for and builds the accepted pieces; false (error sound, nothing changed) when none is.
    bool confirm_placement();
    void undo_placement();
    bool undo_built_structure(VarnholdStructure* building);
    void refresh_undo_control();
    UndoStack& undo_stack() { return undo_; }
    // After the stock or the placed buildings changed (upgrade, recycling, repair and their undo):
    // the stock display, the cards, the upgrade, recycle, repair and undo buttons; then a save.
    void refresh_after_base_change();

    // ---- cards and tips ----
    void update_building_buttons();
    bool uses_touch_cards() const;
    void show_building_tip(const BuildingId& id);
    void close_building_tip();
    void on_card_hovered(const BuildingId& id);
    void hide_building_tip(const BuildingId& id);
    void on_card_pressed(const BuildingId& id);
    void on_card_input(eng::UserInput& event, const BuildingId& id);
    // Base strength of a new level-1 building, read once per building.
    const BuildingStats& building_base_stats(const BuildingId& id);

    // ---- buildings through the progress file ----
    // Builds each record's building (level clamped to 1..20, paid cost to whole counts >= 0) and
    // appends it to the placed list, the core first when the list is empty.
    void spawn_saved_buildings(const std::vector<SavedBuilding>& records);
    // Frees every listed building but the core (a region change); their undo entries go stale.
    void remove_placed_buildings();
    // One record per listed building from entry 1 on, in list order.
    std::vector<SavedBuilding> serialize_buildings() const;
    // What the building cost: its stored paid cost (capped at the row's amounts for line
    // buildings), else the row's build cost.
    ResourceBundle structure_paid_cost(const VarnholdStructure* s, const BuildingId& id) const;

    // ---- hero and core ----
    glm::vec3 safe_player_spawn_position() const;
    // Footprints of the placed list (entry 0 the core), in list order.
    std::vector<PlacedFootprint> placed_footprints() const;

    // Placed buildings of a slot kind, the core not counted.
    int used_building_slots(BuildingSlotKind kind) const;

    // ---- selection ----
    // A tap at a viewport point: the building under it (a ray against bodies on layer 1, else the
    // ruin under the ground point) leaves the selection when selected; else it is selected, with
    // its whole barrier run when no piece of the run was selected yet; empty ground clears all.
    void toggle_structure_selection_at(const eng::CameraNode* camera, glm::vec2 screen_point);
    // Each ends by refreshing what describes or acts on the selection.
    void select_structure(VarnholdStructure* s);
    // A building that is not selected only loses its tint.
    void deselect_structure(VarnholdStructure* s);
    void clear_structure_selections();
    const std::vector<VarnholdStructure*>& selected_structures() const { return selection.selected(); }
    // The listed, active building a ray hit belongs to; nullptr for anything else.
    VarnholdStructure* structure_from_collider(eng::Object* collider) const;
    // The first listed ruin (from entry 1) whose footprint, grown by 0.3 m, holds the point.
    VarnholdStructure* ruin_at_point(const std::optional<glm::vec3>& point) const;
    // A listed ruin overlaps the piece by the placement overlap rule.
    bool placement_blocked_by_ruin(const VarnholdStructure* candidate) const;
    bool barriers_connected(const VarnholdStructure* first, const VarnholdStructure* second) const;
    // The listed pieces of the origin's barrier family joined to it, the origin first, breadth
    // first, ruins included; empty for a building that is no barrier.
    std::vector<VarnholdStructure*> connected_barrier_line(VarnholdStructure* origin) const;
    void set_structure_highlight(VarnholdStructure* s, bool enabled);
    // The hint line describing the selection.
    void update_selection_label();

    // ---- upgrades ----
    // The level reinforceable buildings should have at a stage (default: the current one).
    int recommended_reinforcement_level(std::optional<int> stage = std::nullopt) const;
    // Active, listed, reinforceable buildings below the recommended level, in list order.
    std::vector<VarnholdStructure*> reinforcement_catchup_targets() const;
    // Empty when the level is not above the building's.
    ResourceBundle reinforcement_cost_to_level(const VarnholdStructure* s, int level) const;
    // An active listed barrier whose next kind is in the catalogue and unlocked.
    bool barrier_can_upgrade(const VarnholdStructure* s) const;
    // Targets in paying order; those the stock pays for, as far as it goes.
    BarrierUpgradePlan barrier_upgrade_plan(const std::vector<VarnholdStructure*>& targets) const;
    // Two or more selected barrier pieces, nearest the anchor first; empty otherwise.
    BarrierUpgradePlan selected_barrier_upgrade_plan() const;
    // The lowest barrier kind that can move (walls before stakes), nearest the core first.
    BarrierUpgradePlan tier_upgrade_plan() const;
    // The one-building step of a lone selected listed building (a ruin too).
    std::optional<UpgradeStep> selected_structure_upgrade() const;
    UpgradeSnapshot upgrade_snapshot(VarnholdStructure* s, const ResourceBundle& step_cost) const;
    void record_upgrade_action(std::vector<UpgradeSnapshot> records, const ResourceBundle& cost);
    // The upgrade button: the selected run, else the lone building's step, else the catch-up.
    // False when nothing changed.
    bool upgrade_selected_structure();
    // The upgrade-all button: the whole base's lowest barrier kind.
    bool upgrade_all_barrier_tier();
    // Every catch-up target to the recommended level, all or nothing.
    bool upgrade_all_to_recommended();
    // A new building of the next kind at the old one's entry, pose, level and health share; undo
    // entries follow it; the old one is freed at the end of the frame. nullptr (nothing changed)
    // when the kind cannot be made.
    VarnholdStructure* replace_structure(VarnholdStructure* old, const BuildingId& next_id);
    // Restores every snapshot whose building is still listed and refunds their step costs.
    void undo_upgrade_action(const UndoAction& action);
    // Both upgrade buttons: shown, described and enabled from the selection and the stock.
    void refresh_structure_upgrade_button();

    // The id listed beside the building; "" for the core, for one not listed and past the ids.
    BuildingId placed_building_id(const VarnholdStructure* s) const;
    // Takes a building out of the placed lists, deselecting it first; the caller frees it.
    // False (nothing changed) for the core and for a building not listed.
    bool unlist_structure(VarnholdStructure* s);
    // A sound of the audio director with the stage as the emitting node.
    void play_sound(const char* id) const;

    // Upkeep between battles: recycling and repairing placed buildings.
    BaseRecycling recycling;
    BaseRepair repair;

    // Milestones around the base; a terrain map sets its siting rule (nullptr: fixed places).
    MilestoneScenery milestone_scenery;
    const MilestoneSiting* milestone_siting = nullptr;

    // Parallel lists; entry 0 is the core with the id "core".
    std::vector<VarnholdStructure*> placed_structures;
    std::vector<BuildingId> placed_building_ids;
    std::vector<glm::vec3> placed_positions;
    VarnholdStructure* placement_candidate = nullptr;
    BuildingId placement_candidate_id;
    std::vector<VarnholdStructure*> line_ghosts;
    LineDraw line;
    StructureSelection selection;
    SelectionLook selection_look;  // discs and the pulsing tint

    // Pointer state, design pixels.
    glm::vec2 placement_pointer{0.0f};
    glm::vec2 placement_press_pointer{0.0f};
    bool placement_pointer_restart = false;
    bool placement_pointer_dirty = false;
    int placement_drag_touch = -1;
    bool placement_mouse_drag = false;
    VarnholdVirtualJoystick* placement_joystick = nullptr;

    // Catalogue tip.
    eng::PanelBox* building_tip_panel = nullptr;
    eng::TextLabel* building_tip_title = nullptr;
    eng::ColumnBox* building_tip_lines = nullptr;
    BuildingId building_tip_id;
    CardLongPress card_press;
    bool touchscreen_cards = false;

private:
    const BuildingCatalogEntry* candidate_row() const;
    void trim_line_ghosts(size_t pieces);
    void free_piece(VarnholdStructure* piece);
    void build_building_tip();
    void place_building_tip();
    void connect_build_bar();
    void connect_card(const BuildingId& id);
    int listed_index(const VarnholdStructure* s) const;
    void remove_listed(size_t index);
    // After every change of the selection: the controls that describe or act on it.
    void on_selection_changed();
    VarnholdStructure* pick_structure(const eng::CameraNode& camera, glm::vec2 screen_point) const;
    bool upgrade_barriers(const BarrierUpgradePlan& plan);
    // Sound, stock, cards, buttons and a save after every upgrade that went through.
    void finish_upgrade();
    void refresh_barrier_upgrade_all_button();
    bool in_build_phase() const;
    bool can_build_kind(const BuildingId& id) const;
    ResourceBundle& stock() const;
    eng::CameraNode* camera() const;
    glm::vec2 to_viewport(glm::vec2 design_point) const;

    VarnholdStage* stage_ = nullptr;
    const PlacementGround* ground_ = nullptr;
    UndoStack undo_;
    std::map<BuildingId, BuildingStats> building_stats_cache_;
};

}  // namespace varnhold
