#pragma once
// Base of every enemy: a kinematic body that walks toward the base, picks the hero, walls,
// turrets or the core, strikes them with timed impacts, takes damage, dies and returns to its pool.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/signal.h"
#include "engine/navigation/nav_world.h"
#include "engine/physics/character_body.h"
#include "engine/physics/physics_types.h"
#include "game/campaign/enemy_type_id.h"
#include "game/enemies/enemy_config.h"
#include "game/hero/hero_weapon.h"
#include "game/structures/enemy_target.h"

namespace eng {
class CollisionShapeNode;
class Shape;
class ClipPlayer;
}  // namespace eng

namespace varnhold {

class EnemyCrowd;
class VarnholdStructure;
class WorldHealthBar;

class VarnholdEnemy : public eng::CharacterBody, public EnemyTarget, public HeroTarget, public Slowable {
public:
    static constexpr const char* GROUP = "enemy";
    static constexpr const char* ACTIVE_GROUP = "active_enemy";
    static constexpr const char* BOSS_CANDIDATE_GROUP = "active_boss_candidate";
    static constexpr const char* BREACH_GENERAL_GROUP = "active_breach_general";
    static constexpr double AI_TICK_INTERVAL = 0.12;         // seconds
    static constexpr double TARGET_REFRESH_INTERVAL = 0.36;  // seconds
    static constexpr double ELITE_SCALE = 1.4, ELITE_HEALTH = 3.0, ELITE_DAMAGE = 1.6;
    static constexpr double BOSS_HEALTH_MULTIPLIER = 6.0;
    static constexpr double RECYCLE_DELAY = 1.0;        // seconds from death to parking
    static constexpr double MAX_SWORD_STAGGER = 0.3;    // seconds
    static constexpr float DEFAULT_CROWD_RADIUS = 0.42f, DEFAULT_CROWD_HEIGHT = 1.78f;  // metres
    static constexpr float RANGED_ATTACK_RANGE = 5.0f;  // metres: from here on an enemy is ranged
    static constexpr uint32_t BODY_LAYER = 2, WORLD_MASK = 1;
    static constexpr double STUCK_SAMPLE_INTERVAL = 0.5;  // seconds
    static constexpr float STUCK_MIN_SPEED = 0.3f;        // m/s
    static constexpr float STUCK_PROGRESS = 0.3f;         // metres a window must gain
    static constexpr float STUCK_ANCHOR_RADIUS = 3.0f;    // metres
    static constexpr double PATH_MAX_AGE_MSEC = 1000.0;
    // Corners each path buffer holds from the start, so re-asked paths fill it without allocating.
    static constexpr size_t PATH_CAPACITY = 32;
    static constexpr double SWORD_IMPACT_TIME = 0.29, SWORD_LUNGE_START = 0.08;  // seconds into the swing
    static constexpr float SWORD_SWEET_SPOT = 0.7f, SWORD_LUNGE_MAX = 0.4f;      // metres
    static constexpr double STUCK_REPATH = 1.5, STUCK_SNAP = 3.0, STUCK_ADVANCE = 4.5;  // seconds stuck
    static constexpr float STUCK_ADVANCE_DISTANCE = 1.5f;  // metres jumped along the path
    static constexpr double EDGE_STEER_TIME = 0.4;         // seconds of edge steering after an undone step
    static constexpr float EDGE_PROBE = 0.35f;             // metres of look-ahead along the edge
    static constexpr float DETOUR_LOOKAHEAD = 8.0f, DETOUR_RELEASE_DISTANCE = 7.0f;  // metres
    static constexpr float RAY_HEIGHT = 0.72f;             // metres above the origin rays start
    static constexpr float GRAVITY = 18.0f;                // m/s²

    explicit VarnholdEnemy(std::string name = "VarnholdEnemy");
    ~VarnholdEnemy() override;

