#pragma once
// Small hand-made layouts whose heights and masks can be worked out on paper.
#include <memory>

#include "game/map/terrain/varnhold_terrain_generator.h"

namespace terrain_fixture {

using varnhold::VarnholdTerrainGenerator;

// A 10 m base around the core (0, -2) with no ridge noise, so heights off the features are plain.
inline std::shared_ptr<VarnholdTerrainGenerator> plain() {
    auto g = std::make_shared<VarnholdTerrainGenerator>();
    g->base_half_length = 0.0f;
    g->base_radius = 10.0f;
    g->flat_radius = 9.0f;
    g->ridge_noise_height = 0.0f;
    return g;
}

// plain() with one straight road east from the core at level -3, half width 3.
inline std::shared_ptr<VarnholdTerrainGenerator> with_east_road() {
    auto g = plain();
    g->add_road("东", {{0, -2}, {30, -2}, {60, -2}}, {3.0f}, {-3.0f, -3.0f, -3.0f});
    g->setup();
    return g;
}

}  // namespace terrain_fixture
