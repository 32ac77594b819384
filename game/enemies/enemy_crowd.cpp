/*
 * Keeps enemies from walking through or standing inside each other. Each tick copies the active
 * members into parallel arrays and files them in a hash of ground cells, so that neighbour queries
 * visit nearby cells instead of the whole list. Separation, motion limits and penetration tests
 * read that snapshot and depend on the last rebuild, whereas the search for a spawn spot reads the
 * live members. The rebuild also notes, for each melee target, the sizes used to place its
 * attackers.
 */
#include "game/enemies/enemy_crowd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shapes.h"
#include "engine/scene/tree.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {
constexpr float COINCIDENT = 0.0001f;   // metres: two members at one spot
constexpr float MIN_VERTICAL = 0.75f;   // metres
constexpr float SPAWN_SPREAD = 0.65f;
constexpr float SPAWN_OCCUPIED_SLACK = 0.04f;
constexpr float SPAWN_LIFT = 0.03f;

float length2(glm::vec2 v) { return v.x * v.x + v.y * v.y; }
glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

EnemyCrowd::EnemyCrowd() : eng::Node(NODE_NAME) {
    set_priority(TICK_PRIORITY);
    set_tick_enabled(true);
    // clear() keeps the capacity, so rebuilds do not allocate for targets until there are more
    // than TARGET_ROOM.
    target_sizes_.reserve(TARGET_ROOM);
}

EnemyCrowd::~EnemyCrowd() {
    // Members outlive the crowd only at tear-down: let them skip their crowd steps.
    for (VarnholdEnemy* m : actors_) m->crowd = nullptr;
}

void EnemyCrowd::on_tick(double) { rebuild(); }

// Null and repeated members are ignored. The crowd holds plain pointers and does not own them, so
// a member must be unregistered before it is destroyed, or the next rebuild would read a dead
// object. A new member enters the snapshot at the next rebuild.
void EnemyCrowd::register_member(VarnholdEnemy* member) {
    if (!member || is_registered(member)) return;
    actors_.push_back(member);
}

bool EnemyCrowd::is_registered(const VarnholdEnemy* member) const {
    return std::find(actors_.begin(), actors_.end(), member) != actors_.end();
}

void EnemyCrowd::unregister(VarnholdEnemy* member) {
    auto it = std::find(actors_.begin(), actors_.end(), member);
    if (it == actors_.end()) return;
    actors_.erase(it);
    forget(member);
    release_slots(member);
}

void EnemyCrowd::forget(VarnholdEnemy* member) {
    const int i = snapshot_index(member);
    // Clearing the id makes snapshot_index fail for this member, while the entry stays in place so
    // that the indices of the others still hold.
    if (i >= 0) snapshot_ids_[size_t(i)] = 0;
}

int EnemyCrowd::snapshot_index(const VarnholdEnemy* member) const {
    if (!member) return -1;
    const int i = member->crowd_index;
    // crowd_index may date from an earlier snapshot and point past the end or at another member's
    // entry, so the stored id has to match too.
    if (i < 0 || size_t(i) >= snapshot_ids_.size() || snapshot_ids_[size_t(i)] != member->id()) return -1;
    return i;
}

// Moves the stored position only. The entry stays filed under its old cell until the next rebuild.
void EnemyCrowd::sync_position(const VarnholdEnemy* member) {
    const int i = snapshot_index(member);
    if (i >= 0) snapshot_positions_[size_t(i)] = member->global_position();
}

// ---- Snapshot and hash ----

void EnemyCrowd::insert_cell(int cx, int cz, int index) {
    // Open addressing with linear probing: each used slot heads a list of the members in one cell,
    // linked through snapshot_next_. The mask needs a power-of-two table, and the probe ends
    // because rebuild leaves at least half the slots empty.
    const int64_t key = cell_key(cx, cz);
    const size_t mask = cells_.size() - 1;
    size_t h = size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (cells_[h].first >= 0 && cells_[h].key != key) h = (h + 1) & mask;
    Cell& c = cells_[h];
    if (c.first < 0) {
        c.key = key;
        c.first = c.last = index;
    } else {
        snapshot_next_[size_t(c.last)] = index;
        c.last = index;
    }
}