    // Configuration (configure overwrites these).
    std::string model_path = "assets/enemies/biansailiukou_optimized.glb";
    AnimationProfile animation_profile = AnimationProfile::human;
    AttackStyle attack_style = AttackStyle::weapon;
    std::string display_name = "流寇";
    double max_health = 54.0, health = 54.0;
    double attack_damage = 11.0;
    double attack_interval = 1.15;  // seconds
    double attack_range = 1.55;     // metres beyond the target's extent
    double aggro_range = 5.5;       // metres
    double speed = 2.15;            // m/s
    double model_scale = 1.0, model_yaw_degrees = 0.0;
    double attack_playback_speed = 1.0, move_playback_speed = 1.0;
    double structure_damage_multiplier = 1.0;
    double body_radius = 0.0, body_height = 0.0;  // metres; 0 keeps the scene's capsule
    bool armored = false, is_boss = false, fire_arrows = false;

    // Wiring (the stage sets these before the enemy enters the tree or before each activation).
    bool spawn_active = true;
    eng::WorldNode* player = nullptr;             // the hero's body
    VarnholdStructure* varnhold_core = nullptr;  // the core
    EnemyCrowd* crowd = nullptr;                 // none: every crowd step is skipped
    eng::NavMap nav_map;
    std::function<float(float, float)> terrain_height;  // ground y at (x, z); empty on flat ground
    // Lands a blow on a target that is no structure or enemy (the hero); empty: such blows miss.
    std::function<void(eng::WorldNode*, double)> damage_other;

    // Life-cycle and combat state.
    bool is_dead = false, is_elite = false;
    eng::WorldNode* current_target = nullptr;  // checked through its id before use
    eng::ObjectId current_target_id = 0;
    double attack_timer = 0.0, special_timer = 0.0, resurrection_cooldown = 0.0;
    double damage_taken_multiplier = 1.0;
    int boss_phase = 1;
    double phase_base_speed = 0, phase_base_attack_damage = 0, phase_base_attack_interval = 0,
           phase_base_structure_multiplier = 0;
    double slow_factor = 1.0, slow_timer = 0.0;
    double sword_stagger_left = 0.0;
    uint64_t attack_revision = 0;
    // The sword bandit's step into its swing: added to the walk after the delay, for the time left.
    glm::vec3 lunge_velocity{0.0f};
    double lunge_delay = 0.0, lunge_time_left = 0.0;
    double ai_tick_timer = 0.0, target_refresh_timer = 0.0;
    glm::vec3 move_direction{0.0f};

    // Crowd bookkeeping (read and written by the crowd).
    bool ground_volume_enabled = true;
    double separation_timer = 0.0;
    glm::vec3 separation_velocity{0.0f};
    double crowd_blocked_timer = 0.0;
    int crowd_index = -1;
    int crowd_flank_side = 0;
    double crowd_flank_time = 0.0;
    glm::vec3 crowd_goal{std::numeric_limits<float>::infinity()};  // infinite: none
    bool has_crowd_goal() const { return crowd_goal.x != std::numeric_limits<float>::infinity(); }

    // Movement state.
    std::vector<glm::vec3> nav_path;
    int nav_path_index = 0;
    glm::vec3 nav_path_goal{0.0f};
    double nav_path_time_msec = -1e9;
    std::vector<glm::vec3> core_route;
    double core_route_time_msec = -1e9;
    std::vector<glm::vec3> rescue_path;  // the advance rescue's fresh path, kept for its capacity
    int avoidance_side = 0;
    double avoidance_memory = 0.0;
    eng::ObjectId detour_structure_id = 0;
    double stuck_sample_timer = 0.0, stuck_time = 0.0;
    glm::vec3 stuck_anchor{0.0f};
    float stuck_best_remaining = std::numeric_limits<float>::infinity();
    eng::ObjectId stuck_goal_id = 0;
    bool stuck_window_valid = true;
    bool stuck_rebase = false;  // the next sample takes its distance as the window's best
    double edge_steer_timer = 0.0;  // while above 0, steps bend along the edge of walkable ground

