// The crowd's positioning near a target: attack slots (a ring round a unit, rows along a
// building's faces), the way round a footprint, flanking past members in the way, yielding a
// slot holder's lane and the waiting band when every slot is taken.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shapes.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float SLOT_OFFSET = 0.12f;       // metres between a slot's member and the face
constexpr float STALE_SLOT_SLACK = 3.0f;   // metres beyond the approach range a holder may stray
constexpr float SLOT_SIGHT_HEIGHT = 0.72f; // metres above the target and the slot
constexpr float CORNER_OUT = 0.25f;        // metres beyond the box a route's corners lie
// A side chosen at 0.25 s drops by FLANK_STEP on each later call of flank_direction: 0.13, then
// 0.01, then 0. It therefore serves the call that chose it and the next two.
constexpr double FLANK_HOLD = 0.25;        // seconds a chosen side is held
constexpr double FLANK_STEP = 0.12;        // one decision tick, whatever time passed
constexpr float FLANK_PROBE = 0.65f;       // metres beyond the radius a way past is tested
constexpr float WAIT_SLACK = 0.12f;        // metres beyond the waiting distance still standing

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
glm::vec3 lift(glm::vec2 v) { return {v.x, 0.0f, v.y}; }
float len(glm::vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// A vector too short to have a direction gives zero instead of dividing by almost nothing, so
// callers can compare the result with zero.
glm::vec2 unit(glm::vec2 v) {
    const float l = len(v);
    return l > 1e-6f ? v / l : glm::vec2(0.0f);
}
// The left of (x, z): a quarter turn about the up axis.
glm::vec2 left_of(glm::vec2 v) { return {v.y, -v.x}; }
// Turned by `angle` radians about the up axis, positive to the left.
glm::vec2 turned(glm::vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}
bool is_building(const eng::WorldNode* n) { return dynamic_cast<const VarnholdStructure*>(n) != nullptr; }

// The fallback serves a null node, a node without a "Collision" child and a shape that is not a
// capsule.
float capsule_radius(const eng::WorldNode* n, float fallback) {
    if (const auto* c = n ? n->find_child_of<eng::CollisionShapeNode>("Collision") : nullptr)
        if (const auto* cap = dynamic_cast<const eng::CapsuleShape*>(c->shape().get())) return cap->radius();
    return fallback;
}
}  // namespace

// ---- Boxes ----

bool EnemyCrowd::clear_of_box(glm::vec2 a, glm::vec2 b, glm::vec2 h) {
    float entry = 0.0f, exit = 1.0f;
    const glm::vec2 d = b - a;
    for (int i = 0; i < 2; ++i) {
        // Parallel to this pair of faces: dividing by d would blow up, so only the position
        // counts. On or outside the face the segment misses whatever the other axis says.
        if (std::abs(d[i]) < 0.00001f) {
            if (std::abs(a[i]) >= h[i]) return true;
            continue;
        }
        float u0 = (-h[i] - a[i]) / d[i], u1 = (h[i] - a[i]) / d[i];
        if (u0 > u1) std::swap(u0, u1);
        entry = std::max(entry, u0);
        exit = std::min(exit, u1);
        // Equality counts as clear, so a segment that only touches a corner or runs out from a
        // face is not blocked.
        if (entry >= exit) return true;
    }
    return false;
}

