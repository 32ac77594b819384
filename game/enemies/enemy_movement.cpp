// The enemy's feet: the grounded mover with the crowd's separation and contacts, edge steering on
// walkable ground, avoidance rays with a remembered side, the detour round a building in the way
// and the stuck watchdog with its three rescues.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_service.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shapes.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/enemy_math.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

using namespace enemy_math;

namespace {
std::vector<eng::OverlapHit> g_rescue_hits;  // kept between rescues (main thread only)
constexpr float AVOID_TURN = 58.0f, AVOID_BLOCKED_TURN = 88.0f;  // degrees
constexpr double AVOID_MEMORY = 0.75, REPATH_AVOID_MEMORY = 1.0;  // seconds
constexpr double CROWD_BLOCK = 0.05;    // seconds
constexpr float ESCAPE_DEPTH = 0.005f;  // metres of overlap before the escape steps in
// A move that ends deeper in a neighbour than it began is undone: members never walk into one
// another, not even the few millimetres a wall's slide would carry them.
constexpr float DEEPER_SLACK = 0.0001f;  // metres
// Tried in this order, so the gentle turns to both sides come before the sharp ones. Positive
// angles turn the opposite way to turn_about_y.
constexpr float EDGE_TURNS[] = {0.6f, -0.6f, 1.2f, -1.2f};  // radians, +x toward +z
constexpr float DETOUR_PROBE = 0.65f;   // metres beyond the radius
constexpr float WALK_AHEAD = 0.5f;      // metres ahead that must be walkable
constexpr float SNAP_MIN = 0.05f;       // metres off the navigation map before a snap
constexpr double BLOCKER_HOLD = 4.5;    // seconds a blocker found by a rescue stays the target

// The limit is compared with the squared horizontal length, so 0.0001 stands for 0.01 m/s and
// 0.001 for about 0.03 m/s. Height is ignored.
bool tiny(const glm::vec3& v, float limit) { return v.x * v.x + v.z * v.z <= limit; }
}  // namespace

bool VarnholdEnemy::can_stand_at(const glm::vec3& point) const { return !crowd || crowd->walkable(this, point); }

// ---- Rays and avoidance ----

std::optional<eng::RayHit> VarnholdEnemy::obstacle_ray(const glm::vec3& direction, float distance) const {
    eng::NodeTree* t = tree();
    if (!t) return std::nullopt;
    const glm::vec3 from = global_position() + glm::vec3(0, RAY_HEIGHT, 0);
    const eng::BodyId exclude[] = {body_id()};
    eng::QueryFilter filter;
    // The enemies' crowd volumes are masked out: keeping members apart is the crowd's work, and a
    // neighbour must not set off obstacle avoidance.
    filter.mask = mask_bits() & ~EnemyCrowd::GROUND_LAYER;
    filter.exclude = exclude;
    return eng::physics_world(*t).cast_ray(from, from + direction * distance, filter);
}

// A hit on the collider with id `allowed` does not count, so an enemy can walk up to what it
// attacks. With `allowed` 0 every hit counts.
bool VarnholdEnemy::obstacle_ray_hits(const glm::vec3& direction, float distance, eng::ObjectId allowed) const {
    const auto hit = obstacle_ray(direction, distance);
    return hit && !(allowed && hit->collider && hit->collider->id() == allowed);
}

