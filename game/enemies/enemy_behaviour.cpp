// The enemy's physics tick: decisions, target choice, paths, the grounded mover with the crowd's
// separation and contacts, obstacle avoidance, the stuck watchdog and timed impacts.
#include <algorithm>
#include <cmath>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/thrown_stone.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {
constexpr float GRAVITY = 18.0f;          // m/s²
constexpr float FLOOR_PUSH = -0.2f;       // m/s, keeps the floor contact
constexpr float TURN_RATE = 8.0f;         // fraction of the remaining angle a second
constexpr float HEIGHT_REACH = 1.5f;      // metres of height an enemy strikes across
constexpr float WALL_NEAR = 6.0f, WALL_NEAR_CURRENT = 9.0f;  // metres, with navigation
constexpr float STRAIGHT_RANGE = 4.0f;    // metres: walk straight to targets this near
constexpr float WAYPOINT_PASS = 0.8f;     // metres
constexpr float REPATH_MOVED = 2.0f;      // metres the target may move before a new path
constexpr double REPATH_MIN_AGE = 400.0;  // msec
constexpr float ROUTE_WALL_LOOKAHEAD = 10.0f;  // metres of route checked for walls
constexpr float RAY_HEIGHT = 0.72f;       // metres above the body's origin
constexpr float AVOID_TURN = 58.0f, AVOID_BLOCKED_TURN = 88.0f;  // degrees
constexpr double AVOID_MEMORY = 0.75;     // seconds
constexpr double CROWD_BLOCK = 0.05;      // seconds
constexpr float ESCAPE_DEPTH = 0.005f;    // metres of overlap before the escape steps in
constexpr double SPECIAL_PERIOD = 2.0;    // seconds
constexpr double DEFAULT_IMPACT_DELAY = 0.12, SWORD_IMPACT_TIME = 0.29;  // seconds
constexpr double BARRIER_CACHE_MSEC = 1000.0;  // stage time an answer holds
constexpr size_t BARRIER_MAX_WALLS = 32, BARRIER_CACHE_LIMIT = 512;
constexpr float IMPACT_REACH_SLACK = 0.45f;  // metres beyond the reach a blow still lands

float flat_length(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
// Unit horizontal vector; zero stays zero.
glm::vec3 flat_unit(const glm::vec3& v) {
    const float l = flat_length(v);
    return l > 1e-6f ? glm::vec3(v.x / l, 0.0f, v.z / l) : glm::vec3(0.0f);
}
glm::vec3 turn_about_y(const glm::vec3& v, float degrees) {
    // Positive turns from +x toward -z: left, counter-clockwise seen from above.
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}
template <class T>
T* alive_as(eng::ObjectId id) {
    return id ? dynamic_cast<T*>(eng::object_from_id(id)) : nullptr;
}
}  // namespace

void VarnholdEnemy::on_tick(double dt) {
    if (is_dead) return;
    if (update_sword_stagger(dt)) return;
    attack_timer -= dt;
    special_timer -= dt;
    resurrection_cooldown = std::max(0.0, resurrection_cooldown - dt);
    if (special_timer <= 0.0 && spawn_active) special_timer = SPECIAL_PERIOD;
    target_refresh_timer -= dt;
    ai_tick_timer -= dt;
    if (ai_tick_timer <= 0.0) {
        ai_tick_timer += AI_TICK_INTERVAL;
        update_ai_state();
        if (crowd) move_direction = crowd->flank_direction(this, move_direction);
        move_direction = avoid_obstacles(move_direction);
    }
    if (move_direction.x * move_direction.x + move_direction.z * move_direction.z > 0.001f) {
        const float want = std::atan2(move_direction.x, move_direction.z);
        const float have = rotation().y;
        float diff = std::remainder(want - have, 2.0f * float(M_PI));
        set_yaw(have + diff * std::min(1.0f, TURN_RATE * float(dt)));
    }
    glm::vec3 v = velocity();
    if (terrain_height) v.y = 0.0f;
    else v.y = on_floor() ? FLOOR_PUSH : v.y - GRAVITY * float(dt);
    set_velocity(v);
    move_grounded(move_direction * float(current_speed()), dt);
    avoidance_memory = std::max(0.0, avoidance_memory - dt);
}

// ---- Decisions and targets ----