// Shortest way round one box, by Dijkstra over the start, the four pushed-out corners and the end.
// The result holds the whole length and the first point to walk to. From (-3, 0) to (3, 0) round
// half extents (1, 1) the corners lie at 1.25, the length is about 6.80 and the first point is
// (-1.25, -1.25).
EnemyCrowd::BoxRoute EnemyCrowd::box_route(glm::vec2 start, glm::vec2 end, glm::vec2 half) {
    if (clear_of_box(start, end, half)) return {len(end - start), end};
    // Corners lie outside the box that clear_of_box tests, so the legs along a face do not count
    // as crossing it.
    const glm::vec2 c = half + glm::vec2(CORNER_OUT);
    const std::array<glm::vec2, 6> node = {start, glm::vec2(-c.x, -c.y), glm::vec2(c.x, -c.y), glm::vec2(c.x, c.y),
                                           glm::vec2(-c.x, c.y), end};
    std::array<float, 6> dist;
    dist.fill(INF);
    std::array<int, 6> prev;
    prev.fill(-1);
    std::array<bool, 6> done{};
    dist[0] = 0.0f;
    for (int step = 0; step < 6; ++step) {
        int u = -1;
        for (int i = 0; i < 6; ++i)
            if (!done[size_t(i)] && (u < 0 || dist[size_t(i)] < dist[size_t(u)])) u = i;
        // The end has been reached by its shortest way, or nothing that is left can be reached.
        if (u < 0 || dist[size_t(u)] == INF || u == 5) break;
        done[size_t(u)] = true;
        for (int v = 1; v < 6; ++v) {
            if (done[size_t(v)] || !clear_of_box(node[size_t(u)], node[size_t(v)], half)) continue;
            const float through = dist[size_t(u)] + len(node[size_t(v)] - node[size_t(u)]);
            if (through < dist[size_t(v)]) {
                dist[size_t(v)] = through;
                prev[size_t(v)] = u;
            }
        }
    }
    // Happens when the start or the end lies inside the box, since every leg from or to it is then
    // blocked. Callers test the result with isfinite.
    if (dist[5] == INF) return {INF, glm::vec2(INF)};
    // Walk back from the end until the predecessor is the start (index 0): that node is the first
    // leg's goal.
    int n = 5;
    while (prev[size_t(n)] > 0) n = prev[size_t(n)];
    return {dist[5], node[size_t(n)]};
}

// World direction that takes the member round the building towards `goal`: straight when nothing
// is in the way, else towards the first corner of box_route. Only one leg is returned, so it has
// to be asked again as the member moves.
glm::vec3 EnemyCrowd::building_direction(const VarnholdEnemy* member, const eng::WorldNode* building, const glm::vec3& goal,
                                         float margin) const {
    const glm::vec3 here = member->global_position();
    const glm::vec2 straight = unit(flat(goal - here));
    const glm::vec3 local = building->to_local(here);
    const glm::vec2 start = flat(local), end = flat(building->to_local(goal));
    // The footprint grows by the member's radius, so its centre can be treated as a point. With no
    // margin and equal radii, a slot (radius + 0.12 from the face) stays outside this padding of
    // radius + 0.04 and can be a route's end.
    const glm::vec2 half = structure_half_extents(building) + glm::vec2(member->crowd_radius() + 0.04f + margin);
    if (clear_of_box(start, end, half)) return lift(straight);
    const BoxRoute route = box_route(start, end, half);
    // No way round, for instance because the member already stands inside the padding: head
    // straight for the goal.
    if (!std::isfinite(route.next.x)) return lift(straight);
    const glm::vec3 next = building->to_global({route.next.x, local.y, route.next.y});
    return lift(unit(flat(next - here)));
}

// ---- Attack slots ----