// Tries in order: the detour already begun, the straight way, then a turn to either side. Each
// result is a direction; the crowd's constraints come later, in move_grounded.
glm::vec3 VarnholdEnemy::avoid_obstacles(const glm::vec3& desired) {
    if (tiny(desired, 0.001f) || !is_inside_tree()) return desired;
    // The look-ahead grows with speed but keeps a floor: speed 3 looks 2.7 m ahead, speed 1 still
    // 1.4 m.
    const float L = std::max(1.4f, float(speed) * 0.9f);
    const eng::ObjectId target = current_target_id;
    auto* target_structure = alive_as<VarnholdStructure>(target);
    // Walking round its own building to a slot behind it, the building itself is in the way.
    bool target_blocks_goal = false;
    if (target_structure && has_crowd_goal()) {
        // Left unnormalised on purpose of the ray below: with distance 1 it ends exactly at the
        // slot, so only something between here and there can be hit.
        const glm::vec3 way{crowd_goal.x - global_position().x, 0.0f, crowd_goal.z - global_position().z};
        if (flat_length(way) > 0.5f) {
            const auto hit = obstacle_ray(way, 1.0f);
            target_blocks_goal = hit && hit->collider && hit->collider->id() == target;
        }
    }
    // With 0 the target loses its exemption, and the rays below treat it like any other obstacle.
    const eng::ObjectId allowed = target_blocks_goal ? 0 : target;
    const auto direct = obstacle_ray(desired, L);
    // Only crowd members start a detour, and the id outlives this call: the enemy keeps rounding
    // the building after the straight ray comes clear, until detour_direction drops it.
    if (direct && crowd && is_crowd_member())
        if (auto* s = dynamic_cast<VarnholdStructure*>(direct->collider); s && s->id() != target) detour_structure_id = s->id();
    if (detour_structure_id) {
        const glm::vec3 round = detour_direction(desired);
        // Zero means the detour ended or its next step is blocked; the ray and side logic below
        // then decides.
        if (round != glm::vec3(0.0f)) return round;
    }
    if (!direct || (allowed && direct->collider && direct->collider->id() == allowed)) return desired;
    // While the memory lasts the last side is tried first, which keeps the enemy from swinging
    // left and right in front of one obstacle.
    int side = avoidance_memory > 0.0 ? avoidance_side : 0;
    if (side == 0) {
        const bool left = !obstacle_ray_hits(flat_unit(turn_about_y(desired, AVOID_TURN)), 0.85f * L, allowed);
        const bool right = !obstacle_ray_hits(flat_unit(turn_about_y(desired, -AVOID_TURN)), 0.85f * L, allowed);
        // One open side wins. When both are open or both blocked the id's parity decides, so a
        // group splits, yet the same enemy decides the same way each time.
        side = left != right ? (left ? 1 : -1) : (id() % 2 == 0 ? 1 : -1);
    }
    for (int s : {side, -side}) {
        const glm::vec3 candidate = flat_unit(turn_about_y(desired, float(s) * AVOID_TURN));
        if (!obstacle_ray_hits(candidate, 0.85f * L, allowed)) {
            avoidance_side = s;
            avoidance_memory = AVOID_MEMORY;
            return candidate;
        }
    }
    // Both turns are blocked: go almost square to the wanted direction, without a ray test, and
    // keep the side so the next calls stay with it.
    avoidance_side = side;
    avoidance_memory = AVOID_MEMORY;
    return flat_unit(turn_about_y(desired, float(side) * AVOID_BLOCKED_TURN));
}

