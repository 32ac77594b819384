/*
 * Chooses a road index for each group or enemy and turns an index into a jittered world position.
 * The constructor filters the road data once, and the later lookups index without further checks
 * because of it. The group picker and the wave forecast share the same wave list lookup and slot
 * formula, so they agree when groups are picked in order from a fresh counter. Per-wave counters
 * persist until reset() clears them, and random roads and jitter draw from one generator.
 */
#include "game/enemies/varnhold_spawn_director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/map/varnhold_map_data.h"

namespace varnhold {

VarnholdSpawnDirector::VarnholdSpawnDirector(std::vector<glm::vec3> offsets,
                                             std::function<float(float, float)> ground_height,
                                             std::vector<std::vector<int>> wave_routes, int boss_route,
                                             eng::RandomGenerator* rng)
    : spawn_offsets_(std::move(offsets)), ground_height_(std::move(ground_height)), rng_(rng ? rng : &eng::global_rng()) {
    if (spawn_offsets_.empty()) {
        eng::log_warning("spawn_director: no spawn points; enemies enter at the core");
        spawn_offsets_.push_back(glm::vec3(0.0f));
    }
    const int roads = int(spawn_offsets_.size());
    bool dropped = false;
    for (auto& list : wave_routes) {
        std::vector<int> kept;
        for (int r : list)
            if (r >= 0 && r < roads) kept.push_back(r);
            else dropped = true;
        // No stored list is empty, so callers of wave_list can index its result with any slot from
        // route_slot.
        if (!kept.empty()) wave_routes_.push_back(std::move(kept));
        else dropped = true;
    }
    if (dropped) eng::log_warning("spawn_director: road lists named roads that do not exist; they were dropped");
    // Only an index at or past the road count is replaced. Any negative value is kept, and
    // spawn_position treats it as no boss road.
    boss_route_ = boss_route < roads ? boss_route : -1;
    if (boss_route != boss_route_) eng::log_warning("spawn_director: the boss road does not exist; bosses take a random road");
}

int VarnholdSpawnDirector::random_road() { return int(rng_->index(spawn_offsets_.size())); }

const std::vector<int>* VarnholdSpawnDirector::wave_list(int wave_index) const {
    if (wave_routes_.empty() || wave_index <= 0) return nullptr;
    // Wave 1 reads entry 0, and waves past the end reuse the last list: with 3 lists, wave 5 reads
    // entry 2.
    return &wave_routes_[size_t(std::min<int>(wave_index, int(wave_routes_.size())) - 1)];
}

int VarnholdSpawnDirector::pick_spawn_index(int wave_index, int group_total) {
    const std::vector<int>* list = wave_list(wave_index);
    if (!list) return random_road();
    // operator[] starts a new wave's counter at 0, so the first pick is group 0. Replaying a wave
    // without reset() continues from the old count.
    const int group = group_counters_[wave_index]++;
    return (*list)[size_t(route_slot(group, group_total, int(list->size())))];
}

int VarnholdSpawnDirector::route_slot(int group, int group_total, int route_count) {
    route_count = std::max(1, route_count);
    group = std::max(0, group);
    if (group_total <= 0) return group % route_count;
    // Splits the groups into consecutive blocks: 5 groups on 2 roads give slots 0, 0, 0, 1, 1. The
    // cap keeps a group at or past the total on the last road, and the 64-bit product can't
    // overflow.
    return std::min(route_count - 1, int(int64_t(group) * route_count / group_total));
}

void VarnholdSpawnDirector::configure_routes(const VarnholdMapData& record) {
    // Each call replaces all three tables. Before the first call no type is pinned, and route_for
    // returns the group road unchanged.
    type_routes_ = record.type_routes;
    route_open_stage_ = record.route_open_stage;
    route_fallback_ = record.route_fallback;
}

int VarnholdSpawnDirector::route_for(EnemyTypeId type, int stage_index, int group_route) const {
    const auto pinned = type_routes_.find(type);
    if (pinned == type_routes_.end()) return group_route;
    int r = pinned->second;
    const auto open = route_open_stage_.find(r);
    // A road without an opening stage counts as open from stage 0. With road 2 opening at stage 5
    // and falling back to road 1, stage 3 gives 1 and stage 5 gives 2. The fallback's own opening
    // stage is not consulted.
    if (stage_index < (open == route_open_stage_.end() ? 0 : open->second)) {
        const auto fallback = route_fallback_.find(r);
        r = fallback == route_fallback_.end() ? group_route : fallback->second;
    }
    // The clamp needs at least one offset, which the constructor ensures. It also turns a group
    // road of -1 into road 0, whereas unpinned types return -1 untouched above.
    return std::clamp(r, 0, int(spawn_offsets_.size()) - 1);
}

std::map<int, int> VarnholdSpawnDirector::wave_route_counts(const std::vector<EnemyTypeId>& types, int stage_index,
                                                            int wave_index, int group_size) const {
    std::map<int, int> counts;
    const std::vector<int>* list = wave_list(wave_index);
    const int g = std::max(1, group_size);
    // Rounds up so a partial last group counts: 7 enemies in groups of 3 make 3 groups.
    const int group_total = int((types.size() + size_t(g) - 1) / size_t(g));
    for (size_t i = 0; i < types.size(); ++i) {
        // Without a wave list the group road is -1, so that key in the result counts unpinned
        // enemies whose road is left to chance.
        const int group_road = list ? (*list)[size_t(route_slot(int(i) / g, group_total, int(list->size())))] : -1;
        ++counts[route_for(types[i], stage_index, group_road)];
    }
    return counts;
}

glm::vec3 VarnholdSpawnDirector::spawn_position(const glm::vec3& core_position, int spawn_index) {
    if (spawn_index < 0 && boss_route_ >= 0) spawn_index = boss_route_;
    // Checked after the boss substitution, so an index past the end leads to a random road and not
    // to the boss road.
    if (spawn_index >= int(spawn_offsets_.size())) {
        eng::log_warning("spawn_director: no road " + std::to_string(spawn_index) + "; a random road is used");
        spawn_index = -1;
    }
    const glm::vec3 offset = spawn_offsets_[size_t(spawn_index >= 0 ? spawn_index : random_road())];
    glm::vec3 p = core_position + offset;
    p.x += float(rng_->randf_range(-JITTER, JITTER));
    p.z += float(rng_->randf_range(-JITTER, JITTER));
    // Sampled after the jitter so the height belongs to the final x and z. Without a height
    // function, y stays the core's plus the offset's.
    if (ground_height_) p.y = ground_height_(p.x, p.z);
    return p;
}

}  // namespace varnhold