void EnemyCrowd::build_slots(SlotSet& set, glm::vec4 g) {
    set.geometry = g;
    set.count = 0;
    auto add = [&set](const glm::vec3& p) { set.points[size_t(set.count++)] = p; };
    const glm::vec2 h{g.x, g.y};
    const float R = g.z, ring = g.w, s = 2.0f * R + GAP;
    if (h == glm::vec2(0.0f)) {
        // The most slots, from 10 down to 2, whose neighbours are at least s apart, measured along
        // the chord. With ring 1.5 and s 1.0, ten give 0.93 and nine give 1.03, so nine are used.
        // Two remain even when they do not fit.
        int count = 2;
        for (int n = 10; n >= 2; --n)
            if (2.0f * ring * std::sin(float(M_PI) / float(n)) >= s) {
                count = n;
                break;
            }
        for (int i = 0; i < count; ++i) {
            const float a = float(i) * 2.0f * float(M_PI) / float(count);
            add({std::sin(a), 0.0f, std::cos(a)});
        }
    } else {
        const float o = R + SLOT_OFFSET;
        // A face shorter than one spacing still gets a slot, and 12 a face caps the set at 48
        // points. A half extent of 2 with s 0.9 gives 4 slots, at -1.5, -0.5, 0.5 and 1.5.
        const int across = std::clamp(int(std::floor(2.0f * h.x / s)), 1, 12);
        const int along = std::clamp(int(std::floor(2.0f * h.y / s)), 1, 12);
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < across; ++k)
                add({h.x * (-1.0f + 2.0f * (float(k) + 0.5f) / float(across)), 0.0f, float(side) * (h.y + o)});
            for (int k = 0; k < along; ++k)
                add({float(side) * (h.x + o), 0.0f, h.y * (-1.0f + 2.0f * (float(k) + 0.5f) / float(along))});
        }
    }
    // An index now means another place, so claims on the old layout cannot be kept.
    set.owners.fill(0);
}

// Another building (or anything on layer 1) between the target's centre and the slot.
bool EnemyCrowd::slot_hidden(const VarnholdEnemy* member, const eng::WorldNode* target, const glm::vec3& slot) const {
    eng::NodeTree* t = tree();
    if (!t) return false;
    const glm::vec3 up{0.0f, SLOT_SIGHT_HEIGHT, 0.0f};
    // The ray starts inside the target and may pass the member, so neither body may count as
    // cover. The second entry stays 0 when the target is not a body.
    std::array<eng::BodyId, 2> exclude{member->body_id(), 0};
    if (const auto* body = dynamic_cast<const eng::BodyNode*>(target)) exclude[1] = body->body_id();
    eng::QueryFilter filter;
    filter.mask = VarnholdEnemy::WORLD_MASK;
    filter.exclude = exclude;
    return eng::physics_world(*t).cast_ray(target->global_position() + up, slot + up, filter).has_value();
}