// Gives a unit direction round the remembered building, or zero. Zero with detour_structure_id
// cleared means the detour is over; zero with the id kept means this step is blocked and the next
// call tries again.
glm::vec3 VarnholdEnemy::detour_direction(const glm::vec3& desired) {
    auto* s = alive_as<VarnholdStructure>(detour_structure_id);
    const glm::vec3 here = global_position();
    // The building is dropped when it is gone, inactive, too far away or has become the target,
    // which is to be approached and not rounded.
    if (!s || !s->active || s->id() == current_target_id || !crowd ||
        flat_length(s->global_position() - here) > DETOUR_RELEASE_DISTANCE) {
        detour_structure_id = 0;
        return glm::vec3(0.0f);
    }
    const float margin = detour_margin();
    const glm::vec2 pad = EnemyCrowd::structure_half_extents(s) + glm::vec2(crowd_radius() + 0.04f + margin);
    // The footprint is axis-aligned only in the building's own frame, so both ends of the
    // look-ahead are taken there; a rotated building then needs no special case.
    const glm::vec3 local = s->to_local(here), ahead = here + desired * DETOUR_LOOKAHEAD;
    const glm::vec3 local_ahead = s->to_local(ahead);
    // The way ahead no longer crosses the padded footprint, so the building is behind or beside
    // the enemy and the detour ends.
    if (EnemyCrowd::clear_of_box({local.x, local.z}, {local_ahead.x, local_ahead.z}, pad)) {
        detour_structure_id = 0;
        return glm::vec3(0.0f);
    }
    glm::vec3 dir;
    if (std::abs(local.x) < pad.x && std::abs(local.z) < pad.y) {
        // Pushed inside the padding: out by the nearest outer corner on its own side.
        const float sx = std::abs(local.x) > 0.05f ? (local.x > 0 ? 1.0f : -1.0f) : (id() % 2 == 0 ? 1.0f : -1.0f);
        const float sz = std::abs(local.z) > 0.05f && local.z < 0 ? -1.0f : 1.0f;
        dir = flat_unit(s->to_global({sx * (pad.x + 0.25f), local.y, sz * (pad.y + 0.25f)}) - here);
    } else {
        dir = crowd->building_direction(this, s, ahead, margin);
    }
    // The building itself is exempt, since the route runs close along its wall; anything else just
    // ahead cancels this step.
    if (obstacle_ray_hits(dir, crowd_radius() + DETOUR_PROBE, s->id())) return glm::vec3(0.0f);
    if (!terrain_walkable(here + dir * WALK_AHEAD)) return glm::vec3(0.0f);
    return dir;
}

// ---- Edge steering ----

bool VarnholdEnemy::edge_direction_clear(const glm::vec3& point, const glm::vec3& direction, float step) const {
    // Both the end of this tick's step and a point at the fixed probe distance must be walkable,
    // so a slow enemy still notices the edge early.
    const glm::vec3 u = flat_unit(direction);
    return can_stand_at(point + u * step) && can_stand_at(point + u * EDGE_PROBE);
}

glm::vec3 VarnholdEnemy::steer_along_edge(const glm::vec3& h, double delta) const {
    const glm::vec3 p = global_position();
    const glm::vec3 v{h.x, 0.0f, h.z};
    const float step = std::max(0.01f, flat_length(v) * float(delta));
    // An enemy already off walkable ground is not steered: its probes could reject the very way
    // back.
    if (edge_direction_clear(p, v, step) || !can_stand_at(p)) return h;
    for (float a : EDGE_TURNS) {
        const float c = std::cos(a), s = std::sin(a);
        // A plain rotation, so the speed is kept: (1, 0, 0) turned by 0.6 becomes about (0.83, 0,
        // 0.56).
        const glm::vec3 turned{v.x * c - v.z * s, 0.0f, v.x * s + v.z * c};
        if (edge_direction_clear(p, turned, step)) return turned;
    }
    return h;
}

// ---- Grounded mover ----

