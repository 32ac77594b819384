/*
 * Joins the stage's parts into one running scene: the world, core, hero, interface, building,
 * battle, regions and saved progress. on_ready creates them in order of dependence, lays the saved
 * record and then a launch request over them, and defers the first build phase. From then on
 * signals from the core, the hero and the buttons keep the displays in step, while on_frame and
 * the input handlers choose their work by the battle state. The campaign state is shared by these
 * parts, and stage_view hands the interface a copy of what it needs from it. Core, hero and
 * services may be absent, so the code tests their pointers before using them.
 */
#include "game/stage/varnhold_stage.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/system.h"
#include "engine//core/random.h"
#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/input_events.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/render/camera_node.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "engine/core/translate.h"
#include "game/campaign/game_session.h"
#include "game/enemies/enemy_crowd.h"
#include "game/hero/player.h"
#include "game/map/varnhold_map_data.h"
#include "game/map/varnhold_map_manager.h"
#include "game/services/audio_director.h"
#include "game/services/display_settings.h"
#include "game/stage/battle_run.h"
#include "game/stage_ui/varnhold_stage_tutorial.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// Looks the service up under the tree's root at each use instead of keeping a pointer. Null when
// the stage is not in a tree or the root has no such child, so callers have to test the result.
template <class Service>
Service* global_service(const eng::Node& stage) {
    return stage.tree() ? stage.tree()->root()->find_child_of<Service>(Service::NODE_NAME) : nullptr;
}

// Null when the scene cannot be built or is of another type; in the latter case the unique_ptr
// destroys the node on return. On success ownership passes to the caller as a raw pointer, which
// has to be wrapped again for add_child.
template <class T>
T* instance_scene(const char* path) {
    std::unique_ptr<eng::Node> node = eng::system<eng::SceneRegistry>().build_scene(path);
    if (!dynamic_cast<T*>(node.get())) return nullptr;
    return static_cast<T*>(node.release());
}

}  // namespace

VarnholdStage::VarnholdStage(std::string progress_folder)
    : eng::WorldNode("VarnholdStage"), progress_(std::move(progress_folder)) {}

VarnholdStage::~VarnholdStage() = default;

// The order matters. Core and hero must exist before build_ui reads their state and before the
// saved record is written into them, and the launch request comes after the record because it
// overrides parts of it. The regions start once the launch map is known.
void VarnholdStage::on_ready() {
    seed_random();
    apply_display_settings();
    join_group(PROJECTILE_POOL_GROUP);
    join_group(STAGE_GROUP);
    enemy_crowd_ = make_child<EnemyCrowd>();
    build_world();
    spawn_varnhold();
    spawn_player();
    build_ui();
    battle_.attach(*this);
    load_varnhold_progress();
    take_launch_request();
    regions_.start(launch_map_);
    refresh_milestone_scenery();
    // Follows the load, which may have replaced the loadout. front() needs at least one weapon in
    // the list.
    if (player_) player_->equip(player_->weapon_loadout.front());
    refresh_startup_displays();
    if (campaign().test_mode_persists) save_varnhold_progress();
    // Decided now, from the state as loaded, and not when the deferred call runs.
    const bool tutorial = should_show_tutorial();
    // Deferred so that the build phase begins after this function has finished the set-up. It is
    // queued ahead of the chapter intro and the tutorial, which appear on top of it.
    defer([this] { begin_placement(); });
    defer([this] { show_pending_chapter_intro(); });
    if (tutorial) defer([this] { start_tutorial(); });
    set_frame_enabled(true);
    set_input_enabled(true);
    set_unhandled_input_enabled(true);
}

void VarnholdStage::seed_random() {
    // The app seeds the generator from the run seed (random unless fixed), so a fixed-step run
    // with a seed replays the same battle.
    eng::RandomGenerator& rng = eng::global_rng();
    rng.seed((uint64_t(rng.next_u32()) << 32) | rng.next_u32());
}

void VarnholdStage::apply_display_settings() {
    if (auto* display = global_service<DisplaySettings>(*this)) display->apply();
}

void VarnholdStage::build_world() {
    regions_.attach(*this);
    if (VarnholdMapManager::is_enabled())
        world_.build_world(*this, [this] { regions_.create_map_manager(*this); });
    else
        world_.build_world(*this);
}

