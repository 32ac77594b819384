/*
 * Registers "battle" at static initialisation, with a build function that adds one BattleScene
 * under the root.
 */
#include "samples/battle_scene.h"
#include "samples/sample_registry.h"

namespace {
const bool registered = sample::add("battle", "terrain, 300 characters, towers, pickups, bolts, fire and health bars",
                                    [](sample::Context& ctx) { ctx.tree.root()->make_child<sample::BattleScene>(); });
}  // namespace
