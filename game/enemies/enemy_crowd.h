#pragma once
// The stage's crowd-steering node: one per stage, a child named "EnemyCrowd", ticking before the
// enemies so every enemy tick starts from a fresh snapshot. It keeps ground-walking enemies apart
// with soft separation and a contact solver over a 2 m spatial hash, finds free spawn spots and
// hands out attack slots round targets. After warm-up a tick allocates nothing.
#include <cmath>
#include <cstdint>
#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "game/enemies/enemy_ground.h"
#include "game/enemies/id_table.h"

namespace eng {
class WorldNode;
}

namespace varnhold {

class VarnholdEnemy;

class EnemyCrowd : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "EnemyCrowd";
    static constexpr uint32_t GROUND_LAYER = 32;  // collision layer of the enemies' crowd volumes
    static constexpr int TICK_PRIORITY = -50;
    static constexpr float CELL_SIZE = 2.0f;  // metres
    static constexpr int MAX_NEIGHBOURS = 8;
    static constexpr float GAP = 0.18f;               // metres kept between members
    static constexpr float SEPARATION_SPEED = 1.4f;   // m/s
    static constexpr int CONTACT_PASSES = 4;
    static constexpr float CONTACT_GAP = 0.002f;      // metres
    static constexpr float MIN_MAX_RADIUS = 0.42f;    // metres
    static constexpr int SPAWN_CANDIDATES = 64;
    static constexpr double GOLDEN_ANGLE = 2.399963229728653;  // radians
    static constexpr float WAIT_BAND_BACK = 0.8f;   // metres of waiting band behind a building's queue
    static constexpr float DETOUR_PENALTY = 3.0f;   // metres added to a slot behind a building
    // Targets with slots or sizes before the tables first grow; a battle seldom meets more.
    static constexpr size_t TARGET_ROOM = 96;
    // Sealed-barrier answers kept before the cache starts afresh; the table has room for a last
    // batch of walls beyond it.
    static constexpr size_t BARRIER_CACHE_LIMIT = 512, BARRIER_CACHE_ROOM = BARRIER_CACHE_LIMIT + 64;
    static constexpr int MAX_SLOTS = 48;  // a building's 2 × (12 across + 12 along)

    EnemyCrowd();
    ~EnemyCrowd() override;

    // Registry. Registering twice or unregistering a stranger does nothing.
    void register_member(VarnholdEnemy* member);
    void unregister(VarnholdEnemy* member);
    // Hides the member's snapshot entry until the next rebuild.
    void forget(VarnholdEnemy* member);
    size_t member_count() const { return actors_.size(); }
    bool is_registered(const VarnholdEnemy* member) const;

    // Rebuilds the snapshot and the hash; runs at every physics tick.
    void rebuild();
    // The member's snapshot index, or -1 when its entry is stale or missing.
    int snapshot_index(const VarnholdEnemy* member) const;
    void sync_position(const VarnholdEnemy* member);

    // A free point near `requested` (a sunflower spiral of 64 candidates), or `requested` itself.
    glm::vec3 spawn_position(VarnholdEnemy* member, const glm::vec3& requested);
    // Soft push away from neighbours: horizontal, at most 1.4 m/s.
    glm::vec3 separation(const VarnholdEnemy* member) const;
    // The part of `motion` (metres, this tick) that keeps the member out of its neighbours; the
    // vertical part passes unchanged.
    glm::vec3 constrain_motion(const VarnholdEnemy* member, const glm::vec3& motion) const;
    // Deepest overlap (metres, >= 0) the member would have standing at `point`.
    float penetration_at(const VarnholdEnemy* member, const glm::vec3& point) const;

    // Footprint half sizes (x, z) of a structure in its own frame; (0, 0) for anything else.
    static glm::vec2 structure_half_extents(const eng::Node* node);
    // Distance (m) inside which crowd positioning takes over from plain approach.
    static float approach_range(const VarnholdEnemy* member, const eng::Node* target);
    // The same for a footprint's half sizes and a member's radius.
    static float approach_range_for(glm::vec2 footprint, float radius);
    // An attack place for a melee member round its target: a slot on a ring (points) or round a
    // footprint (structures), shared out so members do not queue on one spot. Claims the slot.
    // False: none free.
    bool attack_position(VarnholdEnemy* member, const eng::WorldNode* target, glm::vec3& out);
    // Frees every slot the member holds.
    void release_slots(const VarnholdEnemy* member);

    // Close to its target a melee member's move direction goes through here once per decision:
    // toward its slot (round a building's footprint), past members in its way, out of a slot
    // holder's lane, or into a waiting band when every slot is taken. May be shorter than 1,
    // reversed or zero.
    glm::vec3 flank_direction(VarnholdEnemy* member, const glm::vec3& desired);
    // A sideways unit direction out of the lane of a member walking to its slot at `target`, or zero.
    glm::vec3 entry_lane_yield(VarnholdEnemy* member, const eng::WorldNode* target) const;
    // Unit horizontal direction toward `goal` that goes round the building's footprint, inflated
    // by the member's radius + 0.04 m + margin.
    glm::vec3 building_direction(const VarnholdEnemy* member, const eng::WorldNode* building, const glm::vec3& goal,
                                 float margin = 0.0f) const;
    // `forward` bent 0.9 or 1.5 rad past a blocker beside a building (away from its centre first), or
    // zero when every bend is blocked. Stores the side taken in crowd_flank_side.
    glm::vec3 building_sidestep(VarnholdEnemy* member, const eng::WorldNode* building, const glm::vec3& forward,
                                float radius) const;
    // Another member stands just ahead along `direction` (unit, horizontal).
    bool crowd_ahead(const VarnholdEnemy* member, const glm::vec3& direction, float radius) const;