void VarnholdEnemy::update_ai_state() {
    eng::WorldNode* target = alive_as<eng::WorldNode>(current_target_id);
    if (target_refresh_timer <= 0.0 || !target_is_available(target)) {
        target = choose_target();
        current_target = target;
        current_target_id = target ? target->id() : 0;
        target_refresh_timer = TARGET_REFRESH_INTERVAL;
    }
    if (!target_is_available(target)) {
        move_direction = glm::vec3(0.0f);
        return;
    }
    glm::vec3 offset = target->global_position() - global_position();
    offset.y = 0.0f;
    const float required = attack_reach(target);
    crowd_goal = glm::vec3(std::numeric_limits<float>::infinity());
    bool needs_position = false;
    if (crowd && !is_ranged() && ground_volume_enabled && flat_length(offset) <= EnemyCrowd::approach_range(this, target)) {
        glm::vec3 slot;
        if (crowd->attack_position(this, target, slot)) {
            crowd_goal = slot;
            needs_position = flat_length(slot - global_position()) > 0.45f;
        } else {
            needs_position = dynamic_cast<VarnholdStructure*>(target) != nullptr;
        }
    }
    if (flat_length(offset) > required || needs_position) {
        const glm::vec3 toward = needs_position && has_crowd_goal() ? crowd_goal - global_position() : offset;
        move_direction = needs_position && has_crowd_goal() ? flat_unit(toward) : travel_direction(target, offset);
        play_animation(run_animation(), 0.12, move_playback_speed);
        return;
    }
    move_direction = glm::vec3(0.0f);
    if (flat_length(offset) > 0.01f) face_toward(global_position() + offset);
    if (attack_timer <= 0.0) {
        attack_timer = attack_interval;
        play_animation(attack_animation(), 0.08, attack_speed_scale());
        apply_attack_on_impact(target, attack_damage, attack_impact_delay());
    }
}

bool VarnholdEnemy::target_is_available(const eng::WorldNode* target) const {
    if (!target || !eng::is_alive(target->id()) || !target->is_inside_tree() || !can_reach_height(target)) return false;
    if (const auto* s = dynamic_cast<const VarnholdStructure*>(target)) return s->active;
    if (const auto* e = dynamic_cast<const VarnholdEnemy*>(target)) return !e->is_dead;
    const eng::Value dead = target->get_meta("is_dead");
    return !dead.as_bool(false);
}

bool VarnholdEnemy::can_reach_height(const eng::WorldNode* target) const {
    if (!target || target == varnhold_core || is_ranged()) return true;
    return std::abs(target->global_position().y - global_position().y) <= HEIGHT_REACH;
}

eng::WorldNode* VarnholdEnemy::choose_target() {
    eng::NodeTree* t = tree();
    if (!t) return nullptr;
    const glm::vec3 me = global_position();
    // The hero within aggro reach (a little more once chased).
    if (player && target_is_available(player)) {
        const double radius = aggro_range + (current_target == player ? 3.0 : 0.0);
        if (animation_profile != AnimationProfile::breach_general && glm::distance(player->global_position(), me) <= radius)
            return player;
    }
    // Ranged enemies pick off turrets within reach.
    if (is_ranged()) {
        VarnholdStructure* best = nullptr;
        float best_d = float(attack_range) + 8.0f;
        t->for_each_in_group("defense_turret", [&](eng::Node* n) {
            auto* s = dynamic_cast<VarnholdStructure*>(n);
            if (!s || !s->active || s->global_position().y - me.y <= HEIGHT_REACH) return;
            const float d = flat_length(s->global_position() - me);
            if (d < best_d) {
                best_d = d;
                best = s;
            }
        });
        if (best) return best;
    }
    // Walls: the nearest worth breaking.
    const bool navigating = nav_map.valid();
    VarnholdStructure* wall = nullptr;
    float wall_d = std::numeric_limits<float>::infinity();
    t->for_each_in_group("wall", [&](eng::Node* n) {
        auto* s = dynamic_cast<VarnholdStructure*>(n);
        if (!s || !s->active || !can_reach_height(s)) return;
        const float d = glm::distance(s->global_position(), me);
        if (navigating && d > (s == current_target ? WALL_NEAR_CURRENT : WALL_NEAR)) return;
        if (d >= wall_d) return;
        if (wall_worth_engaging(s)) {
            wall_d = d;
            wall = s;
        }
    });
    if (wall) return wall;
    if (varnhold_core && varnhold_core->active && varnhold_core->is_inside_tree()) return varnhold_core;
    return player;
}

