// The enemy's physics tick and its mind: decisions, target choice, paths, walls worth breaking
// and timed impacts. The grounded mover and avoidance are in enemy_movement.cpp.
#include <algorithm>
#include <cmath>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/enemy_math.h"
#include "game/enemies/thrown_stone.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

using namespace enemy_math;

namespace {
constexpr float FLOOR_PUSH = -0.2f;       // m/s, keeps the floor contact
constexpr float TURN_RATE = 8.0f;         // fraction of the remaining angle a second
constexpr float MIN_TURN = 0.001f;        // radians left that are not worth a turn
constexpr float HEIGHT_REACH = 1.5f;      // metres of height an enemy strikes across
constexpr float WALL_NEAR = 6.0f, WALL_NEAR_CURRENT = 9.0f;  // metres, with navigation
constexpr float STRAIGHT_RANGE = 4.0f;    // metres: walk straight to targets this near
constexpr float WAYPOINT_PASS = 0.8f;     // metres
constexpr float REPATH_MOVED = 2.0f;      // metres the target may move before a new path
constexpr double REPATH_MIN_AGE = 400.0;  // msec
constexpr float ROUTE_WALL_LOOKAHEAD = 10.0f;  // metres of route checked for walls
constexpr double SPECIAL_PERIOD = 2.0;    // seconds
constexpr double DEFAULT_IMPACT_DELAY = 0.12;  // seconds
constexpr double BARRIER_CACHE_MSEC = 1000.0;  // stage time an answer holds
// Past this many walls the search stops, and the barrier counts as sealed.
constexpr size_t BARRIER_MAX_WALLS = 32;
constexpr int BARRIER_PROBE_HITS = 8;
// One search adds at most the walls found from the last wall's two ends past the limit.
static_assert(BARRIER_MAX_WALLS + 1 + 2 * BARRIER_PROBE_HITS < EnemyCrowd::BARRIER_CACHE_ROOM - EnemyCrowd::BARRIER_CACHE_LIMIT);
constexpr float IMPACT_REACH_SLACK = 0.45f;  // metres beyond the reach a blow still lands

// The barrier search's lists, kept between searches (main thread only) so a search allocates nothing.
struct BarrierScratch {
    std::vector<eng::ObjectId> visited;
    std::vector<const VarnholdStructure*> stack;
    std::vector<eng::OverlapHit> hits;
};
// One set serves all enemies, so a search must not start another before it has finished with these
// lists.
BarrierScratch g_barrier_scratch;

}  // namespace

// One physics step: blows and timers first, then at most one decision, then turning and moving
// along the last direction decided. Between decisions move_direction stays as it is, so movement
// goes on every tick.
void VarnholdEnemy::on_tick(double dt) {
    // Runs before the returns for death and stagger, so queued blows still run out; land_blow then
    // decides whether they count.
    count_down_blows(dt);
    if (is_dead) return;
    if (update_sword_stagger(dt)) return;
    attack_timer -= dt;
    special_timer -= dt;
    resurrection_cooldown = std::max(0.0, resurrection_cooldown - dt);
    if (special_timer <= 0.0 && spawn_active) special_timer = SPECIAL_PERIOD;
    target_refresh_timer -= dt;
    ai_tick_timer -= dt;
    if (ai_tick_timer <= 0.0) {
        // Adding the interval keeps the overshoot: a timer at -0.01 restarts 0.01 s short of a
        // full interval, so the average rate holds.
        ai_tick_timer += AI_TICK_INTERVAL;
        update_ai_state();
        // The order matters: the crowd bends the direction just decided, and obstacle avoidance
        // has the last word on the result.
        if (crowd) move_direction = crowd->flank_direction(this, move_direction);
        move_direction = avoid_obstacles(move_direction);
    }
    if (move_direction.x * move_direction.x + move_direction.z * move_direction.z > 0.001f) {
        // Yaw 0 faces +z, hence x before z.
        const float want = std::atan2(move_direction.x, move_direction.z);
        const float have = rotation().y;
        // Takes the short way round: from -3.0 to 3.0 the plain difference is 6.0, and the
        // remainder turns it into about -0.28.
        const float diff = std::remainder(want - have, 2.0f * float(M_PI));
        // Every turn re-places the body in the physics world: none for an invisible one.
        if (std::abs(diff) > MIN_TURN) set_yaw(have + diff * std::min(1.0f, TURN_RATE * float(dt)));
    }
    glm::vec3 v = velocity();
    // With a terrain height function there is no falling, so no vertical speed may build up.
    if (terrain_height) v.y = 0.0f;
    else v.y = on_floor() ? FLOOR_PUSH : v.y - float(GRAVITY) * float(dt);
    set_velocity(v);
    glm::vec3 desired = move_direction * float(current_speed());
    // The lunge waits out its delay, then adds its velocity to the walk. Its time runs only while
    // it is moving, so the delay takes nothing off the distance.
    if (lunge_time_left > 0.0) {
        lunge_delay -= dt;
        if (lunge_delay <= 0.0) {
            desired += lunge_velocity;
            lunge_time_left -= dt;
        }
    }
    move_grounded(desired, dt);
    avoidance_memory = std::max(0.0, avoidance_memory - dt);
}