void VarnholdEnemy::move_grounded(const glm::vec3& desired, double delta) {
    separation_timer -= delta;
    if (separation_timer <= 0.0) {
        // Adding the interval, not resetting to it, carries the overshoot on and keeps the average
        // rate. Between refreshes the last push is reused.
        separation_timer += AI_TICK_INTERVAL;
        separation_velocity = crowd ? crowd->separation(this) : glm::vec3(0.0f);
    }
    const glm::vec3 own{desired.x, 0.0f, desired.z};
    glm::vec3 h = own;
    if (ground_volume_enabled) {
        h += separation_velocity;
        // Separation may turn the enemy but not speed it up beyond the cap: at a current speed of
        // 1 m/s the cap is 1.4, and a sum of 2 m/s is scaled by 0.7.
        const float cap = std::max(float(current_speed()), EnemyCrowd::SEPARATION_SPEED);
        const float l = flat_length(h);
        if (l > cap) h *= cap / l;
    }
    // Separation never pushes an enemy off walkable ground.
    if (terrain_height && !tiny(separation_velocity, 0.0001f) && !can_stand_at(global_position() + h * float(delta))) h = own;
    edge_steer_timer = std::max(0.0, edge_steer_timer - delta);
    if (terrain_height && edge_steer_timer > 0.0 && !tiny(h, 0.0001f)) h = steer_along_edge(h, delta);
    glm::vec3 v = velocity();
    crowd_blocked_timer = std::max(0.0, crowd_blocked_timer - delta);
    // Held by neighbours a moment ago: stand still for the rest of the pause instead of solving
    // the contacts again. The invalid window makes the watchdog restart, so waiting in a crowd
    // does not count as being stuck.
    if (terrain_height && is_crowd_member() && crowd_blocked_timer > 0.0) {
        set_velocity({0.0f, 0.0f, 0.0f});
        stuck_window_valid = false;
        update_stuck_watchdog(delta);
        return;
    }
    if (flat_length(h) < STUCK_MIN_SPEED) stuck_window_valid = false;
    update_stuck_watchdog(delta);
    if (crowd && delta > 0.0) {
        // constrain_motion works in metres for this tick, so the velocity is multiplied by delta
        // and divided again; the check on delta guards that division.
        glm::vec3 c = crowd->constrain_motion(this, h * float(delta)) / float(delta);
        // Packed inside others, every way out meets someone: step out along the separation.
        if (tiny(c, 0.0001f)) c = escape_crowd_overlap(delta, c);
        if (flat_length(h) > 0.2f && tiny(c, 0.0001f)) {
            crowd_blocked_timer = CROWD_BLOCK;
            stuck_window_valid = false;
        }
        h = {c.x, 0.0f, c.z};
    }
    set_move_mode(terrain_height ? eng::MoveMode::Floating : eng::MoveMode::Grounded);
    // On terrain the height comes from terrain_height after the slide, so vertical speed is zero;
    // elsewhere the body's own vertical speed is kept.
    set_velocity({h.x, terrain_height ? 0.0f : v.y, h.z});
    if (terrain_height && tiny(h, 0.0001f)) return;
    const glm::vec3 before = global_position();
    const bool struck = slide(delta);
    if (crowd && struck) {
        const float now_pen = crowd->penetration_at(this, global_position());
        // Both tests are needed: an enemy that began inside a neighbour may still move while its
        // overlap shrinks or stays the same.
        if (now_pen > DEEPER_SLACK && now_pen > crowd->penetration_at(this, before) + DEEPER_SLACK) {
            set_global_position(before);
            set_velocity(glm::vec3(0.0f));
        }
    }
    if (terrain_height) {
        glm::vec3 p = global_position();
        // Undone only when the start was walkable, so an enemy already outside can still walk back
        // in.
        if (!can_stand_at(p) && can_stand_at(before)) {
            // Off the walkable ground: back, and bend the next steps along the edge.
            p = before;
            set_velocity(glm::vec3(0.0f));
            edge_steer_timer = EDGE_STEER_TIME;
        }
        const float ground = terrain_height(p.x, p.z);
        // Each placement refreshes the body in the physics world: only when something changed.
        if (p != global_position() || std::abs(p.y - ground) > 1e-6f) set_global_position({p.x, ground, p.z});
    }
    if (crowd) crowd->sync_position(this);
}

// Needs a crowd; move_grounded calls it only with one. It returns a velocity, and only if the step
// lands on walkable ground with less overlap than now; otherwise the fallback stands.
glm::vec3 VarnholdEnemy::escape_crowd_overlap(double delta, const glm::vec3& fallback) const {
    if (flat_length(separation_velocity) < 0.01f) return fallback;
    const glm::vec3 here = global_position();
    const float depth = crowd->penetration_at(this, here);
    if (depth <= ESCAPE_DEPTH) return fallback;
    const glm::vec3 step = flat_unit(separation_velocity) * EnemyCrowd::SEPARATION_SPEED;
    const glm::vec3 next = here + step * float(delta);
    if (terrain_height && !can_stand_at(next)) return fallback;
    return crowd->penetration_at(this, next) < depth ? step : fallback;
}

