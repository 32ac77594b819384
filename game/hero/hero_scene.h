#pragma once
// The packaged hero scene "scenes/gameplay/player", made in code: the Player body with its
// Visual (model, bow and saber pivots with the three weapon models) and its capsule.
#include <memory>

namespace eng {
class Node;
}

namespace varnhold {

inline constexpr float HERO_HEIGHT = 1.8f;  // metres

std::unique_ptr<eng::Node> make_hero_scene();

}  // namespace varnhold