void EnemyCrowd::rebuild() {
    snapshot_positions_.clear();
    snapshot_radii_.clear();
    snapshot_half_heights_.clear();
    snapshot_ids_.clear();
    snapshot_next_.clear();
    target_sizes_.clear();
    max_radius_ = MIN_MAX_RADIUS;
    // Twice the members, rounded up to a power of two: probes stay short. Grows, never shrinks.
    size_t want = 16;
    while (want < actors_.size() * 2) want <<= 1;
    // With 20 members, want goes 16, 32, 64.
    if (cells_.size() < want) cells_.resize(want);
    // A negative first marks a slot as empty. The old key and last can stay, since insert_cell
    // does not trust them until first is set.
    for (Cell& c : cells_) c.first = -1;

    for (VarnholdEnemy* m : actors_) {
        if (!m->is_crowd_member()) {
            // Stops a member that has dropped out from being found under its old index.
            m->crowd_index = -1;
            continue;
        }
        // One index serves all the snapshot arrays, so each of them must get exactly one entry per
        // member, in the same order.
        const int index = int(snapshot_ids_.size());
        const glm::vec3 p = m->global_position();
        m->crowd_index = index;
        snapshot_positions_.push_back(p);
        const float r = m->crowd_radius();
        snapshot_radii_.push_back(r);
        snapshot_half_heights_.push_back(m->crowd_height() * 0.5f);
        snapshot_ids_.push_back(m->id());
        // Ends the member's cell list. It must be there before a later member of the same cell is
        // linked behind it.
        snapshot_next_.push_back(-1);
        insert_cell(cell_of(p.x), cell_of(p.z), index);
        // Queries widen their search by this radius, so that a big neighbour is found even when
        // its centre lies several cells away.
        max_radius_ = std::max(max_radius_, r);
        note_target_size(m);
    }
}

// Targets remember their biggest and shortest-reaching melee attackers: the slots are spaced for
// the biggest and the ring drawn at the shortest reach.
void EnemyCrowd::note_target_size(const VarnholdEnemy* m) {
    if (m->is_ranged() || !m->current_target_id) return;
    // dynamic_cast yields null for a null pointer as well as for another type, so both cases end
    // at the next check.
    const auto* target = dynamic_cast<const eng::WorldNode*>(eng::object_from_id(m->current_target_id));
    if (!target) return;
    const glm::vec3 off = target->global_position() - m->global_position();
    // Squared distance, height included: attackers 20 m or more from the target do not influence
    // its sizes.
    if (glm::dot(off, off) >= 400.0f) return;
    const float r = m->crowd_radius(), reach = float(m->attack_range);
    for (TargetSize& t : target_sizes_)
        if (t.target == m->current_target_id) {
            t.radius = std::max(t.radius, r);
            t.reach = std::min(t.reach, reach);
            return;
        }
    target_sizes_.push_back({m->current_target_id, r, reach});
}

bool EnemyCrowd::target_size(eng::ObjectId target, float& radius, float& reach) const {
    for (const TargetSize& t : target_sizes_)
        if (t.target == target) {
            radius = t.radius;
            reach = t.reach;
            return true;
        }
    return false;
}

bool EnemyCrowd::walkable(const VarnholdEnemy* member, const glm::vec3& point) const {
    // Only members with a terrain_height function are held to the ground's step rule; without a
    // ground, every point passes.
    return !ground_ || !member || !member->terrain_height || ground_->enemy_can_step(point.x, point.z);
}

bool EnemyCrowd::vertical_ok(int a, float y, float half_height) const {
    // The smaller half height decides, but never less than MIN_VERTICAL: halves of 0.9 and 2.0
    // give 0.9, halves of 0.4 and 0.9 give 0.75.
    const float limit = std::max(MIN_VERTICAL, std::min(half_height, snapshot_half_heights_[size_t(a)]));
    return std::abs(snapshot_positions_[size_t(a)].y - y) <= limit;
}

glm::vec2 EnemyCrowd::tie_break(eng::ObjectId a, eng::ObjectId b) {
    // Direction from the smaller id: that member goes along it, the other against it.
    const eng::ObjectId low = std::min(a, b);
    // Depends on the ids alone, so both members of a pair agree without sharing state. For ids 5
    // and 9 the angle is 5 * 360 / 31, about 58 degrees; 5 goes that way and 9 the opposite.
    const double angle = double(low % 31) * 2.0 * M_PI / 31.0;
    const glm::vec2 d{float(std::cos(angle)), float(std::sin(angle))};
    return a == low ? d : -d;
}

// ---- Separation and contacts ----

