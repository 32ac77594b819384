/*
 * Turns a scene tree into the planner's answers: the tree gives the terrain, the terrain's height
 * sampling feeds the arc planner, and a NaN plan becomes a refusal to fire. Sight adds a memory
 * for one shooter, held in two maps keyed by target id: the latest answer with its time, and the
 * moment a locked target was first found hidden.
 */
#include "game/enemies/varnhold_line_of_fire.h"

#include "engine/core/clock.h"
#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_manager.h"

namespace varnhold {

std::shared_ptr<const VarnholdTerrainGenerator> VarnholdLineOfFire::terrain_of(const eng::NodeTree* tree) {
    if (!tree) return nullptr;
    const auto* manager = dynamic_cast<const VarnholdMapManager*>(tree->first_in_group(VarnholdMapManager::GROUP));
    if (!manager || !manager->has_terrain()) return nullptr;
    return manager->map_data->terrain;
}

float VarnholdLineOfFire::ground_height(const VarnholdTerrainGenerator* terrain, glm::vec3 at) {
    if (!terrain) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(terrain->sample_height(at.x, at.z));
}

float VarnholdLineOfFire::plan_on(const VarnholdTerrainGenerator* terrain, glm::vec3 from, glm::vec3 to,
                                  float max_obstruction) {
    if (!terrain) return 0.0f;
    return plan_over([terrain](float x, float z) { return terrain->sample_height(x, z); }, from, to, max_obstruction);
}

float VarnholdLineOfFire::plan(const eng::NodeTree* tree, glm::vec3 from, glm::vec3 to, float max_obstruction) {
    if (max_obstruction == UNLIMITED) return 0.0f;
    // The temporary shared_ptr lives until the end of this full expression, so the raw pointer
    // stays valid for the whole plan.
    return plan_on(terrain_of(tree).get(), from, to, max_obstruction);
}

bool VarnholdLineOfFire::can_fire(const eng::NodeTree* tree, glm::vec3 from, glm::vec3 to, float max_obstruction) {
    // A lift of 0 is a valid straight shot, so the test must be for NaN and not for a nonzero
    // value.
    return !std::isnan(plan(tree, from, to, max_obstruction));
}

float VarnholdLineOfFire::arc_offset(float lift, float p) {
    const float c = std::clamp(p, 0.0f, 1.0f);
    // The factor 4 makes the peak equal to lift: with lift 2, p = 0.25 gives 1.5 and p = 0.5 gives
    // 2.
    return 4.0f * lift * c * (1.0f - c);
}

bool VarnholdLineOfFire::Sight::can_see(const eng::NodeTree* tree, glm::vec3 from, const eng::WorldNode& target,
                                        float aim_height, bool locked) {
    if (max_obstruction_ == UNLIMITED) return true;
    const eng::ObjectId key = target.id();
    const double now = static_cast<double>(eng::clock::ticks_msec()) / 1000.0;
    auto cached = cache_.find(key);
    // The key is the target alone, so a changed `from` or `aim_height` still gets the stored
    // answer until it is 0.2 s old.
    if (cached == cache_.end() || !(now - cached->second.time < CACHE_TIME)) {
        if (cache_.size() >= CACHE_LIMIT) {
            // This leaves `cached` dangling; the insert_or_assign below sets it again before it is
            // read.
            cache_.clear();
            blocked_since_.clear();
        }
        const glm::vec3 aim = target.global_position() + glm::vec3(0.0f, aim_height, 0.0f);
        cached = cache_.insert_or_assign(key, Answer{now, can_fire(tree, from, aim, max_obstruction_)}).first;
    }
    if (cached->second.visible) {
        if (!blocked_since_.empty()) blocked_since_.erase(key);
        return true;
    }
    if (!locked) return false;
    // try_emplace keeps the first time, so repeated calls don't extend the hold: hidden at 10.0 s,
    // the target still counts as visible at 10.1 s but not at 10.4 s.
    const double since = blocked_since_.try_emplace(key, now).first->second;
    return now - since < HOLD_TIME;
}

}  // namespace varnhold