// Name, place and half extents are set before add_child, so the core enters the tree with them.
// The tree then owns the node, and varnhold_core_ merely points to it. If the scene cannot be
// built the pointer stays as it was and the stage runs on without a core.
void VarnholdStage::spawn_varnhold() {
    auto* core = instance_scene<VarnholdStructure>(CORE_SCENE);
    if (!core) return;
    core->set_name(VarnholdStructure::CORE_NODE_NAME);
    core->set_position(BuildMode::CORE_POSITION);
    core->set_meta(VarnholdStructure::META_HALF_EXTENTS, BuildMode::CORE_HALF_EXTENTS);
    varnhold_core_ = static_cast<VarnholdStructure*>(add_child(std::unique_ptr<eng::Node>(core)));
    // A lost core ends the battle once the battle run exists; its health drives the alarm now.
    varnhold_core_->health_changed.connect_to(this, [this](double c, double m) { update_core_health(c, m); });
}

void VarnholdStage::spawn_player() {
    auto* hero = instance_scene<Player>(PLAYER_SCENE);
    if (!hero) return;
    hero->start_mounted = true;
    hero->set_position(BuildMode::HERO_START);
    // Adds layers to the mask the hero's scene came with; assigning them outright would drop what
    // it already collides with.
    hero->set_mask_bits(hero->mask_bits() | HERO_ONLY_COLLISION_LAYER | TERRAIN_COLLISION_LAYER |
                        EnemyCrowd::GROUND_LAYER);
    player_ = static_cast<Player*>(add_child(std::unique_ptr<eng::Node>(hero)));
    player_->weapon_changed.connect_to(this, [this](int i, const WeaponEntry& w) { update_weapon_text(i, w); });
    player_->auto_attack_changed.connect_to(this, [this](bool on) { update_auto_attack_button(on); });
    player_->mount_changed.connect_to(this, [this](bool) { update_mount_button(); });
    player_->horse_revive_requested.connect_to(this, [this] { revive_horse(); });
    player_->fell_off_map.connect_to(this, [this] { respawn_fallen_player(); });
}

// Runs after spawn_player so that the buttons can start from the hero's real state. The handlers
// test player_ at the time of the press, as the stage may have no hero.
void VarnholdStage::build_ui() {
    ui_.build(*this, stage_view());
    if (ui_.auto_attack_button) {
        ui_.auto_attack_button->pressed.connect_to(this, [this] {
            if (player_) player_->set_auto_attack_enabled(!player_->auto_attack_enabled);
        });
    }
    if (ui_.mount_button) {
        ui_.mount_button->pressed.connect_to(this, [this] {
            if (!player_) return;
            // With a dead horse the button serves to revive it, and the stored mount choice stays
            // untouched.
            if (player_->horse_dead) return revive_horse();
            // The wish is stored in the campaign state and then applied to the hero, so the choice
            // is known beyond this one hero node.
            campaign().mount_selected = !player_->mounted;
            player_->set_mounted(campaign().mount_selected);
        });
    }
    for (size_t slot = 0; slot < ui_.weapon_buttons.size(); ++slot) {
        if (!ui_.weapon_buttons[slot]) continue;
        // The slot is captured by value, and its bound is tested on each press because loading can
        // replace the loadout with one of another length.
        ui_.weapon_buttons[slot]->pressed.connect_to(this, [this, slot] {
            if (player_ && slot < player_->weapon_loadout.size()) player_->equip(player_->weapon_loadout[slot]);
        });
    }
    // The hero's signals report later changes only, so the first state is pushed by hand; without
    // a hero auto attack is shown as on.
    update_auto_attack_button(player_ ? player_->auto_attack_enabled : true);
    update_mount_button();
    build_.attach(*this);
}

void VarnholdStage::load_varnhold_progress() {
    const std::optional<ProgressSave> record = progress_.load();
    if (record) apply_loaded_record(*record);
}

// Overwrites the fresh hero and core with the record. The core tier must come before the health:
// the tier sets max_health, and the saved health is worked out against that limit. In the other
// order it would be measured against the first tier's limit.
void VarnholdStage::apply_loaded_record(const ProgressSave& record) {
    if (player_) {
        player_->load_growth(record.hero_growth);
        player_->set_hero_level(record.hero_level);
        eng::Value::Array loadout;
        for (int i : record.weapon_loadout) loadout.emplace_back(i);
        player_->set_weapon_loadout(eng::Value(loadout));
        player_->horse_dead = record.horse_dead;
    }
    // The stored region picks the core tier, with or without the map manager.
    apply_core_tier(VarnholdMapData::core_tier_for_chapter(record.region));
    if (varnhold_core_) varnhold_core_->restore_health_value(record.core_health_for(varnhold_core_->max_health));
    build_.spawn_saved_buildings(record.buildings);
}

