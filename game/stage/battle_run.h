#pragma once
// One battle of the stage, from the start button to the build phase again: the start behind the
// loading overlay with the pools filled, the waves and their spawning under the living-enemy cap,
// kills with their loot and experience, the level-up choice, the towers' bolts and gunpowder, the
// finish with the result panel, the pause menu, and the return with everything of the battle freed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/navigation/nav_world.h"
#include "engine/scene/task.h"
#include "game/campaign/enemy_type_id.h"
#include "game/campaign/resource_kind.h"
#include "game/stage/battle_loot.h"
#include "game/stage/battle_pools.h"
#include "game/stage/battle_result.h"
#include "game/stage_ui/boss_bar.h"

namespace eng {
class Node;
class NodeTree;
class RandomGenerator;
}  // namespace eng

namespace varnhold {

class VarnholdArrowPool;
class VarnholdBoltPool;
class VarnholdCrossbowBolt;
class VarnholdEnemy;
class VarnholdSpawnDirector;
class VarnholdStage;
struct BattleState;

class BattleRun {
public:
    static constexpr double LOADING_HOLD = 0.25;     // seconds the full bar stays up
    // Pooled objects made per frame: a frame each would hold a 200-enemy battle behind the
    // overlay for 8 s; 16 keep each frame near 1 ms and the whole under a second.
    static constexpr int POOL_STEPS_PER_FRAME = 16;
    static constexpr double CLEARING_POLL = 0.25;    // seconds between the last wave's counts
    static constexpr double HEALING_SHARE = 0.12;    // of the hero's maximum health, at least
    static constexpr double CORE_DEFEAT_HEALTH = 0.2;
    static constexpr double MUSIC_FADE = 1.0;        // seconds
    static constexpr const char* MAIN_MENU_SCENE = "scenes/main_menu";

    explicit BattleRun(VarnholdStage& stage);
    // Connects the panels' buttons, the core's loss and the hero's fall; once, after the interface.
    void connect();

    // ---- Start and run ----
    // From the build phase only: resets the battle state and starts the run at the frame's end.
    void start_battle();
    eng::Task<void> run_level();
    // True once the battle finished or another run began.
    bool battle_run_over(int run_id) const;
    // Shows the loading overlay, fills every pool (POOL_STEPS_PER_FRAME objects a frame) and hides it.
    eng::Task<void> prepare_runtime_pool();
    // Hands one enemy to the battle; false when the battle ended first.
    eng::Task<bool> spawn_enemy(EnemyTypeId type, bool boss, int spawn_index, int run_id);
    void set_combat_controls_visible(bool value);
    // The boss bar's candidates: every enemy configured as a boss, as it stands now.
    std::vector<BossReading> boss_readings() const;

    // ---- Loading overlay ----
    void show_loading(const std::string& text);
    void set_loading_progress(double value, const std::string& text);
    void hide_loading();

    // ---- Kills, pickups, experience, gunpowder, bolts ----
    void on_enemy_died(VarnholdEnemy* enemy, bool was_boss);
    void spawn_drop(glm::vec3 position, DropKind kind, int amount);
    void on_drop_collected(DropKind kind, int amount);
    bool consume_gunpowder(double amount);
    VarnholdCrossbowBolt* acquire_bolt();
    void show_upgrade_choices();
    void choose_upgrade(std::string_view id);

    // ---- Finish, result, return ----
    // Ends the running battle once: settles the loot, records a victory's clear and unlock, saves
    // and opens the result panel with the game paused. Nothing outside a battle or when finished.
    void finish_level(bool victory, const std::string& reason);
    void refresh_result_label();
    void return_to_build_phase();
    // Frees every child of the battle's containers and every member of battle_transient (each
    // node once, a node inside another freed one not again), and renews the empty pools.
    void cleanup_battle_runtime();

    // A new core tier's ring at the core and its sound (region entry asks, deferred).
    void play_core_upgrade_feedback();

    // ---- Pause menu ----
    void toggle_pause_menu();
    void close_pause_menu();
    void retreat_from_battle();
    void return_to_main_menu();

    BattlePools& pools() { return pools_; }
    BattleDrops& drops() { return drops_; }
    ResultPanel& result_panel() { return result_; }
    VarnholdBoltPool* bolt_pool() const { return bolt_pool_; }
    // The hero's arrows of the battle (its first holder of the group projectile_pool that hands
    // out arrows); none in the build phase, where the hero makes its own.
    VarnholdArrowPool* arrow_pool() const { return arrow_pool_; }
    int active_cap() const { return active_cap_; }
    // The map's spawn director; none on the flat world (the six fixed offsets round the core).
    VarnholdSpawnDirector* spawn_director = nullptr;
    // Ground height (metres) at (x, z) that walking enemies follow; the flat world's is 0
    // everywhere. A terrain map sets its own.
    std::function<float(float, float)> ground_height = [](float, float) { return 0.0f; };
    // The navigation map walking enemies path on; none on the flat world (they go straight).
    eng::NavMap nav_map;
    // A terrain map's road names (Chinese source texts, in road order) and its boss road (below
    // 0: road 0); no names on the flat world.
    std::vector<std::string> road_names;
    int boss_route = -1;
    // "north 5 · west 3", the roads of wave `wave` with their enemy counts, and in the last wave
    // the boss's road; empty without a spawn director or road names.
    std::string wave_route_preview(int wave) const;

private:
    BattleState& state();
    eng::NodeTree* tree() const;
    eng::RandomGenerator& rng() const;
    void play_sfx(std::string_view id) const;
    void refresh_combat_status();
    bool upgrade_panel_showing() const;
    // Unpauses unless the pause menu or the result still holds the game.
    void resume_unless_held();
    int count_destroyed_structures() const;
    eng::Task<void> wait_or_frame(double seconds);

    VarnholdStage& stage_;
    BattlePools pools_;
    BattleDrops drops_;
    ResultPanel result_;
    VarnholdBoltPool* bolt_pool_ = nullptr;
    VarnholdArrowPool* arrow_pool_ = nullptr;
    int active_cap_ = 1;  // the living-enemy cap of the running battle, read once at its start
};

}  // namespace varnhold
