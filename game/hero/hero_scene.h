#pragma once
// The packaged hero scene "scenes/gameplay/player", made in code: the Player body with its
// Visual (model, bow and saber pivots with the three weapon models), its capsule and its
// health bar.
#include <memory>

namespace eng {
class Node;
}

namespace varnhold {

inline constexpr float HERO_HEIGHT = 1.8f;  // metres
inline constexpr float HEALTH_BAR_HEIGHT = 2.2f;  // metres above the hero's origin

std::unique_ptr<eng::Node> make_hero_scene();

}  // namespace varnhold