// ---- Decisions and targets ----

void VarnholdEnemy::update_ai_state() {
    // Looked up anew from the id, because the target may have gone since the last decision.
    eng::WorldNode* target = alive_as<eng::WorldNode>(current_target_id);
    if (target_refresh_timer <= 0.0 || !target_is_available(target)) {
        // choose_target still reads the old current_target for its extra range, so the fields
        // change only afterwards.
        target = choose_target();
        current_target = target;
        current_target_id = target ? target->id() : 0;
        target_refresh_timer = TARGET_REFRESH_INTERVAL;
    }
    // Checked again because the choice can be null or a fallback that cannot be attacked now.
    if (!target_is_available(target)) {
        move_direction = glm::vec3(0.0f);
        return;
    }
    glm::vec3 offset = target->global_position() - global_position();
    offset.y = 0.0f;
    const float required = attack_reach(target);
    // Infinity means no goal. It is set again on each decision so that entry_lane_yield does not
    // keep a lane clear for a slot given up earlier.
    crowd_goal = glm::vec3(std::numeric_limits<float>::infinity());
    bool needs_position = false;
    if (crowd && !is_ranged() && ground_volume_enabled && flat_length(offset) <= EnemyCrowd::approach_range(this, target)) {
        glm::vec3 slot;
        if (crowd->attack_position(this, target, slot)) {
            crowd_goal = slot;
            // Within 0.45 m counts as arrived, so small pushes do not interrupt the attacks.
            needs_position = flat_length(slot - global_position()) > 0.45f;
        } else {
            // Without a slot a building may not be struck even from within reach; the enemy keeps
            // moving and flank_direction makes it yield or wait. A unit in reach can still be
            // struck.
            needs_position = dynamic_cast<VarnholdStructure*>(target) != nullptr;
        }
    }
    if (flat_length(offset) > required || needs_position) {
        const glm::vec3 toward = needs_position && has_crowd_goal() ? crowd_goal - global_position() : offset;
        // Goes straight for a slot, since flank_direction handles the way round; farther off it
        // follows the navigation path.
        move_direction = needs_position && has_crowd_goal() ? flat_unit(toward) : travel_direction(target, offset);
        play_animation(run_animation(), 0.12, move_playback_speed);
        return;
    }
    move_direction = glm::vec3(0.0f);
    // On top of the target there is no direction to face.
    if (flat_length(offset) > 0.01f) face_toward(global_position() + offset);
    if (attack_timer <= 0.0) {
        attack_timer = attack_interval;
        play_animation(attack_animation(), 0.08, attack_speed_scale());
        start_sword_lunge(target, offset);
        // Uses the same animation timing as the lunge started just before, so the step ends as the
        // blow lands.
        apply_attack_on_impact(target, attack_damage, attack_impact_delay());
    }
}

// Structures count while active and enemies while not dead. Other nodes say so through the
// "is_dead" meta value, and one without it counts as alive.
bool VarnholdEnemy::target_is_available(const eng::WorldNode* target) const {
    if (!target || !eng::is_alive(target->id()) || !target->is_inside_tree() || !can_reach_height(target)) return false;
    if (const auto* s = dynamic_cast<const VarnholdStructure*>(target)) return s->active;
    if (const auto* e = dynamic_cast<const VarnholdEnemy*>(target)) return !e->is_dead;
    const eng::Value dead = target->get_meta("is_dead");
    return !dead.as_bool(false);
}

bool VarnholdEnemy::can_reach_height(const eng::WorldNode* target) const {
    // The core and the targets of ranged enemies are exempt from the height limit. Null passes as
    // well, so callers have to check for it themselves.
    if (!target || target == varnhold_core || is_ranged()) return true;
    return std::abs(target->global_position().y - global_position().y) <= HEIGHT_REACH;
}