float VarnholdEnemy::target_radius(const eng::WorldNode* target) const {
    const auto* s = dynamic_cast<const VarnholdStructure*>(target);
    if (!s) return 0.0f;
    const glm::vec2 h = EnemyCrowd::structure_half_extents(s);
    if (h == glm::vec2(0.0f)) return 0.8f;
    const glm::vec3 d = flat_unit(global_position() - s->global_position());
    const glm::vec3 ax = flat_unit(s->global_transform().basis[0]), az = flat_unit(s->global_transform().basis[2]);
    return std::max(0.8f, std::abs(glm::dot(d, ax)) * h.x + std::abs(glm::dot(d, az)) * h.y);
}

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
        nav_path = nav_map.find_path(global_position(), goal, true);
        nav_path_index = 1;
        nav_path_goal = goal;
        nav_path_time_msec = now;
    }
    const glm::vec3 me = global_position();
    while (nav_path_index < int(nav_path.size()) && flat_length(nav_path[size_t(nav_path_index)] - me) < WAYPOINT_PASS)
        ++nav_path_index;
    if (nav_path_index >= int(nav_path.size())) return flat_unit(flat);
    const glm::vec3 d = flat_unit(nav_path[size_t(nav_path_index)] - me);
    return d == glm::vec3(0.0f) ? flat_unit(flat) : d;
}

bool VarnholdEnemy::wall_on_route(const VarnholdStructure* wall) {
    if (!varnhold_core) return false;
    const double now = sim_msec();
    if (core_route.empty() || now - core_route_time_msec > PATH_MAX_AGE_MSEC) {
        core_route = nav_map.find_path(global_position(), varnhold_core->global_position(), true);
        core_route_time_msec = now;
    }
    if (core_route.size() < 2) return true;
    const glm::vec2 pad = EnemyCrowd::structure_half_extents(wall) + glm::vec2(crowd_radius());
    glm::vec3 from = wall->to_local(global_position());
    float walked = 0.0f;
    for (size_t i = 1; i < core_route.size() && walked < ROUTE_WALL_LOOKAHEAD; ++i) {
        const glm::vec3 to = wall->to_local(core_route[i]);
        // Sampled crossing test of the padded box along the leg.
        const float len = flat_length(to - from);
        const int steps = std::max(1, int(len / 0.25f));
        for (int k = 0; k <= steps; ++k) {
            const glm::vec3 p = from + (to - from) * (float(k) / float(steps));
            if (std::abs(p.x) < pad.x && std::abs(p.z) < pad.y) return true;
        }
        walked += len;
        from = to;
    }
    return false;
}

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
        auto it = cache.find(wall->id());
        if (it != cache.end() && now - it->second.time_msec < BARRIER_CACHE_MSEC) return it->second.sealed;
    }
    eng::SphereShape probe(crowd_radius());
    const eng::BodyId exclude[] = {body_id()};
    eng::QueryFilter filter;
    filter.mask = mask_bits() & ~EnemyCrowd::GROUND_LAYER;
    filter.exclude = exclude;
    std::vector<eng::ObjectId> visited{wall->id()};
    std::vector<const VarnholdStructure*> stack{wall};
    std::vector<eng::OverlapHit> hits;
    bool sealed = true;
    while (sealed && !stack.empty()) {
        if (visited.size() > BARRIER_MAX_WALLS) break;
        const VarnholdStructure* w = stack.back();
        stack.pop_back();
        const glm::vec2 h = EnemyCrowd::structure_half_extents(w);
        const bool along_x = h.x >= h.y;
        const float reach = (along_x ? h.x : h.y) + crowd_radius() + 0.35f;
        for (float end : {-reach, reach}) {
            glm::vec3 local = along_x ? glm::vec3(end, 0, 0) : glm::vec3(0, 0, end);
            glm::vec3 at = w->to_global(local);
            at.y = w->global_position().y + RAY_HEIGHT;
            eng::Transform3 place;
            place.origin = at;
            eng::physics_world(*t).overlap_shape(probe, place, filter, 8, hits);
            bool open = true;
            for (const eng::OverlapHit& hit : hits) {
                auto* node = dynamic_cast<eng::Node*>(hit.collider);
                if (!node || dynamic_cast<eng::CharacterBody*>(node)) continue;
                auto* s = dynamic_cast<VarnholdStructure*>(node);
                if (s && !s->active) continue;
                open = false;
                if (s && s->in_group("wall") && std::find(visited.begin(), visited.end(), s->id()) == visited.end()) {
                    visited.push_back(s->id());
                    stack.push_back(s);
                }
            }
            if (open) {
                sealed = false;
                break;
            }
        }
    }
    if (crowd) {
        auto& cache = crowd->barrier_cache();
        if (cache.size() > BARRIER_CACHE_LIMIT) cache.clear();
        for (eng::ObjectId id : visited) cache[id] = {now, sealed};
    }
    return sealed;
}