// Lets a test launch override what was just loaded. Without a session an empty request is applied,
// and without a test stage the function ends with the loaded hero and core as they are. Otherwise
// the stage gives the chapter, the chapter gives the core tier, and the core is filled up after
// its new limit is set. launch_map_ is kept for regions_.start.
void VarnholdStage::take_launch_request() {
    auto* session = global_service<GameSession>(*this);
    const LaunchRequest request = session ? session->consume_launch_request() : LaunchRequest{};
    const LaunchApplied applied = progress_.apply_launch(request);
    if (!applied.test_stage) return;
    launch_map_ = request.map_id;
    apply_core_tier(VarnholdMapData::core_tier_for_chapter(VarnholdMapData::chapter_of(applied.stage)));
    if (varnhold_core_) varnhold_core_->restore_full_health();
    if (player_) {
        player_->load_growth(applied.hero_growth);
        player_->set_hero_level(applied.hero_level);
    }
}

// Pushes the current values once, since the displays otherwise wait for a change signal.
void VarnholdStage::refresh_startup_displays() {
    refresh_weapon_slot_buttons();
    if (varnhold_core_) update_core_health(varnhold_core_->health, varnhold_core_->max_health);
    update_resource_ui();
}

void VarnholdStage::apply_core_tier(int tier) {
    if (varnhold_core_) world_.apply_core_tier(*varnhold_core_, tier, campaign().highest_cleared_stage);
}

// Starts from the progress snapshot and lays the live values over it. Where the hero or the core
// is missing, the snapshot's own values stay in the record, so a save without them does not blank
// those fields.
SaveOutcome VarnholdStage::save_varnhold_progress() {
    ProgressSave record = progress_.snapshot();
    if (player_) {
        record.hero_growth = player_->save_growth();
        record.weapon_loadout = player_->weapon_loadout;
        record.horse_dead = player_->horse_dead;
    }
    if (varnhold_core_) record.core_health = varnhold_core_->health;
    record.buildings = build_.serialize_buildings();
    // The map's id and terrain version are recorded only while a map is loaded; otherwise the
    // snapshot's world entry is left alone.
    if (const VarnholdMapManager* maps = regions_.map_manager(); maps && maps->map_data)
        record.world = WorldRecord{maps->map_data->map_id, maps->map_data->terrain_version};
    auto* session = global_service<GameSession>(*this);
    // The test session flag is passed on, and progress_ decides what may be written. Refused and
    // Failed are reported to the player; other outcomes pass without a status text.
    const SaveOutcome outcome = progress_.save(record, session && session->is_test_session_active());
    if (outcome == SaveOutcome::Refused || outcome == SaveOutcome::Failed) set_status(eng::tr(SAVE_FAILED_STATUS));
    return outcome;
}

// Returns the stage to building, at start-up and whenever it is called again. Battle and building
// change phase first and the interface follows, so that the header and labels are drawn from the
// new state.
void VarnholdStage::begin_placement() {
    if (auto* audio = global_service<AudioDirector>(*this)) audio->reset_battle_audio();
    battle_.enter_build_phase();
    build_.enter_build_phase(varnhold_core_);
    ui_.show_build_phase(true);
    refresh_mount_unlock();
    ui_.sync_build_header_extras(stage_view());
    ui_.set_combat_status_collapsed(false, stage_view());
    const CampaignState& c = campaign();
    // The persisting test mode is tested first, so its text wins when both flags are set.
    const char* status = c.test_mode_persists  ? "• 测试模式：设置与进度会保存到当前存档"
                         : c.test_mode_active ? "• 测试模式：本局资源与进度不会写入正式存档"
                                              : "• 使用库存材料扩建或修复，确认后开始战斗";
    set_status(eng::tr(status));
    // A waiting region notice replaces the general text just set; taking it empties it, so the
    // next build phase shows the general text again.
    if (const std::string notice = regions_.take_region_notice(); !notice.empty()) set_status(notice);
    if (ui_.wave_label) ui_.wave_label->set_text(eng::tr("建设阶段"));
    ui_.set_start_stage(c.current_stage);
    update_resource_ui();
    if (auto* audio = global_service<AudioDirector>(*this)) audio->play_bgm("prepare");
    eng::log_info(eng::strformat("stage: build phase of stage %d", c.current_stage));
    // Emitted last, so listeners find the build phase fully set up.
    build_phase_entered.emit();
}