// Tries in order the hero, turrets for ranged enemies, walls, the core, and at last the hero at
// whatever distance. The result can be null or unavailable, so the caller tests it.
eng::WorldNode* VarnholdEnemy::choose_target() {
    eng::NodeTree* t = tree();
    if (!t) return nullptr;
    const glm::vec3 me = global_position();
    // The hero within aggro reach (a little more once chased).
    if (player && target_is_available(player)) {
        // The 3 m extra stops a hero at the edge from being gained and lost in turn: with a range
        // of 8 he is noticed at 8 m and dropped beyond 11.
        const double radius = aggro_range + (current_target == player ? 3.0 : 0.0);
        if (animation_profile != AnimationProfile::breach_general && glm::distance(player->global_position(), me) <= radius)
            return player;
    }
    // The group walks take one reference each, so no call allocates.
    static const std::string turrets = "defense_turret", walls = "wall";
    // best_d starts as the distance limit and shrinks with each candidate taken, so the nearest
    // one wins whatever the group's order.
    struct Pick {
        VarnholdEnemy* self;
        glm::vec3 me;
        VarnholdStructure* best = nullptr;
        float best_d;
    };
    // Ranged enemies pick off turrets within reach.
    if (is_ranged()) {
        Pick pick{this, me, nullptr, float(attack_range) + 8.0f};
        t->for_each_in_group(turrets, [&pick](eng::Node* n) {
            auto* s = dynamic_cast<VarnholdStructure*>(n);
            // Only turrets more than 1.5 m above the enemy are picked here, and the distance to
            // them is then measured on the flat.
            if (!s || !s->active || s->global_position().y - pick.me.y <= HEIGHT_REACH) return;
            const float d = flat_length(s->global_position() - pick.me);
            if (d < pick.best_d) {
                pick.best_d = d;
                pick.best = s;
            }
        });
        if (pick.best) return pick.best;
    }
    // Walls: the nearest worth breaking.
    Pick pick{this, me, nullptr, std::numeric_limits<float>::infinity()};
    t->for_each_in_group(walls, [&pick](eng::Node* n) {
        auto* s = dynamic_cast<VarnholdStructure*>(n);
        VarnholdEnemy& self = *pick.self;
        if (!s || !s->active || !self.can_reach_height(s)) return;
        const float d = glm::distance(s->global_position(), pick.me);
        // With navigation only walls close by matter. The wall already chosen is kept up to 9 m,
        // so the choice does not flicker at the 6 m edge.
        if (self.nav_map.valid() && d > (s == self.current_target ? WALL_NEAR_CURRENT : WALL_NEAR)) return;
        // Has to come before wall_worth_engaging, which may claim a slot: a wall that cannot win
        // should take none.
        if (d >= pick.best_d) return;
        if (self.wall_worth_engaging(s)) {
            pick.best_d = d;
            pick.best = s;
        }
    });
    VarnholdStructure* wall = pick.best;
    if (wall) return wall;
    if (varnhold_core && varnhold_core->active && varnhold_core->is_inside_tree()) return varnhold_core;
    return player;
}

// Distance from a structure's centre to its edge in the enemy's direction, taken as the box's
// extent along that direction. For half extents (2, 0.3) it is 2 from the end, about 1.63 at 45
// degrees, and 0.3 from the front, raised to 0.8. Anything but a structure gives 0.
float VarnholdEnemy::target_radius(const eng::WorldNode* target) const {
    const auto* s = dynamic_cast<const VarnholdStructure*>(target);
    if (!s) return 0.0f;
    const glm::vec2 h = EnemyCrowd::structure_half_extents(s);
    if (h == glm::vec2(0.0f)) return 0.8f;
    const glm::vec3 d = flat_unit(global_position() - s->global_position());
    const glm::vec3 ax = flat_unit(s->global_transform().basis[0]), az = flat_unit(s->global_transform().basis[2]);
    return std::max(0.8f, std::abs(glm::dot(d, ax)) * h.x + std::abs(glm::dot(d, az)) * h.y);
}

// Distance from the target's centre at which a blow can start. For melee it is at least both
// bodies plus 0.12 m: with a range of 0.7 and two radii of 0.4 it becomes 0.92. Otherwise the
// bodies would touch before the target came into reach.
float VarnholdEnemy::attack_reach(const eng::WorldNode* target) const {
    const float configured = float(attack_range) + target_radius(target);
    if (is_ranged() || !ground_volume_enabled) return configured;
    float body = 0.0f;
    if (dynamic_cast<const VarnholdStructure*>(target)) body = target_radius(target);
    else if (const auto* c = target ? target->find_child_of<eng::CollisionShapeNode>("Collision") : nullptr)
        if (const auto* cap = dynamic_cast<const eng::CapsuleShape*>(c->shape().get())) body = cap->radius();
    return std::max(configured, crowd_radius() + body + 0.12f);
}