glm::vec3 EnemyCrowd::separation(const VarnholdEnemy* member) const {
    if (!member || !member->is_crowd_member()) return glm::vec3(0.0f);
    const glm::vec3 p = member->global_position();
    const float r = member->crowd_radius(), hh = member->crowd_height() * 0.5f;
    const eng::ObjectId self = member->id();
    const int k = int(std::ceil((r + max_radius_ + GAP) / CELL_SIZE));
    struct Near {
        float d, desired;
        glm::vec2 away;
    };
    std::array<Near, MAX_NEIGHBOURS> kept{};
    int count = 0;
    for_each_near(p.x, p.z, k, [&](int i) {
        if (snapshot_ids_[size_t(i)] == self || !vertical_ok(i, p.y, hh)) return;
        const glm::vec2 off = flat(p) - flat(snapshot_positions_[size_t(i)]);
        const float desired = r + snapshot_radii_[size_t(i)] + GAP;
        const float d = std::sqrt(length2(off));
        if (d >= desired) return;
        const glm::vec2 away = d <= COINCIDENT ? tie_break(self, snapshot_ids_[size_t(i)]) : off / d;
        const Near n{d, desired, away};
        // Keep the nearest few, in order.
        int at = count < MAX_NEIGHBOURS ? count++ : MAX_NEIGHBOURS;
        // The list is full and this one is no nearer than the farthest kept. Otherwise the
        // farthest is overwritten, so the result does not hinge on the order in which cells are
        // visited.
        if (at == MAX_NEIGHBOURS && d >= kept[MAX_NEIGHBOURS - 1].d) return;
        if (at == MAX_NEIGHBOURS) at = MAX_NEIGHBOURS - 1;
        while (at > 0 && kept[size_t(at - 1)].d > d) {
            kept[size_t(at)] = kept[size_t(at - 1)];
            --at;
        }
        kept[size_t(at)] = n;
    });
    glm::vec2 sum{0.0f};
    // The push grows linearly as the gap closes: at a desired distance of 1.0, a neighbour at 0.25
    // weighs 0.75 and one at 0.9 only 0.1.
    for (int i = 0; i < count; ++i) sum += kept[size_t(i)].away * (1.0f - kept[size_t(i)].d / kept[size_t(i)].desired);
    const float len = std::sqrt(length2(sum));
    // Caps the result at SEPARATION_SPEED however many neighbours push, yet keeps weak pushes
    // weak.
    if (len > 1.0f) sum /= len;
    return {sum.x * SEPARATION_SPEED, 0.0f, sum.y * SEPARATION_SPEED};
}