// Shows the waiting text and clears it through the reference, so a second call finds nothing. If
// the panel does not exist yet the text is kept for a later call.
void VarnholdStage::show_pending_chapter_intro() {
    ChapterIntro& intro = world_.chapter_intro;
    if (intro.empty() || !ui_.chapter_panel) return;
    ui_.chapter_title_label->set_text(intro.title);
    ui_.chapter_body_label->set_text(intro.body);
    intro = {};
    ui_.chapter_panel->set_visible(true);
}

// Meant for a new campaign: a player who went back to stage 1 after clearing it has
// highest_cleared_stage of at least 1 and does not see it.
bool VarnholdStage::should_show_tutorial() const {
    const CampaignState& c = progress_.state();
    return !c.test_mode_active && !c.tutorial_done && c.current_stage == 1 && c.highest_cleared_stage == 0;
}

void VarnholdStage::start_tutorial() {
    if (stage_tutorial_) return;
    auto* tutorial = make_child<VarnholdStageTutorial>();
    // The callback keeps the id instead of the pointer, which could dangle. It acts only if that
    // same tutorial is still the current one, so a late signal from an earlier tutorial cannot
    // mark the present one as done.
    const eng::ObjectId id = tutorial->id();
    tutorial->setup([this, id] {
        if (stage_tutorial_ && stage_tutorial_->id() == id) on_tutorial_finished();
    });
    stage_tutorial_ = tutorial;
}

void VarnholdStage::on_tutorial_finished() {
    // Set before the save below, so that the record written there can carry it.
    campaign().tutorial_done = true;
    stage_tutorial_ = nullptr;
    save_varnhold_progress();
}

void VarnholdStage::set_status(const std::string& text) { ui_.set_status(text); }

// A copy of the values at this moment; it does not follow later changes, which is why callers ask
// for a new one at each use.
StageView VarnholdStage::stage_view() const {
    const BattleState& b = battle_.state();
    StageView view;
    view.battle_started = b.battle_started;
    view.level_finished = b.level_finished;
    view.current_stage = progress_.state().current_stage;
    view.wave = b.wave;
    view.alive_enemies = b.alive_enemies;
    return view;
}

// ---- Battle entries ---------------------------------------------------------------------

void VarnholdStage::finish_level(bool victory, const std::string& reason) {
    // The battle entries here work through the current run. Without one, finishing and pausing do
    // nothing, consume_gunpowder answers false and acquire_bolt gives null.
    if (BattleRun* run = battle_.run()) run->finish_level(victory, reason);
}

void VarnholdStage::toggle_pause_menu() {
    if (BattleRun* run = battle_.run()) run->toggle_pause_menu();
}

bool VarnholdStage::consume_gunpowder(double amount) {
    BattleRun* run = battle_.run();
    return run && run->consume_gunpowder(amount);
}

VarnholdCrossbowBolt* VarnholdStage::acquire_bolt() {
    BattleRun* run = battle_.run();
    return run ? run->acquire_bolt() : nullptr;
}

AudioDirector* VarnholdStage::audio_director() const { return global_service<AudioDirector>(*this); }

// ---- Frame loop ---------------------------------------------------------------------------

void VarnholdStage::on_frame(double dt) {
    // One of two ground systems follows the hero: the map manager when it exists, otherwise the
    // flat tiles.
    if (VarnholdMapManager* maps = regions_.map_manager()) {
        if (player_) maps->follow(player_->global_position());
    } else {
        world_.update_endless_ground(player_);
    }
    ui_.sync_build_header_extras(stage_view());
    ui_.update_boss_bar(stage_view(), battle_.run() ? battle_.run()->boss_readings() : std::vector<BossReading>{});
    const BattleState& b = battle_.state();
    // Before the battle the preview and selection are animated and the frame ends here, so the
    // performance log below belongs to battles alone.
    if (!b.battle_started) {
        build_.update_placement_preview(dt);
        build_.update_selection_pulse(dt);
        return;
    }
    if (b.level_finished || !player_) return;
    if (campaign().test_mode_active && b.alive_enemies > 0) log_performance(dt);
}

void VarnholdStage::log_performance(double dt) {
    PerformanceSample sample;
    sample.stage = campaign().current_stage;
    // A zero time step gives 0 instead of a division by zero; 0.02 s gives 50.
    sample.fps = dt > 0.0 ? static_cast<int>(std::lround(1.0 / dt)) : 0;
    if (eng::NodeTree* t = tree()) {
        sample.active_enemies = static_cast<int>(t->group_size(ACTIVE_ENEMY_GROUP));
        sample.nodes = static_cast<int64_t>(t->node_count());
        if (auto* renderer = t->get_service<eng::Renderer>()) sample.draw_calls = renderer->stats().draw_calls;
    }
    // Called on each sampled frame, but performance_tick decides whether a line is due and returns
    // none otherwise.
    if (auto line = battle_.performance_tick(dt, sample)) {
        std::fputs((*line + "\n").c_str(), stdout);
        // Flushed at once, because output to a pipe or file is buffered and the line would show up
        // late.
        std::fflush(stdout);
    }
}