// ---- Paths and routes ----

glm::vec3 VarnholdEnemy::travel_direction(const eng::WorldNode* target, const glm::vec3& flat) {
    if (!nav_map.valid() || flat_length(flat) < STRAIGHT_RANGE) return flat_unit(flat);
    const double now = sim_msec();
    const double age = now - nav_path_time_msec;
    const glm::vec3 goal = target->global_position();
    // An empty answer (no way found) is asked again only after a short rest, not every decision.
    if ((nav_path.empty() && age > REPATH_MIN_AGE) || age > PATH_MAX_AGE_MSEC + double(id() % 300) ||
        (age > REPATH_MIN_AGE && glm::distance(goal, nav_path_goal) > REPATH_MOVED)) {
        nav_map.fill_path(global_position(), goal, nav_path, true);
        // Point 0 is where the search started, which is the enemy's own position.
        nav_path_index = 1;
        nav_path_goal = goal;
        nav_path_time_msec = now;
    }
    const glm::vec3 me = global_position();
    // Passes several waypoints at once if they lie close together, so the enemy does not turn back
    // for one it has already reached.
    while (nav_path_index < int(nav_path.size()) && flat_length(nav_path[size_t(nav_path_index)] - me) < WAYPOINT_PASS)
        ++nav_path_index;
    if (nav_path_index >= int(nav_path.size())) return flat_unit(flat);
    const glm::vec3 d = flat_unit(nav_path[size_t(nav_path_index)] - me);
    return d == glm::vec3(0.0f) ? flat_unit(flat) : d;
}

// Does the way to the core run through this wall? The cached route is taken into the wall's frame
// and each leg tested against its footprint, widened by the enemy's radius.
bool VarnholdEnemy::wall_on_route(const VarnholdStructure* wall) {
    if (!varnhold_core) return false;
    const double now = sim_msec();
    if (core_route.empty() || now - core_route_time_msec > PATH_MAX_AGE_MSEC) {
        nav_map.fill_path(global_position(), varnhold_core->global_position(), core_route, true);
        core_route_time_msec = now;
    }
    // With no usable route the wall is taken to be in the way.
    if (core_route.size() < 2) return true;
    const glm::vec2 pad = EnemyCrowd::structure_half_extents(wall) + glm::vec2(crowd_radius());
    // Starts from where the enemy is now, since the cached route may have begun farther back.
    glm::vec3 from = wall->to_local(global_position());
    float walked = 0.0f;
    // The length is checked before each leg, so the last one may run past the limit: with legs of
    // 6 m the second is still tested and the third is not.
    for (size_t i = 1; i < core_route.size() && walked < ROUTE_WALL_LOOKAHEAD; ++i) {
        const glm::vec3 to = wall->to_local(core_route[i]);
        if (!EnemyCrowd::clear_of_box({from.x, from.z}, {to.x, to.z}, pad)) return true;
        walked += flat_length(to - from);
        from = to;
    }
    return false;
}

// A free slot at the wall is reason enough, and asking for it claims it. Without one, the wall is
// worth queuing for only if it closes the way and lies on the route. Where navigation or crowd
// slots play no part, any wall will do.
bool VarnholdEnemy::wall_worth_engaging(VarnholdStructure* wall) {
    if (!nav_map.valid() || is_ranged() || !ground_volume_enabled || !crowd) return true;
    if (!varnhold_core || !varnhold_core->active || !varnhold_core->is_inside_tree()) return true;
    glm::vec3 slot;
    if (crowd->attack_position(this, wall, slot)) return true;
    return barrier_sealed(wall) && wall_on_route(wall);
}

