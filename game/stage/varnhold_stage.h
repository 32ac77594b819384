#pragma once
// The stage: root node of the stage scene and the one object others find (groups
// "varnhold_stage" and "projectile_pool"). It owns its parts — progress, world, battle, build
// mode, interface — runs the start-up in its fixed order, connects the parts in one place, and
// does the frame upkeep and the first look at every pointer press of the build phase.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/signal.h"
#include "engine/scene/world_node.h"
#include "game/build/build_mode.h"
#include "game/stage/progress_save.h"
#include "game/stage/stage_battle.h"
#include "game/stage/stage_progress.h"
#include "game/stage/stage_regions.h"
#include "game/stage/stage_world.h"
#include "game/stage_ui/stage_interface.h"
#include "game/structures/gunpowder_source.h"
#include "game/structures/varnhold_bolt_pool.h"

namespace varnhold {

class AudioDirector;
class EnemyCrowd;
class Player;
class VarnholdStageTutorial;
class VarnholdStructure;
struct WeaponEntry;

class VarnholdStage : public eng::WorldNode, public BoltSource, public GunpowderSource {
public:
    static constexpr const char* SCENE_PATH = "scenes/gameplay/varnhold_stage";
    static constexpr const char* CORE_SCENE = "scenes/gameplay/varnhold_core";
    static constexpr const char* PLAYER_SCENE = "scenes/gameplay/player";
    static constexpr const char* STAGE_GROUP = "varnhold_stage";
    static constexpr const char* PROJECTILE_POOL_GROUP = "projectile_pool";
    static constexpr const char* ACTIVE_ENEMY_GROUP = "active_enemy";
    // A second copy of one tap, as a touch after a mouse press or the reverse.
    static constexpr int64_t ECHO_WINDOW_MS = 400;
    static constexpr float ECHO_RADIUS_PX = 24.0f;
    static constexpr uint32_t HERO_ONLY_COLLISION_LAYER = 4;
    static constexpr uint32_t TERRAIN_COLLISION_LAYER = 16;

    // progress_folder: where the progress file lives; empty: the per-user data folder.
    explicit VarnholdStage(std::string progress_folder = {});
    ~VarnholdStage() override;

    // The parts.
    StageProgress& progress() { return progress_; }
    CampaignState& campaign() { return progress_.state(); }
    StageWorld& world() { return world_; }
    // Maps, regions and stage switching (with the map manager on).
    StageRegions& regions() { return regions_; }
    StageBattle& battle() { return battle_; }
    BattleState& battle_state() { return battle_.state(); }
    BuildMode& build_mode() { return build_; }
    StageInterface& interface() { return ui_; }

    Player* player() const { return player_; }
    VarnholdStructure* varnhold_core() const { return varnhold_core_; }
    EnemyCrowd* enemy_crowd() const { return enemy_crowd_; }
    VarnholdStageTutorial* stage_tutorial() const { return stage_tutorial_; }

    // Start-up, in order (run from the ready callback; public so each step reads as a call).
    void build_world();
    void spawn_varnhold();
    void spawn_player();
    void build_ui();
    void load_varnhold_progress();
    void take_launch_request();
    void begin_placement();
    void show_pending_chapter_intro();
    // The start button: leaves the build phase and hands the stage over to the battle.
    void start_battle();
    // The milestones of the campaign's progress (the greater of the current and the highest cleared stage).
    void refresh_milestone_scenery();
    // The hero fell off the map: back beside the core, at rest.
    void respawn_fallen_player();

    void apply_core_tier(int tier);
    SaveOutcome save_varnhold_progress();

    bool should_show_tutorial() const;
    void start_tutorial();
    void on_tutorial_finished();

    // Hero, mount and stock glue.
    void update_core_health(double current, double maximum);
    void update_weapon_text(int index, const WeaponEntry& data);
    void update_auto_attack_button(bool enabled);
    void refresh_mount_unlock();
    ResourceBundle horse_revive_cost() const;
    void revive_horse();
    void update_mount_button();
    void refresh_weapon_slot_buttons();
    void update_resource_ui();
    void apply_build_phase_mount();
    void set_status(const std::string& text);
    // What the interface shows of the stage right now.
    StageView stage_view() const;

    // Pointer: the last accepted press was a touch, under 400 ms ago and under 24 px away.
    bool pointer_echoes_touch(glm::vec2 pointer_position) const;
    int64_t last_touch_press_time = -1000;  // milliseconds since program start
    glm::vec2 last_touch_press_position{-1000.0f, -1000.0f};
    bool last_pointer_was_touch = false;

    // The battle (game/stage/battle_run.h does the work): finish_level runs once per battle and
    // does nothing outside one.
    void finish_level(bool victory, const std::string& reason);
    void toggle_pause_menu();
    // Siege towers' gunpowder from the battle's loot; false when there is none (half damage).
    bool consume_gunpowder(double amount) override;
    // Towers' bolts from the battle's pool; none outside a battle.
    VarnholdCrossbowBolt* acquire_bolt() override;
    AudioDirector* audio_director() const;

    // After begin_placement, once the stage stands in its build phase.
    eng::Signal<> build_phase_entered;

protected:
    void on_ready() override;
    void on_frame(double dt) override;
    void on_input(eng::UserInput& event) override;
    void on_unhandled_input(eng::UserInput& event) override;

private:
    void seed_random();
    void apply_display_settings();
    void apply_loaded_record(const ProgressSave& record);
    void refresh_startup_displays();
    void handle_build_phase_press(eng::UserInput& event);
    void log_performance(double dt);
    // Design pixels to the camera's viewport pixels.
    glm::vec2 viewport_point(glm::vec2 design_point) const;

    StageProgress progress_;
    StageWorld world_;
    StageRegions regions_;
    StageBattle battle_;
    BuildMode build_;
    StageInterface ui_;
    Player* player_ = nullptr;
    VarnholdStructure* varnhold_core_ = nullptr;
    EnemyCrowd* enemy_crowd_ = nullptr;
    VarnholdStageTutorial* stage_tutorial_ = nullptr;
    MapId launch_map_;  // the map a test launch asked for
};

// Registers the stage, core and hero scenes and the stage's stand-ins (once).
void register_stage_scenes();

}  // namespace varnhold