// ---- Stuck watchdog ----

void VarnholdEnemy::reset_stuck_watchdog() {
    // The id spreads the first samples over eight phases, so enemies spawned together do not all
    // sample in one tick: with a 0.5 s interval, id % 8 = 3 waits 0.6875 s.
    stuck_sample_timer = STUCK_SAMPLE_INTERVAL + double(id() % 8) * STUCK_SAMPLE_INTERVAL / 8.0;
    restart_stuck_window();
}

void VarnholdEnemy::restart_stuck_window() {
    stuck_anchor = global_position();
    // Infinity lets the first finite distance count as progress and become the best.
    stuck_best_remaining = std::numeric_limits<float>::infinity();
    stuck_goal_id = current_target_id;
    stuck_window_valid = true;
    stuck_time = 0.0;
    stuck_rebase = false;
}

// Sums the rest of the path, since walking round an obstacle may lengthen the straight distance: 2
// m to the next point and legs of 3 and 4 m give 9. Without a usable path it is the straight line,
// without a target infinity, which does not count as progress.
float VarnholdEnemy::goal_remaining() const {
    const auto* target = alive_as<eng::WorldNode>(current_target_id);
    if (!target) return std::numeric_limits<float>::infinity();
    const glm::vec3 me = global_position();
    if (nav_path_index >= 1 && nav_path_index < int(nav_path.size())) {
        float sum = flat_length(nav_path[size_t(nav_path_index)] - me);
        for (size_t i = size_t(nav_path_index) + 1; i < nav_path.size(); ++i) sum += flat_length(nav_path[i] - nav_path[i - 1]);
        return sum;
    }
    return flat_length(target->global_position() - me);
}

// Every 0.5 s: has the way to the target shrunk by 0.3 m since the window's best? If not for
// 1.5 s: a new path and the other side; 3 s: a snap onto the navigation map; 4.5 s: a jump ahead.
void VarnholdEnemy::update_stuck_watchdog(double delta) {
    stuck_sample_timer -= delta;
    if (stuck_sample_timer > 0.0) return;
    stuck_sample_timer += STUCK_SAMPLE_INTERVAL;
    if (!stuck_window_valid || stuck_goal_id != current_target_id ||
        flat_length(global_position() - stuck_anchor) > STUCK_ANCHOR_RADIUS) {
        restart_stuck_window();
        return;
    }
    const float remaining = goal_remaining();
    // A rescue cleared the path, so the measure may have changed from path length to straight
    // line. Dropping from 12 m to 5 m that way is no progress, so the best is set anew while
    // stuck_time runs on.
    if (stuck_rebase) {
        stuck_rebase = false;
        stuck_best_remaining = remaining;
    } else if (remaining < stuck_best_remaining - STUCK_PROGRESS) {
        stuck_best_remaining = remaining;
        stuck_anchor = global_position();
        stuck_time = 0.0;
        return;
    }
    const double was = stuck_time;
    stuck_time += STUCK_SAMPLE_INTERVAL;
    // True only in the sample that crosses the mark, so each rescue runs once per window; the
    // small tolerance absorbs rounding.
    const auto reached = [&](double mark) { return was < mark - 1e-9 && stuck_time >= mark - 1e-9; };
    if (reached(STUCK_REPATH)) {
        nav_path.clear();
        avoidance_side = avoidance_side == 0 ? 1 : -avoidance_side;
        avoidance_memory = REPATH_AVOID_MEMORY;
        edge_steer_timer = 0.0;
        stuck_rebase = true;
    } else if (reached(STUCK_SNAP)) {
        if (const auto on_map = nav_map.closest_point(global_position());
            on_map && flat_length(*on_map - global_position()) > SNAP_MIN)
            place_rescued(*on_map);
        nav_path.clear();
        stuck_rebase = true;
    } else if (stuck_time >= STUCK_ADVANCE - 1e-9) {
        advance_along_path();
        // Restarts even when the jump was refused, so the rescues begin again from the first.
        restart_stuck_window();
    }
}