// Does this wall belong to a chain, joined end to end, that closes the way? Depth first over the
// walls touching each end; an end where nothing stands leaves the barrier open.
bool VarnholdEnemy::barrier_sealed(const VarnholdStructure* wall) {
    eng::NodeTree* t = tree();
    if (!nav_map.valid() || !t || !wall) return false;
    const double now = sim_msec();
    if (crowd) {
        auto& cache = crowd->barrier_cache();
        // The answer is kept per wall and shared by the whole crowd, so many enemies at one
        // barrier cost one search a second.
        const auto* hit = cache.find(wall->id());
        if (hit && now - hit->time_msec < BARRIER_CACHE_MSEC) return hit->sealed;
    }
    // A ball of the enemy's own radius: a gap it does not fit through counts as closed.
    eng::SphereShape probe(crowd_radius());
    const eng::BodyId exclude[] = {body_id()};
    eng::QueryFilter filter;
    // The ground would touch the ball at each end and make every wall look joined.
    filter.mask = mask_bits() & ~EnemyCrowd::GROUND_LAYER;
    filter.exclude = exclude;
    auto& [visited, stack, hits] = g_barrier_scratch;
    visited.assign(1, wall->id());
    stack.assign(1, wall);
    bool sealed = true;
    while (sealed && !stack.empty()) {
        // Leaves `sealed` true, so a barrier too long to follow counts as closed.
        if (visited.size() > BARRIER_MAX_WALLS) break;
        const VarnholdStructure* w = stack.back();
        stack.pop_back();
        const glm::vec2 h = EnemyCrowd::structure_half_extents(w);
        const bool along_x = h.x >= h.y;
        // Places the ball's near edge 0.35 m past the wall's end. With a half length of 2 and a
        // radius of 0.4 the centre is at 2.75 and the ball covers 2.35 to 3.15.
        const float reach = (along_x ? h.x : h.y) + crowd_radius() + 0.35f;
        for (float end : {-reach, reach}) {
            glm::vec3 local = along_x ? glm::vec3(end, 0, 0) : glm::vec3(0, 0, end);
            glm::vec3 at = w->to_global(local);
            at.y = w->global_position().y + float(RAY_HEIGHT);
            eng::Transform3 place;
            place.origin = at;
            eng::physics_world(*t).overlap_shape(probe, place, filter, BARRIER_PROBE_HITS, hits);
            bool open = true;
            for (const eng::OverlapHit& hit : hits) {
                auto* node = dynamic_cast<eng::Node*>(hit.collider);
                // Characters walk away again, so they do not close a gap.
                if (!node || dynamic_cast<eng::CharacterBody*>(node)) continue;
                auto* s = dynamic_cast<VarnholdStructure*>(node);
                if (s && !s->active) continue;
                // Whatever else stands there closes this end, but only active walls are followed
                // further. The visited list keeps a closed loop of walls from going round for
                // ever.
                open = false;
                if (s && s->in_group("wall") && std::find(visited.begin(), visited.end(), s->id()) == visited.end()) {
                    visited.push_back(s->id());
                    stack.push_back(s);
                }
            }
            if (open) {
                // One open end anywhere in the chain is a way through, so the rest need not be
                // searched.
                sealed = false;
                break;
            }
        }
    }
    if (crowd) {
        auto& cache = crowd->barrier_cache();
        // Emptied before the new answers go in. One search adds at most 49 of them (33 walls and
        // two ends with 8 hits each), which the static_assert above keeps within the spare room.
        if (cache.size() > EnemyCrowd::BARRIER_CACHE_LIMIT) cache.clear();
        // All walls found belong to the same chain, so one search answers for each of them.
        for (eng::ObjectId id : visited) cache.at(id) = {now, sealed};
    }
    return sealed;
}

// ---- Attacks ----

void VarnholdEnemy::start_sword_lunge(const eng::WorldNode* target, const glm::vec3& flat) {
    stop_lunge();
    if (!holds_sword || !target || dynamic_cast<const VarnholdStructure*>(target)) return;
    float r = DEFAULT_CROWD_RADIUS;
    if (const auto* c = target->find_child_of<eng::CollisionShapeNode>("Collision"))
        if (const auto* cap = dynamic_cast<const eng::CapsuleShape*>(c->shape().get())) r = cap->radius();
    const float reach = SWORD_SWEET_SPOT * (visual() ? visual()->scale().x : 1.0f);
    // The gap left after the target's radius and the blade's reach. It is 0 when already near
    // enough, so a lunge does not move the enemy backwards.
    const float advance = std::clamp(flat_length(flat) - r - reach, 0.0f, SWORD_LUNGE_MAX);
    if (advance < 0.05f) return;
    const double scale = std::max(0.01, attack_speed_scale());
    // Delay and duration add up to SWORD_IMPACT_TIME / scale, the same moment attack_impact_delay
    // returns for the sword.
    const double duration = (SWORD_IMPACT_TIME - SWORD_LUNGE_START) / scale;
    lunge_delay = SWORD_LUNGE_START / scale;
    lunge_time_left = duration;
    // Speed that covers the gap in the time given: 0.6 m in 0.3 s makes 2 m/s.
    lunge_velocity = flat_unit(flat) * (advance / float(duration));
}