    // Animation.
    std::string current_clip;
    double animation_elapsed = 0.0;
    int animation_phase = 0;
    bool holds_sword = false;

    eng::Signal<VarnholdEnemy*, bool> died;  // the enemy, whether it was a boss
    eng::Signal<VarnholdEnemy*> recycle_ready;

    // Copies the present keys of the configuration; boss factors follow. Once, before entering.
    virtual void configure(const EnemyConfig& config);
    virtual bool uses_ground_volume() const { return true; }
    // Puts a parked enemy into play near `position` with its state reset.
    virtual void activate_at(const glm::vec3& position);
    void set_spawn_active(bool value);
    void set_elite(bool value);
    void set_ground_volume(bool value);
    void refresh_ground_collision();
    bool is_crowd_member() const { return spawn_active && !is_dead && ground_volume_enabled; }
    bool is_ranged() const { return attack_range >= RANGED_ATTACK_RANGE; }
    // Capsule sizes of the Collision child, in metres; the defaults when it is no capsule. Read
    // again when the shape is swapped; code that resizes the capsule in place calls
    // capsule_changed().
    float crowd_radius() const;
    float crowd_height() const;
    void capsule_changed() { capsule_read_ = false; }

    // Damage contract. Amounts that are not finite or not above 0 are ignored, and so is any hit
    // on a dead or parked enemy.
    void take_damage(double amount) override;
    // factor is clamped to [0, 1]; non-finite factors or durations and durations not above 0 are
    // ignored. The strongest running slow holds for the longest remaining time.
    void apply_slow(double factor, double duration) override;
    // What towers and the hero's target search read: a live target is in play and not dead.
    bool target_is_dead() const override { return is_dead; }
    bool target_in_play() const override { return spawn_active; }
    bool target_is_boss() const override { return is_boss; }
    void apply_sword_stagger(double seconds);
    bool update_sword_stagger(double delta);
    bool is_heavy_arrow_target() const { return armored; }
    virtual void die();
    virtual bool is_attack_playing() const;

    // Clips.
    // Clip names are literals, so asking for one every tick costs no allocation.
    virtual std::string_view idle_animation() const { return "idle"; }
    virtual std::string_view run_animation() const;
    virtual std::string_view attack_animation() const;
    void play_animation(std::string_view name, double blend = 0.12, double speed = 1.0);
    eng::ClipPlayer* animation_player() const { return animation_player_; }
    // Steps a manual-advance player: every 2nd frame within 12 m of the hero, else every 3rd.
    void step_animation(double frame_delta, uint64_t frame_count);
    // Puts the clips into the player: the shared library for humans and wolves.
    virtual void install_animation_set();