// Gives the member a slot at the target and writes where to stand. The claim outlasts the call, so
// update_ai_state and flank_direction get the same slot within one decision. False means no free
// slot could be used, and `out` is then left untouched.
bool EnemyCrowd::attack_position(VarnholdEnemy* member, const eng::WorldNode* target, glm::vec3& out) {
    if (!member || !target) return false;
    const float t = capsule_radius(target, VarnholdEnemy::DEFAULT_CROWD_RADIUS);
    // Both values end up in the geometry below. If members of one target arrived here with
    // different ones, each call would rebuild the set and wipe the others' claims.
    float R = member->crowd_radius(), shared_reach = float(member->attack_range);
    target_size(target->id(), R, shared_reach);
    const glm::vec2 h = structure_half_extents(target);
    const bool ring = h == glm::vec2(0.0f);
    const float ring_radius = ring ? std::max(shared_reach, t + R + SLOT_OFFSET) - 0.08f : 0.0f;
    SlotSet* found = attack_slots_.find(target->id());
    SlotSet& set = found ? *found : attack_slots_.at(target->id());
    const glm::vec4 geometry{h.x, h.y, R, ring_radius};
    // A new set has to be built whatever its initial geometry holds; an old one only when the
    // target's size or the shared values changed.
    if (!found || set.geometry != geometry) build_slots(set, geometry);
    const size_t slots = size_t(set.count);

    const glm::vec3 centre = target->global_position();
    // Free the slots of holders that left, changed target or wandered off.
    int held = -1;
    for (size_t i = 0; i < slots; ++i) {
        // Owners are ids, so a holder that no longer exists shows up as a failed lookup. A claim
        // also lapses when the holder's current target is another one, which clears slots taken by
        // wall_worth_engaging for walls that were then not chosen.
        if (!set.owners[i]) continue;
        auto* holder = dynamic_cast<VarnholdEnemy*>(eng::object_from_id(set.owners[i]));
        const bool stale = !holder || !holder->is_crowd_member() || holder->current_target_id != target->id() ||
                           glm::distance(holder->global_position(), centre) >
                                               approach_range_for(h, holder->crowd_radius()) + STALE_SLOT_SLACK;
        if (stale) set.owners[i] = 0;
        else if (holder == member) held = int(i);
    }
    // The ring's directions are shared but the distance is the member's own, 0.08 m inside its
    // reach so that the target can be struck from the slot.
    const float rm = std::max(member->crowd_radius() + t + 0.04f, member->attack_reach(target) - 0.08f);
    // Ring slots ignore the target's rotation, so a hero turning on the spot does not drag the
    // attackers round. Building slots turn with the building.
    auto world_point = [&](size_t i) { return ring ? centre + set.points[i] * rm : target->to_global(set.points[i]); };

    // Behind a sealed wall only the slots on the member's own side count.
    const glm::vec3 me = member->global_position();
    const glm::vec3 local_me = target->to_local(me);
    const auto* wall = dynamic_cast<const VarnholdStructure*>(target);
    const bool sealed = wall && wall->in_group("wall") && member->barrier_sealed(wall);
    // The wall's sides lie across its longer axis: a wall long in x has its two sides at negative
    // and positive z.
    const bool across_z = h.x >= h.y;
    const float my_side = across_z ? local_me.z : local_me.x;
    // With the member at -1.2 across the wall, a slot at 0.8 is refused and one at -0.8 allowed. A
    // value of exactly 0 belongs to neither side.
    auto far_side = [&](size_t i) {
        if (!sealed) return false;
        const float c = across_z ? set.points[i].z : set.points[i].x;
        return (c > 0.0f && my_side < 0.0f) || (c < 0.0f && my_side > 0.0f);
    };
    // The way may have been closed after the slot was claimed. It has to be given up before the
    // search, which runs only for members without one.
    if (held >= 0 && far_side(size_t(held))) {
        set.owners[size_t(held)] = 0;
        held = -1;
    }

    if (held < 0) {
        const glm::vec2 start = flat(local_me);
        const glm::vec2 box = h + glm::vec2(R + 0.04f);
        float best = INF;
        for (size_t i = 0; i < slots; ++i) {
            if (set.owners[i] || far_side(i)) continue;
            const glm::vec3 wp = world_point(i);
            // The sight ray is cast only for slots the member could stand on.
            if (!walkable(member, wp) || slot_hidden(member, target, wp)) continue;
            float cost = glm::distance(me, wp);
            // A slot round the corner costs its walking route plus a penalty, so one that can be
            // reached directly tends to win. If the member stands inside the padding no route is
            // finite; the straight distance plus the same penalty then still ranks the slots.
            if (!ring && !clear_of_box(start, flat(set.points[i]), box)) {
                const BoxRoute route = box_route(start, flat(set.points[i]), box);
                cost = (std::isfinite(route.length) ? route.length : cost) + DETOUR_PENALTY;
            }
            if (cost < best) {
                best = cost;
                held = int(i);
            }
        }
        if (held < 0) return false;
        set.owners[size_t(held)] = member->id();
    }
    out = world_point(size_t(held));
    // The slot takes the ground's height at its own place, not the target's.
    if (member->terrain_height) out.y = member->terrain_height(out.x, out.z);
    return true;
}

// Drops the member's claims at all targets at once. Without this call they would stay until the
// next attack_position for the same target finds them stale.
void EnemyCrowd::release_slots(const VarnholdEnemy* member) {
    attack_slots_.for_each([member](eng::ObjectId, SlotSet& set) {
        for (int i = 0; i < set.count; ++i)
            if (set.owners[size_t(i)] == member->id()) set.owners[size_t(i)] = 0;
    });
}