// Returns the part of a horizontal step the member can take, sliding around others; vertical
// motion passes unchanged. The member is treated as a point and each neighbour as a circle of both
// radii plus CONTACT_GAP. Overlaps are resolved first, then the step is swept from contact to
// contact.
glm::vec3 EnemyCrowd::constrain_motion(const VarnholdEnemy* member, const glm::vec3& motion) const {
    if (!member || !member->is_crowd_member()) return motion;
    const glm::vec3 p3 = member->global_position();
    const glm::vec2 p = flat(p3);
    glm::vec2 m = flat(motion);
    const float L = std::sqrt(length2(m));
    const float r = member->crowd_radius(), hh = member->crowd_height() * 0.5f;
    const eng::ObjectId self = member->id();
    const float S = r + max_radius_ + L + CONTACT_GAP;
    const int k = int(std::ceil(S / CELL_SIZE));

    struct Obstacle {
        glm::vec2 centre;
        float c;
        eng::ObjectId id;
    };
    constexpr int MAX_OBSTACLES = 48;
    std::array<Obstacle, MAX_OBSTACLES> obs{};
    int n = 0;
    for_each_near(p.x, p.y, k, [&](int i) {
        if (n >= MAX_OBSTACLES || snapshot_ids_[size_t(i)] == self || !vertical_ok(i, p3.y, hh)) return;
        const glm::vec2 o = flat(snapshot_positions_[size_t(i)]);
        if (length2(o - p) > S * S) return;
        obs[size_t(n++)] = {o, r + snapshot_radii_[size_t(i)] + CONTACT_GAP, snapshot_ids_[size_t(i)]};
    });

    // Already overlapping: no further inward motion, and a push out.
    glm::vec2 recovery{0.0f};
    for (int i = 0; i < n; ++i) {
        const glm::vec2 w = p - obs[size_t(i)].centre;
        const float d = std::sqrt(length2(w));
        if (d >= obs[size_t(i)].c) continue;
        const glm::vec2 out = d <= COINCIDENT ? tie_break(self, obs[size_t(i)].id) : w / d;
        const float inward = glm::dot(m, out);
        if (inward < 0.0f) m -= out * inward;
        // Half the overlap, leaving the other half to the neighbour's own call: with c at 1.0 and
        // d at 0.8, this adds 0.1.
        recovery += out * (obs[size_t(i)].c - d) * 0.5f;
    }
    // Keeps a deep overlap from throwing the member further than its own step, while a standing
    // one may still drift out by 0.04.
    const float rl = std::sqrt(length2(recovery)), cap = std::max(L, 0.04f);
    if (rl > cap) recovery *= cap / rl;
    m += recovery;

    glm::vec2 q = p;
    for (int pass = 0; pass < CONTACT_PASSES; ++pass) {
        const float mm = length2(m);
        if (mm < 1e-8f) break;
        float best = 1.0f;
        glm::vec2 normal{0.0f};
        bool hit = false;
        for (int i = 0; i < n; ++i) {
            const glm::vec2 w = q - obs[size_t(i)].centre;
            const float c = obs[size_t(i)].c;
            const float b = glm::dot(w, m);
            // Not moving towards this circle, so it cannot be entered.
            if (b >= 0.0f) continue;
            const float ww = length2(w);
            // Already inside and heading further in: the step stops here, and no other contact can
            // come earlier.
            if (ww < c * c) {
                best = 0.0f;
                normal = w / std::max(std::sqrt(ww), 1e-6f);
                hit = true;
                break;
            }
            // Solves |w + m * s| = c for s, the fraction of the step at first touch. With w = (-2,
            // 0), m = (2, 0) and c = 1, b is -4, disc is 4 and s is 0.5, which puts the point at
            // (-1, 0). A negative disc means the path misses.
            const float disc = b * b - mm * (ww - c * c);
            if (disc < 0.0f) continue;
            const float s = (-b - std::sqrt(disc)) / mm;
            if (s >= 0.0f && s < best) {
                best = s;
                const glm::vec2 at = w + m * s;
                normal = at / std::max(std::sqrt(length2(at)), 1e-6f);
                hit = true;
            }
        }
        // Without a hit best is still 1, so the whole remaining step is taken and the loop ends.
        q += m * best;
        m *= (1.0f - best);
        if (!hit) break;
        const float before = length2(m);
        glm::vec2 t = m - normal * glm::dot(m, normal);
        // Squared, 0.04 means that less than a fifth of the length runs along the surface, which
        // is within about 12 degrees of head-on. The check on L keeps nearly still members from
        // sidestepping.
        if (length2(t) < 0.04f * before && L > 0.01f) {
            // Head-on: step aside, to the side the motion would turn a quarter.
            glm::vec2 tangent{-normal.y, normal.x};
            // Taken from the requested motion rather than from m, which earlier contacts have
            // already bent, so later passes judge by the same side.
            const glm::vec2 side{motion.z, -motion.x};
            if (glm::dot(tangent, side) < 0.0f) tangent = -tangent;
            t = tangent * (0.8f * std::sqrt(before));
        } else if (length2(t) > 0.0f) {
            // Restores the length lost to the normal part, so that sliding does not slow the
            // member.
            t *= std::sqrt(before / length2(t));
        }
        m = t;
    }
    return {q.x - p.x, motion.y, q.y - p.y};
}

// Depth of the worst overlap if the member stood at the point, or 0 when it would touch nobody.
// The spacing gaps are not counted.
float EnemyCrowd::penetration_at(const VarnholdEnemy* member, const glm::vec3& point) const {
    if (!member) return 0.0f;
    const float r = member->crowd_radius(), hh = member->crowd_height() * 0.5f;
    const eng::ObjectId self = member->id();
    const int k = int(std::ceil((r + max_radius_) / CELL_SIZE));
    float deepest = 0.0f;
    for_each_near(point.x, point.z, k, [&](int i) {
        if (snapshot_ids_[size_t(i)] == self || !vertical_ok(i, point.y, hh)) return;
        const float d = std::sqrt(length2(flat(point) - flat(snapshot_positions_[size_t(i)])));
        deepest = std::max(deepest, r + snapshot_radii_[size_t(i)] - d);
    });
    return deepest;
}

// ---- Spawn spots ----