    // Movement, targeting and attacks.
    double current_speed() const { return speed * slow_factor; }
    virtual void update_ai_state();
    virtual eng::WorldNode* choose_target();
    virtual bool can_reach_height(const eng::WorldNode* target) const;
    bool target_is_available(const eng::WorldNode* target) const;
    float target_radius(const eng::WorldNode* target) const;
    float attack_reach(const eng::WorldNode* target) const;
    double attack_speed_scale() const { return attack_playback_speed * (is_boss ? 1.25 : 1.0); }
    virtual double attack_impact_delay() const;
    // A sword holder steps toward a unit target (never a building) so the blade meets it at the
    // sweet spot; `flat` is the horizontal offset to the target.
    void start_sword_lunge(const eng::WorldNode* target, const glm::vec3& flat);
    void stop_lunge() { lunge_time_left = 0.0; lunge_velocity = glm::vec3(0.0f); }
    virtual void apply_attack_on_impact(eng::WorldNode* target, double damage, double delay);
    glm::vec3 travel_direction(const eng::WorldNode* target, const glm::vec3& flat);
    bool wall_on_route(const VarnholdStructure* wall);
    bool wall_worth_engaging(VarnholdStructure* wall);
    // On a navigation map: the wall's chain of walls closes the way (answers kept 1 s of stage time).
    bool barrier_sealed(const VarnholdStructure* wall);
    // A ray 0.72 m up from the body along `direction` (not normalised) for `distance`: true when it
    // meets anything other than the body `allowed` (0: none allowed). Crowd volumes do not count.
    bool obstacle_ray_hits(const glm::vec3& direction, float distance, eng::ObjectId allowed) const;
    // The first body that ray meets, or nothing.
    std::optional<eng::RayHit> obstacle_ray(const glm::vec3& direction, float distance) const;
    void move_grounded(const glm::vec3& desired, double delta);
    // May this enemy stand at `point`? Always without terrain or without the crowd's ground.
    bool can_stand_at(const glm::vec3& point) const;
    // `h` (m/s) bent by up to ±1.2 rad to stay on walkable ground; unchanged when clear or when
    // nothing better is found.
    glm::vec3 steer_along_edge(const glm::vec3& h, double delta) const;
    // Both look-ahead points along `direction` (step and 0.35 m) are walkable.
    bool edge_direction_clear(const glm::vec3& point, const glm::vec3& direction, float step) const;
    // Moves there when nothing blocks the way; a blocking building fit to attack becomes the target.
    void place_rescued(const glm::vec3& point);
    // Jumps 1.5 m ahead along a fresh navigation path (nothing without a map or a path).
    void advance_along_path();
    float detour_margin() const { return 3.0f * crowd_radius() + 0.18f + 0.12f; }
    // A way round the building being walked round, or zero (the detour may end here).
    glm::vec3 detour_direction(const glm::vec3& desired);
    void reset_stuck_watchdog();
    // Milliseconds of simulated stage time (the tree's physics ticks), so ages stop with the game.
    double sim_msec() const;

    eng::WorldNode* visual() const { return visual_; }
    WorldHealthBar* health_bar() const { return health_bar_; }
    eng::CollisionShapeNode* collision() const { return collision_; }

protected:
    void on_enter_tree() override;
    void on_ready() override;
    void on_exit_tree() override;
    void on_tick(double dt) override;
    void on_frame(double dt) override;

private:
    void build_parts();
    void build_model();
    void shape_standin(eng::WorldNode& model_root);
    void attach_sword(eng::WorldNode& model_root);
    void add_screen_switch();
    void show_health();
    void apply_character_scale();
    void resize_capsule(float radius_factor, float height_factor);
    void read_capsule() const;
    void restart_stuck_window();
    void update_stuck_watchdog(double delta);
    float goal_remaining() const;
    glm::vec3 escape_crowd_overlap(double delta, const glm::vec3& fallback) const;
    bool terrain_walkable(const glm::vec3& point) const { return !terrain_height || can_stand_at(point); }
    eng::Task<void> death_wait(uint64_t life);
    eng::Task<void> impact_after(double delay, eng::ObjectId target, double damage, uint64_t revision);
    void count_down_blows(double delta);
    void land_blow(eng::ObjectId target, double damage, uint64_t revision);
    glm::vec3 avoid_obstacles(const glm::vec3& desired);

    eng::WorldNode* visual_ = nullptr;
    eng::CollisionShapeNode* collision_ = nullptr;
    WorldHealthBar* health_bar_ = nullptr;
    struct PendingBlow {
        eng::ObjectId target = 0;
        double damage = 0.0, left = 0.0;  // left: seconds to the impact
        uint64_t revision = 0;
    };
    static constexpr int MAX_PENDING_BLOWS = 4;
    std::array<PendingBlow, MAX_PENDING_BLOWS> pending_blows_{};
    int pending_blow_count_ = 0;
    mutable const eng::Shape* capsule_seen_ = nullptr;
    mutable bool capsule_read_ = false;
    mutable float capsule_radius_ = DEFAULT_CROWD_RADIUS, capsule_height_ = DEFAULT_CROWD_HEIGHT;
    eng::ClipPlayer* animation_player_ = nullptr;
    bool set_up_ = false;
    uint64_t life_ = 0;  // bumped by every activation, so a late death wait does nothing
};

}  // namespace varnhold