// ---- Avoidance ----

bool VarnholdEnemy::obstacle_ray_hits(const glm::vec3& direction, float distance, eng::ObjectId allowed) const {
    eng::NodeTree* t = tree();
    if (!t) return false;
    const glm::vec3 from = global_position() + glm::vec3(0, RAY_HEIGHT, 0);
    const eng::BodyId exclude[] = {body_id()};
    eng::QueryFilter filter;
    filter.mask = mask_bits() & ~EnemyCrowd::GROUND_LAYER;
    filter.exclude = exclude;
    const auto hit = eng::physics_world(*t).cast_ray(from, from + direction * distance, filter);
    return hit && !(allowed && hit->collider && hit->collider->id() == allowed);
}

glm::vec3 VarnholdEnemy::avoid_obstacles(const glm::vec3& desired) {
    if (desired.x * desired.x + desired.z * desired.z < 0.001f || !is_inside_tree()) return desired;
    const float L = std::max(1.4f, float(speed) * 0.9f);
    const eng::ObjectId target = current_target_id;
    if (!obstacle_ray_hits(desired, L, target)) return desired;
    int side = avoidance_memory > 0.0 ? avoidance_side : 0;
    if (side == 0) {
        const bool left = !obstacle_ray_hits(flat_unit(turn_about_y(desired, AVOID_TURN)), 0.85f * L, target);
        const bool right = !obstacle_ray_hits(flat_unit(turn_about_y(desired, -AVOID_TURN)), 0.85f * L, target);
        side = left != right ? (left ? 1 : -1) : (id() % 2 == 0 ? 1 : -1);
    }
    for (int s : {side, -side}) {
        const glm::vec3 candidate = flat_unit(turn_about_y(desired, float(s) * AVOID_TURN));
        if (!obstacle_ray_hits(candidate, 0.85f * L, target)) {
            avoidance_side = s;
            avoidance_memory = AVOID_MEMORY;
            return candidate;
        }
    }
    avoidance_side = side;
    avoidance_memory = AVOID_MEMORY;
    return flat_unit(turn_about_y(desired, float(side) * AVOID_BLOCKED_TURN));
}

// ---- Grounded mover and stuck watchdog ----

void VarnholdEnemy::move_grounded(const glm::vec3& desired, double delta) {
    separation_timer -= delta;
    if (separation_timer <= 0.0) {
        separation_timer += AI_TICK_INTERVAL;
        separation_velocity = crowd ? crowd->separation(this) : glm::vec3(0.0f);
    }
    glm::vec3 h{desired.x, 0.0f, desired.z};
    if (ground_volume_enabled) {
        h += separation_velocity;
        const float cap = std::max(float(current_speed()), EnemyCrowd::SEPARATION_SPEED);
        const float l = flat_length(h);
        if (l > cap) h *= cap / l;
    }
    glm::vec3 v = velocity();
    crowd_blocked_timer = std::max(0.0, crowd_blocked_timer - delta);
    if (terrain_height && is_crowd_member() && crowd_blocked_timer > 0.0) {
        set_velocity({0.0f, 0.0f, 0.0f});
        stuck_window_valid = false;
        update_stuck_watchdog(delta, glm::vec3(0.0f));
        return;
    }
    if (flat_length(h) < STUCK_MIN_SPEED) stuck_window_valid = false;
    update_stuck_watchdog(delta, h);
    if (crowd && delta > 0.0) {
        glm::vec3 c = crowd->constrain_motion(this, h * float(delta)) / float(delta);
        // Packed inside others, every way out meets someone: step out along the separation.
        if (c.x * c.x + c.z * c.z < 0.0001f) c = escape_crowd_overlap(delta, c);
        if (flat_length(h) > 0.2f && c.x * c.x + c.z * c.z < 0.0001f) {
            crowd_blocked_timer = CROWD_BLOCK;
            stuck_window_valid = false;
        }
        h = {c.x, 0.0f, c.z};
    }
    set_move_mode(terrain_height ? eng::MoveMode::Floating : eng::MoveMode::Grounded);
    set_velocity({h.x, terrain_height ? 0.0f : v.y, h.z});
    if (terrain_height && h.x * h.x + h.z * h.z <= 0.0001f) return;
    const glm::vec3 before = global_position();
    const bool struck = slide(delta);
    if (crowd && struck) {
        const float now_pen = crowd->penetration_at(this, global_position());
        if (now_pen > 0.005f && now_pen > crowd->penetration_at(this, before) + 0.001f) {
            set_global_position(before);
            set_velocity(glm::vec3(0.0f));
        }
    }
    if (terrain_height) {
        glm::vec3 p = global_position();
        p.y = terrain_height(p.x, p.z);
        set_global_position(p);
    }
    if (crowd) crowd->sync_position(this);
}

