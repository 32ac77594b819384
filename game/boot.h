#pragma once
// Game start-up: registers the game's scenes, installs the global services under the root and
// opens the first screen.
#include "engine/app/app.h"

namespace varnhold {

// Loads the packaged project settings (before the launch options apply their overrides).
void load_project_settings();
// The global service nodes under the root, before any screen starts.
void install_global_services(eng::NodeTree& tree);
// Installs the global services and opens the first screen; false when the game cannot start.
bool boot(eng::App& app);

}  // namespace varnhold