// Moves the enemy only if the ground, the crowd, the straight way and the destination all allow
// it. Otherwise it stays put, and a blocking structure may become its target.
void VarnholdEnemy::place_rescued(const glm::vec3& point) {
    eng::NodeTree* t = tree();
    if (!t || !terrain_walkable(point)) return;
    // Never onto another member: the crowd's volumes are not in the physics test below.
    if (crowd && is_crowd_member() && crowd->penetration_at(this, point) > DEEPER_SLACK) return;
    const glm::vec3 up{0.0f, RAY_HEIGHT, 0.0f};
    const eng::BodyId exclude[] = {body_id()};
    eng::QueryFilter filter;
    filter.mask = mask_bits() & ~EnemyCrowd::GROUND_LAYER;
    filter.exclude = exclude;
    eng::PhysicsWorld& world = eng::physics_world(*t);
    eng::Object* blocker = nullptr;
    bool blocked = false;
    // The ray from the present place keeps a rescue from jumping through a wall. The sphere test
    // at the destination is needed only when that ray is clear.
    if (const auto hit = world.cast_ray(global_position() + up, point + up, filter)) {
        blocked = true;
        blocker = hit->collider;
    } else {
        std::vector<eng::OverlapHit>& hits = g_rescue_hits;
        eng::Transform3 at;
        at.origin = point + up;
        world.overlap_shape(eng::SphereShape(crowd_radius()), at, filter, 1, hits);
        if (!hits.empty()) {
            blocked = true;
            blocker = hits.front().collider;
        }
    }
    if (blocked) {
        // Attack what stands in the way when it is worth it.
        auto* s = dynamic_cast<VarnholdStructure*>(blocker);
        if (s && target_is_available(s) && (!s->in_group("wall") || wall_worth_engaging(s))) {
            current_target = s;
            current_target_id = s->id();
            // Delays the next target refresh, which could otherwise drop the blocker at once for
            // the old target.
            target_refresh_timer = BLOCKER_HOLD;
        }
        return;
    }
    const float y = terrain_height ? terrain_height(point.x, point.z) : point.y;
    set_global_position({point.x, y, point.z});
    set_velocity(glm::vec3(0.0f));
    if (crowd) crowd->sync_position(this);
}

void VarnholdEnemy::advance_along_path() {
    if (!nav_map.valid()) return;
    const auto* target = alive_as<eng::WorldNode>(current_target_id);
    glm::vec3 goal;
    if (target && target_is_available(target)) goal = target->global_position();
    else if (varnhold_core && eng::is_alive(varnhold_core->id())) goal = varnhold_core->global_position();
    else return;
    const glm::vec3 me = global_position();
    std::vector<glm::vec3>& path = rescue_path;
    nav_map.fill_path(me, goal, path, true);
    // Walks the budget along the legs and stops within one: with 2 m and legs of 1.5 and 3 m it
    // ends 0.5 m into the second.
    float left = STUCK_ADVANCE_DISTANCE;
    glm::vec3 at = me;
    bool walked = false;
    for (size_t i = 1; i < path.size() && left > 0.0f; ++i) {
        const glm::vec3 leg{path[i].x - at.x, 0.0f, path[i].z - at.z};
        const float l = flat_length(leg);
        // Skips repeated points, whose zero length would otherwise be a divisor below.
        if (l <= 1e-6f) continue;
        const float take = std::min(l, left);
        at += leg * (take / l);
        left -= take;
        walked = true;
    }
    if (!walked) return;
    at.y = me.y;
    place_rescued(nav_map.closest_point(at).value_or(at));
    // The old path started from the former place, so it is dropped whether or not the jump
    // succeeded.
    nav_path.clear();
}

}  // namespace varnhold
