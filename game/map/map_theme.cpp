#include "game/map/map_theme.h"

namespace varnhold {

bool MapTheme::empty() const { return *this == MapTheme{}; }

glm::vec3 theme_color_rgb(uint32_t hex) {
    return glm::vec3(static_cast<float>((hex >> 16) & 0xff), static_cast<float>((hex >> 8) & 0xff),
                     static_cast<float>(hex & 0xff)) /
           255.0f;
}

}  // namespace varnhold