    // Shortest way round a box [-h, h] (the box's own frame, x and z) from start to end through its
    // corners 0.25 m out: the length and the next point; infinite both when there is none.
    struct BoxRoute {
        float length;
        glm::vec2 next;
    };
    static BoxRoute box_route(glm::vec2 start, glm::vec2 end, glm::vec2 half);
    // The segment stays out of the box [-h, h]; touching its edge counts as clear.
    static bool clear_of_box(glm::vec2 start, glm::vec2 end, glm::vec2 half);

    // Largest radius and smallest attack range of the melee members attacking a target from
    // within 20 m, as of the last rebuild. False: none.
    bool target_size(eng::ObjectId target, float& radius, float& reach) const;

    // Walkability of the map (none: everything is walkable). The stage keeps it alive.
    void set_ground(const EnemyGround* ground) { ground_ = ground; }
    const EnemyGround* ground() const { return ground_; }
    // May the member stand at `point`? Always for a member without terrain or without a ground.
    bool walkable(const VarnholdEnemy* member, const glm::vec3& point) const;

    // Sealed-barrier answers, kept for a second of stage time; cleared with the battle.
    struct BarrierEntry {
        double time_msec = 0;
        bool sealed = false;
    };
    IdTable<BarrierEntry>& barrier_cache() { return barrier_cache_; }
    void clear_battle_caches();

protected:
    void on_tick(double dt) override;

private:
    struct Cell {
        int64_t key = 0;
        int first = -1;  // first snapshot index, -1: empty slot
        int last = -1;
    };
    // Held in place so a new target's slots cost no allocation.
    struct SlotSet {
        glm::vec4 geometry{-1.0f};  // footprint half x, half z, crowd radius, ring radius
        int count = 0;
        std::array<eng::ObjectId, MAX_SLOTS> owners{};  // one per slot; 0: free
        std::array<glm::vec3, MAX_SLOTS> points{};      // ring: unit directions; building: points in its frame
    };
    struct TargetSize {
        eng::ObjectId target = 0;
        float radius = 0.0f, reach = 0.0f;
    };
    static int64_t cell_key(int cx, int cz) { return (int64_t(cx) << 32) ^ int64_t(uint32_t(cz)); }
    static int cell_of(float v) { return int(std::floor(v / CELL_SIZE)); }
    int find_cell(int cx, int cz) const;
    void insert_cell(int cx, int cz, int index);
    // Calls fn(index) for every live entry in the cell block of half-width k round (x, z).
    template <class Fn>
    void for_each_near(float x, float z, int k, Fn&& fn) const;
    bool vertical_ok(int a, float y, float half_height) const;
    static glm::vec2 tie_break(eng::ObjectId a, eng::ObjectId b);
    static void build_slots(SlotSet& set, glm::vec4 geometry);
    void note_target_size(const VarnholdEnemy* member);
    bool slot_hidden(const VarnholdEnemy* member, const eng::WorldNode* target, const glm::vec3& slot) const;
    bool neighbour_blocks(const VarnholdEnemy* member, const glm::vec3& forward, float reach) const;

    std::vector<VarnholdEnemy*> actors_;
    std::vector<glm::vec3> snapshot_positions_;
    std::vector<float> snapshot_radii_, snapshot_half_heights_;
    std::vector<eng::ObjectId> snapshot_ids_;
    std::vector<int> snapshot_next_;  // next entry in the same cell
    std::vector<Cell> cells_;         // open addressing, size a power of two
    float max_radius_ = MIN_MAX_RADIUS;
    std::vector<TargetSize> target_sizes_;  // few targets: a short list, searched in order
    const EnemyGround* ground_ = nullptr;
    IdTable<SlotSet> attack_slots_{TARGET_ROOM};
    IdTable<BarrierEntry> barrier_cache_{BARRIER_CACHE_ROOM};
};

// The cell hash is probed on every neighbour query: kept here so the queries inline it.
inline int EnemyCrowd::find_cell(int cx, int cz) const {
    if (cells_.empty()) return -1;
    const int64_t key = cell_key(cx, cz);
    const size_t mask = cells_.size() - 1;
    size_t h = size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (cells_[h].first >= 0) {
        if (cells_[h].key == key) return int(h);
        h = (h + 1) & mask;
    }
    return -1;
}

template <class Fn>
inline void EnemyCrowd::for_each_near(float x, float z, int k, Fn&& fn) const {
    const int cx = cell_of(x), cz = cell_of(z);
    for (int dx = -k; dx <= k; ++dx)
        for (int dz = -k; dz <= k; ++dz) {
            const int c = find_cell(cx + dx, cz + dz);
            if (c < 0) continue;
            for (int i = cells_[size_t(c)].first; i >= 0; i = snapshot_next_[size_t(i)])
                if (snapshot_ids_[size_t(i)] != 0) fn(i);
        }
}

}  // namespace varnhold