// ---- Flanking ----

bool EnemyCrowd::crowd_ahead(const VarnholdEnemy* member, const glm::vec3& direction, float radius) const {
    const glm::vec3 probe = member->global_position() + direction * (radius + 0.3f);
    const eng::ObjectId self = member->id();
    bool found = false;
    for_each_near(probe.x, probe.z, 1, [&](int i) {
        // The walk over the cells has no early end, so later members are passed over once one is
        // found.
        if (found || snapshot_ids_[size_t(i)] == self) return;
        found = len(flat(probe - snapshot_positions_[size_t(i)])) < radius + snapshot_radii_[size_t(i)];
    });
    return found;
}

// A neighbour stands in the way along `forward` within `reach` (the distance to the target).
bool EnemyCrowd::neighbour_blocks(const VarnholdEnemy* member, const glm::vec3& forward, float reach) const {
    const glm::vec3 p = member->global_position();
    const float r = member->crowd_radius();
    const eng::ObjectId self = member->id();
    // Enough cells to include the largest neighbour that could still block from the end of the
    // probe distance.
    const int k = int(std::ceil((r + max_radius_ + FLANK_PROBE) / CELL_SIZE));
    const glm::vec2 f = flat(forward);
    bool blocked = false;
    for_each_near(p.x, p.z, k, [&](int i) {
        if (blocked || snapshot_ids_[size_t(i)] == self) return;
        const glm::vec3 q = snapshot_positions_[size_t(i)];
        // Members on another level, more than 0.9 m higher or lower, are not in the way.
        if (std::abs(q.y - p.y) > 0.9f) return;
        const float s = r + snapshot_radii_[size_t(i)];
        const glm::vec2 v = flat(q - p);
        if (len(v) > s + 1.0f) return;
        const float a = glm::dot(v, f);
        // `a` is the distance ahead, the last term the distance to the side. With two radii of 0.4
        // a neighbour blocks from 0.36 to 1.45 m ahead and less than 0.88 m aside. `reach` drops
        // those standing behind the target.
        blocked = a > 0.45f * s && a < std::min(s + FLANK_PROBE, reach) && len(v - f * a) < s + 0.08f;
    });
    return blocked;
}

