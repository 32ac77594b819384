#pragma once
// The game's stand-ins: which asset path gets which model or clip library made in code when no
// packaged file is there, and the looks of the game's creatures.
#include "engine/animation/standin_models.h"

namespace varnhold {

// The stand-in horse (with the `Saddle` bone riders sit on), bull and wolf.
eng::QuadrupedLook horse_look();
eng::QuadrupedLook bull_look();
eng::QuadrupedLook wolf_look();

// Registers the shared stand-ins: the human and wolf clip libraries and the horse, each at the
// path the game loads it from. Paths already registered are left as they are.
void register_standin_assets();

}  // namespace varnhold
