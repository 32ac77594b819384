#pragma once
// The stage's crowd-steering node: one per stage, a child named "EnemyCrowd", ticking before the
// enemies so every enemy tick starts from a fresh snapshot. It keeps ground-walking enemies apart
// with soft separation and a contact solver over a 2 m spatial hash, finds free spawn spots and
// hands out attack slots round targets. After warm-up a tick allocates nothing.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/scene/node.h"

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
    // An attack place for a melee member round its target: a slot on a ring (points) or round a
    // footprint (structures), shared out so members do not queue on one spot. False: none free.
    bool attack_position(VarnholdEnemy* member, const eng::WorldNode* target, glm::vec3& out);
    // Frees every slot the member holds.
    void release_slots(const VarnholdEnemy* member);

    // Sealed-barrier answers, kept for a second of stage time; cleared with the battle.
    struct BarrierEntry {
        double time_msec = 0;
        bool sealed = false;
    };
    std::unordered_map<eng::ObjectId, BarrierEntry>& barrier_cache() { return barrier_cache_; }
    void clear_battle_caches();

protected:
    void on_tick(double dt) override;

private:
    struct Cell {
        int64_t key = 0;
        int first = -1;  // first snapshot index, -1: empty slot
        int last = -1;
    };
    struct SlotSet {
        glm::vec3 centre{0.0f};
        std::vector<eng::ObjectId> owners;  // one per slot; 0: free
        std::vector<glm::vec3> points;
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
    void build_slots(SlotSet& set, const VarnholdEnemy* member, const eng::WorldNode* target);

    std::vector<VarnholdEnemy*> actors_;
    std::vector<glm::vec3> snapshot_positions_;
    std::vector<float> snapshot_radii_, snapshot_half_heights_;
    std::vector<eng::ObjectId> snapshot_ids_;
    std::vector<int> snapshot_next_;  // next entry in the same cell
    std::vector<Cell> cells_;         // open addressing, size a power of two
    float max_radius_ = MIN_MAX_RADIUS;
    std::unordered_map<eng::ObjectId, SlotSet> attack_slots_;
    std::unordered_map<eng::ObjectId, BarrierEntry> barrier_cache_;
};

}  // namespace varnhold
