#pragma once
#include <memory>

#include <glm/glm.hpp>

namespace eng {

// Background, ambient light, tone mapping and fog of a view. Plain data: copy it for a camera of its own.
struct Environment {
    glm::vec3 background_color{0.3f, 0.3f, 0.3f};
    glm::vec3 ambient_color{0.2f, 0.2f, 0.2f};
    float ambient_energy = 1.0f;

    bool filmic_tonemap = false;
    float exposure = 1.0f;
    float white = 1.0f;

    bool fog_enabled = false;
    glm::vec3 fog_color{0.6f, 0.65f, 0.7f};
    float fog_density = 0.01f;
    // How much fog tints the background (0 leaves it alone).
    float fog_sky_affect = 1.0f;

    std::shared_ptr<Environment> copy() const { return std::make_shared<Environment>(*this); }
};

}  // namespace eng