glm::vec3 EnemyCrowd::spawn_position(VarnholdEnemy* member, const glm::vec3& requested) {
    if (!member || !member->uses_ground_volume()) return requested;
    const float r = member->crowd_radius(), h = member->crowd_height();
    eng::PhysicsWorld* world = tree() ? &eng::physics_world(*tree()) : nullptr;
    const eng::Shape* shape = member->collision() ? member->collision()->shape().get() : nullptr;
    const glm::vec3 shape_offset = member->collision() ? member->collision()->position() : glm::vec3(0.0f);
    const eng::BodyId own = member->body_id();
    std::vector<eng::OverlapHit> hits;
    for (int i = 0; i < SPAWN_CANDIDATES; ++i) {
        // Candidates follow a spiral that starts at the requested point itself (i = 0). The square
        // root spreads them evenly over the area instead of crowding the centre.
        const double dist = std::sqrt(double(i)) * (2.0 * r + GAP) * SPAWN_SPREAD;
        const double angle = i * GOLDEN_ANGLE;
        glm::vec3 c = requested + glm::vec3(float(std::cos(angle) * dist), 0.0f, float(std::sin(angle) * dist));
        if (!walkable(member, c)) continue;
        if (member->terrain_height) c.y = member->terrain_height(c.x, c.z);
        bool taken = false;
        // Reads live positions, so registered members that were placed after the last rebuild
        // count as well.
        for (const VarnholdEnemy* o : actors_) {
            if (o == member || !o->is_crowd_member()) continue;
            const glm::vec3 op = o->global_position();
            if (std::abs(op.y - c.y) < 0.5f * std::min(h, o->crowd_height()) &&
                length2(flat(op) - flat(c)) < std::pow(r + o->crowd_radius() + SPAWN_OCCUPIED_SLACK, 2.0f)) {
                taken = true;
                break;
            }
        }
        if (taken) continue;
        if (world && shape && shape->is_convex()) {
            eng::Transform3 at;
            // The lift keeps the shape from counting the ground it stands on as an overlap, since
            // the mask includes the ground layer.
            at.origin = c + shape_offset + glm::vec3(0, SPAWN_LIFT, 0);
            const eng::BodyId exclude[] = {own};
            eng::QueryFilter filter;
            filter.mask = VarnholdEnemy::WORLD_MASK | GROUND_LAYER;
            // The member's own body would otherwise block its own spot. The span only points at
            // the array, which must live until the query is done.
            filter.exclude = own ? std::span<const eng::BodyId>(exclude) : std::span<const eng::BodyId>{};
            world->overlap_shape(*shape, at, filter, 1, hits);
            if (!hits.empty()) continue;
        }
        return c;
    }
    // With no free candidate the requested point comes back unchanged, so the caller always gets a
    // position.
    return requested;
}

// ---- Footprints and attack places ----

glm::vec2 EnemyCrowd::structure_half_extents(const eng::Node* node) {
    const auto* s = dynamic_cast<const VarnholdStructure*>(node);
    if (!s) return {0.0f, 0.0f};
    glm::vec2 h{0.0f};
    static const std::string key = VarnholdStructure::META_HALF_EXTENTS;  // built once: asked every decision
    h = s->get_meta(key).as_vec2({0.0f, 0.0f});
    // Takes the larger of the metadata and the collision box on each axis. Anything but a
    // structure, null included, has a zero footprint.
    if (const auto* shape = s->find_child_of<eng::CollisionShapeNode>("Collision"))
        if (const auto* box = dynamic_cast<const eng::BoxShape*>(shape->shape().get()))
            h = glm::max(h, glm::vec2(box->size().x * 0.5f, box->size().z * 0.5f));
    return h;
}

float EnemyCrowd::approach_range(const VarnholdEnemy* member, const eng::Node* target) {
    return approach_range_for(structure_half_extents(target), member->crowd_radius());
}

float EnemyCrowd::approach_range_for(glm::vec2 footprint, float radius) {
    // Half diagonal of the footprint plus room for the member, at least 8: extents (3, 4) and
    // radius 0.5 give 5 + 1.5 + 4 = 10.5, while a zero footprint gives 5.5 and so 8.
    return std::max(8.0f, std::sqrt(length2(footprint)) + 3.0f * radius + 4.0f);
}

// Members and the snapshot are kept.
void EnemyCrowd::clear_battle_caches() {
    barrier_cache_.clear();
    attack_slots_.clear();
}

}  // namespace varnhold