// Seconds from the animation's start to the hit. Faster playback shortens it, so a heavy slam at
// 1.1 lands after 0.5 s; the default delay is fixed. The floor of 0.01 prevents a division by
// zero.
double VarnholdEnemy::attack_impact_delay() const {
    const double scale = std::max(0.01, attack_speed_scale()), playback = std::max(0.01, attack_playback_speed);
    if (holds_sword && attack_animation() == "attack_sword") return SWORD_IMPACT_TIME / scale;
    if (animation_profile == AnimationProfile::wolf) return 0.28 / scale;
    switch (attack_style) {
        case AttackStyle::headbutt: return 0.36 / playback;
        case AttackStyle::heavy_slam: return 0.55 / playback;
        case AttackStyle::unarmed: return 0.28 / playback;
        default: return DEFAULT_IMPACT_DELAY;
    }
}

void VarnholdEnemy::apply_attack_on_impact(eng::WorldNode* target, double damage, double delay) {
    if (!target) return;
    // Blows wait in a few slots counted down by the physics tick; only a crowd of them takes a timer.
    if (pending_blow_count_ < MAX_PENDING_BLOWS) {
        // Keeps the target's id, not its pointer, because the target may be gone when the blow
        // lands. The revision ties the blow to the present attack.
        pending_blows_[size_t(pending_blow_count_++)] = {target->id(), damage, delay, attack_revision};
        return;
    }
    run(impact_after(delay, target->id(), damage, attack_revision));
}

void VarnholdEnemy::count_down_blows(double delta) {
    // A blow that is due is replaced by the last one and the index stays put, so the moved entry
    // is still counted this tick. With three blows and the first due, the third moves to slot 0
    // and is counted next.
    for (int i = 0; i < pending_blow_count_;) {
        PendingBlow& b = pending_blows_[size_t(i)];
        b.left -= delta;
        if (b.left > 0.0) {
            ++i;
            continue;
        }
        // Copied and taken off the list before it lands, since the slot is overwritten and landing
        // may set off further changes.
        const PendingBlow due = b;
        b = pending_blows_[size_t(--pending_blow_count_)];
        land_blow(due.target, due.damage, due.revision);
    }
}

// Takes its arguments by value because they must outlive the call while it waits. Without a tree
// there is nothing to wait on and the blow lands at once.
eng::Task<void> VarnholdEnemy::impact_after(double delay, eng::ObjectId target_id, double damage, uint64_t revision) {
    if (eng::NodeTree* t = tree()) co_await t->wait_seconds(delay);
    land_blow(target_id, damage, revision);
}

// Both ways of waiting end here. The checks are made at impact, not at the start of the swing,
// because target and attacker may have changed in between.
void VarnholdEnemy::land_blow(eng::ObjectId target_id, double damage, uint64_t revision) {
    // A stagger, a death or a new life in between cancels the blow.
    if (revision != attack_revision || is_dead || !spawn_active) return;
    auto* target = alive_as<eng::WorldNode>(target_id);
    if (!target || !target->is_inside_tree()) return;
    auto* structure = dynamic_cast<VarnholdStructure*>(target);
    auto* enemy = dynamic_cast<VarnholdEnemy*>(target);
    // A target that is neither structure nor enemy can be hurt only through the damage_other
    // callback.
    if (!structure && !enemy && !damage_other) return;
    // A throw skips the reach test below, and the stone takes both damage values along, with and
    // without the structure multiplier.
    if (attack_style == AttackStyle::throw_) {
        // The stone lives beside its thrower and frees itself; it holds only ids.
        if (eng::Node* parent = this->parent())
            parent->add_child_later(std::make_unique<ThrownStone>(global_position(), target->global_position(), target_id,
                                                                  damage, damage * structure_damage_multiplier, damage_other));
        return;
    }
    // A target that got away during the swing is spared. With a reach of 1.4 m the blow still
    // lands up to 1.85 m.
    if (!can_reach_height(target) || flat_length(target->global_position() - global_position()) > attack_reach(target) + IMPACT_REACH_SLACK)
        return;
    if (structure) structure->take_damage(damage * structure_damage_multiplier);
    else if (enemy) enemy->take_damage(damage);
    else damage_other(target, damage);
}

}  // namespace varnhold