// Bends the direction chosen by update_ai_state once the member is near its target: to its slot,
// round whoever blocks the way, out of a slot holder's lane, or to a halt in the waiting band.
// Ranged members, those standing still and those without a target keep `desired`.
glm::vec3 EnemyCrowd::flank_direction(VarnholdEnemy* member, const glm::vec3& desired) {
    auto* target = member ? dynamic_cast<eng::WorldNode*>(eng::object_from_id(member->current_target_id)) : nullptr;
    if (!member || len(flat(desired)) < 1e-6f || member->is_ranged() || !target) {
        if (member) member->crowd_flank_time = 0.0;
        return desired;
    }
    const glm::vec3 here = member->global_position();
    const glm::vec2 toward = flat(target->global_position() - here);
    const float d = len(toward);
    if (d > approach_range(member, target)) return desired;
    const glm::vec2 toward_unit = unit(toward);
    const bool building = is_building(target);

    glm::vec3 slot;
    // Clearing the way for a slot holder comes before waiting, or those who wait would shut the
    // holders out.
    if (!attack_position(member, target, slot)) {
        const glm::vec3 yield = entry_lane_yield(member, target);
        if (yield != glm::vec3(0.0f)) return yield;
        // Every slot taken: wait in a band just outside the ring of attackers.
        float R = member->crowd_radius(), reach = 0.0f;
        target_size(target->id(), R, reach);
        const float wait = member->attack_reach(target) + 3.0f * R + GAP + 0.5f;
        // Drops the held side, so the next blocked approach chooses afresh.
        member->crowd_flank_time = 0.0;
        const float e = d - wait;
        // Round a unit the band has no inner edge: a member that is too near stands still instead
        // of backing off. At a building it backs off once it is more than WAIT_BAND_BACK too near.
        const float back = building ? WAIT_BAND_BACK : INF;
        if (-back < e && e < WAIT_SLACK) {
            if (d > 0.01f) member->face_toward(here + lift(toward));
            member->play_animation(member->idle_animation());
            return glm::vec3(0.0f);
        }
        // The length scales the speed: 0.5 m too far walks at half speed, 1 m or more at full, and
        // a negative value walks backwards.
        return lift(toward_unit * std::clamp(e, -1.0f, 1.0f));
    }

    const glm::vec2 to_slot = flat(slot - here);
    const glm::vec3 forward = building ? building_direction(member, target, slot) : lift(unit(to_slot));
    const float r = member->crowd_radius();
    // Probing no farther than the slot keeps things behind it from counting as blocked.
    const float step = std::min(1.0f, len(to_slot));
    bool blocked = false;
    if (step > 1e-4f)
        if (const auto hit = member->probe_motion(forward * step)) blocked = hit->collider == target;
    if (!blocked) blocked = neighbour_blocks(member, forward, d);

    // Counts calls rather than time, so it has to run once a decision.
    member->crowd_flank_time = std::max(0.0, member->crowd_flank_time - FLANK_STEP);
    // While a side is held the member keeps going round even if the way looks free, which stops it
    // from swinging in and out.
    if (!blocked && member->crowd_flank_time <= 0.0) return forward;

    const glm::vec2 tangent = left_of(toward_unit);
    if (member->crowd_flank_time <= 0.0) {
        const glm::vec2 p = flat(here);
        // Compares the crowding at a point on each side. A neighbour weighs one over its squared
        // distance: 4 at 0.5 m, 0.25 at 2 m, and 10 at most because of the floor of 0.1.
        const glm::vec2 left_point = p + tangent * (r + 0.6f), right_point = p - tangent * (r + 0.6f);
        float left_density = 0.0f, right_density = 0.0f;
        const eng::ObjectId self = member->id();
        const int k = int(std::ceil((r + max_radius_ + FLANK_PROBE) / CELL_SIZE));
        for_each_near(here.x, here.z, k, [&](int i) {
            if (snapshot_ids_[size_t(i)] == self) return;
            const glm::vec3 q = snapshot_positions_[size_t(i)];
            const glm::vec2 v = flat(q - here);
            if (std::abs(q.y - here.y) > 0.9f || len(v) > r + snapshot_radii_[size_t(i)] + 1.0f) return;
            const glm::vec2 a = left_point - flat(q), b = right_point - flat(q);
            left_density += 1.0f / std::max(0.1f, glm::dot(a, a));
            right_density += 1.0f / std::max(0.1f, glm::dot(b, b));
        });
        // The side the slot lies on wins. Only when it is nearly straight ahead does the less
        // crowded side count, and on a tie the parity of the id, which splits a group both ways.
        const float g = glm::dot(unit(to_slot), tangent);
        int side;
        if (std::abs(g) > 0.05f) side = g > 0.0f ? 1 : -1;
        else if (left_density == right_density) side = member->id() % 2 == 0 ? 1 : -1;
        else side = left_density < right_density ? 1 : -1;
        member->crowd_flank_side = side;
        member->crowd_flank_time = FLANK_HOLD;
    }

    // building_sidestep picks its own side from the wall's position, so at a building the hold
    // only decides that a sidestep is tried.
    if (building) {
        const glm::vec3 past = building_sidestep(member, target, forward, r);
        if (past == glm::vec3(0.0f)) return forward;
        member->crowd_blocked_timer = 0.0;
        return past;
    }
    const int held = member->crowd_flank_side != 0 ? member->crowd_flank_side : 1;
    for (int side : {held, -held}) {
        // Mostly sideways with a little inward, about 68 degrees off the line to the target, so
        // the member circles without losing ground.
        const glm::vec3 candidate = lift(unit(toward_unit * 0.35f + tangent * (float(side) * 0.85f)));
        if (!walkable(member, here + candidate * 0.5f)) continue;
        if (member->obstacle_ray_hits(candidate, r + FLANK_PROBE, target->id())) continue;
        // When only the other side was open, remember that one, so the rest of the hold does not
        // turn back.
        member->crowd_flank_side = side;
        member->crowd_blocked_timer = 0.0;
        return candidate;
    }
    return forward;
}

