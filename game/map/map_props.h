#pragma once
// The model tables of a terrain map's dressing: prop kinds (model, fade flag, collision boxes,
// batching) and scenery kinds (model, size range, collision factor).
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace varnhold {

// A collision box in the model's own units before the prop's scale.
struct PropBox {
    glm::vec3 centre;
    glm::vec3 size;
};

struct PropModel {
    std::string_view kind;
    std::string_view model;  // under assets/environment/
    bool fades = false;
    bool batched = false;    // drawn as one instanced mesh per mesh of the model; never fades
    std::vector<PropBox> boxes;
};

// The row of a prop kind; none for a kind without one.
const PropModel* prop_model(std::string_view kind);
const std::vector<PropModel>& prop_models();

struct SceneryModel {
    std::string_view kind;
    std::string_view model;  // under assets/environment/valley/
    float min_size;
    float max_size;
    float collision_factor;
};
// pine, dead, rock, boulder and the pass-side rock ("pass_side_rock").
const SceneryModel* scenery_model(std::string_view kind);
const std::vector<SceneryModel>& scenery_models();

}  // namespace varnhold