glm::vec3 VarnholdEnemy::escape_crowd_overlap(double delta, const glm::vec3& fallback) const {
    if (flat_length(separation_velocity) < 0.01f) return fallback;
    const glm::vec3 here = global_position();
    const float depth = crowd->penetration_at(this, here);
    if (depth <= ESCAPE_DEPTH) return fallback;
    const glm::vec3 step = flat_unit(separation_velocity) * EnemyCrowd::SEPARATION_SPEED;
    const glm::vec3 next = here + step * float(delta);
    return crowd->penetration_at(this, next) < depth ? step : fallback;
}

void VarnholdEnemy::reset_stuck_watchdog() {
    stuck_sample_timer = STUCK_SAMPLE_INTERVAL + double(id() % 8) * STUCK_SAMPLE_INTERVAL / 8.0;
    stuck_level = 0;
    restart_stuck_window();
}

void VarnholdEnemy::restart_stuck_window() {
    stuck_anchor = global_position();
    stuck_best_remaining = std::numeric_limits<float>::infinity();
    stuck_goal_id = current_target_id;
    stuck_window_valid = true;
    stuck_time = 0.0;
}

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

// Every 0.5 s: has the way to the target shrunk by 0.3 m since the window's best? If not, the
// watchdog escalates: a fresh path, then a side-step, then a push past the blocker.
void VarnholdEnemy::update_stuck_watchdog(double delta, const glm::vec3& h) {
    stuck_sample_timer -= delta;
    if (stuck_sample_timer > 0.0) return;
    stuck_sample_timer += STUCK_SAMPLE_INTERVAL;
    if (!stuck_window_valid || stuck_goal_id != current_target_id ||
        flat_length(global_position() - stuck_anchor) > STUCK_ANCHOR_RADIUS) {
        stuck_level = 0;
        restart_stuck_window();
        return;
    }
    const float remaining = goal_remaining();
    if (remaining < stuck_best_remaining - STUCK_PROGRESS || !std::isfinite(stuck_best_remaining)) {
        stuck_best_remaining = remaining;
        stuck_time = 0.0;
        stuck_level = 0;
        return;
    }
    stuck_time += STUCK_SAMPLE_INTERVAL;
    ++stuck_level;
    nav_path.clear();  // ask again next decision
    if (stuck_level >= 2) {
        // Side-step on the parity side, away from what blocks the heading.
        const glm::vec3 dir = flat_unit(h == glm::vec3(0.0f) ? move_direction : h);
        avoidance_side = id() % 2 == 0 ? 1 : -1;
        avoidance_memory = AVOID_MEMORY;
        move_direction = flat_unit(turn_about_y(dir, float(avoidance_side) * AVOID_BLOCKED_TURN));
    }
    if (stuck_level >= 4) restart_stuck_window();
}

// ---- Attacks ----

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
    run(impact_after(delay, target->id(), damage, attack_revision));
}

eng::Task<void> VarnholdEnemy::impact_after(double delay, eng::ObjectId target_id, double damage, uint64_t revision) {
    if (eng::NodeTree* t = tree()) co_await t->wait_seconds(delay);
    // A stagger, a death or a new life in between cancels the blow.
    if (revision != attack_revision || is_dead || !spawn_active) co_return;
    auto* target = alive_as<eng::WorldNode>(target_id);
    if (!target || !target->is_inside_tree()) co_return;
    auto* structure = dynamic_cast<VarnholdStructure*>(target);
    auto* enemy = dynamic_cast<VarnholdEnemy*>(target);
    if (!structure && !enemy && !damage_other) co_return;
    if (attack_style == AttackStyle::throw_) {
        // The stone lives beside its thrower and frees itself; it holds only ids.
        if (eng::Node* parent = this->parent())
            parent->add_child_later(std::make_unique<ThrownStone>(global_position(), target->global_position(), target_id,
                                                                  damage, damage * structure_damage_multiplier, damage_other));
        co_return;
    }
    if (!can_reach_height(target) || flat_length(target->global_position() - global_position()) > attack_reach(target) + IMPACT_REACH_SLACK)
        co_return;
    if (structure) structure->take_damage(damage * structure_damage_multiplier);
    else if (enemy) enemy->take_damage(damage);
    else damage_other(target, damage);
}

}  // namespace varnhold