// Looks for a way past other members along a building. Zero means none was found, and the caller
// then keeps its forward direction.
glm::vec3 EnemyCrowd::building_sidestep(VarnholdEnemy* member, const eng::WorldNode* building, const glm::vec3& forward,
                                        float radius) const {
    const glm::vec3 here = member->global_position();
    const glm::vec2 outward = flat(here - building->global_position());
    const glm::vec2 f = flat(forward);
    // Try the side that leads away from the building's centre first, since the other one turns
    // into its face.
    const int first = glm::dot(left_of(f), outward) >= 0.0f ? 1 : -1;
    for (int side : {first, -first})
        for (float bend : {0.9f, 1.5f}) {
            const glm::vec3 candidate = lift(turned(f, float(side) * bend));
            if (!walkable(member, here + candidate * 0.5f)) continue;
            if (member->obstacle_ray_hits(candidate, radius + FLANK_PROBE, 0)) continue;
            if (crowd_ahead(member, candidate, radius)) continue;
            member->crowd_flank_side = side;
            return candidate;
        }
    return glm::vec3(0.0f);
}

// Steps out of the straight lane between a slot holder and its goal. Zero means that no lane needs
// clearing or that no step aside can be walked.
glm::vec3 EnemyCrowd::entry_lane_yield(VarnholdEnemy* member, const eng::WorldNode* target) const {
    const SlotSet* set = attack_slots_.find(target->id());
    if (!set) return glm::vec3(0.0f);
    const glm::vec3 here = member->global_position();
    const glm::vec2 outward_unit = unit(flat(here - target->global_position()));
    const bool building = is_building(target);
    for (int i = 0; i < set->count; ++i) {
        const eng::ObjectId owner = set->owners[size_t(i)];
        if (!owner || owner == member->id()) continue;
        const auto* holder = dynamic_cast<const VarnholdEnemy*>(eng::object_from_id(owner));
        if (!holder || !holder->is_crowd_member() || !holder->has_crowd_goal()) continue;
        const glm::vec2 lane = flat(holder->crowd_goal - holder->global_position());
        const float lane_length = len(lane);
        // A holder this close to its slot has practically arrived and needs no lane.
        if (lane_length < 0.6f) continue;
        const glm::vec2 u = lane / lane_length;
        const glm::vec2 v = flat(here - holder->global_position());
        const float a = glm::dot(v, u);
        glm::vec2 side = v - u * a;
        // Only a member between the holder and its goal, and near enough to the line to touch the
        // holder, has to move.
        if (a <= 0.0f || a >= lane_length || len(side) > member->crowd_radius() + holder->crowd_radius() + GAP) continue;
        // Exactly on the line there is no side to prefer, so the id's parity picks one.
        if (len(side) < 1e-6f) side = member->id() % 2 == 0 ? left_of(u) : -left_of(u);
        glm::vec2 dir = unit(unit(side) + outward_unit * 0.35f);
        if (!building) {
            // Round a unit the outward part is removed, so the member slides aside instead of
            // leaving the ring. A step pointing straight outward shrinks to zero and the next lane
            // is tried; one pointing inward is kept.
            dir -= outward_unit * std::max(0.0f, glm::dot(dir, outward_unit));
            if (len(dir) < 0.1f) continue;
            dir = unit(dir);
        }
        if (walkable(member, here + lift(dir) * 0.4f)) return lift(dir);
    }
    return glm::vec3(0.0f);
}

}  // namespace varnhold
