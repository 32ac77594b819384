#pragma once
// The milestone buildings that show how far the campaign has come: a wooden fort gate from
// progress 20 (a stone gate from 45), town houses from 53, a royal flag and lanterns from 69.
// On the flat world each stands at its fixed place and blocks everyone; on a terrain map a siting
// rule moves or drops it and its bodies block only the hero.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace eng {
class WorldNode;
}

namespace varnhold {

enum class MilestoneCollision { None, Gate, Box };

struct MilestoneEntry {
    std::string_view path;  // model
    glm::vec3 position{0.0f};
    float rotation = 0.0f;  // yaw, radians
    float scale = 1.0f;
    MilestoneCollision collision = MilestoneCollision::None;
    glm::vec3 collision_size{0.0f};      // Box: size in the model's own frame
    glm::vec3 collision_position{0.0f};  // Box: centre in the model's own frame
};

// A place a milestone already took on this map: ground point and radius in metres.
struct MilestonePlace {
    glm::vec3 point{0.0f};
    float radius = 0.0f;
};

// Siting on a terrain map: the entry's place there (its position and yaw may change), appending
// what it takes to `taken`; none when it cannot stand on this map.
using MilestoneSiting = std::function<std::optional<MilestoneEntry>(const MilestoneEntry&, std::vector<MilestonePlace>& taken)>;

inline constexpr int FORT_GATE_PROGRESS = 20, STONE_GATE_PROGRESS = 45, HOUSES_PROGRESS = 53, ROYAL_PROGRESS = 69;
inline constexpr uint32_t MILESTONE_HERO_ONLY_LAYER = 4;
inline constexpr uint32_t MILESTONE_WORLD_LAYER = 1;
inline constexpr const char* MILESTONE_ANIMATION_PLAYER = "ClipPlayer";

// The entries shown at a progress (the greater of the current and the highest cleared stage), in
// table order.
std::vector<MilestoneEntry> milestones_for_progress(int progress);

class MilestoneScenery {
public:
    // Frees the old node "MilestoneScenery" and adds a new one under the stage with the models of
    // the progress. Without a siting rule every entry keeps its fixed place.
    void refresh(eng::WorldNode& stage, int progress, const MilestoneSiting* siting = nullptr);

    eng::WorldNode* root() const { return root_.get(); }

private:
    eng::WeakHandle<eng::WorldNode> root_;
};

}  // namespace varnhold