// ---- Pointer input ------------------------------------------------------------------------

bool VarnholdStage::pointer_echoes_touch(glm::vec2 pointer_position) const {
    // One tap can arrive twice, as a touch and as a mouse event made from it. The mouse event
    // counts as an echo when the last accepted press was a touch and both the time and the
    // distance lie below their limits; a click elsewhere or later is a press of its own.
    const int64_t now = static_cast<int64_t>(eng::clock::ticks_msec());
    return last_pointer_was_touch && now - last_touch_press_time < ECHO_WINDOW_MS &&
           glm::distance(pointer_position, last_touch_press_position) < ECHO_RADIUS_PX;
}

void VarnholdStage::on_input(eng::UserInput& event) {
    // Escape opens the pause menu; paused, the stage hears no keys, so it does not close it.
    auto* key = dynamic_cast<eng::KeyEvent*>(&event);
    // Key repeats are left out, so holding Escape toggles the menu once.
    if (key && key->pressed && !key->echo && key->key == eng::Key::Escape) {
        toggle_pause_menu();
        return event.mark_handled();
    }
    const bool build_bar_showing = ui_.placement_panel && ui_.placement_panel->is_shown();
    if (battle_.state().battle_started || !build_bar_showing) return;
    handle_build_phase_press(event);
}

// Turns a left click or a tap into one selection toggle. A toggle must not run twice for one tap,
// since the second would undo the first, so echoes are swallowed in both directions, mouse after
// touch and touch after mouse.
void VarnholdStage::handle_build_phase_press(eng::UserInput& event) {
    glm::vec2 position;
    bool pressed = false;
    const int64_t now = static_cast<int64_t>(eng::clock::ticks_msec());
    if (auto* mouse = dynamic_cast<eng::MouseButtonEvent*>(&event)) {
        if (mouse->button != eng::MouseButton::Left) return;
        if (pointer_echoes_touch(mouse->position)) return event.mark_handled();
        position = mouse->position;
        pressed = mouse->pressed;
        if (pressed) {
            // Despite their names, these fields hold the last accepted press of either kind;
            // last_pointer_was_touch tells which it was.
            last_touch_press_time = now;
            last_touch_press_position = position;
            last_pointer_was_touch = false;
        }
    } else if (auto* touch = dynamic_cast<eng::TouchEvent*>(&event)) {
        position = touch->position;
        pressed = touch->pressed;
        if (pressed) {
            const bool echoes_mouse = !last_pointer_was_touch && now - last_touch_press_time < ECHO_WINDOW_MS &&
                                      glm::distance(position, last_touch_press_position) < ECHO_RADIUS_PX;
            // Returns before the fields are updated, so the mouse press stays on record and the
            // window is not extended by its echo.
            if (echoes_mouse) return event.mark_handled();
            last_touch_press_time = now;
            last_touch_press_position = position;
            last_pointer_was_touch = true;
        }
    } else {
        return;
    }
    // Releases stop here unhandled and travel on to other listeners.
    if (!pressed) return;
    // Presses on the building interface are left to its own controls. While a building is being
    // placed, the test below leaves the press unhandled too, so that it can reach
    // on_unhandled_input and the placement code.
    if (tree() && ui_.placement_ui_contains(*tree(), position)) return;
    if (build_.placement_candidate) return;
    // The interface test above takes the position in design units, whereas picking through the
    // camera needs viewport units, hence the conversion.
    build_.toggle_structure_selection_at(ui_.stage_camera, viewport_point(position));
    event.mark_handled();
}

void VarnholdStage::on_unhandled_input(eng::UserInput& event) { build_.handle_placement_input(event); }

// Scales each axis by viewport size over design size: in a viewport twice as wide as the design, x
// = 100 becomes 200. Without a camera the point comes back unchanged.
glm::vec2 VarnholdStage::viewport_point(glm::vec2 design_point) const {
    if (!ui_.stage_camera) return design_point;
    return design_point * ui_.stage_camera->viewport_size() / eng::DESIGN_VIEWPORT;
}

}  // namespace varnhold
