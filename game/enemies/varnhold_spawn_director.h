#pragma once
// Where the enemies of a battle enter: one spawn point per road (relative to the core), each
// wave's groups split over the wave's roads, pinned types on their own roads, bosses on the boss
// road, and a jitter of up to 1.5 m on x and z.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "game/campaign/enemy_type_id.h"

namespace eng {
class RandomGenerator;
}

namespace varnhold {

class VarnholdMapData;

class VarnholdSpawnDirector {
public:
    static constexpr float JITTER = 1.5f;  // metres on x and on z

    // Offsets are spawn points relative to the core, one per road. Data that breaks the rules
    // is mended here, once, with a log line: no offsets give one at the core itself, road
    // lists lose indices outside the offsets (and empty lists), and a bad boss road becomes -1.
    explicit VarnholdSpawnDirector(std::vector<glm::vec3> offsets,
                                   std::function<float(float, float)> ground_height = {},
                                   std::vector<std::vector<int>> wave_routes = {}, int boss_route = -1,
                                   eng::RandomGenerator* rng = nullptr);

    const std::vector<glm::vec3>& spawn_offsets() const { return spawn_offsets_; }
    const std::vector<std::vector<int>>& wave_routes() const { return wave_routes_; }
    int boss_route() const { return boss_route_; }

    // Road of the next group of wave `wave_index` (1 or more); advances that wave's counter.
    // Wave 0 or no routes: a random road, no counter touched.
    int pick_spawn_index(int wave_index = 0, int group_total = 0);
    // Position in a road list of `route_count` roads (at least 1) for group `group` of
    // `group_total` (0: the roads in turn).
    static int route_slot(int group, int group_total, int route_count);
    // Pinned roads of the map record.
    void configure_routes(const VarnholdMapData& record);
    // Road of one enemy: its pinned road (or that road's fallback before it opens), else the group road.
    int route_for(EnemyTypeId type, int stage_index, int group_route) const;
    // How many enemies of a wave take each road; no side effects.
    std::map<int, int> wave_route_counts(const std::vector<EnemyTypeId>& types, int stage_index, int wave_index,
                                         int group_size) const;
    void reset() { group_counters_.clear(); }
    // The spawn point of road `spawn_index` (-1: the boss road, or a random one), jittered.
    glm::vec3 spawn_position(const glm::vec3& core_position, int spawn_index = -1);

private:
    const std::vector<int>* wave_list(int wave_index) const;
    int random_road();

    std::vector<glm::vec3> spawn_offsets_;
    std::function<float(float, float)> ground_height_;
    std::vector<std::vector<int>> wave_routes_;
    int boss_route_ = -1;
    std::map<EnemyTypeId, int> type_routes_;
    std::map<int, int> route_open_stage_, route_fallback_;
    std::map<int, int> group_counters_;
    eng::RandomGenerator* rng_;
};

}  // namespace varnhold
